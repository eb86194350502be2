#pragma once
// Staff and contacts (table piperlink): one person's record and photo, and
// the list and search queries of the browser. Classes are in FlatClasses.h.
// Names are not unique: two persons may share one.

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace linkers {

using Values = QMap<QString, QString>; // by lower-case column name

// The columns of the insert in their order (fparentid first; fadddate,
// fhide and findex last) and of the update (fparentid to fmemo).
const QStringList& InsertColumns();
const QStringList& UpdateColumns();

// Every column of one person except the photo, by lower-case name, as text;
// empty when the person is gone.
Values LoadLinker(qint32 itemId);

struct SaveResult {
    bool ok = true;
    QString message;   // "请输入【姓名】。" for a blank name
    qint32 itemId = 0; // the saved person
};

// Saves the editor's values (each trimmed) into class `parentId`: a new
// person when `isNew` (FIndex the largest of the class plus one, fadddate
// `today`, fhide 0), else person `itemId`.
SaveResult SaveLinker(const Values& values, bool isNew, qint32 itemId, qint32 parentId,
                      const QDate& today = QDate::currentDate());

// The stored photo's bytes; a null array when there is none.
QByteArray LoadLinkerPhoto(qint32 itemId);
// Stores the bytes as the person's photo. False, with the reason, when the
// person is gone or the write failed.
bool SaveLinkerPhoto(qint32 itemId, const QByteArray& bytes, QString* error = nullptr);
void ClearLinkerPhoto(qint32 itemId);

// The columns the search box looks in.
const QStringList& SearchColumns();

QSqlQuery ClassList(const QStringList& fields, qint32 classId);
QSqlQuery Search(const QStringList& fields, const QString& text);

} // namespace linkers
