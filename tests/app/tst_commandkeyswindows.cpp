// The command keys of every line-grid bill editor and every finance editor,
// pressed as the screen delivers them (through the main window, to whatever
// has the focus) while a line cell's editor is open (a text, a number and a
// drop-down column), in the barcode box after a scan and in a header box,
// with another window open; every box they bring up answered by Enter, Esc
// and a click on each of its buttons. The program lives and the bill is what
// the answer says. Beside the table, a seeded walk of random steps over every
// editor (MERLO_KEYS_SEED replays one, MERLO_KEYS_STEPS makes it longer;
// bench/commandkeys-walk runs it with other seeds). Typed work is given up
// only after one question, whatever gives it up: a new bill, "引入", each way
// of closing the window and closing the program (which asks every editor
// before it closes any).

#include "BillEditor.h"
#include "BillFields.h"
#include "BillGrid.h"
#include "FinanceEditor.h"
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "uniMain.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyleOptionComplex>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "EditorWindowsKit.h"
#include "ModalDialogs.h"

#include <algorithm>
#include <memory>

// Inside the kit's namespace: its names without a using-directive, which
// would reach the files batched after this one.
namespace editorkit {
namespace {

const QString kDiscardQuestion = QStringLiteral("本单的修改还未有保存，确实要放弃这些修改并");
const QString kNewBillQuestion = kDiscardQuestion + QStringLiteral("新增一张");
const QString kCloseQuestion = kDiscardQuestion + QStringLiteral("关闭窗口吗？");
const QString kExitQuestion = QStringLiteral("确实要退出【禾岚电线行业管理系统】吗？");
const QString kPrintUnsaved = QStringLiteral("单据保存后才能进行打印操作，请先保存单据!");

enum class Place { TextCell, NumberCell, DropDownCell, BarcodeBox, HeaderBox };
const QList<Place> kLinePlaces{Place::TextCell, Place::NumberCell, Place::DropDownCell, Place::BarcodeBox,
                               Place::HeaderBox};
// A finance bill has no lines: a text, a number and a drop-down box of its
// header stand for the cells.
const QList<Place> kFinancePlaces{Place::TextCell, Place::NumberCell, Place::HeaderBox};

const char* placeName(Place p)
{
    switch (p) {
    case Place::TextCell:
        return "text";
    case Place::NumberCell:
        return "number";
    case Place::DropDownCell:
        return "drop-down";
    case Place::BarcodeBox:
        return "barcode box after a scan";
    case Place::HeaderBox:
        return "header box";
    }
    return "";
}

struct Key {
    const char* name;
    int key;
    char text; // the character the key types, 0 none
};
const Key kKeys[] = {{"F2", Qt::Key_F2, 0},         {"F3", Qt::Key_F3, 0},         {"F7", Qt::Key_F7, 0},
                     {"F8", Qt::Key_F8, 0},         {"F9", Qt::Key_F9, 0},         {"{", Qt::Key_BraceLeft, '{'},
                     {"Return", Qt::Key_Return, 0}, {"Delete", Qt::Key_Delete, 0}, {"Esc", Qt::Key_Escape, 0}};
constexpr int kKeyCount = int(std::size(kKeys));

// The ways away from the bill on screen other than a new bill: "引入" into
// a new bill, and each way of closing the window.
const struct {
    const char* name;
    Route route;
} kRoutes[] = {{"引入", Route::Import},
               {"F12", Route::F12},
               {"Ctrl+W", Route::CtrlW},
               {"Ctrl+F4", Route::CtrlF4},
               {"the window's close button", Route::CloseButton}};
constexpr int kRouteCount = int(std::size(kRoutes));

// What a step did, for its message.
QString stepName(const Opener& o, Place place, const Key& key, Answer answer)
{
    return QStringLiteral("%1, %2, key %3, answered by %4")
        .arg(QString::fromUtf8(o.name), QString::fromLatin1(placeName(place)), QString::fromLatin1(key.name),
             QString::fromUtf8(answerName(answer)));
}

} // namespace

class TestCommandKeysWindows : public QObject {
    Q_OBJECT
    Shell s;

