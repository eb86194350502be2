#pragma once
// The class rows that the class trees are made of (customer, staff, product,
// document classes and the module tree), as plain values. The trees that
// show them are ui/ClassTrees.h.

#include <QList>
#include <QMetaType>
#include <QString>

struct TBases {
    qint32 FClassID = 0;
    qint32 FParentID = 0;
    QString FName;
    QString TableName;
    QString STR1;
    QString STR2;
    QString STR3;
};
Q_DECLARE_METATYPE(TBases)

namespace classtrees {

// The class tables a tree is made of.
enum class ClassTable { Customer, Linker, Product, Doc, Module };

struct ClassNode {
    TBases bases;
    int image = 0;
    int selectedImage = 0;
};

// The rows under one parent (0: the top level) in FIndex order; hidden
// classes are left out where the table has a hidden flag.
QList<ClassNode> ClassRows(ClassTable table, qint32 parentId);

} // namespace classtrees
