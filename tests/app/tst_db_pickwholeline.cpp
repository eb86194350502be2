// A product picked into a delivery note fills its line whole, as the
// assembled program gets it: a note opened from the main window beside
// another window, lines 1 and 2 filled, a search text that matches several
// products typed into line 3's code cell, the picker opened on it by the
// cell's "..." or the picker key, with or without a visit to the other
// window first (the cell editor may stay open under the picker), and one
// product chosen there: double-clicked, or by the keyboard alone (Down from
// the search box into the list, or the search narrowed to one product and
// Return; Return picks, Esc closes). The code cell shows the picked product's
// code, never the search text, no further line is filled, and the saved
// note stores what the screen shows.

#include "BillFields.h"
#include "BillGrid.h"
#include "GuardedTestMain.h"
#include "MainLogin.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "ProductBrowser.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "grid/StringGrid.h"
#include "uniMain.h"
#include "uniProductSelect.h"
#include "uniSaleBill.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "BillEditorKit.h"

namespace {

namespace fld = bills::fld;
using bills::BillGrid;

// The main window logged in as its administrator, active.
struct Shell {
    TestDb db;
    MsgBoxRecorder boxes;
    TfrmMain w;
    Shell()
    {
        testkit::UseDatabase(db);
        testkit::LogInMain(w);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    ~Shell() { w.AutoShowTimer->stop(); }
    QWidget* active() const
    {
        QMdiSubWindow* sw = w.mdiArea()->activeSubWindow();
        return sw ? sw->widget() : nullptr;
    }
    QWidget* open(int page, const QString& button)
    {
        w.agbClick(page);
        QTest::mouseClick(w.button(button), Qt::LeftButton);
        return active();
    }
};

QWidget* focused()
{
    return QApplication::focusWidget();
}

// A click at `p` of `child` delivered through its window, as the screen
// delivers it.
void click(QWidget* child, QPoint p)
{
    QWidget* top = child->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, child->mapTo(top, p));
}

// The text a user sees in a cell: its open editor's, else the cell's.
QString shownIn(BillGrid* g, int col, int row)
{
    const QRect cell = g->cellRect(col, row);
    for (auto* e : g->view()->viewport()->findChildren<QLineEdit*>()) {
        if (e->isVisible() && cell.contains(e->mapTo(g->view()->viewport(), e->rect().center())))
            return e->text();
    }
    return g->cells(col, row);
}

// How the clerk opens the picker from the code cell.
enum class Opening { Dots, Key };
// How the product is chosen there: double-clicked; or by keys alone, Down
// from the search box into the list and on to it; or the search narrowed to
// one product, whose Return leads into the list.
enum class Choosing { Mouse, DownKeys, OneFound };

} // namespace

class TestPickWholeLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }
    void init()
    {
        LoginOK = false;
        SysParas = TSysParas();
    }

    void aPickFillsTheLineWhole_data()
    {
        QTest::addColumn<int>("opening");
        QTest::addColumn<bool>("detour"); // a visit to the other window before the picker
        QTest::addColumn<int>("choosing");
        const int mouse = int(Choosing::Mouse);
        QTest::newRow("dots") << int(Opening::Dots) << false << mouse;
        QTest::newRow("key") << int(Opening::Key) << false << mouse;
        QTest::newRow("dots after a visit") << int(Opening::Dots) << true << mouse;
        QTest::newRow("key after a visit") << int(Opening::Key) << true << mouse;
        QTest::newRow("keys alone, Down into the list") << int(Opening::Key) << false << int(Choosing::DownKeys);
        QTest::newRow("keys alone, one product found") << int(Opening::Key) << true << int(Choosing::OneFound);
    }
    void aPickFillsTheLineWhole()
    {
        QFETCH(int, opening);
        QFETCH(bool, detour);
        QFETCH(int, choosing);
        Shell s;
        for (int i = 1; i <= 5; ++i)
            sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, "
                                     "FUnit, FHide, FIndex) VALUES (:id, 1, :code, :name, 'WX', :spec, '米', 0, :id)"),
                      {{QStringLiteral("id"), i},
                       {QStringLiteral("code"), QStringLiteral("W0000%1").arg(i)},
                       {QStringLiteral("name"), QStringLiteral("电线%1").arg(i)},
                       {QStringLiteral("spec"), QString::number(i)}});
        QWidget* other = s.open(0, QStringLiteral("j2"));
        QVERIFY(other);
        auto* note = qobject_cast<TfrmSaleBill*>(s.open(1, QStringLiteral("x1")));
        QVERIFY(note);
        QCOMPARE(s.active(), note);
        QTRY_VERIFY(note->isActiveWindow());
        QTest::qWait(50); // the activation's own focus moves, before any typing
        note->ptitle->setValue(fld::FCS, QStringLiteral("张记"));
        BillGrid* g = note->advgrid;
        const int code = g->column(fld::FBIANMA);
        const auto cell = [g](const QString& field, int row) { return g->cells(g->column(field), row); };
        // Lines 1 and 2 by their codes, in lines added by "增加行".
        while (g->lastDataRow() < 3)
            note->naddrowClick();
        billkit::typeIntoCell(*g, code, 1, QStringLiteral("W00001"));
        billkit::typeIntoCell(*g, code, 2, QStringLiteral("W00002"));
        QCOMPARE(cell(fld::FGUIGE, 1), QStringLiteral("1"));
        QCOMPARE(cell(fld::FGUIGE, 2), QStringLiteral("2"));
        if (QTest::currentTestFailed())
            return;

        // Line 3: the search text typed into the code cell.
        click(g->view()->viewport(), g->cellRect(code, 3).center());
        QTRY_VERIFY(focused() && g->view()->viewport()->isAncestorOf(focused()));
        QTest::keyClicks(focused(), QStringLiteral("W0000"));
        if (detour) {
            // F4 to the other window and back: the cell may stay open.
            QTest::keyClick(focused(), Qt::Key_F4);
            QCOMPARE(s.active(), other);
            QTest::keyClick(focused() ? focused() : &s.w, Qt::Key_F4);
            QCOMPARE(s.active(), note);
            QTRY_VERIFY(focused() && g->isAncestorOf(focused()));
            QCOMPARE(shownIn(g, code, 3), QStringLiteral("W0000"));
        }

        // In the picker: the products the search finds, W00005 chosen.
        QStringList listed;
        bool picked = false;
        bool startedInSearch = false;
        QString chosenByKeys;
        bool closedByEsc = false;
        testkit::onModal<TfrmProductSelect>([&](TfrmProductSelect* p) {
            StringGrid* list = p->browser->advgrid;
            for (int i = 0; i < 50 && list->lastDataRow() < 1; ++i)
                QTest::qWait(20);
            for (int r = 1; r <= list->lastDataRow(); ++r) {
                for (int c = 1; c < list->colCount(); ++c) {
                    if (!list->cells(c, r).startsWith(QLatin1String("W0000")))
                        continue;
                    listed << list->cells(c, r);
                    if (Choosing(choosing) == Choosing::Mouse && list->cells(c, r) == QLatin1String("W00005")) {
                        const QPoint at = list->cellRect(c, r).center();
                        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, at);
                        QTest::mouseDClick(list->view()->viewport(), Qt::LeftButton, {}, at);
                        picked = true;
                    }
                }
            }
            // Keys go where the picker's keyboard is (nothing here may return
            // early: the picker must close for the test to go on).
            const auto keys = [p]() -> QWidget* { return p->focusWidget() ? p->focusWidget() : p; };
            if (Choosing(choosing) != Choosing::Mouse) {
                // The keyboard starts in the search box, the typed text in it.
                startedInSearch = keys() == p->browser->edsearch;
                if (Choosing(choosing) == Choosing::DownKeys) {
                    for (int i = 0; i < 5; ++i)
                        QTest::keyClick(keys(), Qt::Key_Down);
                } else {
                    QTest::keyClicks(keys(), QStringLiteral("5"));
                    QTest::keyClick(keys(), Qt::Key_Return);
                }
                for (int i = 0; i < 50 && keys() != list->view(); ++i)
                    QTest::qWait(20);
                chosenByKeys = keys() == list->view() ? p->browser->currentNames() : QString();
                QTest::keyClick(keys(), Qt::Key_Return);
                picked = true;
            }
            // The product reaches the note while the picker is open.
            for (int i = 0; i < 50 && g->cells(g->column(fld::FGUIGE), 3).isEmpty(); ++i)
                QTest::qWait(20);
            if (Choosing(choosing) == Choosing::Mouse) {
                p->close();
                return;
            }
            const QPointer<TfrmProductSelect> open = p;
            QTest::keyClick(keys(), Qt::Key_Escape);
            for (int i = 0; i < 50 && open && open->isVisible(); ++i)
                QTest::qWait(20);
            closedByEsc = !open || !open->isVisible();
            if (!closedByEsc)
                open->close();
        });
        if (Opening(opening) == Opening::Dots) {
            auto* dots = g->view()->viewport()->findChild<QToolButton*>(QStringLiteral("ellipsisButton"));
            if (!dots || !dots->isVisible()) {
                click(g->view()->viewport(), g->cellRect(code, 3).center());
                dots = g->view()->viewport()->findChild<QToolButton*>(QStringLiteral("ellipsisButton"));
            }
            QVERIFY(dots && dots->isVisible());
            click(dots, dots->rect().center());
        } else {
            QVERIFY(focused() && g->isAncestorOf(focused()));
            QTest::keyClick(focused(), Qt::Key_Down, Qt::AltModifier);
        }
        // The picker opens once the click or key has been delivered.
        QTRY_VERIFY(picked);
        if (Choosing(choosing) != Choosing::Mouse) {
            QVERIFY(startedInSearch);
            QCOMPARE(chosenByKeys, QStringLiteral("电线5 WX 5"));
            QTRY_VERIFY(closedByEsc);
        }
        listed.sort();
        QCOMPARE(listed, (QStringList{"W00001", "W00002", "W00003", "W00004", "W00005"}));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        s.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.w));
        QTest::qWait(50); // whatever the closed picker leaves queued

        // Line 3 is W00005 whole, on screen and in the cells; no line after it.
        QCOMPARE(shownIn(g, code, 3), QStringLiteral("W00005"));
        QCOMPARE(cell(fld::FBIANMA, 3), QStringLiteral("W00005"));
        QCOMPARE(cell(fld::FNAME, 3), QStringLiteral("电线5"));
        QCOMPARE(cell(fld::FGUIGE, 3), QStringLiteral("5"));
        for (int r = 4; r <= g->lastDataRow(); ++r) {
            QVERIFY2(cell(fld::FBIANMA, r).isEmpty() && cell(fld::FXINGHAO, r).isEmpty()
                         && cell(fld::FGUIGE, r).isEmpty(),
                     qPrintable(QStringLiteral("line %1: %2").arg(r).arg(cell(fld::FBIANMA, r))));
        }

        // Saved: three lines, as the screen showed them.
        QTest::mouseClick(note->spsavebill, Qt::LeftButton);
        QVERIFY2(note->l_InterID > 0, qPrintable(s.boxes.texts().join('\n')));
        QCOMPARE(cell(fld::FBIANMA, 3), QStringLiteral("W00005"));
        QSqlQuery q = sql::exec(
            QStringLiteral("SELECT fbianma, fname, fguige FROM cqsalebill WHERE FInterID = :i ORDER BY FEntryID"),
            {{QStringLiteral("i"), note->l_InterID}});
        QStringList stored;
        while (q.next())
            stored << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join('|');
        QCOMPARE(stored, (QStringList{"W00001|电线1|1", "W00002|电线2|2", "W00005|电线5|5"}));
        s.w.mdiArea()->closeAllSubWindows();
    }
};

MERLO_GUARDED_TEST_MAIN(TestPickWholeLine)
#include "tst_db_pickwholeline.moc"
