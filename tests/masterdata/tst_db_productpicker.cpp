// The product picker "产品库" driven as a clerk drives it from a bill: every
// choice arrives at the bill window as one add-product event, in order, and
// the picker stays open until Esc (on the grid or in the search box), "退出"
// or the close button; from the search box Down or Return on one product
// found leads into the list.

#include "MsgBox.h"
#include "ProductBrowser.h"
#include "ProductEvents.h"
#include "ProductFixtures.h"
#include "TestDb.h"
#include "grid/StringGrid.h"
#include "uniProductSelect.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Stands for a bill editor: records the products it receives.
class BillWindow : public QWidget {
public:
    QList<qint32> received;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == ProductAddEvent::eventType()) {
            received << static_cast<ProductAddEvent*>(e)->modelId();
            return true;
        }
        return QWidget::event(e);
    }
};

void rows()
{
    fx::productClass(1, 0, QStringLiteral("电线"), 1);
    fx::productClass(2, 0, QStringLiteral("电缆"), 2);
    fx::productClass(3, 0, QStringLiteral("空类"), 3);
    fx::product({21, 1, QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("1.5"), {}, {}, 0, 1});
    fx::product({7, 1, QStringLiteral("铝线"), QStringLiteral("BLV"), QStringLiteral("2.5"), {}, {}, 0, 2});
    fx::product({9, 2, QStringLiteral("电缆"), QStringLiteral("YJV"), QStringLiteral("3*4")});
}

struct Picker {
    BillWindow bill;
    QPointer<TfrmProductSelect> dlg = new TfrmProductSelect;
    ProductBrowser* b;

    explicit Picker(const QString& preset = QString())
    {
        dlg->l_Select = true;
        dlg->l_BILLHANDLE = &bill;
        dlg->l_SQLSTR = preset;
        b = dlg->browser;
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dlg));
    }
    ~Picker() { delete dlg; }

    QPoint cellCenter(int row) const { return b->advgrid->cellRect(2, row).center(); }
    void dblClickRow(int row)
    {
        QTest::mouseClick(b->advgrid->view()->viewport(), Qt::LeftButton, {}, cellCenter(row));
        QTest::mouseDClick(b->advgrid->view()->viewport(), Qt::LeftButton, {}, cellCenter(row));
    }
    void settle() { QCoreApplication::processEvents(); }
};

} // namespace

class TestProductPicker : public QObject {
    Q_OBJECT

private slots:
    void init() { fx::loginAdmin(); }

    void doubleClickSendsTheProductAndStaysOpen()
    {
        TestDb db;
        rows();
        Picker p;
        QCOMPARE(p.dlg->windowTitle(), QStringLiteral("产品库"));
        QCOMPARE(p.b->advgrid->cells(1, 2), QStringLiteral("7"));
        p.dblClickRow(2);
        // Posted, not sent: it arrives once the handler has returned.
        QVERIFY(p.bill.received.isEmpty());
        QTRY_COMPARE(p.bill.received, QList<qint32>{7});
        QVERIFY(p.dlg && p.dlg->isVisible());
        QCOMPARE(p.b->advgrid->row(), 2); // the selection is kept
        p.dblClickRow(1);
        p.dblClickRow(1);
        QTRY_COMPARE(p.bill.received, (QList<qint32>{7, 21, 21}));
        p.settle();
        QCOMPARE(p.bill.received.size(), 3);
    }

