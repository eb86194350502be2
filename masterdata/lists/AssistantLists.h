#pragma once
// The six small lists of TfrmAssistant (units, colours, packings,
// departments, warehouses, storage places): which table each tree node
// keeps, their rows, and the add, edit and delete rules of the entry
// dialog. Bills and products keep the chosen name as text, so nothing here
// touches them. No widgets.

#include <QList>
#include <QString>
#include <QStringList>

namespace assistant {

// What the third grid column of a list holds.
enum class Extra { None, WarehouseType, Warehouse };

struct ListKind {
    QString node;  // tree node text, dialog caption
    QString table; // from this fixed list only
    Extra extra = Extra::None;
    QString extraCaption; // "仓库类别" / "所属仓库"
};

// The six nodes in tree order.
const QList<ListKind>& Lists();
// The list of a node text; nullptr for any other text.
const ListKind* ListOf(const QString& node);

// "产品类型", "材料类型".
const QStringList& WarehouseTypes();

struct Entry {
    QString id;
    QString name;
    QString extra; // FType or FStock; empty for the other lists
};

// Every entry by FItemID.
QList<Entry> Rows(const ListKind& list);

// The names of the warehouses, in the database's order.
QStringList WarehouseNames();

// Saves an entry (name trimmed): a new one takes the table's largest
// FItemID plus one. Returns the refusal text, empty when saved. A name the
// list already has (storage places over every warehouse), compared exactly,
// is refused; the entry's own name is not counted.
QString Save(const ListKind& list, bool isNew, const QString& itemId, const QString& name, const QString& extra);

// Which box a refusal concerns: the name or the drop-down list.
bool RefusalConcernsList(const QString& refusal);

void Delete(const ListKind& list, const QString& itemId);

} // namespace assistant
