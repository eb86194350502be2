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

// PostgreSQL writes a view's statement its own way: the creator leaves the
// mark of its own statement (a digest) as the view's comment, by which the
// upgrade tells a view made by another statement.
QString viewMark(const QString& createView);
QString viewComment(const QString& createView);

// Column type as a statement of this dialect writes it.
QString sqlType(const ColumnDef& c, Dialect d);
QString sqlTypeOfUpgrade(const QString& upgradeType, Dialect d);

// What an index covers, as a "CREATE [UNIQUE] INDEX" statement of ours or
// either engine's catalogue (sqlite_master.sql, pg_get_indexdef) writes it:
// "<table>:<columns or expressions>[where <condition>]", in lower case,
// without blanks, brackets, casts, schema or access method. Two indexes
// that cover the same compare equal whatever their names.
QString indexCovers(const QString& createIndex);

// The name of an index of ours: its kind ("ix" plain, "px" PostgreSQL's
// own, "lx" SQLite's own, "ux" unique), its table and a digest of what it
// covers, so a line added anywhere in a table's list renames no other.
QString indexName(const QString& kind, const QString& table, const QString& covers);

// Is `name` the name of an index the program made on `table`: one named
// by what it covers, or by its place in the list as earlier releases named
// them (ix_<table>_<n>)? An index of any other name is the user's own.
bool isOwnIndex(const QString& name, const QString& table);

// Every statement that creates the schema. With withAddedColumns false the
// tables lack the columns the upgrade adds (an older file, for tests of the
// upgrade).
QStringList createStatements(Dialect d, bool withAddedColumns = true);

} // namespace schema
