// What a clerk typed on a bill's lines reaches the database whole, driven
// from the main window in the delivery note and the purchase stock-in bill:
// a line that holds typing but is no line (a code of no product) refuses the
// save naming it, never dropped while the save says it succeeded; and a line
// whose look-up failed while its cell was committed (by Tab, Return or a
// click away) is worked out again at the save, or the save is refused
// naming it, never stored with the figures of before.

#include "BillEditor.h"
#include "BillFields.h"
#include "BillGrid.h"
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "NumberText.h"
#include "RegisterWindows.h"
#include "Sql.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "EditorWindowsKit.h"

namespace editorkit {
namespace {

const Opener& editorNamed(const QString& name)
{
    for (const Opener& o : kEditors) {
        if (QString::fromUtf8(o.name) == name)
            return o;
    }
    return kEditors[0];
}

void click(QWidget* child, QPoint p)
{
    QWidget* top = child->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, child->mapTo(top, p));
}

// A cell opened by a click, its text replaced by `text`; the cell left open.
bool typeInto(BillGrid* g, const QString& field, int row, const QString& text)
{
    const int col = g->column(field);
    if (col <= 0)
        return false;
    click(g->view()->viewport(), g->cellRect(col, row).center());
    if (!QTest::qWaitFor([&] { return cellOpen(g); }))
        return false;
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), text);
    return true;
}

// A cell typed and ended by Return.
bool enterInto(BillGrid* g, const QString& field, int row, const QString& text)
{
    if (!typeInto(g, field, row, text))
        return false;
    QTest::keyClick(focused(), Qt::Key_Return);
    return true;
}

// A figure of the one line stored by the editor's kind.
double stored(QWidget* editor, const char* column)
{
    return sql::scalar(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(column), tableOf(editor))).toDouble();
}

// The products' table out of reach and back: every look-up of a product
// fails meanwhile, as with the database away.
void productsAway(bool away)
{
    sql::exec(away ? QStringLiteral("ALTER TABLE cqproduct RENAME TO cqproduct_away")
                   : QStringLiteral("ALTER TABLE cqproduct_away RENAME TO cqproduct"));
}

} // namespace

class TestSavedLinesWindows : public QObject {
    Q_OBJECT
    Shell s;

    // A new bill of the editor opened from the main window, its partner
    // given, line 1 the product typed by its code; null when it failed.
    BillEditor* billWithAProduct(const QString& editor)
    {
        auto* bill = qobject_cast<BillEditor*>(s.open(editorNamed(editor)));
        if (!bill)
            return nullptr;
        bill->ptitle->setValue(fld::FCS, QStringLiteral("甲方"));
        return enterInto(bill->advgrid, fld::FBIANMA, 1, kCode) ? bill : nullptr;
    }

    void closeBill(BillEditor* bill)
    {
        MsgBoxRecorder quiet;
        quiet.answer(true);
        bill->parentWidget()->close();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        RegisterBuiltWindows();
        s.start();
        // Half a kilogram a metre.
        sql::exec(QStringLiteral("UPDATE cqproduct SET FWeight = 0.5"));
    }
    void cleanupTestCase() { s.stop(); }
    void init()
    {
        for (const char* t : {"cqsalebill", "cqcgbill", "cqstockbill"})
            sql::exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }

