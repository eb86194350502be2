// The customer picker "客户资料 - 选择" driven as the delivery note drives it.

#include "GridLayouts.h"
#include "MsgBox.h"
#include "PartnerStore.h"
#include "PartnerTestKit.h"
#include "TestDb.h"
#include "uniCustomerSelect.h"
#include "workbook/WorkbookReader.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Table that the kit helpers fill here. It holds both levels: a class is a row whose FParentID is
// 0, and a customer or supplier is a row whose FParentID is the id of its class.
const QString T = QStringLiteral("picuslink");

// "abc" in each of the ten search columns of a customer, once more in a
// supplier's name and in a customer's memo (no search column).
void partnersWithAbc()
{
    kit::addClass(T, 1, QStringLiteral("甲类"));
    kit::addClass(T, 2, QStringLiteral("乙类"));
    const QStringList cols = partners::SearchColumns();
    for (int i = 0; i < cols.size(); ++i) {
        // FName needs its own case because addRecord already writes that column. Listing it again
        // in `extra` would name it twice in one insert.
        const bool inName = cols[i].compare(QLatin1String("fname"), Qt::CaseInsensitive) == 0;
        QList<QPair<QString, QString>> extra{{QStringLiteral("FTYPE"), partners::Customer}};
        if (!inName)
            extra.append({cols[i], QStringLiteral("x-ABC-%1").arg(i)});
        // The parent alternates, 1 for even i and 2 for odd i, so the matches are spread over both
        // classes and a search confined to one class would miss half of them.
        kit::addRecord(T, 1 + i % 2, inName ? QStringLiteral("名称里有abc") : QStringLiteral("客户%1").arg(i), i + 1,
                       extra);
    }
    // The name matches the search, so only the type can keep this row out of the result.
    kit::addRecord(T, 1, QStringLiteral("abc供应商"), 20, {{QStringLiteral("FTYPE"), partners::Supplier}});
    kit::addRecord(T, 1, QStringLiteral("备注客户"), 21,
                   {{QStringLiteral("FTYPE"), partners::Customer}, {QStringLiteral("fmemo"), QStringLiteral("abc")}});
}

// Owns the picker window. Declared after the TestDb in a test, it is destroyed first, so the
// window is gone before the database is.
struct Picker {
    TfrmCustomerSelect* w = new TfrmCustomerSelect;
    ~Picker() { delete w; }
    int nameCol() const { return GetColIndex(*w->advgrid, QStringLiteral("FName")); }
    QStringList names() const { return kit::column(w->advgrid, nameCol()); }
};

} // namespace

