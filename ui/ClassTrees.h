#pragma once
// Class trees of the master-data browsers and pickers, the permission window
// and the document store. Every node carries a TBases record (item data,
// role Qt::UserRole) that says which class row it stands for; its picture
// numbers sit in the roles ImageIndexRole and SelectedImageIndexRole.

#include "ClassRows.h"

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace classtrees {

enum Role { BasesRole = 0x0100, ImageIndexRole = 0x0101, SelectedImageIndexRole = 0x0102 };

// The record of a node; an empty record for a node without one.
TBases BasesOf(const QTreeWidgetItem* item);

} // namespace classtrees

// Top levels: clear the tree and add one node per top class.
bool LoadCustomerClassTree(QTreeWidget* tree);
bool LoadLinkerClassTree(QTreeWidget* tree);
bool LoadProductClassTree(QTreeWidget* tree);
bool LoadDocClassTree(QTreeWidget* tree);
bool LoadModuleTree(QTreeWidget* tree);

// Children: for `first` and each following top-level sibling that has no
// children yet, add its child classes and expand it.
bool LoadProductClassChildren(QTreeWidget* tree, QTreeWidgetItem* first);
bool LoadDocClassChildren(QTreeWidget* tree, QTreeWidgetItem* first);
bool LoadModuleChildren(QTreeWidget* tree, QTreeWidgetItem* first);
