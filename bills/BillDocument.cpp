/*
 * Keeps a bill's header and lines under upper-cased field names, so look-ups ignore letter case.
 * Each line points at its document's field set and takes only fields found there, while an empty
 * set admits any field. Because of that pointer, copying and assigning a document end in rebind,
 * and so does a change of the field set.
 */
#include "BillDocument.h"

namespace bills {

namespace {
QString key(const QString& field)
{
    return field.toUpper();
}
} // namespace

bool BillLine::has(const QString& field) const
{
    return !m_fields || m_fields->isEmpty() || m_fields->contains(key(field));
}

QString BillLine::text(const QString& field) const
{
    // A field outside the set reads as empty, the same as one never filled.
    return has(field) ? m_values.value(key(field)) : QString();
}

void BillLine::setText(const QString& field, const QString& text)
{
    if (has(field))
        m_values.insert(key(field), text);
}

bool BillLine::isBlank() const
{
    for (const QString& v : m_values)
        if (!v.isEmpty())
            return false;
    return true;
}

BillDocument::BillDocument(int k) : kind(k) {}

BillDocument::BillDocument(const BillDocument& o)
    : LineTable(), kind(o.kind), interId(o.interId), billNo(o.billNo), date(o.date), status(o.status), stamp(o.stamp),
      m_header(o.m_header), m_fieldOrder(o.m_fieldOrder), m_fields(o.m_fields), m_lines(o.m_lines)
{
    rebind();
}

BillDocument& BillDocument::operator=(const BillDocument& o)
{
    if (this == &o)
        return *this;
    kind = o.kind;
    interId = o.interId;
    billNo = o.billNo;
    date = o.date;
    status = o.status;
    stamp = o.stamp;
    m_header = o.m_header;
    m_fieldOrder = o.m_fieldOrder;
    m_fields = o.m_fields;
    m_lines = o.m_lines;
    rebind();
    return *this;
}

void BillDocument::rebind()
{
    // Lines point at this document's field set, never at another's.
    for (BillLine& l : m_lines) {
        // Refilling through setText drops values whose field is not in the set: after
        // setLineFields({"FName"}) a line keeps FNAME and loses FQTY.
        BillLine copy(&m_fields);
        for (auto it = l.values().begin(); it != l.values().end(); ++it)
            copy.setText(it.key(), it.value());
        l = copy;
    }
}

QString BillDocument::header(const QString& column) const
{
    return m_header.value(key(column));
}

void BillDocument::setHeader(const QString& column, const QString& value)
{
    m_header.insert(key(column), value);
}

void BillDocument::setLineFields(const QStringList& fields)
{
    m_fieldOrder = fields;
    m_fields.clear();
    for (const QString& f : fields)
        m_fields.insert(key(f));
    rebind();
}

BillLine& BillDocument::addLine()
{
    m_lines.append(BillLine(&m_fields));
    // The reference holds only until the list next grows or is rebuilt.
    return m_lines.last();
}

bool BillDocument::has(const QString& field) const
{
    return m_fields.isEmpty() || m_fields.contains(key(field));
}

QString BillDocument::text(int line, const QString& field) const
{
    return m_lines.at(line).text(field);
}

namespace {

// Blank lines are left out, so the lines a, blank, b compare equal to a, b, while b, a differs.
QList<QHash<QString, QString>> typedLines(const BillDocument& d)
{
    QList<QHash<QString, QString>> out;
    for (const BillLine& l : d.lines())
        if (!l.isBlank())
            out << l.values();
    return out;
}

} // namespace

bool SameTyping(const BillDocument& a, const BillDocument& b)
{
    return a.billNo == b.billNo && a.date == b.date && a.headerValues() == b.headerValues()
           && typedLines(a) == typedLines(b);
}

} // namespace bills
