/*
 * Fills a tree widget with classes one level at a time. The top-level loaders replace the whole
 * tree with the rows under parent 0, and the child loaders then hang the next level below nodes
 * already there. The two steps are linked by the record stored on each item: its class id selects
 * the rows to fetch, so the top level must be loaded first.
 */
#include "ClassTrees.h"

#include <QTreeWidget>

namespace classtrees {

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
    // Read before the tree is touched: if the query throws, the old nodes stay and updates are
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

bool loadChildren(QTreeWidget* tree, QTreeWidgetItem* first, ClassTable table)
{
    // An empty tree has no first node; that counts as success.
    if (!first)
        return true;
    tree->setUpdatesEnabled(false);
    QTreeWidgetItem* parent = first->parent();
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    // Earlier siblings are skipped: with first at index 2 of 5, nodes 2, 3 and 4 are visited. New
    // items go below these nodes, so count stays valid.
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
        // Without this an exception would leave the tree frozen, as updates stay off until turned
        // on again.
        tree->setUpdatesEnabled(true);
        throw;
    }
    tree->setUpdatesEnabled(true);
    return true;
}

} // namespace

} // namespace classtrees

using classtrees::ClassTable;

bool LoadCustomerClassTree(QTreeWidget* tree)
{
    return classtrees::loadTop(tree, ClassTable::Customer);
}
bool LoadLinkerClassTree(QTreeWidget* tree)
{
    return classtrees::loadTop(tree, ClassTable::Linker);
}
bool LoadProductClassTree(QTreeWidget* tree)
{
    return classtrees::loadTop(tree, ClassTable::Product);
}
bool LoadDocClassTree(QTreeWidget* tree)
{
    return classtrees::loadTop(tree, ClassTable::Doc);
}
bool LoadModuleTree(QTreeWidget* tree)
{
    return classtrees::loadTop(tree, ClassTable::Module);
}

// A true result doesn't mean nodes were added; failures reach the caller as exceptions.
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
