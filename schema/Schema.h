#pragma once
// The data model: every table with its columns, keys and indexes, the print
// views, and the statements that create them on SQLite or PostgreSQL.

#include "Sql.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class ColType { Integer, Number, Text, Date, Blob };

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int width = 0;       // Text(n); 0 is a text of unlimited width
    int upgradeStep = 0; // > 0: a column that UpgradeDatabase adds to older files, in that step
};

// An index the creator no longer makes: it keeps its place in its list (a
// name is its place, so the later ones keep theirs), and the upgrade's step
// drops it by name from a file made before.
struct DroppedIndex {
    int step;
    QString name;
    QString definition;          // its columns as the creator made them ("fcs,FDate")
    std::optional<Dialect> only; // the engine of a pgindex or liteindex; none for a plain index
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QString autoKey;               // id column numbered by the database on insert
    QList<QStringList> uniqueKeys; // unique indexes
    QList<QStringList> indexes;    // plain indexes for filters and joins; a last item
                                   // "where ..." makes the index partial
    QStringList pgIndexes;         // PostgreSQL only (operator classes SQLite does not know)
    QStringList sqliteIndexes;     // SQLite only (their PostgreSQL twin needs an operator class)
    QStringList defaults;          // "column=expression" defaults beyond the usual
    QString pgStorage;             // PostgreSQL storage parameters ("fillfactor = 80")
    QList<DroppedIndex> dropped;   // indexes no longer made, which the upgrade drops
};

struct UpgradeColumn {
    int step;
    QString table;
    QString column;
    QString sqlType; // as the upgrade writes it: "varchar(10)", "Float", "Date", "varchar"
};

namespace schema {

const QList<TableDef>& tables();
const TableDef* table(const QString& name); // case-blind; nullptr when unknown

// Is `name` a table (or view) of our schema, and `column` one of its columns?
// Code that must put an identifier into a statement asks this first.
bool isKnownTable(const QString& name);
bool isKnownColumn(const QString& table, const QString& column);

// The columns UpgradeDatabase adds, in the order it adds them.
QList<UpgradeColumn> upgradeColumns();

// The view names (print views, template list, blank-form source).
QStringList viewNames();

// Column type as a statement of this dialect writes it.
QString sqlType(const ColumnDef& c, Dialect d);
QString sqlTypeOfUpgrade(const QString& upgradeType, Dialect d);

// The names of the indexes that step `step` of the upgrade drops on this engine.
QStringList droppedIndexes(Dialect d, int step);

// Every statement that creates the schema. With withAddedColumns false the
// tables lack the columns the upgrade adds (an older file, for tests of the
// upgrade).
QStringList createStatements(Dialect d, bool withAddedColumns = true);

} // namespace schema
