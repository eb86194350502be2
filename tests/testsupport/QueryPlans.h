#pragma once
// What the engine plans for a statement, for tests that check which index
// serves a query.

#include "Sql.h"

#include <QString>

// The name the schema gives the index on exactly these columns ("" if none).
QString IndexOn(const QString& table, const QString& columns);

// The statement with its values written in as literals (none holds a quote).
QString WithValues(QString statement, const Binds& binds);

// The engine's plan, one line per step: SQLite's EXPLAIN QUERY PLAN with
// the values bound, PostgreSQL's EXPLAIN with the test's own constant values
// written in (it cannot prepare an EXPLAIN; none of them holds a quote).
QString PlanOf(const QString& statement, const Binds& binds = {});
