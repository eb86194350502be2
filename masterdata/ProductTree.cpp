/*
 * Fills the product class trees and finds or selects their nodes. Load creates the nodes and then
 * gives them icons by depth; Find and Selected read a node's class through classtrees::BasesOf.
 * Choice is read from the selected items, so Select has to set both the current node and the
 * selection.
 */
#include "ProductTree.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace producttree {

namespace {

void decorate(QTreeWidget* tree)
{
    const QIcon top = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon child = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setIcon(0, (*it)->parent() ? child : top);
}

} // namespace

void Setup(QTreeWidget* tree)
{
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void Load(QTreeWidget* tree, bool withChildren)
{
    LoadProductClassTree(tree);
    // Only the first top class gets its sub-classes from this call. An empty tree is skipped,
    // since there would be no node to pass on.
    if (withChildren && tree->topLevelItemCount() > 0)
        LoadProductClassChildren(tree, tree->topLevelItem(0));
    // Has to follow both loads: it sets icons on nodes that exist now and picks them by whether a
    // node has a parent.
    decorate(tree);
}

QTreeWidgetItem* SelectedItem(const QTreeWidget* tree)
{
    const QList<QTreeWidgetItem*> sel = tree->selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

std::optional<TBases> Selected(const QTreeWidget* tree)
{
    QTreeWidgetItem* item = SelectedItem(tree);
    if (!item)
        return std::nullopt;
    return classtrees::BasesOf(item);
}

QTreeWidgetItem* Find(const QTreeWidget* tree, qint32 classId)
{
    // The iterator takes only a non-const tree; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        if (classtrees::BasesOf(*it).FClassID == classId)
            return *it;
    }
    return nullptr;
}

void Select(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->clearSelection();
    if (item) {
        tree->setCurrentItem(item);
        item->setSelected(true);
    }
}

int NodeCount(const QTreeWidget* tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        ++n;
    return n;
}

} // namespace producttree
