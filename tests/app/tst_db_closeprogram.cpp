// Closing the program with bills open, as a clerk does from the main
// window: after the exit question each bill with unsaved changes asks its
// own question before any window closes; No on any keeps the program
// running with every bill and its lines, that one in front; Yes on every
// one ends it.

#include "BillEditor.h"
#include "BillEditorKit.h"
#include "BillFields.h"
#include "GuardedTestMain.h"
#include "MainLogin.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "OpenedWindow.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "uniMain.h"
#include "uniSaleBill.h"
#include "uniSaleBillTuihuo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

namespace fld = bills::fld;

const QString kExit = QStringLiteral("确实要退出【禾岚电线行业管理系统】吗？");
const QString kDiscard = QStringLiteral("本单的修改还未有保存，确实要放弃这些修改并关闭窗口吗？");

void useDatabase(const TestDb& db)
{
    settings::Write(settings::NetType, QStringLiteral("0"));
    settings::Write(settings::DataPath, db.address());
}

// A line typed into an editor as a clerk types it.
void typeLine(bills::BillEditor* e, const QString& model, const QString& qty)
{
    billkit::typeIntoCell(*e->advgrid, e->advgrid->column(fld::FXINGHAO), 1, model);
    billkit::typeIntoCell(*e->advgrid, e->advgrid->column(fld::FQTY), 1, qty);
}

QString lineOf(bills::BillEditor* e)
{
    return e->advgrid->cells(e->advgrid->column(fld::FXINGHAO), 1) + QLatin1Char('/')
           + e->advgrid->cells(e->advgrid->column(fld::FQTY), 1);
}

} // namespace

class TestCloseProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }
    void init()
    {
        LoginOK = false;
        SysParas = TSysParas();
    }

    void closingAsksAboutEachUnsavedBill_data()
    {
        QTest::addColumn<QList<bool>>("answers"); // exit question, the note's, the return's
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("noteStays");
        QTest::addColumn<bool>("returnStays");
        QTest::newRow("no to the exit question") << QList<bool>{false} << QStringList{kExit} << false << true << true;
        QTest::newRow("no to the note") << QList<bool>{true, false} << QStringList{kExit, kDiscard} << false << true
                                        << true;
        // Nothing closes before every bill has agreed.
        QTest::newRow("yes to the note, no to the return")
            << QList<bool>{true, true, false} << QStringList{kExit, kDiscard, kDiscard} << false << true << true;
        QTest::newRow("yes to all") << QList<bool>{true, true, true} << QStringList{kExit, kDiscard, kDiscard} << true
                                    << false << false;
    }
    void closingAsksAboutEachUnsavedBill()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, ends);
        QFETCH(bool, noteStays);
        QFETCH(bool, returnStays);
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        testkit::LogInMain(w);
        if (QTest::currentTestFailed())
            return;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // A delivery note and a sales return, each with a typed line, opened
        // from the sales page as a clerk opens them.
        w.agbClick(1);
        QTest::mouseClick(w.button(QStringLiteral("x1")), Qt::LeftButton);
        QPointer<TfrmSaleBill> note = testkit::OpenedWindow<TfrmSaleBill>(w);
        QVERIFY(note);
        QTRY_VERIFY(note->isActiveWindow());
        QTest::qWait(50); // what the window posted while opening has run
        typeLine(note, QStringLiteral("BV"), QStringLiteral("100"));
        QTest::mouseClick(w.button(QStringLiteral("x2")), Qt::LeftButton);
        QPointer<TfrmSaleBillTuihuo> returned = testkit::OpenedWindow<TfrmSaleBillTuihuo>(w);
        QVERIFY(returned);
        QTRY_VERIFY(returned->isActiveWindow());
        QTest::qWait(50);
        typeLine(returned, QStringLiteral("RVV"), QStringLiteral("7"));
        QVERIFY(note->isDirty() && returned->isDirty());
        const QString noteLine = lineOf(note);
        const QString returnLine = lineOf(returned);
        QVERIFY2(noteLine.startsWith(QStringLiteral("BV/100")), qPrintable(noteLine + boxes.texts().join('|')));
        QVERIFY2(returnLine.startsWith(QStringLiteral("RVV/7")), qPrintable(returnLine));
        boxes.shown.clear();

        for (bool a : answers)
            boxes.answer(a);
        QCOMPARE(w.close(), ends);
        QCOMPARE(boxes.texts(), asked);
        QVERIFY(boxes.answers.empty());
        if (ends)
            return;
        QVERIFY(w.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(!note.isNull(), noteStays);
        QCOMPARE(!returned.isNull(), returnStays);
        // A bill kept is as it was typed and still being edited; the one
        // that said No is in front.
        if (noteStays) {
            QCOMPARE(lineOf(note), noteLine);
            QVERIFY(note->b_IfEdit && note->isDirty());
        }
        if (returnStays)
            QCOMPARE(lineOf(returned), returnLine);
        if (answers.size() > 1) {
            QWidget* saidNo = answers.size() == 2 ? static_cast<QWidget*>(note.data()) : returned.data();
            QCOMPARE(w.mdiArea()->activeSubWindow()->widget(), saidNo);
        }
        // Closing again asks again, and Yes to everything ends the program.
        boxes.shown.clear();
        for (int i = 0; i < 3; ++i)
            boxes.answer(true);
        QVERIFY(w.close());
        QCOMPARE(boxes.shown.size(), size_t(1 + int(noteStays) + int(returnStays)));
    }
};

MERLO_GUARDED_TEST_MAIN(TestCloseProgram)
#include "tst_db_closeprogram.moc"
