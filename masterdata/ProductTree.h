#pragma once
// Small helpers for the product class trees of the browser, the picker and
// the class dialogs. The selected class is the tree's selected node (not its
// current one: focusing a tree makes a node current without choosing it).

#include "ClassTrees.h"

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace producttree {

// Header hidden, one node selectable at a time.
void Setup(QTreeWidget* tree);

// The top classes; with children the sub-classes under them, expanded.
void Load(QTreeWidget* tree, bool withChildren);

std::optional<TBases> Selected(const QTreeWidget* tree);
QTreeWidgetItem* SelectedItem(const QTreeWidget* tree);

// The node of a class, or null.
QTreeWidgetItem* Find(const QTreeWidget* tree, qint32 classId);

// Makes the node the one selection (null: no selection).
void Select(QTreeWidget* tree, QTreeWidgetItem* item);

// Every node of the tree, top classes and sub-classes.
int NodeCount(const QTreeWidget* tree);

} // namespace producttree