    // A column of line 1 whose open editor is of the place's kind.
    int columnFor(BillEditor* b, Place place)
    {
        BillGrid* g = b->advgrid;
        for (int c = 1; c < g->colCount(); ++c) {
            if (!g->isEntryColumn(c) || g->fieldOf(c).toUpper() == fld::FBIANMA)
                continue;
            const CellEditor e = g->editorFor(c, 1);
            const bool drop = e == CellEditor::ComboEdit || e == CellEditor::ComboList;
            const bool number = e == CellEditor::Float || e == CellEditor::PositiveInt;
            // A specification is read for quantities: its own warning is no command's.
            const bool text = e == CellEditor::Default && g->fieldOf(c).toUpper() != fld::FGUIGE;
            const bool name = g->fieldOf(c).toUpper() == fld::FNAME;
            if ((place == Place::DropDownCell && drop && !name) || (place == Place::NumberCell && number)
                || (place == Place::TextCell && text))
                return c;
        }
        // The name is typed (its list only offers what was typed before).
        if (place == Place::TextCell && g->isEntryColumn(g->column(fld::FNAME)))
            return g->column(fld::FNAME);
        return -1;
    }

    // Puts the focus where the step presses its key; false when the editor
    // has no such place (the step is left out).
    bool placeFocus(BillEditor* b, Place place)
    {
        BillGrid* g = b->advgrid;
        switch (place) {
        case Place::TextCell:
        case Place::NumberCell:
        case Place::DropDownCell: {
            const int c = columnFor(b, place);
            if (c < 0)
                return false;
            g->view()->setFocus();
            g->setCurrentCell(c, 1);
            if (!g->editCell(c, 1))
                return false;
            if (!QTest::qWaitFor([g] { return cellOpen(g); }))
                return false;
            // An edit in progress.
            if (auto* e = qobject_cast<QLineEdit*>(focused()))
                QTest::keyClicks(e, place == Place::NumberCell ? QStringLiteral("5") : QStringLiteral("x"));
            return true;
        }
        case Place::BarcodeBox: {
            if (!b->edtiaoma->isVisible())
                return false;
            b->edtiaoma->setFocus();
            const int before = codedLines(b);
            QTest::keyClicks(b->edtiaoma, kBarcode); // the scan adds the product
            return QTest::qWaitFor([&] { return codedLines(b) == before + 1; }) && focused() == b->edtiaoma;
        }
        case Place::HeaderBox:
            for (QWidget* c : b->ptitle->findChildren<QWidget*>()) {
                auto* line = qobject_cast<QLineEdit*>(c);
                auto* combo = qobject_cast<QComboBox*>(c);
                // A box of its own, not the edit inside a combo or date box.
                if (line
                    && (line->isReadOnly() || qobject_cast<QComboBox*>(line->parentWidget())
                        || qobject_cast<QAbstractSpinBox*>(line->parentWidget())))
                    continue;
                if ((line || (combo && combo->isEditable())) && c->isVisible() && c->isEnabled()
                    && (c->focusPolicy() & Qt::TabFocus)) {
                    c->setFocus();
                    return focused() && (focused() == c || c->isAncestorOf(focused()));
                }
            }
            return false;
        }
        return false;
    }

    bool placeFocus(FinanceEditor* f, Place place)
    {
        QWidget* c = place == Place::TextCell     ? static_cast<QWidget*>(f->edmemo)
                     : place == Place::NumberCell ? static_cast<QWidget*>(f->edamount)
                                                  : static_cast<QWidget*>(f->edstyle);
        if (!c || !c->isVisible() || !c->isEnabled())
            return false;
        c->setFocus();
        return focused() && (focused() == c || c->isAncestorOf(focused()));
    }

