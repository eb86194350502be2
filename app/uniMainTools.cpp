// The main window's tools that open no business window: backup and restore
// of the whole database, the skin choice, the status-bar switch, help and
// calculator, the plug-ins.

#include "uniMain.h"

#include "AppHome.h"
#include "BusyNotice.h"
#include "DbFaults.h"
#include "HandlerGuard.h"
#include "DbMaintenance.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "Pictures.h"
#include "PluginHost.h"
#include "Settings.h"
#include "ShortDate.h"
#include "SmallFile.h"
#include "WindowRegistry.h"
#include "uniData.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUrl>

namespace {

const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
const QString kBackupFilter = QStringLiteral("备份 (*.mlo)");

} // namespace

QString AskBackupFile(QWidget* owner, bool save, const QString& proposed)
{
    // A proposed path (a restore's backup or backup folder) is where the
    // question opens; a bare name (a backup's) is proposed in the home.
    const QFileInfo at(proposed);
    const QString folder = !at.isAbsolute() ? QDir::homePath() : at.isDir() ? proposed : at.absolutePath();
    QFileDialog dlg(owner, save ? QStringLiteral("数据备份") : QStringLiteral("数据恢复"), folder, kBackupFilter);
    dlg.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // An existing file is refused after the choice, never overwritten.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("mlo"));
    if (!proposed.isEmpty() && !at.isDir())
        dlg.selectFile(proposed);
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty())
        return QString();
    // A name typed without extension gets the backup's own.
    QString file = files.first();
    if (save && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".mlo");
    return file;
}

QString ProposedBackupName(const QDate& today)
{
    return QStringLiteral("禾岚电线管理系统") + FormatShortDate(today) + QStringLiteral(".mlo");
}

void TfrmMain::nbackupClick()
{
    if (!HasPermission(AdminOnly)) { // administrators pass without a statement
        MsgBox::information(this, kRefused);
        return;
    }
    const QString file = chooseBackupFile(true, ProposedBackupName(QDate::currentDate()));
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file)) {
        MsgBox::error(this, QStringLiteral("文件已存在，备份失败。"));
        return;
    }
    MaintenanceResult r;
    {
        BusyNotice busy(this, QStringLiteral("正在备份数据库，请稍候……"));
        r = BackupDatabaseToFile(file);
    }
    if (!r.ok) {
        MsgBox::error(this, r.error, r.details);
        return;
    }
    RunHandler(this, [] { AddOperationLog(QStringLiteral("数据备份"), QStringLiteral("进入功能")); });
}

void TfrmMain::nrestoreClick()
{
    if (!HasPermission(AdminOnly)) { // administrators pass without a statement
        MsgBox::information(this, kRefused);
        return;
    }
    // Where the damage messages send the clerk: the newest automatic backup,
    // or the folder of the automatic backups.
    const QString newest = dbfault::newestBackup();
    const QString file = chooseBackupFile(false, newest.isEmpty() ? dbfault::backupFolder() : newest);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    if (!MsgBox::question(
            this,
            QStringLiteral("恢复将用所选备份替换当前的全部数据（替换前会自动另存一份当前数据库）。\n%1\n确定要恢复吗？")
                .arg(QDir::toNativeSeparators(file))))
        return;
    // Windows still open would go on showing, and saving, the data that is
    // being replaced.
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        MsgBox::information(this, QStringLiteral("请先关闭所有打开的窗口，再进行数据恢复。"));
        return;
    }
    MaintenanceResult r;
    {
        BusyNotice busy(this, QStringLiteral("正在恢复数据库，请稍候……"));
        r = RestoreDatabase(file);
    }
    if (!r.ok) {
        MsgBox::error(this, r.error, r.details);
        return;
    }
    // Written into the restored database, on the new connection.
    RunHandler(this, [] { AddOperationLog(QStringLiteral("数据恢复"), QStringLiteral("进入功能")); });
    MsgBox::information(this, RestoredText(r));
}

QString RestoredText(const MaintenanceResult& r)
{
    QString before;
    if (!r.previous.isEmpty()) {
        before = QStringLiteral("恢复前的数据库已另存为：%1").arg(QDir::toNativeSeparators(r.previous));
    } else if (!r.movedAside.isEmpty()) {
        QStringList files;
        for (const QString& f : r.movedAside)
            files << QDir::toNativeSeparators(f);
        before = QStringLiteral("恢复前的数据库文件已原样移到：\n") + files.join(QLatin1Char('\n'));
    } else {
        before = QStringLiteral("恢复前没有数据库文件。");
    }
    return QStringLiteral("数据恢复完成。\n") + before + QStringLiteral("\n系统参数在下次启动本程序后重新读取。");
}

