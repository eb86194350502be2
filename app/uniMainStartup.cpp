// The main window's start-up after the login and its shut-down.

#include "uniMain.h"

#include "AppHome.h"
#include "DatabaseUpgrade.h"
#include "DbFaults.h"
#include "HandlerGuard.h"
#include "LateCheck.h"
#include "LoginWait.h"
#include "DbHealth.h"
#include "DbMaintenance.h"
#include "DocFiles.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "Pictures.h"
#include "RowArrays.h"
#include "RowsFoundFirst.h"
#include "Settings.h"
#include "SysParas.h"
#include "UNILOGIN.h"
#include "UnsavedWork.h"
#include "uniData.h"
#include "uniUSER_FIRST_SETTING.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace {

void showStoredPicture(QLabel* label, const QString& name)
{
    QPixmap p;
    QByteArray bytes;
    if (!RunHandler(label->window(), [&] { bytes = LoadPhoto(name); }))
        return;
    p.loadFromData(bytes);
    if (p.isNull())
        label->clear(); // no stored picture of that name: the box stays empty
    else
        label->setPixmap(p.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// A search's first statement over the bill lines in a new server session
// waited a tenth of a second and more for what the server reads of the
// table and its many indexes: planned ahead, it is read before the clerk's
// first click.
QStringList firstSearchPlans()
{
    QStringList plans;
    for (const char* table : {"cqsalebill", "cqorderbill", "cqcgbill", "cqstockbill"})
        plans << QStringLiteral("EXPLAIN SELECT * FROM %1 WHERE FDate >= '2000-01-01' AND FDate < '2000-02-01' "
                                "ORDER BY FInterID DESC")
                     .arg(QLatin1String(table));
    return plans;
}

// After the main window's first paint.
constexpr int kPlanAheadMs = 200;

} // namespace

void TfrmMain::FormShow()
{
    if (!openSession())
        return;
    TimerHint->start();
    AutoShowTimer->start();
    setWindowTitle(SysParas.SoftName + QStringLiteral(" - ") + SysParas.UserName + QStringLiteral(" - ")
                   + SysParas.EngName);
    showAnnouncements();
    countStart();
    showPictures();

    statusBar()->setVisible(settings::Read(settings::FormShowStatusBar).trimmed() == QLatin1String("1"));

    // The letterhead is printed on every bill: only a user who may change the
    // system settings is asked for it, once the file's check has passed (a
    // damaged file is not asked to store it).
    if (SysParas.USEDCOUNT.trimmed().toLongLong() == 1 && HasPermission(AdminOnly)
        && sql::readOnlyReason(frmData->connection()).isEmpty())
        dbfault::whenChecked(frmData->connection(), [timer = QPointer<QTimer>(TimerFirst)] {
            if (timer)
                timer->start();
        });
    EndLoginWait(m_login);
    rowarrays::keepSearchBlocksInHeap();
    // The connection that counts half of a long list's bills beside the
    // program's is opened now, while the clerk looks at the window, not by
    // the first search; both sessions read what the server knows of the bill
    // lines then too, the program's own once the window has painted.
    if (frmData) {
        sql::OpenAsideAhead(frmData->connection(), firstSearchPlans());
        QTimer::singleShot(kPlanAheadMs, this, [] {
            if (frmData)
                sql::PlanAhead(frmData->connection(), firstSearchPlans());
        });
    }
}

namespace {

void upgradeUnlessTurnedReadOnly()
{
    try {
        UpgradeDatabase();
    } catch (const DbError& e) {
        if (sql::readOnlyReason(frmData->connection()).isEmpty())
            throw;
        dbfault::passedOver(e);
    }
}

} // namespace

bool TfrmMain::openSession()
{
    // The login stays in existence, hidden, for the whole run (it counts as
    // one of the marked windows while no business window is open).
    m_login = new TFRMLOGIN(this);
    {
        // Damage the file's check finds while the login is up is told in
        // the login's own box, or after it: once.
        const dbfault::ReadOnlyNoticeHeld held;
        m_login->exec();
    }
    if (!LoginOK) {
        endProgram();
        return false;
    }
    // The keys (F4, F5, F6, F12) go to the frame at once, not to the hidden login.
    activateWindow();

    UpdateDateText = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));

    LoadPlugins();
    const bool plugins = !MenuExtplugins->actions().isEmpty();
    MenuExtplugins->menuAction()->setVisible(plugins);
    NCJL->setVisible(plugins);

    statusPanel(3)->setText(DatabasePath);

    try {
        // A database opened for reading only is used as it is (the login
        // has said why nothing can be saved); so is one that turns
        // read-only at the upgrade's first write (damage the check found
        // while it waited: the fault box says it once the window shows).
        if (sql::readOnlyReason(frmData->connection()).isEmpty())
            upgradeUnlessTurnedReadOnly();
        LoadSysParas();
        settings::rememberBackupFolder(SysParas.AUTOBACKUP);
    } catch (const DbError& e) {
        EndLoginWait(m_login);
        dbfault::toldBy(e);
        MsgBox::error(this, QStringLiteral("数据库升级或读取系统参数失败，程序将退出。\n") + e.message());
        endProgram();
        return false;
    }
    return true;
}

