#pragma once
// MERLO_BENCH_EXPLAIN=1: a bench prints, beside a raw query's time, the
// statement with its values written in and what the engine did with it
// (PostgreSQL: EXPLAIN (ANALYZE, BUFFERS), run again; SQLite: the query plan).

#include "QueryPlans.h"
#include "Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

inline void BenchExplain(const QString& statement, const Binds& binds)
{
    if (qEnvironmentVariableIsEmpty("MERLO_BENCH_EXPLAIN"))
        return;
    const bool sqlite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    std::printf("%s\n", qPrintable(WithValues(statement, binds)));
    QSqlQuery r = sqlite ? sql::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, binds)
                         : sql::exec(QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) ") + WithValues(statement, binds));
    const int last = r.record().count() - 1;
    while (r.next())
        std::printf("    %s\n", qPrintable(r.value(last).toString()));
}
