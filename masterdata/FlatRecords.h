#pragma once
// What the partner store and the staff store share about the records of a
// flat class table (picuslink, piperlink): reading one record as text,
// writing the editor's values, and the visible records of a list. The table
// name always comes from the store's own constant.

#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "Sql.h"

namespace flatrecords {

using Values = QMap<QString, QString>; // by lower-case column name

// Every column of record itemId but `skip`, by lower-case name, as text;
// empty when the record is gone.
Values Load(const QString& table, qint32 itemId, const QString& skip = QString());

// The editor's values with lower-case names, each trimmed.
Values Normalised(const Values& input);

// Writes `columns` from `values` (a missing one as "") with fparentid =
// parentId: a new record when isNew (fadddate today, fhide 0, FIndex the
// largest of its class plus one), else record itemId. The caller holds the
// table's write lock. Returns the record's FItemID.
qint32 Write(const QString& table, const QStringList& columns, const Values& values, bool isNew, qint32 itemId,
             qint32 parentId, const QDate& today);

// The visible records (no class rows, fhide 0) that meet `where`, selecting
// `fields`, in `order`.
QSqlQuery Visible(const QString& table, const QStringList& fields, const QString& where, const Binds& binds,
                  const QString& order);

} // namespace flatrecords
