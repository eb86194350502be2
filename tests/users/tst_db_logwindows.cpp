// The announcement list and editor and the operation-log viewer, driven as a
// user drives them.
#include "AnnouncementStore.h"
#include "CheckListEdit.h"
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UserTestKit.h"
#include "WindowTestKit.h"
#include "uniOperationRecord.h"
#include "unigg.h"
#include "uniggADD.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace userkit;
using namespace windowkit;

namespace {

enum GgCol { GgId = 1, GgValid, GgCaption, GgBeg, GgEnd, GgContent, GgUsers, GgMan, GgDate };
enum LogCol { LogId = 1, LogTime, LogUser, LogModule };

QString day(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

class TestLogWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        sql::exec(QStringLiteral("DELETE FROM cq_user"));
        addUser(QStringLiteral("系统管理员"), true);
        for (const char* table : {"cq_UserPermission", "cq_gg", "cq_gg_user", "piOperation"})
            sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        SysParas = TSysParas();
        logIn(QStringLiteral("系统管理员"));
    }

    void announcementForEverybody()
    {
        addUser(QStringLiteral("张三"), false);
        addUser(QStringLiteral("离职"), false, false);
        MsgBoxRecorder boxes;
        Tfrmgg w;
        w.show();
        QVERIFY(w.rball->isChecked());
        bool seen = false;
        onModal<TfrmggADD>([&](TfrmggADD* d) {
            seen = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("公告 【新增】"));
            QCOMPARE(d->edbegdate->date(), QDate::currentDate());
            QCOMPARE(d->edenddate->date(), QDate::currentDate().addDays(2));
            QVERIFY(!d->edbegdate->isVisible());
            QCOMPARE(d->edusers->text(), QStringLiteral("[所有用户]"));
            // Only valid users are offered.
            QCOMPARE(d->edusers->count(), 2);
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("必须输入【标题】！"));
            d->edCaption->setText(QStringLiteral("盘点通知"));
            d->edcontent->setPlainText(QStringLiteral("周五下午<b>盘点</b>"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.sbAddGuige, Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(w.advgrid->cells(GgCaption, 1), QStringLiteral("盘点通知"));
        QCOMPARE(w.advgrid->cells(GgUsers, 1), QStringLiteral("[所有用户]"));
        QCOMPARE(w.advgrid->cells(GgMan, 1), QStringLiteral("系统管理员"));
        QCOMPARE(w.advgrid->cells(GgDate, 1), day(QDate::currentDate()));
        QCOMPARE(w.advgrid->cells(GgBeg, 1), day(QDate::currentDate()));
        QCOMPARE(w.advgrid->cells(GgEnd, 1), day(QDate::currentDate().addDays(2)));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_gg_user WHERE FUserID = 0")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_gg_user")), 1);
        QCOMPARE(count(QStringLiteral(
                     "SELECT COUNT(*) FROM piOperation WHERE FModule = '公告管理' AND FFunction = '新增公告'")),
                 1);
    }

    void editAddressesOneUserAndFiltersFollow()
    {
        const qint64 li = addUser(QStringLiteral("张三"), false);
        MsgBoxRecorder boxes;
        Tfrmgg w;
        w.show();
        onModal<TfrmggADD>([&](TfrmggADD* d) {
            d->edCaption->setText(QStringLiteral("旧"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.sbAddGuige, Qt::LeftButton);
        onModal<TfrmggADD>([&](TfrmggADD* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("公告 【编辑】"));
            QCOMPARE(d->edCaption->text(), QStringLiteral("旧"));
            d->edCaption->setText(QStringLiteral("只给张三"));
            for (int i = 0; i < d->edusers->count(); ++i)
                d->edusers->setChecked(i, d->edusers->value(i) == li);
            QCOMPARE(d->edusers->text(), QStringLiteral("[张三]"));
            d->edvalid->setChecked(false);
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        emit w.advgrid->dblClickCell(GgCaption, 1);
        QCOMPARE(w.advgrid->cells(GgCaption, 1), QStringLiteral("只给张三"));
        QCOMPARE(w.advgrid->cells(GgUsers, 1), QStringLiteral("张三"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_gg")), 1);
        QCOMPARE(count(QStringLiteral(
                     "SELECT COUNT(*) FROM piOperation WHERE FFunction = '编辑公告' AND FMemo = '只给张三'")),
                 1);

        onModal<TfrmggADD>([&](TfrmggADD* d) {
            d->edCaption->setText(QStringLiteral("有效的"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.sbAddGuige, Qt::LeftButton);
        const QList<std::pair<QRadioButton*, QStringList>> filters = {
            {w.rbdisvalid, {QStringLiteral("只给张三")}},
            {w.rbvalid, {QStringLiteral("有效的")}},
            {w.rball, {QStringLiteral("只给张三"), QStringLiteral("有效的")}}};
        for (const auto& [radio, captions] : filters) {
            QTest::mouseClick(radio, Qt::LeftButton);
            QStringList shown;
            for (int r = 1; r <= w.advgrid->lastDataRow(); ++r)
                if (!w.advgrid->cells(GgId, r).isEmpty())
                    shown << w.advgrid->cells(GgCaption, r);
            QCOMPARE(shown, captions);
        }

        // A deletion keeps the chosen filter.
        QTest::mouseClick(w.rbvalid, Qt::LeftButton);
        clickRow(w.advgrid, GgCaption, 1);
        boxes.answer(true);
        QTest::mouseClick(w.sbdeleteGuige, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除公告【有效的】吗？"));
        QVERIFY(w.rbvalid->isChecked());
        QCOMPARE(w.advgrid->cells(GgId, 1), QString());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_gg")), 1);
    }

    void clerkNeedsTheAnnouncementGrants()
    {
        const qint64 clerk = addUser(QStringLiteral("张三"), false);
        grant(clerk, {101010});
        logIn(QStringLiteral("张三"));
        users::Announcement a;
        a.caption = QStringLiteral("一");
        users::SaveAnnouncement(a);
        MsgBoxRecorder boxes;
        Tfrmgg w;
        w.show();
        QTest::mouseClick(w.sbAddGuige, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        emit w.advgrid->dblClickCell(GgCaption, 0);
        QCOMPARE(boxes.shown.size(), size_t(2));
        clickRow(w.advgrid, GgCaption, 1);
        QTest::mouseClick(w.sbdeleteGuige, Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), size_t(3));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_gg")), 1);
    }

    void logViewerOpensAtTheSearchDays()
    {
        SysParas.AutoSearchDay = QStringLiteral("7");
        addUser(QStringLiteral("O'Neil"), false);
        TfrmOperationRecord w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("系统操作日志"));
        QCOMPARE(w.dtpfrom->date(), QDate::currentDate().addDays(-7));
        QCOMPARE(w.dtpend->date(), QDate::currentDate());
        QVERIFY(w.width() >= 700);
        QVERIFY(w.edusername->findText(QStringLiteral("O'Neil")) >= 0);
        QCOMPARE(w.advgrid->cells(LogUser, 1), QString());
    }

    void logViewerCapsAndDeletesWhatMatches()
    {
        const QDate today = QDate::currentDate();
        {
            Transaction t;
            for (int i = 0; i < 2050; ++i)
                logRow(QDateTime(today, QTime(8, 0)).addSecs(i), QStringLiteral("O'Neil"));
            logRow(QDateTime(today, QTime(9, 0)), QStringLiteral("Li"));
            logRow(QDateTime(today.addDays(-1), QTime(12, 0)), QStringLiteral("O'Neil"));
            t.commit();
        }
        MsgBoxRecorder boxes;
        TfrmOperationRecord w;
        w.show();
        w.dtpfrom->setDate(today);
        w.edusername->setEditText(QStringLiteral("'"));
        QTest::mouseClick(w.sbsearch, Qt::LeftButton);
        QCOMPARE(w.advgrid->lastDataRow(), 2000);
        QVERIFY(w.advgrid->isColumnHidden(LogId));
        const qint64 newest =
            sql::scalar(
                QStringLiteral("SELECT MAX(FItemID) FROM piOperation WHERE FUserName = 'O''Neil' AND FDateTime >= :d"),
                {{QStringLiteral("d"), today}})
                .toLongLong();
        QCOMPARE(w.advgrid->cells(LogId, 1).toLongLong(), newest);
        QCOMPARE(w.advgrid->cells(LogUser, 1), QStringLiteral("O'Neil"));

        // No: nothing goes.
        boxes.answer(false);
        QTest::mouseClick(w.sbdelete, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除操作日志吗？"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM piOperation")), 2052);
        boxes.answer(true);
        QTest::mouseClick(w.sbdelete, Qt::LeftButton);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM piOperation")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FUserName = 'Li'")), 1);
        QCOMPARE(w.advgrid->cells(LogUser, 1), QString());

        // "昨天" shows yesterday only.
        w.edusername->setEditText(QString());
        w.ntoyestory->trigger();
        QCOMPARE(w.dtpfrom->date(), today.addDays(-1));
        QCOMPARE(w.dtpend->date(), today.addDays(-1));
        QCOMPARE(w.advgrid->lastDataRow(), 1);
        QVERIFY(w.advgrid->cells(LogTime, 1).startsWith(day(today.addDays(-1))));
    }

private:
    std::unique_ptr<TestDb> m_db;
};

MERLO_GUARDED_TEST_MAIN(TestLogWindows)
#include "tst_db_logwindows.moc"
