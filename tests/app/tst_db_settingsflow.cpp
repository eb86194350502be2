// The settings and the data clearing as the main window opens them: for
// administrators only, and a saved setting reaches the next window at once.

#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "RegisterWindows.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "uniClearData.h"
#include "uniMain.h"
#include "uniSaleBill.h"
#include "uniSysSetting.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "ModalDialogs.h"

#include <functional>

namespace {

using testkit::onModal;

// Counts the log rows of one module in the database now open. The tests compare it with exact
// numbers, so each starts with its own TestDb before it does anything that may log.
int logRows(const QString& module)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FModule = :m"),
                       {{QStringLiteral("m"), module}})
        .toInt();
}

} // namespace

class TestSettingsFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterBuiltWindows(); }

    void buttonsAreOffered()
    {
        TestDb db;
        LoadSysParas();
        TfrmMain w;
        for (const char* control : {"sys1", "ini4"}) {
            QToolButton* b = w.button(QString::fromLatin1(control));
            QVERIFY(b);
            QVERIFY(b->isEnabled());
            // Being enabled is not enough: a button that still carries this tooltip, "not yet
            // provided", fails too.
            QVERIFY(b->toolTip() != QStringLiteral("尚未提供"));
        }
    }

    void aSavedRowCountReachesTheNextDeliveryNote()
    {
        TestDb db;
        LoadSysParas();
        testusers::loginAdmin();
        TfrmMain w;
        // Set up before the dispatch, because the dialog is modal: dispatch returns only once it
        // has closed, so the typing and the click must already be waiting.
        onModal<TFRMSYSSETTING>([](TFRMSYSSETTING* d) {
            d->control<QLineEdit>(QStringLiteral("edDefRowCount"))->setText(QStringLiteral("8"));
            QTest::mouseClick(d->btnsave, Qt::LeftButton);
        });
        w.dispatch(QStringLiteral("sys1"));
        // LoadSysParas is not called again here, so the 8 in the global can only come from the
        // save itself.
        QCOMPARE(SysParas.DefRowCount, QStringLiteral("8"));
        QCOMPARE(logRows(QStringLiteral("软件系统参数设置")), 1);
        w.dispatch(QStringLiteral("x1"));
        // The settings dialog leaves no MDI window behind, so the first one is the note. Any other
        // window there makes the cast null and stops the test.
        auto* note = qobject_cast<TfrmSaleBill*>(w.mdiArea()->subWindowList().first()->widget());
        QVERIFY(note);
        QCOMPARE(note->advgrid->rowCount(), 8);
    }

    void othersAreTurnedAway()
    {
        TestDb db;
        LoadSysParas();
        testusers::loginUser({110210});
        TfrmMain w;
        MsgBoxRecorder rec;
        w.dispatch(QStringLiteral("sys1"));
        w.dispatch(QStringLiteral("ini4"));
        // Comparing the whole list also proves that each dispatch showed one box and no more.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"),
                                           QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")}));
        QCOMPARE(logRows(QStringLiteral("软件系统参数设置")), 0);
    }

    void clearingIsLoggedAfterItCloses()
    {
        TestDb db;
        LoadSysParas();
        testusers::loginAdmin();
        TfrmMain w;
        onModal<TfrmClearData>([](TfrmClearData* d) { QTest::mouseClick(d->btnNO, Qt::LeftButton); });
        w.dispatch(QStringLiteral("ini4"));
        // The dialog was left by btnNO, yet one row is expected: the log records that the window
        // was used, not that data was cleared.
        QCOMPARE(logRows(QStringLiteral("清空系统内置的数据")), 1);
    }
};

MERLO_GUARDED_TEST_MAIN(TestSettingsFlow)
#include "tst_db_settingsflow.moc"