QString SkinSheetFor(int n)
{
    if (n < 1 || n > 9)
        return QString();
    const QString name = QStringLiteral("skin%1.qss").arg(n, 2, 10, QLatin1Char('0'));
    QStringList places{AppHome::shipped(QStringLiteral("skin/") + name)};
    if (n >= 7)
        places << AppHome::shipped(name);
    for (const QString& p : places) {
        if (QFileInfo(p).isFile())
            return p;
    }
    return QString();
}

void TfrmMain::skinClick(int n)
{
    if (SkinSheetFor(n).isEmpty())
        return;
    if (!settings::Write(settings::DataSkinName, QStringLiteral("skin%1.skn").arg(n, 2, 10, QLatin1Char('0')))) {
        MsgBox::error(this, QStringLiteral("无法写入设置文件：%1").arg(QDir::toNativeSeparators(settings::File())));
        return;
    }
    MsgBox::information(this, QStringLiteral("重启本程序或者下次开启本程序后生效！ "));
}

void TfrmMain::mshowstautsbarClick()
{
    const bool show = statusBar()->isHidden();
    statusBar()->setVisible(show);
    if (!settings::Write(settings::FormShowStatusBar, show ? QStringLiteral("1") : QStringLiteral("0")))
        MsgBox::error(this, QStringLiteral("无法写入设置文件：%1").arg(QDir::toNativeSeparators(settings::File())));
}

void TfrmMain::nhelpfileClick()
{
    const QString page = AppHome::shipped(QStringLiteral("resource/help.html"));
    if (!QFileInfo(page).isFile()) {
        MsgBox::information(this, QStringLiteral("找不到帮助文档：%1").arg(QDir::toNativeSeparators(page)));
        return;
    }
    // In front, as every window the panel's buttons open: the navigation
    // panel, up right after the login, would cover it.
    if (OpenWindow(QStringLiteral("TfrmHelp")))
        navigationPanel()->setVisible(false);
}

QStringList CalculatorPrograms()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),         QStringLiteral("galculator"),
            QStringLiteral("mate-calc"),        QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

void TfrmMain::ncalcClick()
{
    // A fixed program with no arguments, started directly (no shell).
    for (const QString& name : CalculatorPrograms()) {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            continue;
        if (QProcess::startDetached(program, {}))
            return;
    }
    MsgBox::information(
        this,
        QStringLiteral("没有找到可以启动的计算器程序（%1）。").arg(CalculatorPrograms().join(QStringLiteral("、"))));
}

void TfrmMain::pictureDblClick(QLabel* label, const QString& name)
{
    if (!HasPermission(AdminOnly)) { // administrators pass without a statement
        MsgBox::information(this, kRefused);
        return;
    }
    const QString file = choosePictureFile ? choosePictureFile() : QString();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    QByteArray bytes;
    QPixmap picture;
    // A picture of the main window is small; anything far larger is no logo.
    if (ReadSmallFile(file, 8 << 20, &bytes) != SmallFileResult::Ok || !picture.loadFromData(bytes, "PNG")) {
        MsgBox::error(this, QStringLiteral("所选文件不是可以读取的PNG图片：%1").arg(QDir::toNativeSeparators(file)));
        return;
    }
    // Shown only once it is stored, so what is seen is what every machine gets.
    if (!SavePhoto(name, bytes)) {
        MsgBox::error(this, QStringLiteral("图片保存失败。"));
        return;
    }
    label->setPixmap(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmMain::LoadPlugins()
{
    m_plugins = std::make_shared<PluginHost>();
    QStringList problems;
    m_plugins->LoadPlugins(AppHome::file(QStringLiteral("plugins")), this, &problems);
    for (const QString& p : problems)
        qWarning("插件没有加载：%s", qPrintable(p));
    // A damaged or foreign file in the folder is named, so it can be removed;
    // the program goes on without it.
    if (!problems.isEmpty())
        MsgBox::warning(this, QStringLiteral("以下插件文件没有加载，已跳过：\n") + problems.join(QLatin1Char('\n')));
    for (int i = 0; i < m_plugins->count(); ++i) {
        QAction* a = MenuExtplugins->addAction(m_plugins->caption(i));
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { PluginMenuClick(i); });
    }
}

void TfrmMain::PluginMenuClick(int index)
{
    if (!m_plugins || !m_plugins->show(index, this, ConnectionString))
        MsgBox::information(this, QStringLiteral("加载插件错误！"));
}
