// The message helper and the keyboard rules of modal windows.

#include "DateBoxes.h"
#include "DialogKeys.h"
#include "MsgBox.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

// Drives the message helper and the keyboard and mouse rules of windows as a user would, with real
// widgets and simulated keys and clicks. Message boxes are tested in two ways: with a recorder
// that answers in their place, and as real modal boxes. A real box blocks its caller, so those
// tests queue a zero timer first, whose callback reads the box into local variables and then
// presses a button to let the call return. The window tests install one rule each, and those that
// move focus wait until the window is active before sending keys.
class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void recorderAnswersQuestionsInOrder()
    {
        // Lives only for this test; the tests after it need real boxes to appear, so the recorder
        // must not outlast this scope.
        MsgBoxRecorder rec;
        rec.answer(true);
        rec.answer(false);
        QVERIFY(MsgBox::question(nullptr, QStringLiteral("确实要删除吗？")));
        QVERIFY(!MsgBox::question(nullptr, QStringLiteral("再问一次？")));
        QVERIFY(!MsgBox::question(nullptr, QStringLiteral("没有答案时是否？"))); // empty queue: No
        MsgBox::information(nullptr, QStringLiteral("保存成功！"));
        MsgBox::warning(nullptr, QStringLiteral("警告"));
        MsgBox::error(nullptr, QStringLiteral("错误"));
        // Three questions and three statements: the question that found no answer waiting is
        // recorded as well.
        QCOMPARE(rec.shown.size(), size_t(6));
        QCOMPARE(rec.shown[0].kind, MsgBox::Kind::Question);
        QCOMPARE(rec.shown[3].kind, MsgBox::Kind::Information);
        QCOMPARE(rec.shown[4].kind, MsgBox::Kind::Warning);
        QCOMPARE(rec.shown[5].kind, MsgBox::Kind::Error);
        for (const auto& s : rec.shown)
            QCOMPARE(s.caption, QStringLiteral("禾岚科技"));
        QCOMPARE(rec.lastText(), QStringLiteral("错误"));
    }

    // Without a recorder a real box appears: caption, icon, buttons, plain text.
    void realBoxIsPlainTextWithTheCaption()
    {
        QString title, text;
        // The starting values differ from the expected ones, so the comparisons fail if the
        // callback finds no box.
        Qt::TextFormat format = Qt::RichText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // Must be queued before the question is asked: the box runs its own event loop, and the
        // timer fires inside it. The click on Yes ends that loop and is also what makes the
        // question return true.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    title = box->windowTitle();
                    text = box->text();
                    format = box->textFormat();
                    icon = box->icon();
                    buttons = int(box->buttons().size());
                    box->button(QMessageBox::Yes)->click();
                }
            }
        });
        // The text carries markup on purpose. It has to come back letter for letter with the plain
        // text format, so that a product name with angle brackets is shown as typed.
        QVERIFY(MsgBox::question(nullptr, QStringLiteral("删除【<b>铜线</b>】吗？")));
        QCOMPARE(title, QStringLiteral("禾岚科技"));
        QCOMPARE(text, QStringLiteral("删除【<b>铜线</b>】吗？"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(icon, QMessageBox::Question);
        QCOMPARE(buttons, 2);
    }

    // The engine's words sit behind a "详细信息" button, never in the sentence;
    // the button says what a click does next. A box without details has no
    // such button.
    void detailsSitBehindTheirButton()
    {
        QString text, detailed, before, after;
        int buttons = 0;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                text = box->text();
                detailed = box->detailedText();
                buttons = int(box->buttons().size());
                for (QAbstractButton* b : box->buttons()) {
                    // Qt gives its details button the action role, which tells it apart from OK
                    // without relying on the label under test.
                    if (box->buttonRole(b) == QMessageBox::ActionRole) {
                        before = b->text();
                        b->click();
                        // Lets pending events run so that the label is read after the click has
                        // taken full effect.
                        QCoreApplication::processEvents();
                        after = b->text();
                    }
                }
                // Pressed last, since it closes the box and lets the blocked call return.
                box->button(QMessageBox::Ok)->click();
            }
        });
        MsgBox::error(nullptr, QStringLiteral("数据库操作失败，操作没有完成。"),
                      QStringLiteral("database or disk is full Unable to fetch row"));
        QCOMPARE(text, QStringLiteral("数据库操作失败，操作没有完成。"));
        QCOMPARE(detailed, QStringLiteral("database or disk is full Unable to fetch row"));
        // OK and the details button.
        QCOMPARE(buttons, 2);
        QCOMPARE(before, QStringLiteral("详细信息"));
        QCOMPARE(after, QStringLiteral("隐藏详细信息"));

        // Both variables still hold the first box's values. They are reset to something the second
        // box must not give, so a callback that finds no box cannot pass.
        buttons = 0;
        detailed = QStringLiteral("unset");
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    detailed = box->detailedText();
                    buttons = int(box->buttons().size());
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        MsgBox::warning(nullptr, QStringLiteral("没有详细信息。"));
        QCOMPARE(detailed, QString());
        QCOMPARE(buttons, 1);
    }

    void enterMovesFocusAndCtrlEnterBreaksLine()
    {
        QDialog d;
        auto* a = new QLineEdit(&d);
        auto* memo = new QPlainTextEdit(&d);
        auto* b = new QLineEdit(&d);
        auto* ok = new QPushButton(QStringLiteral("确定"), &d);
        // As default button it would accept the dialog on Enter in a line edit; the spy below
        // proves that the installed rule takes the key first.
        ok->setDefault(true);
        auto* lay = new QVBoxLayout(&d);
        lay->addWidget(a);
        lay->addWidget(memo);
        lay->addWidget(b);
        lay->addWidget(ok);
        InstallEnterMovesFocus(&d);
        auto* late = new QLineEdit(&d); // added after installing: covered too
        lay->addWidget(late);
        QSignalSpy accepted(&d, &QDialog::accepted);
        d.show();
        // Focus can only be followed in an active window; without the wait, focusWidget might not
        // name the field just focused.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), memo);
        QTest::keyClicks(memo, QStringLiteral("line1"));
        QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral("line2"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("line1\nline2"));
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), b);
        // Compared a second time because a plain Enter must leave the memo without adding a line
        // to it.
        QCOMPARE(memo->toPlainText(), QStringLiteral("line1\nline2"));
        QCOMPARE(accepted.count(), 0); // Enter never reached the default button
        // Qt's default tab order is the order of creation, which makes this field the last one,
        // behind the button; the next step has to go back to the first.
        late->setFocus();
        QTest::keyClick(late, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), a); // the chain wraps round
    }

    void escClosesAListWindow()
    {
        // A plain QWidget, unlike a QDialog, has no Escape handling of its own, so the closing
        // comes from the installed rule. The key is sent to the child field, where the focus would
        // be in use.
        QWidget w;
        auto* edit = new QLineEdit(&w);
        InstallEscCloses(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(!w.isVisible());
    }

    // Digits typed after a click in a date box replace the part clicked;
    // Qt alone drops them. A dragged selection and a read-only box are left.
    void aClickedDatePartTakesTypedDigits_data()
    {
        QTest::addColumn<int>("part"); // 0 year, 1 month, 2 day
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("year") << 0 << "2024" << QDate(2024, 12, 31);
        // June has no 31st, so the day drops to 30 along with the month.
        QTest::newRow("month") << 1 << "06" << QDate(2026, 6, 30);
        QTest::newRow("day") << 2 << "15" << QDate(2026, 12, 15);
    }

    void aClickedDatePartTakesTypedDigits()
    {
        QFETCH(int, part);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        // The test body runs once per data row, while the rule is installed on the application
        // object. The static keeps it to one installation for all rows.
        static const bool installed = [] {
            InstallDateBoxClicks(*qApp);
            return true;
        }();
        QVERIFY(installed);
        QDateEdit box;
        box.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box.setDate(QDate(2026, 12, 31));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* line = box.findChild<QLineEdit*>();
        QVERIFY(line);
        // A point inside the part: its second character's place.
        const int at = QList<int>{1, 6, 9}.at(part);
        // Steps right one pixel at a time until the click would land at the wanted cursor
        // position, so the point fits whatever font and margins are in use. In 2026-12-31 the
        // day's position 9 lies between the 3 and the 1.
        int x = 0;
        while (x < line->width() && line->cursorPositionAt(QPoint(x, line->height() / 2)) < at)
            ++x;
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
        // The click goes to the inner line edit but the keys go to the box itself, which owns the
        // date parts.
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.date(), expected);

        // The same click and digits again, now on a read-only box, which has to keep its date.
        box.setDate(QDate(2026, 12, 31));
        box.setReadOnly(true);
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.date(), QDate(2026, 12, 31));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