// Each test fills a fresh database, opens the picker and reads the outcome from its grid,
// l_SelectName, the recorded messages or the operation log. Where the picker runs through exec(),
// the user's part is armed with whenModal beforehand, because exec() returns only once the dialog
// has closed.
class TestCustomerSelect : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, so a test that logs in a restricted user does
    // not affect the next one.
    void init() { kit::loginAdmin(); }

    void opensWithTheSearchAndReturnsTheDoubleClickedName()
    {
        TestDb db;
        partnersWithAbc();
        Picker p;
        p.w->l_SearchContent = QStringLiteral("abc");
        QStringList listed;
        const auto ran = kit::whenModal<TfrmCustomerSelect>([&listed, &p](TfrmCustomerSelect* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("客户资料 - 选择"));
            QCOMPARE(d->edsearch->text(), QStringLiteral("abc"));
            QVERIFY(!d->tvcustomer->currentItem());
            // Copied while the dialog is still open; the double click below ends it, and the list
            // is compared after exec() returns.
            listed = p.names();
            // Row 0 holds the captions, so a list position becomes a row by adding 1: 客户5 is at
            // position 5 and therefore in row 6.
            const int r = int(listed.indexOf(QStringLiteral("客户5"))) + 1;
            kit::doubleClickCell(d->advgrid, p.nameCol(), r);
        });
        QCOMPARE(p.w->exec(), int(QDialog::Accepted));
        QVERIFY(*ran);
        QCOMPARE(p.w->l_SelectName, QStringLiteral("客户5"));
        // Every customer with "abc" in one of the ten columns, from both
        // classes, by id; no supplier, nothing found only in the memo.
        QStringList expected;
        for (int i = 0; i < 10; ++i)
            expected << (i == 0 ? QStringLiteral("名称里有abc") : QStringLiteral("客户%1").arg(i));
        QCOMPARE(listed, expected);
    }

    void exitReturnsNothing()
    {
        TestDb db;
        partnersWithAbc();
        Picker p;
        const auto ran = kit::whenModal<TfrmCustomerSelect>([](TfrmCustomerSelect* d) {
            // Without a search text the picker starts on a class, unlike the start with "abc",
            // where no class is current.
            QCOMPARE(d->tvcustomer->currentItem()->text(0), QStringLiteral("甲类")); // first of two classes
            QTest::mouseClick(d->sbexit, Qt::LeftButton);
        });
        QCOMPARE(p.w->exec(), int(QDialog::Rejected));
        QVERIFY(*ran);
        QVERIFY(p.w->l_SelectName.isEmpty());
    }

    void classListsCustomersOnlyAndEmptyRowsStayOpen()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲类"));
        kit::addClass(T, 2, QStringLiteral("空类"));
        kit::addRecord(T, 1, QStringLiteral("客户一"), 2, {{QStringLiteral("FTYPE"), partners::Customer}});
        // Index 1 puts the supplier ahead of the customer, so it would head the list if the type
        // were not filtered.
        kit::addRecord(T, 1, QStringLiteral("供应一"), 1, {{QStringLiteral("FTYPE"), partners::Supplier}});
        Picker p;
        p.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.w));
        QCOMPARE(p.names(), QStringList{QStringLiteral("客户一")});
        // Both names contain 一, so the search has to filter by type as the class list does.
        p.w->edsearch->setText(QStringLiteral("一"));
        QTest::mouseClick(p.w->sbsearch, Qt::LeftButton);
        QCOMPARE(p.names(), QStringList{QStringLiteral("客户一")});
        p.w->tvcustomer->setCurrentItem(p.w->tvcustomer->topLevelItem(1));
        QVERIFY(p.w->edsearch->text().isEmpty());
        // A class without customers still leaves one blank data row, so there is a row 1 to
        // double-click although it stands for no record.
        QCOMPARE(p.w->advgrid->lastDataRow(), 1);
        kit::doubleClickCell(p.w->advgrid, p.nameCol(), 1);
        QVERIFY(p.w->isVisible());
        QVERIFY(p.w->l_SelectName.isEmpty());
    }

    void exportNeedsItsPermission()
    {
        TestDb db;
        partnersWithAbc();
        Picker p;
        p.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.w));
        // The user changes while the picker is already open, so the right has to be looked up at
        // the click and not when the window was made.
        kit::loginUser({100311});
        MsgBoxRecorder rec;
        QTest::mouseClick(p.w->sbexcel, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")});
        QVERIFY(kit::logRows().isEmpty());

        kit::loginUser({100313});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("客户.xlsx"));
        const auto ran = kit::answerFileDialog(path);
        QTest::mouseClick(p.w->sbexcel, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(rec.lastText(), QStringLiteral("导出完成，文件已保存为：\n%1").arg(path));
        QVERIFY(p.w->isVisible()); // the picker stays open
        QVERIFY(p.w->sbexcel->isEnabled());
        WorkbookReader r;
        QVERIFY2(r.open(path), qPrintable(r.errorText()));
        QCOMPARE(r.sheetNames(), QStringList{QStringLiteral("客户清单")});
        // Only the second click is logged. The memo is empty, which is why the text ends with the
        // bar.
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("客户资料 - 选择|导出客户资料|")});
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the .moc generated from it has to be
// included here, after the class.
QTEST_MAIN(TestCustomerSelect)
#include "tst_db_customerselect.moc"
