#include "ResultRow.h"

namespace report {

int ResultRow::indexOf(const QString& name) const
{
    for (const Name& n : m_names) {
        if (n.name.size() == name.size() && n.name == name)
            return n.index;
    }
    // A name met first: found as QSqlQuery finds it, then kept as asked.
    if (!m_recordRead) {
        m_record = m_query->record();
        m_recordRead = true;
    }
    const int index = m_record.indexOf(name);
    m_names.push_back({name, index});
    return index;
}

QVariant ResultRow::value(const QString& name) const
{
    const int index = indexOf(name);
    if (index < 0) {
        qWarning("ResultRow::value: unknown field name '%s'", qPrintable(name));
        return {};
    }
    return m_query->value(index);
}

} // namespace report
