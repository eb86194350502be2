// A command a key posts (RunAfterEvent) counts as a running handler of its
// window from the post until it has run or been dropped: a close that
// arrives in between waits for it, as F3 then Ctrl+W at once saves first.

#include "GuardedTestMain.h"
#include "KeyCommands.h"
#include "WindowLifetime.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QtTest>

class TestWindowLifetime : public QObject {
    Q_OBJECT

private slots:
    // Posted, then closed before the event loop ran it: the close is held,
    // the command runs on the window still shown, and the close follows.
    // The same when the command was dropped unrun (its control hidden).
    void aCloseWaitsForAPostedCommand_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("run") << false;
        QTest::newRow("dropped") << true;
    }
    void aCloseWaitsForAPostedCommand()
    {
        QFETCH(bool, dropped);
        QWidget window;
        auto* control = new QWidget(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int ran = 0;
        bool shownWhenRun = false;
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        RunAfterEvent(&f3, control, [&] {
            ++ran;
            shownWhenRun = window.isVisible();
        });
        if (dropped)
            control->hide();
        QVERIFY(!window.close());
        QCOMPARE(lifetime::heldCloses(), 1);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(lifetime::heldCloses(), 0);
        QCOMPARE(ran, dropped ? 0 : 1);
        QCOMPARE(shownWhenRun, !dropped);
    }

    // A command that closes its own window is not held up by itself.
    void aCommandClosesItsOwnWindowAtOnce()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool closed = false;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        RunAfterEvent(&esc, &window, [&] { closed = window.close(); });
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(closed);
        QCOMPARE(lifetime::heldCloses(), 0);
    }
};

MERLO_GUARDED_TEST_MAIN(TestWindowLifetime)
#include "tst_windowlifetime.moc"
