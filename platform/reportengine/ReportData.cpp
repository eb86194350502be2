/*
 * Holds the data a print reads and answers lookups by field name. setQuery() only stores the query
 * and setRows() stores finished rows; load() then turns a stored query into rows and leaves
 * handed-over rows alone, so it must run before a query's rows can be read. value() and column()
 * share one order of lookup, constants before columns, on upper-cased names.
 */
#include "ReportData.h"

#include "reportengine/ReportError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace report {

void ReportData::setQuery(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds)
{
    // The old rows go at once, so rowCount() is 0 until load() has run the new query.
    m_hasQuery = true;
    m_db = db;
    m_sql = sql;
    m_binds = binds;
    m_columns.clear();
    m_rows.clear();
}

void ReportData::setRows(const QStringList& fields, const QList<QVariantList>& rows)
{
    m_hasQuery = false;
    m_sql.clear();
    m_binds.clear();
    m_columns.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_columns.insert(fields[i].toUpper(), i);
    m_rows = rows;
    // Short rows are padded with empty values, so at() can index every named column: with three
    // fields, a row of two values gets a third.
    for (QVariantList& r : m_rows)
        while (r.size() < fields.size())
            r.append(QVariant());
}

void ReportData::setConstants(const QVariantMap& constants)
{
    m_constants.clear();
    for (auto it = constants.cbegin(); it != constants.cend(); ++it)
        m_constants.insert(it.key().toUpper(), it.value());
}

void ReportData::clear()
{
    *this = ReportData();
}

void ReportData::load()
{
    if (!m_hasQuery)
        return;
    m_columns.clear();
    m_rows.clear();
    if (m_sql.trimmed().isEmpty())
        return;
    if (!m_db.isOpen())
        throw ReportError(QStringLiteral("打印数据查询失败：数据库连接没有打开。"));
    QSqlQuery q(m_db);
    // Forward-only reading is enough because each row is copied into m_rows, which layout and
    // painting then read in any order.
    q.setForwardOnly(true);
    const QString failed = QStringLiteral("打印数据查询失败：数据库没有回答这个查询，请检查打印模板中的数据查询。");
    if (!q.prepare(m_sql))
        throw ReportError(failed, q.lastError().text());
    // The keys carry no colon: "id" fills :id in the query text.
    for (auto it = m_binds.cbegin(); it != m_binds.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw ReportError(failed, q.lastError().text());
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i) {
        // The first of two columns with one name wins, as a select list reads.
        const QString key = rec.fieldName(i).toUpper();
        if (!m_columns.contains(key))
            m_columns.insert(key, i);
    }
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        m_rows.append(row);
    }
}

QVariant ReportData::value(int row, const QString& field, bool* found) const
{
    const QString key = field.toUpper();
    const auto c = m_constants.constFind(key);
    if (c != m_constants.constEnd()) {
        if (found)
            *found = true;
        return *c;
    }
    const auto col = m_columns.constFind(key);
    if (col != m_columns.constEnd() && row >= 0 && row < m_rows.size()) {
        if (found)
            *found = true;
        return m_rows[row][*col];
    }
    if (found)
        *found = false;
    return {};
}

int ReportData::column(const QString& field) const
{
    const QString key = field.toUpper();
    // A constant reports -1 even when a column has its name, which sends the caller to value(),
    // where the constant wins.
    if (m_constants.contains(key))
        return -1;
    return m_columns.value(key, -1);
}

} // namespace report
