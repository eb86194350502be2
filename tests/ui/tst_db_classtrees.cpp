// The class-tree loaders: hidden classes, children, records on every node.

#include "ClassTrees.h"
#include "Sql.h"
#include "TestDb.h"

#include <QTreeWidget>
#include <QtTest>

namespace {

// Fills the class tables with a few rows, runs the tree loaders on a QTreeWidget and checks which
// nodes appear, in what order and with which records. The top level is loaded first; a second
// call, given a top node, adds the children. Each test makes its own TestDb and deletes the
// table's rows before inserting, so the expected lists depend on nothing the database already
// holds.
void productClass(int id, int parent, const QString& name, int hide, int index)
{
    sql::exec(
        QStringLiteral(
            "INSERT INTO cqproductclass (FClassID, FParentID, FName, FHide, FIndex) VALUES (:id, :p, :n, :h, :i)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("p"), parent},
         {QStringLiteral("n"), name},
         {QStringLiteral("h"), hide},
         {QStringLiteral("i"), index}});
}

// Captions of the direct children in display order, so that one comparison checks both which nodes
// are there and how they are sorted.
QStringList texts(const QTreeWidgetItem* parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out << parent->child(i)->text(0);
    return out;
}

// The same for the top level, which QTreeWidget reaches through the tree itself and not through a
// parent item.
QStringList topTexts(const QTreeWidget& t)
{
    QStringList out;
    for (int i = 0; i < t.topLevelItemCount(); ++i)
        out << t.topLevelItem(i)->text(0);
    return out;
}

} // namespace

