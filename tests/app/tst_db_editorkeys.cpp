// The bill editors' keys and mouse as the assembled program gets them: the
// main window's page keys pass over an open editor, the product picker has
// a key of its own, and a double-click on a line opens the stock pop-up in
// every mode while a click or typing edits the cell.

#include "BillEditor.h"
#include "BillFields.h"
#include "BillGrid.h"
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "ProductBrowser.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "onhand/uniCPCStock.h"
#include "uniMain.h"
#include "uniProductSelect.h"
#include "uniSaleBill.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "MainLogin.h"
#include "ModalDialogs.h"

#include <functional>

namespace {

namespace fld = bills::fld;
using bills::BillEditor;
using bills::BillGrid;

void useDatabase(const TestDb& db)
{
    settings::Write(settings::NetType, QStringLiteral("0"));
    settings::Write(settings::DataPath, db.address());
}

void product(int id, const QString& code, const QString& model, const QString& spec)
{
    sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, FUnit, "
                             "FHide, FIndex) VALUES (:id, 1, :code, '电线', :m, :s, '米', 0, :id)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("code"), code},
               {QStringLiteral("m"), model},
               {QStringLiteral("s"), spec}});
}

// A click (or a double-click) at `p` of `child`, delivered as the screen
// delivers it: through the window to whatever widget lies there by then, so
// a cell editor the first click opened takes the second.
void click(QWidget* child, QPoint p, bool twice = false)
{
    QWidget* top = child->window();
    const QPoint at = child->mapTo(top, p);
    if (twice)
        QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

// Whether a cell editor of the grid has the keyboard.
bool cellOpen(BillGrid* g)
{
    QWidget* f = focused();
    return f && f != g->view()->viewport() && g->view()->viewport()->isAncestorOf(f);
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

// Every dialog of type T shown while it lives: counted, looked at by `look`
// and closed again, as a user closes it.
template <typename T>
class DialogWatch : public QObject {
public:
    DialogWatch() { qApp->installEventFilter(this); }
    ~DialogWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;
    std::function<void(T*)> look;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (auto* d = qobject_cast<T*>(o)) {
                ++shown;
                QTimer::singleShot(0, d, [this, d] {
                    if (look)
                        look(d);
                    d->close();
                });
            }
        }
        return false;
    }
};

