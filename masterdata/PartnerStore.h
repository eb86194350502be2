#pragma once
// Customers and suppliers (table picuslink): reading and writing one record,
// the name and code rules, and the list and search queries of the browser and
// the picker. Classes are in FlatClasses.h.

#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace partners {

inline const QString Customer = QStringLiteral("客户");
inline const QString Supplier = QStringLiteral("供应商");

// The price columns a customer can be linked to, in the order the editor lists them.
QStringList PriceStyles();

// The columns the editor shows and writes, by lower-case column name.
using Values = QMap<QString, QString>;

// The columns of the insert, in the order they are written (fparentid first,
// then the editor's columns, then fadddate, ftype, fhide and findex among them).
const QStringList& InsertColumns();
// The columns of the update; fadddate, fhide and findex keep their values.
const QStringList& UpdateColumns();

// Every column of one record, by lower-case name, as text; empty when the
// record is gone.
Values LoadCustomer(qint32 itemId);

// The group values of the visible rows (class rows included), sorted.
QStringList GroupList();

struct SaveResult {
    enum Kind { Saved, BlankName, NameUsed, CodeUsed };
    Kind kind = Saved;
    QString message;   // what the editor shows; empty when saved
    qint32 itemId = 0; // the saved record
    bool ok() const { return kind == Saved; }
};

// Saves the editor's values (each trimmed) into class `parentId`: a new
// record when `isNew`, else record `itemId`. Names are unique over every
// record of the table, customers and suppliers together, hidden ones
// included, without regard to the case of a to z; so are codes when given.
// A blank discount is stored "0". A new record gets FIndex = the largest of
// its class plus one, fadddate = `today`, fhide 0.
SaveResult SaveCustomer(const Values& values, bool isNew, qint32 itemId, qint32 parentId,
                        const QDate& today = QDate::currentDate());

// The columns the search box looks in.
const QStringList& SearchColumns();

// The visible records of one class in FIndex order, selecting `fields`
// (from masterlist::LayoutFields); with `customersOnly` only kind "客户".
QSqlQuery ClassList(const QStringList& fields, qint32 classId, bool customersOnly = false);

// The visible records of every class in which each word of `text` is found
// in one of the search columns, in FItemID order. Call only with a text that
// is not blank.
QSqlQuery Search(const QStringList& fields, const QString& text, bool customersOnly = false);

// Upper case of a to z only: how partner names and codes are compared.
QString LatinUpper(const QString& s);

} // namespace partners
