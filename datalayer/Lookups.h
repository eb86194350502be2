#pragma once
// Single-value queries, new ids and text lists.
//
// Table and column names must be names of our schema (schema::isKnownTable /
// isKnownColumn); anything else is refused with a DbError before a statement
// runs. A condition is the tail of the statement with its keyword
// (" where FParentID = :parent"), written by the program with ":name"
// placeholders; every value goes into `binds`, never into the text. A
// condition holding ";" (a second statement) is refused too.

#include "Sql.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// Largest value of table.field (among the rows the condition picks) plus one,
// "1" when there is none. A largest value that is not a whole number is a
// DbError. Keys of a save are taken with Transaction::nextKey instead.
QString GetNextID(const QString& table, const QString& field, const QString& condition = QString(),
                  const Binds& binds = {});

// The text of table.column in the first row the condition picks; "" when no
// row (or an empty value).
QString GetFieldValue(const QString& table, const QString& column, const QString& condition = QString(),
                      const Binds& binds = {});

// The text of the first field of the first row of a select written by the
// program (values bound); "" when no row. Only one select is run.
QString GetSQLValue(const QString& statement, const Binds& binds = {});

// count(field) over the rows the condition picks (NULLs in field not counted).
int GetRecordCountOf(const QString& table, const QString& field, const QString& condition = QString(),
                     const Binds& binds = {});

// The field names of a query's result, joined by ",".
QString GetFieldNameList(const QSqlQuery& query);

// True when the text is a plain number as numbertext::Parse reads it
// (blanks trimmed; never "inf" or "nan"), without grouping commas: a pack,
// a specification's part or a sheet's figure is written plain. "" is false.
bool IsNumeric(const QString& text);

// Cuts at every separator: "" gives no piece, two separators in a row give an
// empty piece, a separator at the very end gives no empty last piece. Pieces
// are not trimmed.
QStringList SplitComma(const QString& text);
QStringList SplitByString(const QString& text, const QString& separator);