    void editors_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("送货单") << QStringLiteral("送货单");
        QTest::newRow("采购进库") << QStringLiteral("采购进库");
    }

    // A line with a code of no product, a quantity and a price: the save is
    // refused naming the line and its code, the keyboard on it, nothing
    // stored. The line deleted, the bill is stored with its other line; the
    // empty lines go without a word.
    void aLineOfNoProductRefusesTheSave_data() { editors_data(); }
    void aLineOfNoProductRefusesTheSave()
    {
        QFETCH(QString, editor);
        MsgBoxRecorder boxes;
        BillEditor* bill = billWithAProduct(editor);
        QVERIFY(bill);
        BillGrid* g = bill->advgrid;
        QCOMPARE(g->cells(g->column(fld::FXINGHAO), 1), QStringLiteral("BV"));
        QVERIFY(enterInto(g, fld::FQTY, 1, QStringLiteral("2")));
        QVERIFY(enterInto(g, fld::FBIANMA, 2, QStringLiteral("NOSUCH")));
        QVERIFY(enterInto(g, fld::FQTY, 2, QStringLiteral("3")));
        QVERIFY(enterInto(g, fld::FPRICE, 2, QStringLiteral("4")));
        QVERIFY(boxes.shown.empty());

        QTest::mouseClick(bill->spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), size_t(1));
        QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Warning);
        QCOMPARE(boxes.lastText(), QStringLiteral("第2行没有【型号】或【规格】，不能保存：编码“NOSUCH”不是产品库中的"
                                                  "产品。请补全这一行，或删除它。"));
        QCOMPARE(storedRows(bill), 0);
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->col(), g->column(fld::FXINGHAO));
        QVERIFY(focused() == g->view());

        bill->ndeleterowClick();
        QTest::mouseClick(bill->spsavebill, Qt::LeftButton);
        QVERIFY2(storedRows(bill) == 1, qPrintable(boxes.texts().join(QLatin1Char('\n'))));
        QCOMPARE(stored(bill, "ABS(fqty)"), 2.0);
        closeBill(bill);
    }

    // 5 metres weighed, then 6 typed while the products cannot be read:
    // the line keeps the weight of 5 until it is worked out again. A save
    // meanwhile is refused naming the line; once the products are back the
    // save works it out and stores the weight of 6.
    void aFailedLookUpIsWorkedOutAtTheSave_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("key"); // 0: a click on the next line
        for (const char* e : {"送货单", "采购进库"}) {
            const QString name = QString::fromUtf8(e);
            QTest::addRow("%s, Tab", e) << name << int(Qt::Key_Tab);
            QTest::addRow("%s, Return", e) << name << int(Qt::Key_Return);
            QTest::addRow("%s, a click away", e) << name << 0;
        }
    }
    void aFailedLookUpIsWorkedOutAtTheSave()
    {
        QFETCH(QString, editor);
        QFETCH(int, key);
        MsgBoxRecorder boxes;
        BillEditor* bill = billWithAProduct(editor);
        QVERIFY(bill);
        BillGrid* g = bill->advgrid;
        const int weight = g->column(fld::FWEIGHT);
        QVERIFY(weight > 0);
        QVERIFY(enterInto(g, fld::FQTY, 1, QStringLiteral("5")));
        QCOMPARE(numbertext::Parse(g->cells(weight, 1)), 2.5);

        productsAway(true);
        QVERIFY(typeInto(g, fld::FQTY, 1, QStringLiteral("6")));
        if (key)
            QTest::keyClick(focused(), Qt::Key(key));
        else
            click(g->view()->viewport(), g->cellRect(g->column(fld::FQTY), 2).center());
        QTRY_COMPARE(boxes.shown.size(), size_t(1));
        QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Error);
        QCOMPARE(numbertext::Parse(g->cells(g->column(fld::FQTY), 1)), 6.0);
        QCOMPARE(numbertext::Parse(g->cells(weight, 1)), 2.5); // still 5 metres'

        // Still away: refused, naming the line, the keyboard on it.
        QTest::mouseClick(bill->spsavebill, Qt::LeftButton);
        QTRY_COMPARE(boxes.shown.size(), size_t(2));
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("第1行的数字在录入时没有算完")),
                 qPrintable(boxes.lastText()));
        QCOMPARE(storedRows(bill), 0);
        QCOMPARE(g->row(), 1);
        QVERIFY(focused() == g->view());

        productsAway(false);
        QTest::mouseClick(bill->spsavebill, Qt::LeftButton);
        QVERIFY2(storedRows(bill) == 1, qPrintable(boxes.texts().join(QLatin1Char('\n'))));
        QCOMPARE(stored(bill, "ABS(fqty)"), 6.0);
        QCOMPARE(stored(bill, "ABS(fweight)"), 3.0);
        QVERIFY2(boxes.texts().filter(QStringLiteral("第1行")).size() == 1, qPrintable(boxes.texts().join('\n')));
        closeBill(bill);
    }
};

} // namespace editorkit

MERLO_GUARDED_TEST_MAIN(editorkit::TestSavedLinesWindows)
#include "tst_db_savedlineswindows.moc"
