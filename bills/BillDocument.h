#pragma once
// A bill between the editor widgets and the store: its id, number, date and
// state, the header values and the lines, each keyed by field name (without
// letter case), since layouts decide which line columns exist.

#include "LineValues.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace bills {

// One line: the values of its fields. `fields` says which exist; an empty
// set means every field exists (a free line, as tests and imports build).
class BillLine : public LineValues {
public:
    BillLine() = default;
    explicit BillLine(const QSet<QString>* fields) : m_fields(fields) {}

    bool has(const QString& field) const override;
    QString text(const QString& field) const override;
    void setText(const QString& field, const QString& text) override;

    // Every value set, by upper-cased field name.
    const QHash<QString, QString>& values() const { return m_values; }
    bool isBlank() const; // no value other than ""

private:
    const QSet<QString>* m_fields = nullptr; // owned by the document
    QHash<QString, QString> m_values;
};

class BillDocument : public LineTable {
public:
    explicit BillDocument(int kind = 0);
    BillDocument(const BillDocument& other);
    BillDocument& operator=(const BillDocument& other);

    int kind = 0;
    qint64 interId = 0; // 0 while new and not saved
    QString billNo;
    QDate date;
    QString status; // FBillStatus
    QString stamp;  // the stored bill's save stamp as loaded or last saved (SaveStamp.h)

    // Header values by column name, case-blind.
    QString header(const QString& column) const;
    void setHeader(const QString& column, const QString& value);
    const QHash<QString, QString>& headerValues() const { return m_header; }

    // The line columns this bill has (a layout's field names); empty: any.
    void setLineFields(const QStringList& fields);
    QStringList lineFields() const { return m_fieldOrder; }

    QList<BillLine>& lines() { return m_lines; }
    const QList<BillLine>& lines() const { return m_lines; }
    BillLine& addLine();

    // LineTable
    int lineCount() const override { return int(m_lines.size()); }
    bool has(const QString& field) const override;
    QString text(int line, const QString& field) const override;
    void appendLine() override { addLine(); }
    LineValues& line(int index) override { return m_lines[index]; }

private:
    void rebind();

    QHash<QString, QString> m_header;
    QStringList m_fieldOrder;
    QSet<QString> m_fields;
    QList<BillLine> m_lines;
};

// Whether two bills hold the same typing: number, date, header values and
// the lines that are not blank, in order (what a clerk can change on
// screen; key, state and stamp aside).
bool SameTyping(const BillDocument& a, const BillDocument& b);

} // namespace bills
