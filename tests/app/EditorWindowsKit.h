#pragma once
// The bill and finance editors as a clerk reaches them from the main window,
// for the window tests that walk every editor: the main window logged in
// with another window open, the editors by page and button, and the boxes
// they bring up answered the ways a clerk answers them.

#include "BillEditor.h"
#include "BillFields.h"
#include "BillKinds.h"
#include "BillGrid.h"
#include "FinanceEditor.h"
#include "MainDispatch.h"
#include "MainLogin.h"
#include "MsgBox.h"
#include "Settings.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "uniMain.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <QStyleOptionComplex>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace editorkit {

namespace fld = bills::fld;
using bills::BillEditor;
using bills::BillGrid;
using finance::FinanceEditor;

// The product the shell stores, by its code and its barcode.
inline const QString kCode = QStringLiteral("S0101");
inline const QString kBarcode = QStringLiteral("6900000000017");

// The editors the main window opens: one per kind of the registry, by the
// page and button of the row that opens its window on a page. A kind
// without one keeps page -1, and opening it fails under its name.
struct Opener {
    const char* name;
    int page;
    const char* button;
    bool lines;   // a line-grid bill; else a finance bill
    bool imports; // has "引入": delivery lines, or the order lines a delivery note quotes
    int typeId;
};
inline QList<Opener> registryEditors()
{
    static QList<QByteArray> texts; // what the openers' names and buttons point at
    QList<Opener> out;
    for (const bills::BillKind& k : bills::kindRegistry()) {
        const DispatchRow* row = nullptr;
        for (const DispatchRow& r : dispatchRows()) {
            if (!row && !r.side && r.page >= 0 && r.windowClass == k.windowKey)
                row = &r;
        }
        texts << (row ? row->caption : k.fixedName).toUtf8() << (row ? row->control : QString()).toLatin1();
        out.append({texts[texts.size() - 2].constData(), row ? row->page : -1, texts.last().constData(), k.lines,
                    k.importsDeliveryLines || k.states.quotesOrders, k.typeId});
    }
    return out;
}
inline const QList<Opener> kEditors = registryEditors();
inline const int kEditorCount = int(kEditors.size());
inline const Opener& editorOf(int typeId)
{
    return *std::find_if(kEditors.cbegin(), kEditors.cend(), [typeId](const Opener& o) { return o.typeId == typeId; });
}

// How a clerk answers a box: Enter, Esc, or a click on 是 (OK where the box
// has only that) or on 否 (OK likewise).
enum class Answer { Enter, Esc, ClickYes, ClickNo };
inline const Answer kAnswers[] = {Answer::Enter, Answer::Esc, Answer::ClickYes, Answer::ClickNo};
inline const char* answerName(Answer a)
{
    switch (a) {
    case Answer::Enter:
        return "Enter";
    case Answer::Esc:
        return "Esc";
    case Answer::ClickYes:
        return "click 是";
    case Answer::ClickNo:
        return "click 否";
    }
    return "";
}

// Answers every box that comes up while it lives, the one way given (or
// the ways given in turn, the last for any box after them); any other modal
// window (the print chooser of a saved bill, the import picker) is closed by
// Esc.
class Answerer : public QObject {
public:
    explicit Answerer(Answer way) : Answerer(QList<Answer>{way}) {}
    explicit Answerer(QList<Answer> ways) : m_ways(std::move(ways))
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start();
    }
    QStringList texts;     // the boxes' texts, in order
    QStringList questions; // the texts of those with 是 and 否
    QStringList dialogs;   // other modal windows, by class
    bool yesClicked = false;
    // Run once when the first box or dialog is up, before it is answered.
    std::function<void(QWidget*)> underFirstBox;
    // Where the keyboard was in the window under the first box, to come
    // back to when the box closes.
    QPointer<QWidget> focusBehind;

