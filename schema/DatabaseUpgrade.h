#pragma once
// Brings a database of an earlier release up to date in place: missing
// parameter rows, columns, grid-layout rows, the module tree, permission
// catalogue and bill kinds' numbering rows a new database holds, the
// layouts of its lists a database holds none of, then what the creator
// makes compared by what each thing is (SchemaMend.h: tables, columns,
// indexes by what they cover, views, numbering triggers), and on PostgreSQL
// the stock balance's per-line triggers replaced by per-statement ones; the
// kept sums' triggers present, switched on and calling functions of today's
// body, or the sums filled again. Every
// addition follows a probe by its key, so a second run changes nothing; no
// table is removed. The tables it creates are the stock balance derived from
// the stock lines, with its triggers, filled from the lines when it is made,
// and the record of one-time mends. No stored row is rewritten: the mend of
// item texts earlier copies ran is recorded as done where it did not run
// (ItemTexts.h).

#include "Sql.h"
#include "TriggerSets.h"

struct UpgradeCounts {
    int parameters = 0;
    int columns = 0;
    int gridRows = 0;
    int modules = 0;
    int permissions = 0;
    int billTypes = 0; // cqStockBillType rows of kinds the database lacks
    int indexes = 0;
    int droppedIndexes = 0; // the program's own indexes covering what none of today's does, or another does
    int tables = 0;         // tables and columns of the creator's a database lacked (SchemaMend.h)
    int views = 0;          // print views missing or made by another statement
    int numbering = 0;      // PostgreSQL's numbering of automatic ids, made again
    int templates = 0;
    int storage = 0;      // storage parameters set on older tables
    int stockBalance = 0; // the balance table and its triggers
    int rowTriggers = 0;  // per-line balance triggers replaced by per-statement ones
    int itemTexts = 0;    // earlier copies' mends of item texts recorded as done (ItemTexts.h)
    int readings = 0;     // names given the reading kept beside them (KeptReadings.h)
    int monthSums = 0;    // the sales kept per customer, product and month, and their triggers
    // Of the numbering, the stock balance and the month sums above: their
    // functions and triggers made again or switched on, the tables filled
    // again (not counted again in total()).
    triggersets::Changes kept;

    int total() const
    {
        return parameters + columns + gridRows + modules + permissions + billTypes + indexes + droppedIndexes
               + templates + storage + stockBalance + rowTriggers + itemTexts + readings + monthSums + tables + views
               + numbering;
    }
};

// The whole run is one transaction under the run-wide upgrade lock, so two
// machines starting together both succeed (the second finds everything
// present). A database error rolls the run back and reaches the caller.
// What it made or mended is written into the operation log in the same
// transaction, one row per kind of repair (module "数据库升级"); a run that
// finds everything in place writes none.
UpgradeCounts UpgradeDatabase(const QSqlDatabase& db);
UpgradeCounts UpgradeDatabase();

// The steps alone, inside the caller's transaction.
UpgradeCounts RunUpgradeSteps(const QSqlDatabase& db);

// After the steps: the default print templates of each print function that
// has no template at all (a function without one cannot print). A function
// the user has given templates of his own gets nothing.
int AddMissingTemplates(const QSqlDatabase& db);
int AddMissingStorage(const QSqlDatabase& db);
