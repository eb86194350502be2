#pragma once
// Classes of one level that live in their record table itself: the partner
// classes of picuslink and the contact classes of piperlink. A class is a row
// with FParentID 0; a record names its class in FParentID. The rules here are
// those of the class dialogs and the browsers' class and move actions.

#include <QString>

namespace flatclasses {

enum class Table { Customer, Linker };

QString TableName(Table t);

struct SaveResult {
    enum Kind { Saved, BlankName, NameUsed };
    Kind kind = Saved;
    QString message; // the refusal shown to the user; empty when saved
    bool ok() const { return kind == Saved; }
};

// Saves a class name, trimmed. A new class takes the largest FItemID of the
// whole table plus one and the largest FIndex among the classes plus one; an
// edit changes the name only. A name another class already has, compared
// exactly, is refused; the class's own unchanged name is accepted.
SaveResult SaveClass(Table t, bool isNew, qint32 classId, const QString& name);

// Deletes a class unless the rules refuse it; returns the refusal text, or an
// empty text when the class was deleted. A class that still holds records,
// hidden ones included, is refused; the last partner class is kept, while
// the only contact class may go.
QString DeleteClass(Table t, qint32 classId, const QString& name);
// The refusal DeleteClass would give now, without deleting: the window tells
// it before asking its question.
QString DeleteRefusal(Table t, qint32 classId, const QString& name);

// Every record of the class, hidden ones included; the class row stays.
int DeleteClassRecords(Table t, qint32 classId);

// Puts a record into another class; its FIndex stays.
void MoveRecord(Table t, qint32 itemId, qint32 classId);

// Deletes one record (never a class row).
void DeleteRecord(Table t, qint32 itemId);

// The class of a record; 0 when the record is gone.
qint32 ClassOf(Table t, qint32 itemId);

} // namespace flatclasses
