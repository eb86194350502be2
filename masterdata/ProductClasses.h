#pragma once
// The two-level product class tree (cqproductclass: top classes with
// FParentID 0, sub-classes under them) and the actions on a class and its
// products. Every action is one transaction; the windows ask their questions
// and test permissions before they call these.

#include <QString>

namespace productclasses {

// The words of the class-delete refusals: the browser speaks of 物料 and
// keeps the last top class, the picker speaks of 产品 and lets it go.
struct DeleteWords {
    // Each refusal is its head, the class name and its tail.
    QString subClassesExist;
    QString subClassesExistTail;
    QString productsExist;
    QString productsExistTail;
    QString lastTopClass; // empty: the last top class may be deleted
};
const DeleteWords& BrowserDeleteWords();
const DeleteWords& PickerDeleteWords();

// Deletes the class unless one of the refusals applies, in this order: it has
// sub-classes; it holds products (hidden ones too); it is the last top class
// (only when the words name that refusal). Returns the refusal text, or an
// empty text after the class was deleted.
QString DeleteClass(qint32 classId, const QString& name, const DeleteWords& words);
// The refusal DeleteClass would give now, without deleting.
QString DeleteRefusal(qint32 classId, const QString& name, const DeleteWords& words);

enum class SaveResult { Saved, BlankName, NameUsed, NoTopClass };

// A new top class (key largest + 1, last among the top classes) or a new name
// for the top class `classId`. Names are trimmed; another top class with
// exactly the same name refuses it (letter case counts).
SaveResult SaveTopClass(bool isNew, qint32 classId, const QString& name, qint32* newId = nullptr);

// A new sub-class under `topClassId`, last among its siblings; or the
// sub-class `classId` renamed and filed under `topClassId` (its FIndex kept).
// Sub-class names are unique over the whole tree; topClassId 0: none chosen.
SaveResult SaveSubClass(bool isNew, qint32 classId, const QString& name, qint32 topClassId, qint32* newId = nullptr);

// Files the product in any class (its FIndex kept).
void MoveProduct(qint32 modelId, qint32 classId);

// The bulk actions on the products filed directly in a class, hidden ones
// included; each returns the number of products changed.
int SetClassUnit(qint32 classId, const QString& unit);
int SetClassProductName(qint32 classId, const QString& name);
int DeleteClassProducts(qint32 classId);

} // namespace productclasses