    void enterOnTheGridSendsEnterInTheSearchBoxSearches()
    {
        TestDb db;
        rows();
        Picker p;
        p.b->advgrid->setFocus();
        p.b->advgrid->setCurrentCell(2, 1);
        QTest::keyClick(p.b->advgrid->view(), Qt::Key_Return);
        QTRY_COMPARE(p.bill.received, QList<qint32>{21});

        // Three products found: the keyboard stays in the search box.
        p.b->edsearch->setFocus();
        QTest::keyClicks(p.b->edsearch, QStringLiteral("v"));
        QTest::keyClick(p.b->edsearch, Qt::Key_Return);
        QTRY_COMPARE(p.b->listedProducts(), 3);
        p.settle();
        QCOMPARE(QApplication::focusWidget(), p.b->edsearch);
        // One product found: the keyboard moves on into the list, and the
        // next Return sends it.
        p.b->edsearch->clear();
        QTest::keyClicks(p.b->edsearch, QStringLiteral("yjv"));
        QTest::keyClick(p.b->edsearch, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), p.b->advgrid->view());
        QCOMPARE(p.bill.received, QList<qint32>{21});
        QCOMPARE(p.b->advgrid->cells(1, 1), QStringLiteral("9"));
        QCOMPARE(p.b->listedProducts(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(p.bill.received, (QList<qint32>{21, 9}));
        QVERIFY(p.dlg->isVisible());
        // Nothing found: the keyboard stays where the words are.
        p.b->edsearch->setFocus();
        p.b->edsearch->setText(QStringLiteral("无此产品"));
        QTest::keyClick(p.b->edsearch, Qt::Key_Return);
        QTRY_COMPARE(p.b->listedProducts(), 0);
        p.settle();
        QCOMPARE(QApplication::focusWidget(), p.b->edsearch);
    }

    // Down leaves the search box for the list's first row (or the row
    // current there), from where Down and Return pick as on the grid.
    void downGoesFromTheSearchBoxIntoTheList()
    {
        TestDb db;
        rows();
        Picker p(QStringLiteral("v"));
        QCOMPARE(QApplication::focusWidget(), p.b->edsearch);
        QCOMPARE(p.b->listedProducts(), 3);
        QTest::keyClick(p.b->edsearch, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), p.b->advgrid->view());
        QCOMPARE(p.b->advgrid->row(), 1);
        QTest::keyClick(p.b->advgrid->view(), Qt::Key_Down);
        QCOMPARE(p.b->advgrid->row(), 2);
        const qint32 second = p.b->currentId().toInt();
        QTest::keyClick(p.b->advgrid->view(), Qt::Key_Return);
        QTRY_COMPARE(p.bill.received, QList<qint32>{second});
        // Back in the search box, Down returns to the row left there; the
        // typed words are untouched.
        p.b->edsearch->setFocus();
        QTest::keyClick(p.b->edsearch, Qt::Key_Down);
        QCOMPARE(p.b->advgrid->row(), 2);
        QCOMPARE(p.b->edsearch->text(), QStringLiteral("v"));
        // Alt+Down in the box is no move into the list.
        p.b->edsearch->setFocus();
        QTest::keyClick(p.b->edsearch, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), p.b->edsearch);
    }

    void escClosesFromTheGridAndTheSearchBox_data()
    {
        QTest::addColumn<bool>("fromGrid");
        QTest::newRow("the grid") << true;
        QTest::newRow("the search box") << false;
    }
    void escClosesFromTheGridAndTheSearchBox()
    {
        QFETCH(bool, fromGrid);
        TestDb db;
        rows();
        Picker p;
        QWidget* where = fromGrid ? static_cast<QWidget*>(p.b->advgrid->view()) : p.b->edsearch;
        where->setFocus();
        QTest::keyClick(where, Qt::Key_Escape);
        // It frees itself.
        QTRY_VERIFY(p.dlg.isNull());
        QVERIFY(p.bill.received.isEmpty());
    }

    void exitButtonClosesAndAnEmptyClassSendsNothing()
    {
        TestDb db;
        rows();
        Picker p;
        QTest::mouseClick(p.b->tvproduct->viewport(), Qt::LeftButton, {},
                          p.b->tvproduct->visualItemRect(p.b->tvproduct->topLevelItem(2)).center());
        QCOMPARE(p.b->advgrid->lastDataRow(), 1);
        QVERIFY(p.b->advgrid->cells(1, 1).isEmpty());
        p.dblClickRow(1);
        p.settle();
        QVERIFY(p.bill.received.isEmpty());
        QTest::mouseClick(p.dlg->sbexit, Qt::LeftButton);
        QTRY_VERIFY(p.dlg.isNull());
    }

    void presetSearchRunsAtShow()
    {
        TestDb db;
        rows();
        Picker p(QStringLiteral("BV 1.5"));
        QCOMPARE(p.b->ptitle->text(), QStringLiteral("   产品资料列表 (操作方法:双击某个产品进行选择)"));
        QCOMPARE(p.b->edsearch->text(), QStringLiteral("BV 1.5"));
        QCOMPARE(p.b->advgrid->cells(1, 1), QStringLiteral("21"));
        QCOMPARE(p.b->advgrid->lastDataRow(), 1);
        QVERIFY(p.b->tvproduct->selectedItems().isEmpty());
    }

    void pickerKeepsClassesWithItsOwnWords()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("唯一"), 1);
        fx::productClass(11, 1, QStringLiteral("子类"), 1);
        fx::product({1, 11, QStringLiteral("线"), QStringLiteral("A"), QStringLiteral("1")});
        Picker p;
        MsgBoxRecorder boxes;
        QTreeWidgetItem* sub = p.b->tvproduct->topLevelItem(0)->child(0);
        QTest::mouseClick(p.b->tvproduct->viewport(), Qt::LeftButton, {}, p.b->tvproduct->visualItemRect(sub).center());
        QTest::mouseClick(p.b->sbdelete, Qt::LeftButton);
        // Refused before the question: the user is not asked about a delete that cannot happen.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("产品分类【子类】下存在产品规格，不能删除此产品分类！")});
        // The product goes, then the sub-class, then even the last top class.
        p.b->advgrid->setCurrentCell(2, 1);
        boxes.answer(true);
        QTest::mouseClick(p.b->sbdeleteGuige, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除产品【线 A 1】吗？"));
        boxes.answer(true);
        QTest::mouseClick(p.b->sbdelete, Qt::LeftButton);
        QTreeWidgetItem* top = p.b->tvproduct->topLevelItem(0);
        QTest::mouseClick(p.b->tvproduct->viewport(), Qt::LeftButton, {}, p.b->tvproduct->visualItemRect(top).center());
        boxes.answer(true);
        QTest::mouseClick(p.b->sbdelete, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除产品大类【唯一】吗？"));
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproductclass")), QStringLiteral("0"));
        QCOMPARE(fx::logRows(),
                 (QStringList{QStringLiteral("产品库|删除产品|线 A 1"), QStringLiteral("产品库|删除产品分类|子类"),
                              QStringLiteral("产品库|删除产品分类|唯一")}));
    }
};

QTEST_MAIN(TestProductPicker)
#include "tst_db_productpicker.moc"
