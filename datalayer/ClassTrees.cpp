/*
 * Fills tree widgets with class rows read from the database, one level per call. The first call
 * replaces the tree's content with the rows whose parent is 0; a later call walks those top-level
 * items and hangs each one's own classes below it. The two steps share no state but the items:
 * each item carries its TBases under BasesRole, and the second step reads the class id back from
 * there. So the top level must be loaded first, and from the same table as its children.
 */
#include "ClassTrees.h"

#include "Sql.h"

#include <QSqlRecord>
#include <QTreeWidget>

namespace classtrees {

namespace {

struct TableInfo {
    const char* table;
    const char* key;
    bool hasHide;
    bool iconsFromRow; // the module tree takes its pictures from FICON1/FICON2
};

TableInfo info(ClassTable t)
{
    switch (t) {
    case ClassTable::Customer: return {"picuslink", "FItemID", true, false};
    case ClassTable::Linker: return {"piperlink", "FItemID", true, false};
    case ClassTable::Product: return {"cqproductclass", "FClassID", true, false};
    case ClassTable::Doc: return {"cq_doc_doc_class", "FClassID", false, false};
    case ClassTable::Module: return {"cq_Module", "FModuleID", false, true};
    }
    return {"", "", false, false};
}

} // namespace

QList<ClassNode> ClassRows(ClassTable table, qint32 parentId)
{
    const TableInfo ti = info(table);
    // The names come from the fixed list in info(); only the parent id is bound. For Product the
    // text becomes SELECT FClassID AS fkey, FParentID, FName FROM cqproductclass WHERE FHide = 0
    // AND FParentID = :parent ORDER BY FIndex.
    const QString statement =
        QStringLiteral("SELECT %1 AS fkey, FParentID, FName%2 FROM %3 WHERE %4FParentID = :parent ORDER BY FIndex")
            .arg(QLatin1String(ti.key), ti.iconsFromRow ? QStringLiteral(", FICON1, FICON2") : QString(),
                 QLatin1String(ti.table), ti.hasHide ? QStringLiteral("FHide = 0 AND ") : QString());
    QSqlQuery q = sql::exec(statement, {{QStringLiteral("parent"), parentId}});
    QList<ClassNode> out;
    while (q.next()) {
        ClassNode n;
        // Values are read by position, so this order must match the SELECT list; positions 3 and 4
        // exist only when iconsFromRow is set.
        n.bases.FClassID = q.value(0).toInt();
        n.bases.FParentID = q.value(1).toInt();
        n.bases.FName = q.value(2).toString();
        n.bases.TableName = QString::fromLatin1(ti.table);
        if (ti.iconsFromRow) {
            n.image = q.value(3).toInt();
            n.selectedImage = q.value(4).toInt();
        } else if (parentId == 0) {
            n.image = 0;
            n.selectedImage = 1;
        } else {
            n.image = 21;
            n.selectedImage = 22;
        }
        out.append(n);
    }
    return out;
}

// A null item, or one without stored bases, gives a default TBases, whose FClassID and FParentID
// are 0.
TBases BasesOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, BasesRole).value<TBases>() : TBases();
}

namespace {

QTreeWidgetItem* makeItem(const ClassNode& n)
{
    auto* item = new QTreeWidgetItem(QStringList{n.bases.FName});
    item->setData(0, BasesRole, QVariant::fromValue(n.bases));
    item->setData(0, ImageIndexRole, n.image);
    item->setData(0, SelectedImageIndexRole, n.selectedImage);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

bool loadTop(QTreeWidget* tree, ClassTable table)
{
    // Read before the tree is touched: when the query throws, the old items stay and updates are
    // still on.
    const QList<ClassNode> rows = ClassRows(table, 0);
    tree->setUpdatesEnabled(false);
    tree->clear();
    QList<QTreeWidgetItem*> items;
    for (const ClassNode& n : rows)
        items << makeItem(n);
    tree->addTopLevelItems(items);
    tree->setUpdatesEnabled(true);
    return true;
}

// Adds children to first and the siblings after it: with first at index 2 of 5, items 2, 3 and 4
// are visited. The count can be taken once because new items go below these nodes, not beside
// them.
bool loadChildren(QTreeWidget* tree, QTreeWidgetItem* first, ClassTable table)
{
    if (!first)
        return true;
    tree->setUpdatesEnabled(false);
    QTreeWidgetItem* parent = first->parent();
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    const int start = parent ? parent->indexOfChild(first) : tree->indexOfTopLevelItem(first);
    try {
        for (int i = start; i < count; ++i) {
            QTreeWidgetItem* node = parent ? parent->child(i) : tree->topLevelItem(i);
            const TBases b = BasesOf(node);
            // A node that has its children already is left alone, so a second call adds none twice.
            if (b.FParentID != 0 || node->childCount() > 0)
                continue;
            const QList<ClassNode> rows = ClassRows(table, b.FClassID);
            for (const ClassNode& n : rows)
                node->addChild(makeItem(n));
            if (!rows.isEmpty())
                node->setExpanded(true);
        }
    } catch (...) {
        // Without this a failed query would leave the widget frozen; children added before the
        // failure stay.
        tree->setUpdatesEnabled(true);
        throw;
    }
    tree->setUpdatesEnabled(true);
    return true;
}

} // namespace

} // namespace classtrees

using classtrees::ClassTable;

bool LoadCustomerClassTree(QTreeWidget* tree) { return classtrees::loadTop(tree, ClassTable::Customer); }
bool LoadLinkerClassTree(QTreeWidget* tree) { return classtrees::loadTop(tree, ClassTable::Linker); }
bool LoadProductClassTree(QTreeWidget* tree) { return classtrees::loadTop(tree, ClassTable::Product); }
bool LoadDocClassTree(QTreeWidget* tree) { return classtrees::loadTop(tree, ClassTable::Doc); }
bool LoadModuleTree(QTreeWidget* tree) { return classtrees::loadTop(tree, ClassTable::Module); }

bool LoadProductClassChildren(QTreeWidget* tree, QTreeWidgetItem* first)
{
    return classtrees::loadChildren(tree, first, ClassTable::Product);
}

bool LoadDocClassChildren(QTreeWidget* tree, QTreeWidgetItem* first)
{
    return classtrees::loadChildren(tree, first, ClassTable::Doc);
}

bool LoadModuleChildren(QTreeWidget* tree, QTreeWidgetItem* first)
{
    return classtrees::loadChildren(tree, first, ClassTable::Module);
}
