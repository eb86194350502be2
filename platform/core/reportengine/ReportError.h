#pragma once
// An error of the report engine: a template that cannot be read or written,
// a detail query that failed, no printer to print on. The message is meant
// for the user as it stands; callers let it reach the general error display.

#include <QString>

#include <stdexcept>

namespace report {

class ReportError : public std::runtime_error {
public:
    // `details`: the engine's or driver's own words, kept apart from the sentence.
    explicit ReportError(const QString& message, const QString& details = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_details(details)
    {
    }
    QString message() const { return m_message; }
    QString details() const { return m_details; }

private:
    QString m_message;
    QString m_details;
};

} // namespace report
