// A close that arrives while a bill's command runs, as a clerk's "save, then
// close" does: a line typed in an editor of each family (sales, stock,
// purchase, finance), then F3, F2, "{", F7 or a click on 保存, followed at
// once by each way of closing (Ctrl+W, Ctrl+F4, F12, the close button, the
// program's exit): before the command ran, and while its box is up. Every
// box is answered by Enter, Esc, 是 or 否. The close waits for the command
// either way; the program lives, no window is deleted under its own box,
// and the database holds what the answers say.

#include "GuardedTestMain.h"
#include "RegisterWindows.h"
#include "WindowLifetime.h"

#include "EditorWindowsKit.h"

#include <QAction>

namespace editorkit {
namespace {

// One editor of each family, by its place in kEditors.
const int kFamilies[] = {0, 3, 7, 10};

enum class Command { F3, F2, Brace, F7, SaveClick };
const struct {
    const char* name;
    Command command;
} kCommands[] = {{"F3", Command::F3},
                 {"F2", Command::F2},
                 {"{", Command::Brace},
                 {"F7", Command::F7},
                 {"a click on 保存", Command::SaveClick}};

// The ways of closing; the program's exit closes the main window.
enum class Close { CtrlW, CtrlF4, F12, CloseButton, Exit };
const struct {
    const char* name;
    Close close;
} kCloses[] = {{"Ctrl+W", Close::CtrlW},
               {"Ctrl+F4", Close::CtrlF4},
               {"F12", Close::F12},
               {"the close button", Close::CloseButton},
               {"the program's exit", Close::Exit}};

// When the close arrives: right after the command's key, before it ran;
// or while the command's box is up.
enum class When { AtOnce, UnderBox };

bool saves(Command c)
{
    return c == Command::F3 || c == Command::SaveClick;
}

} // namespace

class TestClosingWindows : public QObject {
    Q_OBJECT
    Shell s;

    // A key as the screen delivers it, to the focus of the active window,
    // and nothing else run meanwhile: a key that follows at once is
    // delivered before what this one queued.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, char text = 0)
    {
        QWidget* to = focused() ? focused() : s.w.get();
        if (text)
            QTest::keyClick(to, text, mods);
        else
            QTest::keyClick(to, k, mods);
    }

    void press(QWidget* window, Command c)
    {
        switch (c) {
        case Command::F3:
            key(Qt::Key_F3);
            return;
        case Command::F2:
            key(Qt::Key_F2);
            return;
        case Command::Brace:
            key(Qt::Key_BraceLeft, Qt::NoModifier, '{');
            return;
        case Command::F7:
            key(Qt::Key_F7);
            return;
        case Command::SaveClick:
            if (auto* bill = qobject_cast<BillEditor*>(window))
                QTest::mouseClick(bill->spsavebill, Qt::LeftButton);
            else
                QTest::mouseClick(qobject_cast<FinanceEditor*>(window)->spsavebill, Qt::LeftButton);
            return;
        }
    }

    void close(Close c)
    {
        switch (c) {
        case Close::CtrlW:
            key(Qt::Key_W, Qt::ControlModifier);
            return;
        case Close::CtrlF4:
            key(Qt::Key_F4, Qt::ControlModifier);
            return;
        case Close::F12:
            key(Qt::Key_F12);
            return;
        case Close::CloseButton:
            clickCloseButton(s);
            return;
        case Close::Exit:
            s.w->findChild<QAction*>(QStringLiteral("nclosesys"))->trigger();
            return;
        }
    }

    // The close while a box is up. A key cannot get past a modal box to
    // the main window's shortcuts here, so the close comes where the key
    // would land had it slipped through before the box took the keyboard:
    // the main window's action bound to it. The exit comes as the window
    // system's close of the main window (its menu is behind the box). A
    // click on the close button cannot get past the box, and is not tried.
    void closeUnderBox(Close c)
    {
        if (c == Close::Exit) {
            s.w->close();
            return;
        }
        const QKeySequence bound = c == Close::F12     ? QKeySequence(Qt::Key_F12)
                                   : c == Close::CtrlW ? QKeySequence(Qt::CTRL | Qt::Key_W)
                                                       : QKeySequence(Qt::CTRL | Qt::Key_F4);
        for (QAction* a : s.w->findChildren<QAction*>()) {
            if (a->shortcuts().contains(bound)) {
                a->trigger();
                return;
            }
        }
        QFAIL(qPrintable(bound.toString() + QStringLiteral(" closes nothing")));
    }

    // Waits until no box is up and no close is held.
    static void settleAll()
    {
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY(!QApplication::activeModalWidget() && lifetime::heldCloses() == 0);
            QTest::qWait(10);
        }
    }