void TfrmMain::showAnnouncements()
{
    if (SysParas.SHOWMAINGG == QLatin1String("0")) {
        GONGGAO->stop();
        for (QWidget* p : pgg)
            p->hide();
    } else if (SysParas.SHOWMAINGG == QLatin1String("1")) {
        GONGGAO->start();
        for (QWidget* p : pgg)
            p->show();
        newClick(1);
    }
    agbClick(1);
}

void TfrmMain::countStart()
{
    // The start counter, written once the file's check has passed, never into
    // a file it finds damaged; a failed write is passed over, the count still
    // goes to setting.ini at close.
    SysParas.USEDCOUNT = QString::number(SysParas.USEDCOUNT.trimmed().toLongLong() + 1);
    dbfault::whenChecked(frmData->connection(), [count = SysParas.USEDCOUNT] {
        SaveSysParameter(QStringLiteral("软件使用次数"), count);
    });
}

void TfrmMain::showPictures()
{
    if (SysParas.SHOWPHOTO == QLatin1String("0")) {
        for (QLabel* a : AP)
            a->hide();
    } else if (SysParas.SHOWPHOTO == QLatin1String("1")) {
        static const char* names[5] = {"10.PNG", "11.PNG", "12.PNG", "13.PNG", "14.PNG"};
        for (int i = 0; i < 5; ++i) {
            AP[i]->show();
            showStoredPicture(AP[i], QString::fromLatin1(names[i]));
        }
    }
    if (SysParas.SHOWMAINLOGO == QLatin1String("0")) {
        ilogo->hide();
    } else if (SysParas.SHOWMAINLOGO == QLatin1String("1")) {
        ilogo->show();
        showStoredPicture(ilogo, QStringLiteral("mainlogo.PNG"));
    }
}

void TfrmMain::TimerFirstTimer()
{
    TimerFirst->stop();
    if (!HasPermission(AdminOnly))
        return;
    RunHandler(this, [this] {
        TfrmUSER_FIRST_SETTING dlg(this);
        dlg.exec();
    });
    activateWindow();
}

void TfrmMain::TimerHintTimer()
{
    if (!statusBar()->isVisible())
        return;
    // A missing table or a server that has gone is said once, not at every
    // tick; the window and its other timers go on.
    QString hint;
    if (m_hintWork.run(this, [&hint] { hint = GetRandomHint(); }))
        statusPanel(2)->setText(hint.trimmed());
}

void TfrmMain::endProgram()
{
    m_ending = true;
    AutoShowTimer->stop();
    emit endRequested();
    QTimer::singleShot(0, this, &QWidget::close);
}

bool TfrmMain::FormCloseQuery()
{
    return MsgBox::question(this, QStringLiteral("确实要退出【") + SysParas.SimpName + QStringLiteral("】吗？"))
           && closeChildWindows();
}

bool TfrmMain::closeChildWindows()
{
    // Every bill with unsaved changes asks its own question, in front while
    // it does, before any window closes: one kept open keeps the program
    // running with every window as it was.
    QList<QPointer<QMdiSubWindow>> frames;
    QList<QWidget*> windows;
    for (QMdiSubWindow* sw : childWindows()) {
        frames << sw;
        windows << sw->widget();
    }
    if (!unsaved::AskEveryWindow(windows, [this](QWidget* w) {
            m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        }))
        return false;
    bool closed = true;
    for (const QPointer<QMdiSubWindow>& sw : frames) {
        if (!sw)
            continue;
        m_mdi->setActiveSubWindow(sw);
        if (!sw->close()) {
            closed = false;
            break;
        }
    }
    // What a close left unused (a window kept open) is asked again next time.
    QList<QWidget*> left;
    for (const QPointer<QMdiSubWindow>& sw : frames) {
        if (sw && sw->widget())
            left << sw->widget();
    }
    unsaved::ForgetAnswers(left);
    return closed;
}

void TfrmMain::FormClose()
{
    settings::Write(settings::SystemUsedCount, SysParas.USEDCOUNT);
    try {
        SaveUserListToIni(settings::File());
    } catch (const DbError& e) {
        dbfault::passedOver(e);
    }
    const QString folder = SysParas.AUTOBACKUP.trimmed();
    // A damaged file is not backed up: its copy would become the newest
    // backup, the one the user is told to restore from.
    const bool damaged = frmData && dbfault::isDamaged(frmData->connection());
    if (!folder.isEmpty() && QDir(folder).exists() && !damaged) {
        try {
            BackupDatabase(folder); // a failed automatic backup does not keep the program open
        } catch (...) {
        }
    }
}

void TfrmMain::FormDestroy()
{
    for (QTimer* t : {TimerHint, AutoShowTimer, GONGGAO, TimerFirst})
        t->stop();
    ClearFolder(AppHome::file(QStringLiteral("tmp")));
    ClearFolder(AppHome::file(QStringLiteral("gif")));
    docs::ClearStaging();
    qApp->setStyleSheet(QString());
    if (frmData)
        frmData->Close();
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    if (m_ending) {
        FormDestroy();
        e->accept();
        return;
    }
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    FormDestroy();
    e->accept();
}