private:
    void look()
    {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m == m_last || !m->isVisible())
            return;
        m_last = m;
        if (underFirstBox) {
            const auto run = std::exchange(underFirstBox, nullptr);
            run(m);
            if (!m_last || !m_last->isVisible())
                return;
        }
        if (!focusBehind && m->parentWidget())
            focusBehind = m->parentWidget()->window()->focusWidget();
        if (auto* box = qobject_cast<QMessageBox*>(m)) {
            texts << box->text();
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QAbstractButton* no = box->button(QMessageBox::No);
            if (yes && no)
                questions << box->text();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            const Answer way = m_ways.at(std::min(m_next++, int(m_ways.size()) - 1));
            switch (way) {
            case Answer::Enter:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case Answer::Esc:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Answer::ClickYes:
                yesClicked = yesClicked || yes;
                QTest::mouseClick(yes ? yes : ok, Qt::LeftButton);
                break;
            case Answer::ClickNo:
                QTest::mouseClick(no ? no : ok, Qt::LeftButton);
                break;
            }
            return;
        }
        dialogs << QString::fromLatin1(m->metaObject()->className());
        QTest::keyClick(m, Qt::Key_Escape);
        if (auto* d = qobject_cast<QDialog*>(m); d && d->isVisible())
            d->reject();
    }

    QList<Answer> m_ways;
    int m_next = 0;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

inline QWidget* focused()
{
    return QApplication::focusWidget();
}

inline bool cellOpen(BillGrid* g)
{
    QWidget* f = focused();
    return f && f != g->view()->viewport() && g->view()->viewport()->isAncestorOf(f);
}

// The lines of a bill that hold a product code.
inline int codedLines(BillEditor* b)
{
    int n = 0;
    for (int r = 1; r <= b->advgrid->lastDataRow(); ++r)
        n += !b->advgrid->cells(b->advgrid->column(fld::FBIANMA), r).trimmed().isEmpty();
    return n;
}

// The main window logged in as its administrator with another window open
// (the customers), barcode entry on, one product with a code and a barcode.
struct Shell {
    TestDb db;
    std::unique_ptr<TfrmMain> w;
    QWidget* other = nullptr;

    bool seeded = false;

    void start()
    {
        settings::Write(settings::NetType, QStringLiteral("0"));
        settings::Write(settings::DataPath, db.address());
        if (!seeded) {
            seeded = true;
            sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = '1' WHERE fname = :n"),
                      {{QStringLiteral("n"), QStringLiteral("启用条码功能")}});
            sql::exec(
                QStringLiteral("INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, "
                               "ftiaoma, FUnit, FHide, FIndex) VALUES (1, 1, :c, '电线', 'BV', '2.5', :b, '米', 0, 1)"),
                {{QStringLiteral("c"), kCode}, {QStringLiteral("b"), kBarcode}});
        }
        LoginOK = false;
        SysParas = TSysParas();
        w = std::make_unique<TfrmMain>();
        testkit::LogInMain(*w);
        // The login window going away may take the activation with it.
        const auto loginShown = [] {
            const QWidgetList top = QApplication::topLevelWidgets();
            return std::any_of(top.begin(), top.end(),
                               [](QWidget* t) { return qobject_cast<TFRMLOGIN*>(t) && t->isVisible(); });
        };
        QTRY_VERIFY(!loginShown());
        activate();
        w->agbClick(0);
        QTest::mouseClick(w->button(QStringLiteral("j2")), Qt::LeftButton);
        other = active();
        QVERIFY(other);
    }
    void stop()
    {
        if (!w)
            return;
        w->AutoShowTimer->stop();
        // The bills left open are given up without a box on screen.
        MsgBoxRecorder quiet;
        for (int i = 0; i < kEditorCount; ++i)
            quiet.answer(true);
        w->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
        w.reset();
    }
    // A window manager gives the main window the keyboard back when a box
    // closes; the offscreen platform has none.
    void activate()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The offscreen platform may go on naming the hidden login the
        // active window, its activation delivered late.
        if (QApplication::activeWindow() != w.get())
            QApplication::setActiveWindow(w.get());
        QVERIFY(QApplication::activeWindow() == w.get());
    }
    QWidget* active() const
    {
        QMdiSubWindow* sw = w->mdiArea()->activeSubWindow();
        return sw ? sw->widget() : nullptr;
    }
    // The program closed and started again on the same database, the other
    // window open.
    void restart()
    {
        stop();
        start();
    }
    QWidget* open(const Opener& o)
    {
        if (o.page < 0) {
            qWarning("%s: no button on a page of the main window opens it (app/MainDispatch.cpp)", o.name);
            return nullptr;
        }
        if (QApplication::activeWindow() != w.get())
            activate();
        w->agbClick(o.page);
        QTest::mouseClick(w->button(QString::fromLatin1(o.button)), Qt::LeftButton);
        return active();
    }
};