class TestClassTrees : public QObject {
    Q_OBJECT

private slots:
    // The rows are inserted out of FIndex order and mix hidden classes into both levels, so
    // insertion order or a missing FHide filter would give different lists.
    void productTreeLeavesHiddenClassesOut()
    {
        TestDb db;
        sql::exec(QStringLiteral("DELETE FROM cqproductclass"));
        productClass(1, 0, QStringLiteral("电线"), 0, 2);
        productClass(2, 0, QStringLiteral("电缆"), 0, 1);
        productClass(3, 0, QStringLiteral("停用类"), 1, 3);
        productClass(11, 1, QStringLiteral("BV线"), 0, 2);
        productClass(12, 1, QStringLiteral("隐藏子类"), 1, 1);
        productClass(13, 1, QStringLiteral("RVV线"), 0, 1);
        // Not hidden itself, but its parent is: it must not turn up at the top level in the
        // parent's place.
        productClass(31, 3, QStringLiteral("停用类的子类"), 0, 1);

        QTreeWidget tree;
        QVERIFY(LoadProductClassTree(&tree));
        // 电缆 has FIndex 1 and 电线 has 2, so the class with the higher id comes first.
        QCOMPARE(topTexts(tree), (QStringList{QStringLiteral("电缆"), QStringLiteral("电线")}));
        // The node passed is 电缆, yet the children checked next hang under its sibling 电线: one call
        // fills the whole level.
        QVERIFY(LoadProductClassChildren(&tree, tree.topLevelItem(0)));
        QTreeWidgetItem* wires = tree.topLevelItem(1);
        QCOMPARE(texts(wires), (QStringList{QStringLiteral("RVV线"), QStringLiteral("BV线")}));
        QVERIFY(wires->isExpanded());
        QCOMPARE(tree.topLevelItem(0)->childCount(), 0);
        // 电缆 has no child classes, so it must not show an expand arrow.
        QCOMPARE(tree.topLevelItem(0)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

        const TBases top = classtrees::BasesOf(wires);
        QCOMPARE(top.FClassID, 1);
        QCOMPARE(top.FParentID, 0);
        QCOMPARE(top.FName, QStringLiteral("电线"));
        QCOMPARE(top.TableName, QStringLiteral("cqproductclass"));
        QVERIFY(top.STR1.isEmpty());
        // Child 1 is BV线 (id 11, FIndex 2), because RVV线 with FIndex 1 is child 0.
        const TBases child = classtrees::BasesOf(wires->child(1));
        QCOMPARE(child.FClassID, 11);
        QCOMPARE(child.FParentID, 1);
        // Product classes get fixed pictures by level: 0 and 1 (selected) at the top, 21 and 22
        // below.
        QCOMPARE(wires->data(0, classtrees::ImageIndexRole).toInt(), 0);
        QCOMPARE(wires->data(0, classtrees::SelectedImageIndexRole).toInt(), 1);
        QCOMPARE(wires->child(0)->data(0, classtrees::ImageIndexRole).toInt(), 21);
        QCOMPARE(wires->child(0)->data(0, classtrees::SelectedImageIndexRole).toInt(), 22);

        // A second call adds nothing twice.
        QVERIFY(LoadProductClassChildren(&tree, tree.topLevelItem(0)));
        QCOMPARE(wires->childCount(), 2);
    }

    void customerAndLinkerTreesShowTopClasses()
    {
        TestDb db;
        sql::exec(QStringLiteral("DELETE FROM picuslink"));
        // Three cases in one insert: a visible top class, a hidden one, and a row under class 1
        // that must not appear at the top level.
        sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, fhide, findex) VALUES "
                                 "(1, 0, '客户类', 0, 1), (2, 0, '隐藏类', 1, 2), (3, 1, '某客户', 0, 1)"));
        QTreeWidget tree;
        QVERIFY(LoadCustomerClassTree(&tree));
        QCOMPARE(topTexts(tree), QStringList{QStringLiteral("客户类")});
        QCOMPARE(classtrees::BasesOf(tree.topLevelItem(0)).TableName, QStringLiteral("picuslink"));

        sql::exec(QStringLiteral("DELETE FROM piperlink"));
        sql::exec(QStringLiteral(
            "INSERT INTO piperlink (FItemID, FParentID, FName, fhide, findex) VALUES (5, 0, '员工', 0, 1)"));
        QVERIFY(LoadLinkerClassTree(&tree));
        QCOMPARE(topTexts(tree), QStringList{QStringLiteral("员工")}); // the tree was cleared first
        QCOMPARE(classtrees::BasesOf(tree.topLevelItem(0)).FClassID, 5);
    }

    void moduleTreeShowsEveryModuleWithItsPictures()
    {
        TestDb db;
        sql::exec(QStringLiteral("DELETE FROM cq_Module"));
        // The four picture numbers all differ, so a swap of FICON1 and FICON2, or of parent and
        // child, shows up in the checks below.
        sql::exec(QStringLiteral("INSERT INTO cq_Module (FModuleID, FParentID, FName, FICON1, FICON2, FIndex) VALUES "
                                 "(10, 0, '销售', 5, 6, 1), (1001, 10, '送货单', 7, 8, 1)"));
        QTreeWidget tree;
        QVERIFY(LoadModuleTree(&tree));
        QVERIFY(LoadModuleChildren(&tree, tree.topLevelItem(0)));
        QTreeWidgetItem* sales = tree.topLevelItem(0);
        QCOMPARE(sales->data(0, classtrees::ImageIndexRole).toInt(), 5);
        QCOMPARE(sales->child(0)->text(0), QStringLiteral("送货单"));
        QCOMPARE(sales->child(0)->data(0, classtrees::SelectedImageIndexRole).toInt(), 8);
        QCOMPARE(classtrees::BasesOf(sales->child(0)).TableName, QStringLiteral("cq_Module"));

        sql::exec(QStringLiteral("DELETE FROM cq_doc_doc_class"));
        sql::exec(QStringLiteral("INSERT INTO cq_doc_doc_class (FClassID, FParentID, FName, FIndex) VALUES "
                                 "(1, 0, '合同', 1), (2, 1, '销售合同', 1)"));
        // The tree still holds the module nodes here, so topLevelItem(0) is the document class
        // only if the loader cleared them.
        QVERIFY(LoadDocClassTree(&tree));
        QVERIFY(LoadDocClassChildren(&tree, tree.topLevelItem(0)));
        QCOMPARE(texts(tree.topLevelItem(0)), QStringList{QStringLiteral("销售合同")});
    }

    void emptyTableGivesEmptyTree()
    {
        TestDb db;
        sql::exec(QStringLiteral("DELETE FROM cqproductclass"));
        QTreeWidget tree;
        // A stale node, owned by the tree, that the load has to remove even though the table gives
        // it nothing to put there.
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("旧")}));
        QVERIFY(LoadProductClassTree(&tree));
        QCOMPARE(tree.topLevelItemCount(), 0);
        // An empty tree has no first node to pass, so the children loader must accept null and
        // still report success.
        QVERIFY(LoadProductClassChildren(&tree, nullptr));
    }
};

// QTreeWidget is a widget, so this needs the QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestClassTrees)
#include "tst_db_classtrees.moc"