    bool isOpen(QWidget* window) const
    {
        const QList<QMdiSubWindow*> open = s.w->mdiArea()->subWindowList();
        return window && std::any_of(open.begin(), open.end(), [window](QMdiSubWindow* sw) {
                   return sw->widget() == window && sw->isVisible();
               });
    }

    // One way away from a new bill of the editor, with a line (an amount)
    // typed or nothing, every box answered `answer`. Typed: one question,
    // and 否 keeps the window, the bill and the focus; nothing typed: none.
    // Nothing reaches the database either way.
    void routeStep(int editor, int routeIndex, bool typed, Answer answer)
    {
        const Opener& o = kEditors[editor];
        const Route route = kRoutes[routeIndex].route;
        const QString name = QStringLiteral("%1, %2, %3, answered by %4")
                                 .arg(QString::fromUtf8(o.name), QString::fromUtf8(kRoutes[routeIndex].name),
                                      typed ? QStringLiteral("typed") : QStringLiteral("nothing typed"),
                                      QString::fromUtf8(answerName(answer)));
        QPointer<QWidget> window = s.open(o);
        QVERIFY2(window && window != s.other, qPrintable(name));
        auto* bill = qobject_cast<BillEditor*>(window);
        auto* money = qobject_cast<FinanceEditor*>(window);
        QVERIFY2(o.lines ? bill != nullptr : money != nullptr, qPrintable(name));
        if (bill) {
            QVERIFY2(bill->spImport->isVisible() == o.imports, qPrintable(name));
            if (typed)
                freshLine(bill);
            else
                newBill(bill);
            if (QTest::currentTestFailed())
                return;
            // Typing in a cell still open, or a header box only visited.
            QVERIFY2(placeFocus(bill, typed ? Place::NumberCell : Place::HeaderBox), qPrintable(name));
            QVERIFY2(bill->isDirty() == typed, qPrintable(name));
        } else {
            if (typed)
                typeAmount(money);
            else
                newBill(money);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(placeFocus(money, Place::TextCell), qPrintable(name));
            QVERIFY2(money->isDirty() == typed, qPrintable(name));
        }
        const int lines = bill ? codedLines(bill) : 0;
        const QString amount = money ? money->edamount->text() : QString();
        const QString table = tableOf(window);
        const int stored = storedRows(table);
        QVERIFY2(focused() && QApplication::activeWindow() == s.w.get(), qPrintable(name));
        const QPointer<QWidget> target = focused();
        const QPoint cell = bill ? QPoint(bill->advgrid->col(), bill->advgrid->row()) : QPoint();

        auto answers = std::make_unique<Answerer>(answer);
        takeRoute(s, window, route);
        settle();
        const QPointer<QWidget> behind = answers->focusBehind;
        const QStringList questions = answers->questions;
        const QStringList dialogs = answers->dialogs;
        const bool yes = answers->yesClicked;
        answers.reset();
        if (!questions.isEmpty() || QApplication::activeWindow() != s.w.get())
            s.activate();
        const QString shown = name + QStringLiteral(" | asked: ") + questions.join(QStringLiteral(" / "));

        QVERIFY2(storedRows(table) == stored, qPrintable(shown));
        QVERIFY2(questions.size() == int(typed), qPrintable(shown));
        if (typed && route == Route::Import)
            QVERIFY2(questions.first().startsWith(kDiscardQuestion)
                         && questions.first().endsWith(QStringLiteral("引入吗？")),
                     qPrintable(shown));
        else if (typed)
            QVERIFY2(questions.first() == kCloseQuestion, qPrintable(shown));
        const bool goes = !typed || yes;
        if (route == Route::Import) {
            // The picker comes only after the question; left by Esc, it
            // brings nothing in.
            QVERIFY2(dialogs.size() == int(goes), qPrintable(shown));
            QVERIFY2(codedLines(bill) == lines, qPrintable(shown));
        } else if (goes) {
            QVERIFY2(!isOpen(window), qPrintable(shown));
            return;
        }
        QVERIFY2(isOpen(window) && s.active() == window, qPrintable(shown));
        if (goes)
            return;
        // Kept as typed, the keyboard where it was.
        if (bill)
            QVERIFY2(codedLines(bill) == lines && bill->isDirty() && bill->b_IfEdit, qPrintable(shown));
        else
            QVERIFY2(money->edamount->text() == amount && money->isDirty(), qPrintable(shown));
        // The same control; for a cell editor the box closed, the grid on
        // that cell; where a click on a button took it first, there.
        const bool sameCell = bill && !target && focused() == bill->advgrid->view()
                              && QPoint(bill->advgrid->col(), bill->advgrid->row()) == cell;
        QVERIFY2(focused() && (focused() == target || focused() == behind || sameCell), qPrintable(shown));
    }

