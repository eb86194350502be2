#pragma once
// Seed rows that the settings window's "升级数据库" adds when missing: the
// delivery-note header captions, the finder and statement grid layouts and
// the audit permissions. Each procedure probes every row by its key and
// inserts only what is missing: it never updates or deletes, so a row a user
// changed keeps its values and a deleted row comes back.
//
// The public procedures run in one transaction each, under the run-wide
// upgrade lock, and return the number of rows they inserted. Database errors
// reach the caller as DbError; what earlier procedures wrote stays.

#include "Sql.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>

struct SeedColumn {
    QString field;
    QString caption;
    int width; // 64, or 0 for a column not seen until a user widens it
};

struct SeedLayout {
    QString name;              // ftablename
    QList<SeedColumn> columns; // position n (from 1) is FColID and findex
};

// The twenty layouts, in the order the settings window seeds them.
const QList<SeedLayout>& seedLayouts();
const SeedLayout* seedLayout(const QString& name);

// The seam through which a test adds a layout of its own (a later kind's
// finder lists), as a release would add a row to the list.
namespace layouttesting {
void addLayout(const SeedLayout& l);
} // namespace layouttesting

int SeedSaleBillHeaderTexts(const QSqlDatabase& db = sql::defaultDb());
// One layout of seedLayouts() by its name (0 for a name not in the list).
int SeedGridLayout(const QString& name, const QSqlDatabase& db = sql::defaultDb());
int SeedAuditPermissions(const QSqlDatabase& db = sql::defaultDb());

// Inside the upgrade's transaction: every layout of seedLayouts() that holds
// only the rows the upgrade adds, or none (a later kind's finder lists), and
// the header captions where there are none. Returns the rows written.
int SeedMissingListLayouts(const QSqlDatabase& db);

// The pieces that the upgrade and the database creator share; they run
// inside the caller's transaction.
// The grid-layout rows the upgrade adds (fshowname and FStr1 = caption,
// fwidth 0, FCOLID and findex = colId), in its order.
struct UpgradeGridRow {
    int step;
    QString layout;
    QString field;
    QString caption;
    int colId;
    QString editor; // FEDITORTYPE, or empty
};
const QList<UpgradeGridRow>& upgradeGridRows();

namespace seed {

// Name of the lock that every upgrade and seed run holds for its whole run.
QString lockName();

// Inserts a picxGridsetting row unless the layout has a row for the field
// (layout and field compared without letter case). Returns 1 when inserted.
int gridRow(const QSqlDatabase& db, const QString& layout, const QString& field, const QString& caption, int width,
            int colId, const QString& editor = QString());

int layout(const QSqlDatabase& db, const SeedLayout& l);

// The fields each layout of `names` holds, by the layout's name in upper
// case (the database folds it as Qt does: our names are ASCII and Chinese),
// read in one statement; a layout without rows is not in it.
QHash<QString, QStringList> layoutFields(const QSqlDatabase& db, const QStringList& names);
// Does a layout holding `fields` hold only rows the upgrade adds, or none?
// Only then is it seeded by an upgrade: a layout a clerk changed stays.
bool holdsOnlyUpgradeRows(const QString& layout, const QStringList& fields);
int headerTexts(const QSqlDatabase& db);
int auditPermissions(const QSqlDatabase& db);

// A cq_ModulePermission / cq_Module row unless its id exists. Returns 1 when inserted.
int permission(const QSqlDatabase& db, int id, int moduleId, const QString& name, int index);
int module(const QSqlDatabase& db, int id, int parentId, const QString& name, int icon1, int icon2, int index);

} // namespace seed
