#pragma once
// The detail records of a print: the rows of a query run on a connection the
// caller hands (with bound values), or rows handed over directly, plus the
// constant fields every print carries ("空白内容" and one per print
// parameter). Field names are matched without letter case; a constant hides
// a column of the same name, as the constants stand first in a print's
// select list.

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace report {

class ReportData {
public:
    // The query runs when the report renders, each time it renders. An empty
    // query text gives no rows.
    void setQuery(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds = {});
    void setRows(const QStringList& fields, const QList<QVariantList>& rows);
    void setConstants(const QVariantMap& constants);
    void clear();

    // Runs the query, if one is set. Throws ReportError when it fails.
    void load();

    int rowCount() const { return int(m_rows.size()); }
    // The value of `field` in record `row` (or a constant; row -1 asks the
    // constants only). `found` tells a missing field from an empty value.
    QVariant value(int row, const QString& field, bool* found = nullptr) const;
    // Column position for fast per-row reads in the grid; -1 when the records
    // have no such column (constants are looked up by value()).
    int column(const QString& field) const;
    const QVariant& at(int row, int column) const { return m_rows[row][column]; }

private:
    bool m_hasQuery = false;
    QSqlDatabase m_db;
    QString m_sql;
    QVariantMap m_binds;
    QHash<QString, int> m_columns; // upper-cased name -> position
    QList<QVariantList> m_rows;
    QHash<QString, QVariant> m_constants; // upper-cased name -> value
};

} // namespace report