    void caseStep(int family, int command, int closeWay, When when, Answer answer)
    {
        const Opener& o = kEditors[kFamilies[family]];
        const Command c = kCommands[command].command;
        const Close way = kCloses[closeWay].close;
        const QString name = QStringLiteral("%1, %2, then %3 %4, answered by %5")
                                 .arg(QString::fromUtf8(o.name), QString::fromUtf8(kCommands[command].name),
                                      QString::fromUtf8(kCloses[closeWay].name),
                                      when == When::AtOnce ? QStringLiteral("at once")
                                                           : QStringLiteral("under its box"),
                                      QString::fromUtf8(answerName(answer)));
        if (!s.w->isVisible())
            s.restart();
        QPointer<QWidget> window = s.open(o);
        QVERIFY2(window && window != s.other, qPrintable(name));
        auto* bill = qobject_cast<BillEditor*>(window);
        if (bill) {
            freshLine(bill);
            // A partner the bill can be saved with.
            bill->ptitle->setValue(QStringLiteral("fcs"), QStringLiteral("甲公司"));
        } else
            typeAmount(qobject_cast<FinanceEditor*>(window.data()));
        if (QTest::currentTestFailed())
            return;
        const QString table = tableOf(window);
        const int stored = storedRows(table);
        const int faults = GuardedApplication::caughtFaults();
        QVERIFY2(QApplication::activeWindow() == s.w.get(), qPrintable(name));

        auto answers = std::make_unique<Answerer>(answer);
        bool closeSent = false;
        if (when == When::UnderBox)
            answers->underFirstBox = [&](QWidget*) {
                closeSent = true;
                closeUnderBox(way);
            };
        press(window, c);
        if (when == When::AtOnce) {
            closeSent = true;
            close(way);
        }
        settleAll();
        // A command that shows no box ("{" in a finance box): the close
        // comes after it.
        if (!closeSent) {
            answers->underFirstBox = nullptr;
            s.activate();
            close(way);
            settleAll();
        }
        const QStringList texts = answers->texts;
        answers.reset();
        const QString shown = name + QStringLiteral(" | boxes: ") + texts.join(QStringLiteral(" / "));

        QVERIFY2(GuardedApplication::caughtFaults() == faults, qPrintable(shown));
        for (const QString& t : texts)
            QVERIFY2(!t.startsWith(UnexpectedFaultText().left(5)), qPrintable(shown));
        // The close waits for the command, posted or under its box: a save
        // is made first, and the bill then closes with nothing left to ask;
        // else 是 gives the typed work up. The exit asks its own question.
        const bool yes = answer == Answer::ClickYes;
        const bool ended = way == Close::Exit && yes;
        const bool closed = yes || (way != Close::Exit && saves(c));
        QVERIFY2(s.w->isVisible() == !ended, qPrintable(shown));
        if (ended) {
            QVERIFY2(!window, qPrintable(shown));
            s.restart();
        } else {
            s.activate();
            QVERIFY2((window && window->isVisible()) == !closed, qPrintable(shown));
        }
        // F3 then a close at once is "save, then close": the save is made.
        const bool saved = saves(c);
        QVERIFY2(storedRows(table) == stored + int(saved), qPrintable(shown));
        if (!closed && bill && !saved)
            QVERIFY2(codedLines(bill) == 1 && bill->isDirty(), qPrintable(shown));
    }

private slots:
    void initTestCase()
    {
        RegisterBuiltWindows();
        s.start();
        sql::exec("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide) VALUES (901, 1, '甲公司', '客户', 0)");
        sql::exec("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide) VALUES (902, 1, '甲公司', '供应商', 0)");
    }
    void cleanupTestCase() { s.stop(); }

    // Each family, command and way of closing, at once and under the box;
    // the answers taken in turn, so each answer meets each command and way
    // over the families.
    void aCloseWaitsForTheCommandsBox_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("command");
        for (int f = 0; f < int(std::size(kFamilies)); ++f)
            for (int c = 0; c < int(std::size(kCommands)); ++c)
                QTest::addRow("%s, %s", kEditors[kFamilies[f]].name, kCommands[c].name) << f << c;
    }
    void aCloseWaitsForTheCommandsBox()
    {
        QFETCH(int, family);
        QFETCH(int, command);
        const int answers = int(std::size(kAnswers));
        for (int w = 0; w < int(std::size(kCloses)); ++w) {
            const Close way = kCloses[w].close;
            // A click runs its command at once: only its box can come first.
            if (kCommands[command].command != Command::SaveClick) {
                caseStep(family, command, w, When::AtOnce, kAnswers[(family + command + w) % answers]);
                if (QTest::currentTestFailed())
                    return;
            }
            if (way != Close::CloseButton) {
                caseStep(family, command, w, When::UnderBox, kAnswers[(family + command + w + 2) % answers]);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
};

} // namespace editorkit

MERLO_GUARDED_TEST_MAIN(editorkit::TestClosingWindows)
#include "tst_db_closingwindows.moc"