    // One step: the focus at `place` of the editor, `key` pressed, every box
    // answered `answer`; checks what the answer says of the bill.
    void step(int editor, Place place, int keyIndex, Answer answer, bool fresh, bool* placed = nullptr)
    {
        const Opener& o = kEditors[editor];
        const Key& key = kKeys[keyIndex];
        const QString name = stepName(o, place, key, answer);
        QWidget* window = s.open(o);
        QVERIFY2(window && window != s.other, qPrintable(name));
        QCOMPARE(s.w->mdiArea()->subWindowList().size() >= 2, true);
        auto* bill = qobject_cast<BillEditor*>(window);
        auto* money = qobject_cast<FinanceEditor*>(window);
        QVERIFY2(o.lines ? bill != nullptr : money != nullptr, qPrintable(name));

        int linesBefore = 0;
        bool asks = false;
        QString amountBefore;
        if (bill) {
            if (fresh || codedLines(bill) == 0 || !bill->b_IfEdit)
                freshLine(bill);
            if (QTest::currentTestFailed())
                return;
            if (!placeFocus(bill, place))
                return; // no such place in this editor
            linesBefore = codedLines(bill);
            asks = bill->b_IfEdit && bill->isDirty();
        } else {
            if (fresh || money->edamount->text().isEmpty())
                typeAmount(money);
            if (QTest::currentTestFailed())
                return;
            if (!placeFocus(money, place))
                return;
            amountBefore = money->edamount->text();
            asks = money->isDirty();
        }
        const int stored = storedRows(window);
        if (placed)
            *placed = true;
        QVERIFY2(QApplication::activeWindow() == s.w.get(), qPrintable(name));
        QPointer<QWidget> target = focused();
        QVERIFY2(target, qPrintable(name));

        std::unique_ptr<Answerer> answers = std::make_unique<Answerer>(answer);
        // As the screen delivers it: to the focus widget of the active window.
        if (key.text)
            QTest::keyClick(s.w->windowHandle(), key.text);
        else
            QTest::keyClick(s.w->windowHandle(), Qt::Key(key.key));
        settle();
        const QStringList texts = answers->texts;
        const QStringList questions = answers->questions;
        const bool yes = answers->yesClicked;
        answers.reset();
        if (!texts.isEmpty() || QApplication::activeWindow() != s.w.get())
            s.activate();
        const QString shown = name + QStringLiteral(" | boxes: ") + texts.join(QStringLiteral(" / "));

        // The window lives and is still the one in front.
        QCOMPARE(s.active(), window);
        const bool newBill = key.key == Qt::Key_F2 || (bill && key.key == Qt::Key_BraceLeft);
        // Given up or kept, nothing reached the database.
        if (newBill)
            QVERIFY2(storedRows(window) == stored, qPrintable(shown));
        if (bill) {
            if (newBill) {
                if (asks) {
                    QVERIFY2(questions.size() == 1 && questions.first().startsWith(kNewBillQuestion),
                             qPrintable(shown));
                    QVERIFY2(codedLines(bill) == (yes ? 0 : linesBefore), qPrintable(shown));
                } else {
                    QVERIFY2(questions.isEmpty(), qPrintable(shown));
                    QVERIFY2(codedLines(bill) == 0, qPrintable(shown));
                }
                if (codedLines(bill) == 0)
                    QVERIFY2(bill->b_IfEdit && bill->l_InterID == 0, qPrintable(shown));
                // The "{" starts the bill and is typed nowhere.
                if (target)
                    if (auto* e = qobject_cast<QLineEdit*>(target.data()))
                        QVERIFY2(!e->text().contains(QLatin1Char('{')), qPrintable(shown));
                return;
            }
            // No other key gives up the lines.
            QVERIFY2(codedLines(bill) == linesBefore, qPrintable(shown));
            QVERIFY2(questions.isEmpty(), qPrintable(shown));
            if (key.key == Qt::Key_F3)
                QVERIFY2(texts.size() >= 1, qPrintable(shown)); // saved, or why not
            if ((key.key == Qt::Key_F7 || key.key == Qt::Key_F8) && bill->l_InterID == 0
                && bill->sbprintbill->isEnabled())
                QVERIFY2(texts.contains(kPrintUnsaved), qPrintable(shown));
            // From a bill just set up, F9 takes the keyboard to the barcode box.
            if (key.key == Qt::Key_F9 && fresh)
                QVERIFY2(focused() == bill->edtiaoma, qPrintable(shown));
        } else {
            if (key.key == Qt::Key_F2) {
                QVERIFY2(questions.size() == int(asks) && (!asks || questions.first().startsWith(kNewBillQuestion)),
                         qPrintable(shown));
                QVERIFY2(money->edamount->text() == (asks && !yes ? amountBefore : QString()), qPrintable(shown));
                return;
            }
            QVERIFY2(questions.isEmpty(), qPrintable(shown));
            if (key.key == Qt::Key_F3)
                QVERIFY2(texts.size() >= 1, qPrintable(shown));
            if ((key.key == Qt::Key_F7 || key.key == Qt::Key_F8) && money->l_InterID == QLatin1String("0"))
                QVERIFY2(texts.contains(kPrintUnsaved), qPrintable(shown));
            // Delete or a character in the amount box edit it, nothing else does.
            if (!((key.key == Qt::Key_Delete || key.text) && place == Place::NumberCell))
                QVERIFY2(money->edamount->text() == amountBefore, qPrintable(shown));
        }
    }

private slots:
    void initTestCase()
    {
        RegisterBuiltWindows();
        s.start();
    }
    void cleanupTestCase() { s.stop(); }