// The table of the editor's bills, and the rows stored in it.
inline QString tableOf(QWidget* editor)
{
    if (auto* bill = qobject_cast<BillEditor*>(editor))
        return bill->controller().kind().table;
    if (auto* money = qobject_cast<FinanceEditor*>(editor))
        return money->kind().table;
    return QString();
}
inline int storedRows(const QString& table)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}
inline int storedRows(QWidget* editor)
{
    return storedRows(tableOf(editor));
}

// Waits until no box is up and nothing queued is left to run.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTest::qWait(10);
    }
}

// A new bill of the editor, what it held given up.
template <class Editor>
void newBill(Editor* e)
{
    MsgBoxRecorder quiet;
    quiet.answer(true);
    e->spnewbillClick();
}

// A new bill of `b` with one line typed by its code, not saved.
inline void freshLine(BillEditor* b)
{
    newBill(b);
    BillGrid* g = b->advgrid;
    const int code = g->column(fld::FBIANMA);
    QVERIFY(code > 0);
    g->view()->setFocus();
    g->setCurrentCell(code, 1);
    QVERIFY(g->editCell(code, 1));
    QTRY_VERIFY(cellOpen(g));
    QTest::keyClicks(focused(), kCode);
    QTest::keyClick(focused(), Qt::Key_Return);
    QTest::qWait(1);
    QCOMPARE(codedLines(b), 1);
}

// A new finance bill with an amount typed, not saved.
inline void typeAmount(FinanceEditor* f)
{
    newBill(f);
    QVERIFY(!f->isDirty());
    f->edamount->setFocus();
    QTest::keyClicks(f->edamount, QStringLiteral("100"));
    QVERIFY(f->isDirty());
}

// The ways of closing the window in front, and "引入" into a new bill.
enum class Route { Import, F12, CtrlW, CtrlF4, CloseButton };

// The close button of the window in front: maximized, its buttons sit at
// the right of the main window's menu bar.
inline void clickCloseButton(Shell& s)
{
    QWidget* buttons = s.w->menuBar()->cornerWidget(Qt::TopRightCorner);
    QVERIFY(buttons && buttons->isVisible());
    QStyleOptionComplex opt;
    opt.initFrom(buttons);
    opt.subControls = QStyle::SC_MdiCloseButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiMinButton;
    const QRect close =
        buttons->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiCloseButton, buttons);
    QVERIFY(!close.isEmpty());
    QTest::mouseClick(buttons, Qt::LeftButton, {}, close.center());
}

inline void takeRoute(Shell& s, QWidget* window, Route route)
{
    switch (route) {
    case Route::Import:
        QTest::mouseClick(qobject_cast<BillEditor*>(window)->spImport, Qt::LeftButton);
        return;
    case Route::F12:
        QTest::keyClick(s.w->windowHandle(), Qt::Key_F12);
        return;
    case Route::CtrlW:
        QTest::keyClick(s.w->windowHandle(), Qt::Key_W, Qt::ControlModifier);
        return;
    case Route::CtrlF4:
        QTest::keyClick(s.w->windowHandle(), Qt::Key_F4, Qt::ControlModifier);
        return;
    case Route::CloseButton:
        clickCloseButton(s);
        return;
    }
}

} // namespace editorkit