// The main window logged in as its administrator, active, with the panel's
// timer stopped so only the keys move between panel and windows.
struct Shell {
    TestDb db;
    MsgBoxRecorder boxes;
    TfrmMain w;
    Shell()
    {
        useDatabase(db);
        testkit::LogInMain(w);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    ~Shell() { w.AutoShowTimer->stop(); }
    // A window manager gives the main window back the keyboard when a modal
    // dialog closes; the offscreen platform has none, and may pass the
    // activation of a window just opened late.
    void dialogClosed()
    {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    QWidget* active() const
    {
        QMdiSubWindow* sw = w.mdiArea()->activeSubWindow();
        return sw ? sw->widget() : nullptr;
    }
    // Opens the window of a navigation button and returns it.
    QWidget* open(int page, const QString& button)
    {
        w.agbClick(page);
        QTest::mouseClick(w.button(button), Qt::LeftButton);
        return active();
    }
};

} // namespace

class TestEditorKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }
    void init()
    {
        LoginOK = false;
        SysParas = TSysParas();
    }

    void thePickerKeyIsAltDownAlone_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("picker");
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
        QTest::newRow("Alt+Down of the keypad")
            << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::KeypadModifier) << true;
        QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Shift+Down") << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Alt+Up") << int(Qt::Key_Up) << int(Qt::AltModifier) << false;
        QTest::newRow("F4, the main window's") << int(Qt::Key_F4) << int(Qt::NoModifier) << false;
    }
    void thePickerKeyIsAltDownAlone()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, picker);
        const QKeyEvent k(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(BillGrid::isPickerKey(&k), picker);
    }

    // In a delivery note opened from the main window, F4 stays the main
    // window's "上一个窗口" and opens no picker; the text typed into the code
    // cell survives the detour and the "..." button searches it; Alt+Down
    // opens the picker on the typed text while the note stays active.
    void pageKeysPassOverTheNoteAndThePickerHasItsOwnKey_data()
    {
        QTest::addColumn<bool>("other"); // another window open before the note
        QTest::newRow("another window open") << true;
        QTest::newRow("the note alone") << false;
    }
    void pageKeysPassOverTheNoteAndThePickerHasItsOwnKey()
    {
        QFETCH(bool, other);
        Shell s;
        product(1, QStringLiteral("A1"), QStringLiteral("BV"), QStringLiteral("1.5"));
        product(2, QStringLiteral("R1"), QStringLiteral("RVV"), QStringLiteral("3*1.5"));
        product(3, QStringLiteral("R2"), QStringLiteral("RVV"), QStringLiteral("3*2.5"));
        QWidget* first = other ? s.open(0, QStringLiteral("j2")) : nullptr;
        QVERIFY(!other || first);
        auto* note = qobject_cast<TfrmSaleBill*>(s.open(1, QStringLiteral("x1")));
        QVERIFY(note);
        QCOMPARE(s.w.mdiArea()->subWindowList().size(), other ? 2 : 1);
        BillGrid* g = note->advgrid;
        const int code = g->column(fld::FBIANMA);
        QVERIFY(code > 0 && !g->isColumnHidden(code));

        DialogWatch<TfrmProductSelect> pickers;
        QString search;
        QWidget* activeWithPicker = nullptr;
        pickers.look = [&](TfrmProductSelect* p) {
            search = p->browser->edsearch->text();
            activeWithPicker = s.active();
        };

        // The code cell names its key where the mouse rests.
        const QString tip = g->model()->data(g->model()->index(1, code), Qt::ToolTipRole).toString();
        QCOMPARE(tip, BillGrid::pickerHint());
        QVERIFY(tip.contains(QStringLiteral("Alt+↓")));

        click(g->view()->viewport(), g->cellRect(code, 1).center());
        QTRY_VERIFY(cellOpen(g));
        QCOMPARE(focused()->toolTip(), BillGrid::pickerHint());
        QTest::keyClicks(focused(), QStringLiteral("RVV"));

        // F4: the main window's previous window, no picker.
        QTest::keyClick(focused(), Qt::Key_F4);
        QCOMPARE(pickers.shown, 0);
        if (other) {
            QCOMPARE(s.active(), first);
        } else {
            QVERIFY(s.w.navigationPanel()->isVisible());
        }
        // F4 again comes back to the note, the typed code in sight.
        QTest::keyClick(focused() ? focused() : &s.w, Qt::Key_F4);
        QCOMPARE(pickers.shown, 0);
        QCOMPARE(s.active(), note);
        QVERIFY(!s.w.navigationPanel()->isVisible());
        QCOMPARE(shownIn(g, code, 1), QStringLiteral("RVV"));
        // The keyboard is back in the grid: Alt+Down opens the picker on it.
        QTRY_VERIFY(focused() && g->isAncestorOf(focused()));
        QTest::keyClick(focused(), Qt::Key_Down, Qt::AltModifier);
        QCoreApplication::processEvents();
        QCOMPARE(pickers.shown, 1);
        QCOMPARE(search, QStringLiteral("RVV"));
        QCOMPARE(activeWithPicker, note);
        QCOMPARE(g->cells(code, 1), QStringLiteral("RVV"));
        s.dialogClosed();

        // The "..." button after the detour searches the cell's text; the
        // cell may have stayed open, its button in sight.
        auto* dots = g->view()->viewport()->findChild<QToolButton*>(QStringLiteral("ellipsisButton"));
        if (!dots || !dots->isVisible()) {
            click(g->view()->viewport(), g->cellRect(code, 1).center());
            dots = g->view()->viewport()->findChild<QToolButton*>(QStringLiteral("ellipsisButton"));
        }
        QVERIFY(dots && dots->isVisible());
        QCOMPARE(dots->toolTip(), BillGrid::pickerHint());
        click(dots, dots->rect().center());
        QCOMPARE(pickers.shown, 2);
        QCOMPARE(search, QStringLiteral("RVV"));
        QCOMPARE(activeWithPicker, note);
        QCOMPARE(g->cells(code, 1), QStringLiteral("RVV"));

        s.dialogClosed();
        // Alt+Down in line 2's code cell: the picker on what was typed.
        click(g->view()->viewport(), g->cellRect(code, 2).center());
        QTRY_VERIFY(cellOpen(g));
        QTest::keyClicks(focused(), QStringLiteral("BV"));
        QTest::keyClick(focused(), Qt::Key_Down, Qt::AltModifier);
        QCoreApplication::processEvents();
        QCOMPARE(pickers.shown, 3);
        QCOMPARE(search, QStringLiteral("BV"));
        QCOMPARE(activeWithPicker, note);
        QCOMPARE(s.active(), note);
        QVERIFY(!s.w.navigationPanel()->isVisible());
        s.dialogClosed();

        // Outside the code column the key opens no picker and adds no line.
        const int lines = g->lastDataRow();
        g->view()->setFocus();
        g->setCurrentCell(g->column(fld::FQTY), lines);
        QTest::keyClick(g->view(), Qt::Key_Down, Qt::AltModifier);
        QCoreApplication::processEvents();
        QCOMPARE(pickers.shown, 3);
        QCOMPARE(g->lastDataRow(), lines);

        if (other) {
            // F6 goes on to the next window, F12 closes the active one.
            g->setCurrentCell(code, 1);
            QTest::keyClick(g->view(), Qt::Key_F6);
            QCOMPARE(s.active(), first);
            QTest::keyClick(focused() ? focused() : &s.w, Qt::Key_F6);
            QCOMPARE(s.active(), note);
            QTRY_VERIFY(focused() && g->isAncestorOf(focused()));
            s.boxes.answer(true); // the lines typed are given up
            QTest::keyClick(focused(), Qt::Key_F12);
            QCOMPARE(s.boxes.lastText(), QStringLiteral("本单的修改还未有保存，确实要放弃这些修改并关闭窗口吗？"));
            QTRY_COMPARE(s.w.mdiArea()->subWindowList().size(), 1);
            QCOMPARE(s.active(), first);
        }
        QCOMPARE(pickers.shown, 3);
    }

    // However the picker opens (Alt+Down on an empty or a typed code cell,
    // the "..." button), its search box has the keyboard, the cell's text
    // there unselected with the cursor after it: the next letter adds to it.
    void thePickerOpensWithTheKeyboardInItsSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("button");
        QTest::newRow("Alt+Down, empty cell") << QString() << false;
        QTest::newRow("Alt+Down, code typed") << QStringLiteral("RVV") << false;
        QTest::newRow("the button, code typed") << QStringLiteral("RVV") << true;
    }
    void thePickerOpensWithTheKeyboardInItsSearch()
    {
        QFETCH(QString, typed);
        QFETCH(bool, button);
        Shell s;
        product(1, QStringLiteral("R1"), QStringLiteral("RVV"), QStringLiteral("3*1.5"));
        auto* note = qobject_cast<TfrmSaleBill*>(s.open(1, QStringLiteral("x1")));
        QVERIFY(note);
        BillGrid* g = note->advgrid;
        const int code = g->column(fld::FBIANMA);
        DialogWatch<TfrmProductSelect> pickers;
        QString keys;
        QString selected = QStringLiteral("(not looked at)");
        int cursor = -1;
        QString afterLetter;
        pickers.look = [&](TfrmProductSelect* p) {
            QLineEdit* box = p->browser->edsearch;
            // The picker's own: the offscreen platform may activate it late.
            keys = p->focusWidget() ? p->focusWidget()->objectName() : QString();
            selected = box->selectedText();
            cursor = box->cursorPosition();
            QTest::keyClicks(box, QStringLiteral("X"));
            afterLetter = box->text();
        };
        click(g->view()->viewport(), g->cellRect(code, 1).center());
        QTRY_VERIFY(cellOpen(g));
        if (!typed.isEmpty())
            QTest::keyClicks(focused(), typed);
        if (button) {
            auto* dots = g->view()->viewport()->findChild<QToolButton*>(QStringLiteral("ellipsisButton"));
            QVERIFY(dots && dots->isVisible());
            click(dots, dots->rect().center());
        } else {
            QTest::keyClick(focused(), Qt::Key_Down, Qt::AltModifier);
        }
        QTRY_COMPARE(pickers.shown, 1);
        QCOMPARE(keys, QStringLiteral("edsearch"));
        QCOMPARE(selected, QString());
        QCOMPARE(cursor, int(typed.size()));
        QCOMPARE(afterLetter, typed + QStringLiteral("X"));
    }

    // What is typed into a cell still open is unsaved work: closing the note
    // or starting a new one asks first and, answered no, keeps it; a cell
    // opened and left as it was asks nothing.
    void typingInAnOpenCellIsUnsavedWork_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("question"); // empty: none
        const QString close = QStringLiteral("本单的修改还未有保存，确实要放弃这些修改并关闭窗口吗？");
        const QString renew = QStringLiteral("本单的修改还未有保存，确实要放弃这些修改并新增一张送货单吗？");
        QTest::newRow("memo typed, F12") << fld::FDESCRIPTION << int(Qt::Key_F12) << "gate 2" << close;
        QTest::newRow("quantity typed, F2") << fld::FQTY << int(Qt::Key_F2) << "5" << renew;
        QTest::newRow("code typed, F12") << fld::FBIANMA << int(Qt::Key_F12) << "P1" << close;
        QTest::newRow("memo opened only, F12") << fld::FDESCRIPTION << int(Qt::Key_F12) << "" << QString();
        QTest::newRow("quantity opened only, F2") << fld::FQTY << int(Qt::Key_F2) << "" << QString();
    }
    void typingInAnOpenCellIsUnsavedWork()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QString, question);
        Shell s;
        auto* bill = qobject_cast<BillEditor*>(s.open(1, QStringLiteral("x1")));
        QVERIFY(bill);
        QVERIFY(bill->b_IfEdit && !bill->isDirty());
        BillGrid* g = bill->advgrid;
        const int col = g->column(field);
        QVERIFY(col > 0 && !g->isColumnHidden(col));
        click(g->view()->viewport(), g->cellRect(col, 1).center());
        QTRY_VERIFY(cellOpen(g));
        if (!typed.isEmpty())
            QTest::keyClicks(focused(), typed);
        s.boxes.answer(false);
        QTest::keyClick(focused(), Qt::Key(key));
        QCoreApplication::processEvents();
        if (question.isEmpty()) {
            QVERIFY2(s.boxes.shown.empty(), qPrintable(s.boxes.lastText()));
            if (key == Qt::Key_F12)
                QTRY_COMPARE(s.w.mdiArea()->subWindowList().size(), 0);
            else
                QVERIFY(bill->pResult->text().endsWith(QStringLiteral(" - 新增")));
            return;
        }
        QCOMPARE(s.boxes.lastText(), question);
        QCOMPARE(s.w.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(s.active(), static_cast<QWidget*>(bill));
        QCOMPARE(shownIn(g, col, 1), typed);
    }

    // A product look-up that fails while a cell is committed, by a key or by
    // a click on another cell: the event is delivered whole (the cell ends,
    // the focus goes where it was sent), the line keeps what was typed, and
    // the failure's one box follows once the event is over.
    void aFailingLookUpShowsItsBoxAfterTheCommit_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on the next line
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("a click away") << 0;
    }
    void aFailingLookUpShowsItsBoxAfterTheCommit()
    {
        QFETCH(int, key);
        Shell s;
        auto* bill = qobject_cast<BillEditor*>(s.open(1, QStringLiteral("x1")));
        QVERIFY(bill);
        BillGrid* g = bill->advgrid;
        const int code = g->column(fld::FBIANMA);
        QVERIFY(code > 0 && !g->isColumnHidden(code));
        click(g->view()->viewport(), g->cellRect(code, 1).center());
        QTRY_VERIFY(cellOpen(g));
        QTest::keyClicks(focused(), QStringLiteral("P1"));
        QCoreApplication::processEvents();
        QVERIFY(s.boxes.shown.empty());
        sql::exec(testOnPostgres() ? QStringLiteral("DROP TABLE cqproduct CASCADE")
                                   : QStringLiteral("DROP TABLE cqproduct"));
        const int caught = GuardedApplication::caughtFaults();

        // Delivered straight to the widget, so that nothing runs after the
        // event before it is looked at.
        if (key)
            QTest::keyClick(focused(), Qt::Key(key));
        else
            QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, g->cellRect(code, 2).center());
        QVERIFY2(s.boxes.shown.empty(), qPrintable(s.boxes.lastText()));
        QVERIFY(!cellOpen(g) || g->row() != 1 || g->col() != code);
        QCOMPARE(g->cells(code, 1), QStringLiteral("P1"));
        if (!key)
            QCOMPARE(g->row(), 2);

        QTRY_COMPARE(s.boxes.shown.size(), size_t(1));
        QTest::qWait(50);
        QCOMPARE(s.boxes.shown.size(), size_t(1));
        QCOMPARE(s.boxes.shown.front().kind, MsgBox::Kind::Error);
        QCOMPARE(GuardedApplication::caughtFaults(), caught);
        QCOMPARE(s.active(), static_cast<QWidget*>(bill));
        QCOMPARE(g->cells(code, 1), QStringLiteral("P1"));
        QVERIFY(bill->b_IfEdit && bill->isDirty());
    }

    // A double-click on a line opens the stock pop-up in a new bill too;
    // a click or typing still edits the cell, and F2 starts a new bill.
    void doubleClickOpensTheStockInEveryMode_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("eject"); // 单据上双击某个产品是否弹出存货信息
        QTest::newRow("delivery note") << 1 << "x1"
                                       << "1";
        QTest::newRow("delivery note, pop-up off") << 1 << "x1"
                                                   << "0";
        QTest::newRow("purchase stock-in") << 4 << "c3"
                                           << "1";
    }
    void doubleClickOpensTheStockInEveryMode()
    {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(QString, eject);
        Shell s;
        SysParas.EJECTSTOCKINFO = eject;
        const bool on = eject == QLatin1String("1");
        QWidget* first = s.open(0, QStringLiteral("j2"));
        auto* bill = qobject_cast<BillEditor*>(s.open(page, button));
        QVERIFY(first && bill && bill != first);
        QTest::mouseClick(bill->spnewbill, Qt::LeftButton);
        QVERIFY2(bill->pResult->text().endsWith(QStringLiteral(" - 新增")), qPrintable(bill->pResult->text()));
        BillGrid* g = bill->advgrid;
        const int model = g->column(fld::FXINGHAO);
        const int spec = g->column(fld::FGUIGE);
        const int name = g->column(fld::FNAME);
        for (int c : {model, spec, name})
            QVERIFY(c > 0 && !g->isColumnHidden(c));

        // Typing opens the current cell.
        s.dialogClosed();
        g->view()->setFocus();
        g->setCurrentCell(model, 1);
        QTest::keyClicks(g->view(), QStringLiteral("B"));
        QTRY_VERIFY(cellOpen(g));
        QTest::keyClicks(focused(), QStringLiteral("V"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(g->cells(model, 1), QStringLiteral("BV"));
        // One click opens a cell.
        click(g->view()->viewport(), g->cellRect(spec, 1).center());
        QTRY_VERIFY(cellOpen(g));
        QTest::keyClicks(focused(), QStringLiteral("2.5"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(g->cells(spec, 1), QStringLiteral("2.5"));

        DialogWatch<TfrmCPCStock> stock;
        QStringList asked;
        stock.look = [&](TfrmCPCStock* d) {
            asked << d->panel->edxinghao->currentText() + QLatin1Char('|') + d->panel->edguige->currentText();
        };
        // The double-click on the line's name: the first click opens the
        // cell, the second reaches its editor.
        click(g->view()->viewport(), g->cellRect(name, 1).center(), true);
        if (on) {
            QTRY_COMPARE(stock.shown, 1);
            QCOMPARE(asked, QStringList{QStringLiteral("BV|2.5")});
            QVERIFY(!cellOpen(g));
            QCOMPARE(s.active(), static_cast<QWidget*>(bill));
            s.dialogClosed();
        } else {
            QCoreApplication::processEvents();
            QCOMPARE(stock.shown, 0);
            // Switched off, the double-click stays with the open cell.
            QTRY_VERIFY(cellOpen(g));
            g->view()->setFocus();
        }
        // A line without model and specification opens nothing.
        click(g->view()->viewport(), g->cellRect(name, 2).center(), true);
        QCoreApplication::processEvents();
        QCOMPARE(stock.shown, on ? 1 : 0);
        QTRY_VERIFY(cellOpen(g));
        QCOMPARE(g->cells(model, 1), QStringLiteral("BV"));

        // F2 in the grid starts a new bill and opens no cell.
        s.boxes.answer(true);
        g->view()->setFocus();
        g->setCurrentCell(model, 1);
        QTest::keyClick(g->view(), Qt::Key_F2);
        QCoreApplication::processEvents();
        QVERIFY(g->cells(model, 1).isEmpty());
        QVERIFY(bill->pResult->text().endsWith(QStringLiteral(" - 新增")));
        QVERIFY(!cellOpen(g));
        QCOMPARE(s.active(), static_cast<QWidget*>(bill));
    }
};

MERLO_GUARDED_TEST_MAIN(TestEditorKeys)
#include "tst_db_editorkeys.moc"