    // Every editor and command key; each place of the editor in turn, the
    // boxes of each answered another way, so every way answers each key.
    void commandKeysInEveryPlace_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("key");
        for (int e = 0; e < kEditorCount; ++e)
            for (int k = 0; k < kKeyCount; ++k)
                QTest::addRow("%s, %s", kEditors[e].name, kKeys[k].name) << e << k;
    }
    void commandKeysInEveryPlace()
    {
        QFETCH(int, editor);
        QFETCH(int, key);
        const QList<Place>& places = kEditors[editor].lines ? kLinePlaces : kFinancePlaces;
        // The questions (F2, "{") are answered all four ways in every place.
        const bool question = kKeys[key].key == Qt::Key_F2 || kKeys[key].key == Qt::Key_BraceLeft;
        for (int p = 0; p < places.size(); ++p) {
            for (int a = 0; a < int(std::size(kAnswers)); ++a) {
                if (!question && a != (p + key) % int(std::size(kAnswers)))
                    continue;
                bool placed = false;
                step(editor, places[p], key, kAnswers[a], true, &placed);
                if (QTest::currentTestFailed())
                    return;
                // Every editor has each place: none is left out unseen.
                QVERIFY2(placed, qPrintable(stepName(kEditors[editor], places[p], kKeys[key], kAnswers[a])));
            }
        }
    }

