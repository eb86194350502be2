#pragma once
// Names in the order a Chinese reader expects: by pinyin, not by character
// code (阿, 北, 陈, 张 rather than 张, 北, 阿, 陈), characters of several
// readings as names read them (长沙 under C; platform/core NameReadings).
// SQLite gets a collation of the program's own on every connection;
// PostgreSQL sorts the same sort form by the server's ICU Chinese collation
// where it has one, else the names by its own order.

#include "NameReadings.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

struct sqlite3;

namespace sql {

using names::NameKind;

// The collations' names on SQLite connections: names of partners and
// people, and names of goods (a product's name or model), which read no
// surname at their start.
inline constexpr char kNameCollation[] = "merlo_pinyin";
inline constexpr char kGoodsCollation[] = "merlo_pinyin_goods";

// `expression` as ORDER BY terms that put names of partners and people in
// pinyin order on the default connection's engine (the expression alone on
// a PostgreSQL server without ICU; SQLite's before any connection is open).
// Total on both engines: names of one sort form go by their code, on
// PostgreSQL through a second term; a missing name (NULL) first, as SQLite
// sorts it. Reversed by Descending, never by a DESC after them.
QString byName(const QString& expression);
QString byName(const QSqlDatabase& db, const QString& expression, NameKind kind = NameKind::Person);
// The first of those terms alone: the sort form under the collation, which
// leaves names of one sort form tied on PostgreSQL.
QString bySortForm(const QSqlDatabase& db, const QString& expression, NameKind kind);
// The same for names of goods: a product's name or model.
QString byGoodsName(const QString& expression);
// Several terms of goods, joined with commas: names each in pinyin order,
// in turn (product name, then model).
QString byGoodsNames(const QStringList& expressions);
// The terms of an order list (byName's) each descending.
QString Descending(const QString& terms);
// An order term byName gave on PostgreSQL with the expression bare again
// ("fcs COLLATE \"zh-x-icu\" DESC"), for readers of an order that want the
// column it sorts by; any other term as it is.
QString withoutSortForm(const QString& term);

// A term of a grouped list's order, ascending: an expression over the
// list's columns, a name of `kind` in pinyin order, or as it is when none.
struct OrderTerm {
    QString expression;
    std::optional<NameKind> kind;

    static OrderTerm person(const QString& e) { return {e, NameKind::Person}; }
    static OrderTerm goods(const QString& e) { return {e, NameKind::Goods}; }
    static OrderTerm plain(const QString& e) { return {e, std::nullopt}; }
};

// The ORDER BY list of `terms`: names by byName / byGoodsName, the rest as
// they are.
QString OrderList(const QList<OrderTerm>& terms);

// `grouped` (a SELECT without ORDER BY) in the order of `terms`. On SQLite
// the ORDER BY of OrderList. On PostgreSQL a sort form is worked out once a
// distinct name of the result, not once a row: each name term's names are
// ranked among themselves by their sort forms (names of equal forms by their
// code, a NULL name first), and the rows sorted by those ranks and the other
// terms, which is the order OrderList gives.
QString InNameOrder(const QString& grouped, const QList<OrderTerm>& terms);

// The names of the shown partners of one kind (FTYPE bound as :t, 客户 or
// 供应商), each once, in pinyin order.
QString PartnerNamesStatement();

// The names `column` of `table` holds (the code's own identifiers), each
// once, in name order: read one index seek a name (a shop's lines are many,
// its customers few), then put in order by the program, so the server
// neither reads every line nor sorts. The column must lead an index of the
// table: without one each seek on PostgreSQL reads the whole table.
QStringList DistinctNames(const QString& table, const QString& column, NameKind kind = NameKind::Person);
// The same for a column of other texts (a specification), in their plain
// order: by their UTF-8 bytes, as SQLite's own order puts them.
QStringList DistinctValues(const QString& table, const QString& column);

// Two names (UTF-8) compared as the merlo_pinyin collation (of goods:
// merlo_pinyin_goods) compares them: below 0, 0 or above 0. Lists read in
// character-code order are put in name order by it, agreeing with a
// statement that sorts by the collation.
int CompareNames(const QByteArray& a, const QByteArray& b, NameKind kind = NameKind::Person);

// The reading a name is kept with (a column beside it): bytes whose plain
// order is the name order byName gives on SQLite, so a list ordered by it
// costs either server a byte sort and can be read off an index. The
// collator's key of the sort form (ties broken by the form's code), then
// the name itself (the last tie). Empty for a null name.
QByteArray NameReading(const QString& name, NameKind kind);

// merlo_name_reading(text, kind) on SQLite: NameReading of a name (kind 0
// a person's, 1 goods), NULL for none.
inline constexpr char kNameReadingFunction[] = "merlo_name_reading";

// merlo_name_tag(text) on SQLite: a 64-bit tag of a name (NULL for none),
// the same NameTag gives. A pass over many lines in a name's order tells
// where the name changes from the tag, a number, without reading the name.
inline constexpr char kNameTagFunction[] = "merlo_name_tag";
qint64 NameTag(const QByteArray& utf8);

// Gives a SQLite connection the two name collations and the functions
// merlo_name_tag and merlo_name_reading. Every connection the program opens gets them
// (setUpSession).
void AddNameCollation(sqlite3* db);

} // namespace sql
