#pragma once
// The current row of a result as a definition's own code reads it (computed
// fields, row colours). QSqlQuery::value(name) builds the whole record again
// on every call, which costs more than the rest of a row on a long list;
// here each name is found once per result.

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <vector>

namespace report {

class ResultRow {
public:
    explicit ResultRow(const QSqlQuery& query) : m_query(&query) {}

    const QSqlQuery& query() const { return *m_query; }
    QVariant value(int index) const { return m_query->value(index); }
    // As QSqlQuery::value(name): the name is matched without letter case,
    // an unknown one gives an invalid value.
    QVariant value(const QString& name) const;
    int indexOf(const QString& name) const;

private:
    struct Name {
        QString name;
        int index;
    };
    const QSqlQuery* m_query;
    // The names asked for, each with its place in the result (-1 none).
    mutable std::vector<Name> m_names;
    mutable QSqlRecord m_record;
    mutable bool m_recordRead = false;
};

} // namespace report