    // Each way away from every editor other than a new bill, with nothing
    // typed and with work typed. The question of "引入" is answered each way;
    // the ways of closing ask one question, answered each way over the four
    // of an editor, and each way answers each of them over the editors.
    void givingUpTypedWorkAsksFirst_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("route");
        for (int e = 0; e < kEditorCount; ++e)
            for (int r = 0; r < kRouteCount; ++r)
                if (kRoutes[r].route != Route::Import || kEditors[e].imports)
                    QTest::addRow("%s, %s", kEditors[e].name, kRoutes[r].name) << e << r;
    }
    void givingUpTypedWorkAsksFirst()
    {
        QFETCH(int, editor);
        QFETCH(int, route);
        routeStep(editor, route, false, Answer::ClickNo);
        for (int a = 0; a < int(std::size(kAnswers)); ++a) {
            if (QTest::currentTestFailed())
                return;
            if (kRoutes[route].route == Route::Import || a == (editor + route) % int(std::size(kAnswers)))
                routeStep(editor, route, true, kAnswers[a]);
        }
    }

    // Closing the program asks every editor before it closes any window:
    // with nothing typed none asks and the program ends; with work typed in
    // each, each asks in turn. 否 (Enter, Esc) to any keeps the program
    // running with every window as it was, the one that asked in front; 是
    // to every one ends it.
    void closingTheProgramAsksOfEveryEditor()
    {
        const auto exit = [this] { s.w->findChild<QAction*>(QStringLiteral("nclosesys"))->trigger(); };
        s.restart();
        for (const Opener& o : kEditors)
            QVERIFY2(s.open(o), o.name);
        {
            Answerer answers(Answer::ClickYes);
            exit();
            settle();
            QCOMPARE(answers.questions, QStringList{kExitQuestion});
        }
        QVERIFY(!s.w->isVisible());

        s.restart();
        QList<QPointer<QWidget>> windows;
        QStringList tables;
        QList<int> stored;
        for (const Opener& o : kEditors) {
            QWidget* window = s.open(o);
            QVERIFY2(window, o.name);
            if (auto* bill = qobject_cast<BillEditor*>(window))
                freshLine(bill);
            else
                typeAmount(qobject_cast<FinanceEditor*>(window));
            if (QTest::currentTestFailed())
                return;
            windows << window;
            tables << tableOf(window);
            stored << storedRows(tables.last());
        }
        const QString amount = QStringLiteral("100");
        const Answer keeps[] = {Answer::Enter, Answer::Esc, Answer::ClickNo};
        // The editor that says 否, after 是 from every one before it.
        for (int e = 0; e <= kEditorCount; ++e) {
            const bool all = e == kEditorCount;
            const Answer a = all ? Answer::ClickYes : keeps[e % int(std::size(keeps))];
            const QString name = all ? QStringLiteral("是 to every editor")
                                     : QStringLiteral("%1 answered by %2, 是 to those before")
                                           .arg(QString::fromUtf8(kEditors[e].name), QString::fromUtf8(answerName(a)));
            QList<Answer> ways{Answer::ClickYes};
            for (int i = 0; i < e; ++i)
                ways << Answer::ClickYes;
            ways << a;
            auto answers = std::make_unique<Answerer>(ways);
            exit();
            settle();
            const QStringList questions = answers->questions;
            answers.reset();
            QStringList asked{kExitQuestion};
            for (int i = 0; i < (all ? kEditorCount : e + 1); ++i)
                asked << kCloseQuestion;
            QVERIFY2(questions == asked, qPrintable(name + QStringLiteral(" | ") + questions.join('/')));
            if (all) {
                QVERIFY2(!s.w->isVisible(), qPrintable(name));
                break;
            }
            QVERIFY2(s.w->isVisible(), qPrintable(name));
            s.activate();
            // Every window open as typed, the one that said 否 in front.
            for (int i = 0; i < kEditorCount; ++i) {
                QWidget* window = windows[i];
                const QString which = name + QStringLiteral(" | ") + QString::fromUtf8(kEditors[i].name);
                QVERIFY2(isOpen(window), qPrintable(which));
                if (auto* bill = qobject_cast<BillEditor*>(window))
                    QVERIFY2(codedLines(bill) == 1 && bill->isDirty(), qPrintable(which));
                else
                    QVERIFY2(qobject_cast<FinanceEditor*>(window)->edamount->text() == amount, qPrintable(which));
            }
            QVERIFY2(s.active() == windows[e], qPrintable(name));
            QVERIFY2(focused() && windows[e]->isAncestorOf(focused()), qPrintable(name));
        }
        s.restart();
        for (int e = 0; e < kEditorCount; ++e)
            QVERIFY2(storedRows(tables[e]) == stored[e], kEditors[e].name);
    }

    // A bill brought back with the focus on a header box gives the keyboard
    // back to its line grid once the event is over; a window brought forward
    // before then keeps the front and the keyboard (the sales order once
    // took both back from the income voucher).
    void billBroughtBackLeavesTheFrontToTheNextWindow()
    {
        for (const bool voucherNext : {false, true}) {
            auto* order = qobject_cast<BillEditor*>(s.open(editorOf(bills::SalesOrder)));
            QVERIFY(order);
            if (codedLines(order) == 0)
                freshLine(order);
            order->advgrid->view()->setFocus();
            const auto inGrid = [order] { return focused() && order->advgrid->isAncestorOf(focused()); };
            QTRY_VERIFY(inGrid());
            // The keyboard away from the bill and back on a header box, as a
            // box closing gives it back.
            s.w->setFocus();
            QCOMPARE(focused(), s.w.get());
            QVERIFY(placeFocus(order, Place::HeaderBox));
            QCOMPARE(s.active(), order);
            if (!voucherNext) {
                settle();
                QVERIFY(inGrid());
                continue;
            }
            // Brought forward before the event loop runs again.
            auto* voucher = qobject_cast<FinanceEditor*>(s.open(editorOf(bills::IncomeBill)));
            QVERIFY(voucher);
            settle();
            QCOMPARE(s.active(), voucher);
            QVERIFY(focused() && voucher->isAncestorOf(focused()));
        }
    }

    // A seeded walk: at each step an editor, a place, a command key and an
    // answer, the bill carried on from the step before.
    void randomSteps()
    {
        bool ok = false;
        quint32 seed = qEnvironmentVariable("MERLO_KEYS_SEED").toUInt(&ok);
        if (!ok)
            seed = quint32(QDateTime::currentMSecsSinceEpoch());
        int steps = qEnvironmentVariable("MERLO_KEYS_STEPS").toInt(&ok);
        if (!ok || steps <= 0)
            steps = 200;
        qInfo("MERLO_KEYS_SEED=%u MERLO_KEYS_STEPS=%d replays this walk", seed, steps);
        QRandomGenerator random(seed);
        for (int i = 0; i < steps; ++i) {
            const int editor = int(random.bounded(kEditorCount));
            const QList<Place>& places = kEditors[editor].lines ? kLinePlaces : kFinancePlaces;
            const Place place = places.at(int(random.bounded(places.size())));
            const int key = int(random.bounded(kKeyCount));
            const Answer answer = kAnswers[random.bounded(int(std::size(kAnswers)))];
            step(editor, place, key, answer, random.bounded(4) == 0);
            if (QTest::currentTestFailed()) {
                qWarning("step %d of seed %u: %s", i + 1, seed,
                         qPrintable(stepName(kEditors[editor], place, kKeys[key], answer)));
                return;
            }
        }
    }
};

} // namespace editorkit

MERLO_GUARDED_TEST_MAIN(editorkit::TestCommandKeysWindows)
#include "tst_commandkeyswindows.moc"
