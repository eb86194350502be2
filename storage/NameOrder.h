#pragma once
// Names in the order a Chinese reader expects: by pinyin, not by character
// code (阿, 北, 陈, 张 rather than 张, 北, 阿, 陈), characters of several
// readings as names read them (长沙 under C; platform/core NameReadings).
// SQLite gets a collation of the program's own on every connection;
// PostgreSQL sorts the same sort form by the server's ICU Chinese collation
// where it has one, else the names by its own order.

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace sql {

// The collation's name on SQLite connections.
inline constexpr char kNameCollation[] = "merlo_pinyin";

// `expression` as an ORDER BY term that puts names in pinyin order on the
// default connection's engine (the expression alone on a PostgreSQL server
// without ICU; SQLite's before any connection is open).
QString byName(const QString& expression);
QString byName(const QSqlDatabase& db, const QString& expression);
// Several such terms, joined with commas: names each in pinyin order, in
// turn (customer, then product description, then product name).
QString byNames(const QStringList& expressions);
// An order term byName gave on PostgreSQL with the expression bare again
// ("fcs COLLATE \"zh-x-icu\" DESC"), for readers of an order that want the
// column it sorts by; any other term as it is.
QString withoutSortForm(const QString& term);

// The names of the shown partners of one kind (FTYPE bound as :t, 客户 or
// 供应商), each once, in pinyin order.
QString PartnerNamesStatement();

// Two names (UTF-8) compared as the merlo_pinyin collation compares them:
// below 0, 0 or above 0. Lists read in character-code order are put in name
// order by it, agreeing with a statement that sorts by the collation.
int CompareNames(const QByteArray& a, const QByteArray& b);

// merlo_name_tag(text) on SQLite: a 64-bit tag of a name (NULL for none),
// the same NameTag gives. A pass over many lines in a name's order tells
// where the name changes from the tag, a number, without reading the name.
inline constexpr char kNameTagFunction[] = "merlo_name_tag";
qint64 NameTag(const QByteArray& utf8);

// Gives a SQLite connection the merlo_pinyin collation and the function
// merlo_name_tag. Every connection the program opens gets them
// (setUpSession).
void AddNameCollation(sqlite3* db);

} // namespace sql
