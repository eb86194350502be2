#pragma once
// Composes a report's select statement from parts, every value bound: the
// conditions a finder adds one after another (kind, maker, days, words),
// then grouping and ordering. Identifiers come from the definitions' own
// lists, never from user text.

#include "ReportDef.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace report {

class SelectBuilder {
public:
    SelectBuilder(const QString& selectList, const QString& table);

    // A condition written by the definition, with its values.
    SelectBuilder& where(const QString& condition, const Binds& binds = {});
    // The days from..to, both included, whatever the time of day stored.
    SelectBuilder& days(const QString& column, const QDate& from, const QDate& to);
    // The search words: each word must occur (as typed, any letter case) in
    // at least one of the columns; an empty text adds nothing.
    SelectBuilder& words(const QString& text, const QStringList& columns);
    // The trimmed text found anywhere in the column (any letter case, "%"
    // and "_" as typed); an empty text adds nothing.
    SelectBuilder& contains(const QString& column, const QString& text);
    SelectBuilder& groupBy(const QString& list);
    SelectBuilder& orderBy(const QString& list);

    Query query() const;

private:
    QString m_select;
    QString m_table;
    QStringList m_where;
    Binds m_binds;
    QString m_groupBy;
    QString m_orderBy;
    int m_params = 0;
};

// "a{1-3}" stands for a1, a2, a3: the definitions' column lists stay short.
QStringList Columns(const QString& spec);

} // namespace report
