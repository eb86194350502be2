#pragma once
// An error of the report engine: a template that cannot be read or written,
// a detail query that failed, no printer to print on. The message is meant
// for the user as it stands; callers let it reach the general error display.

#include <QString>

#include <stdexcept>

namespace report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace report
