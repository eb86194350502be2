// The document handlers of the document store window: new, edit, delete,
// show, download and replace the stored file.
#include "unidoc.h"
#include "unidoc_p.h"

#include "ClassTrees.h"
#include "DocFiles.h"
#include "DocStore.h"
#include "DocViewer.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "SaveDialog.h"
#include "grid/StringGrid.h"
#include "uniadddoc.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

using namespace unidoc;

namespace {

// A progress dialog for big files; none for small ones.
class FileProgress {
public:
    FileProgress(QWidget* owner, qint64 size, const QString& label)
    {
        // Up to and including the threshold no dialog is created, and callback() then returns an
        // empty function.
        if (size > docs::kProgressAbove) {
            // The null text for the cancel button leaves that button out, so the user cannot break
            // off a transfer through the dialog.
            m_dialog = std::make_unique<QProgressDialog>(label, QString(), 0, 100, owner);
            m_dialog->setObjectName(QStringLiteral("fileProgress"));
            m_dialog->setWindowTitle(MsgBox::Caption);
            m_dialog->setWindowModality(Qt::WindowModal);
            // By default Qt waits a few seconds before it shows a progress dialog. A duration of 0
            // makes it appear right away, and the first setValue starts it.
            m_dialog->setMinimumDuration(0);
            m_dialog->setValue(0);
        }
    }
    std::function<void(qint64, qint64)> callback()
    {
        if (!m_dialog)
            return {};
        // The function captures this, so the FileProgress must outlive the call it is passed to;
        // both users keep it as a local variable for that reason. 50 of 200 bytes gives 25, and a
        // total of 0 reports 100 instead of dividing by zero. The product is computed in 64 bits,
        // so big files do not overflow it.
        return [this](qint64 done, qint64 total) { m_dialog->setValue(total > 0 ? int(done * 100 / total) : 100); };
    }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace

void Tfrmdoc::advgridDblClick()
{
    QTreeWidgetItem* node = selectedClass();
    if (!node || !allowed(AdminOnly))
        return;
    // The id is read before the dialog opens, because the reload afterwards rebuilds the rows.
    const qint64 id = currentItemId();
    if (id <= 0)
        return;
    Tfrmadddoc dlg(this);
    dlg.l_IFNEW = false;
    dlg.l_ItemID = id;
    dlg.l_ParentID = classtrees::BasesOf(node).FClassID;
    dlg.exec();
    if (!dlg.l_IFOK)
        return;
    LoadDocList(classtrees::BasesOf(node).FClassID);
    // The document is read again so that the log carries the name as saved, which may differ from
    // the one in the list before. A document that has gone meanwhile is logged with an empty name.
    const auto d = docs::LoadDocument(id);
    AddOperationLog(windowTitle(), QStringLiteral("编辑文档"), d ? d->name : QString());
}

void Tfrmdoc::sbAddGuigeClick()
{
    QTreeWidgetItem* node = selectedClass();
    if (!node || !allowed(AdminOnly))
        return;
    Tfrmadddoc dlg(this);
    dlg.l_IFNEW = true;
    dlg.l_ItemID = 0;
    // The new document goes into the selected class, and the same class is reloaded after saving
    // so that it shows up in the list.
    dlg.l_ParentID = classtrees::BasesOf(node).FClassID;
    dlg.exec();
    if (!dlg.l_IFOK)
        return;
    LoadDocList(classtrees::BasesOf(node).FClassID);
    AddOperationLog(windowTitle(), QStringLiteral("新增文档"));
}

void Tfrmdoc::sbdeleteGuigeClick()
{
    if (!selectedClass() || !allowed(AdminOnly))
        return;
    const qint64 id = currentItemId();
    if (id <= 0)
        return;
    // The name is kept now, since after the reload the current row may hold another document or
    // none.
    const QString name = currentItemName();
    if (!MsgBox::question(this, QStringLiteral("确实要删除公司文档【%1】吗？").arg(name)))
        return;
    docs::DeleteDocument(id);
    // Restores the kind of list the user was looking at. With text in the search box the search is
    // run again; otherwise tvdocChange reloads the selected class.
    if (!edsearch->text().trimmed().isEmpty())
        sbsearchClick();
    else
        tvdocChange();
    AddOperationLog(windowTitle(), QStringLiteral("删除文档"), name);
}

void Tfrmdoc::sbuploadClick()
{
    if (!selectedClass() || !allowed(AdminOnly))
        return;
    const qint64 id = currentItemId();
    if (id <= 0)
        return;
    // Logged only when the file was stored.
    if (ReplaceDocFile(id))
        AddOperationLog(windowTitle(), QStringLiteral("上传文档"), currentItemName());
}

void Tfrmdoc::sbdownloadClick()
{
    if (!selectedClass() || !allowed(AdminOnly))
        return;
    const qint64 id = currentItemId();
    if (id <= 0)
        return;
    if (DownloadDoc(id))
        AddOperationLog(windowTitle(), QStringLiteral("下载文档"), currentItemName());
}

bool Tfrmdoc::ReplaceDocFile(qint64 itemId)
{
    const std::optional<docs::DocHeader> d = docs::LoadDocument(itemId);
    if (!d)
        return false;
    if (!MsgBox::question(this, QStringLiteral("上传将覆盖原来的文档文件【%1】，继续上传吗？").arg(d->name)))
        return false;
    QFileDialog dlg(this, QString(), QString(), DocFileFilter());
    dlg.setObjectName(QStringLiteral("openDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // The name of the stored file is offered as the choice, passed through SafeFileName because it
    // comes from the database and not from this machine. An empty result leaves the dialog without
    // a proposal.
    const QString proposed = docs::SafeFileName(d->fileName);
    if (!proposed.isEmpty())
        dlg.selectFile(proposed);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    // What is not an ordinary file is refused below with the reason.
    const QString path = dlg.selectedFiles().first();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        docs::ReplaceDocumentFile(itemId, path);
    } catch (const docs::FileError& e) {
        // The cursor is restored by hand so that the message box does not appear under a wait
        // cursor. Dismissing the guard keeps that restore from happening twice.
        restore.dismiss();
        QApplication::restoreOverrideCursor();
        MsgBox::information(this, e.message());
        return false;
    }
    return true;
}

bool Tfrmdoc::DownloadDoc(qint64 itemId)
{
    const std::optional<docs::DocHeader> d = docs::LoadDocument(itemId);
    if (!d)
        return false;
    // The viewing right is checked before the content is fetched, so a refused user costs no
    // transfer and sees no save dialog.
    if (!docs::MayViewDocument(itemId)) {
        refusal();
        return false;
    }
    const QByteArray content = docs::DocumentContent(itemId);
    // Empty content stands for a document without an uploaded file, and a stored file of zero
    // bytes is treated the same way.
    if (content.isEmpty()) {
        MsgBox::information(this, QStringLiteral("还没有上传文件，下载失败！"));
        return false;
    }
    const QString path = AskSaveFileName(this, QString(), QDir::homePath(), docs::SafeFileName(d->fileName),
                                         DocFileFilter());
    // An empty path means the user cancelled, which ends without a message.
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path)
        && !MsgBox::question(this, QStringLiteral("文件【%1】已存在，下载将覆盖原文件，继续吗？").arg(path)))
        return false;
    // Written beside the target first: the old file is replaced only by a complete new one.
    FileProgress progress(this, content.size(), QStringLiteral("正在下载文档..."));
    QString why;
    if (!docs::WriteFileReplacing(path, content, &why, progress.callback())) {
        MsgBox::information(this, QStringLiteral("下载失败，请检查文件是否正式使用！"));
        return false;
    }
    MsgBox::information(this, QStringLiteral("下载成功。存放地址：") + path);
    return true;
}

bool Tfrmdoc::ExtractDocToTemp(qint64 itemId)
{
    const std::optional<docs::DocHeader> d = docs::LoadDocument(itemId);
    if (!d)
        return false;
    const QByteArray content = docs::DocumentContent(itemId);
    // Returns before l_FilePath is set. The caller cleared that path earlier, so it cannot point
    // to a file shown before.
    if (content.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Declared after the cursor guard and therefore destroyed before it: the progress dialog
    // closes first, then the cursor returns to normal.
    FileProgress progress(this, content.size(), QStringLiteral("正在读取文档..."));
    // A FileError thrown here is not caught in this method; btnshowdocClick reports it. The path
    // is assigned only when staging succeeded.
    l_FilePath = docs::StageFile(d->fileName, content, progress.callback());
    return true;
}

void Tfrmdoc::btnshowdocClick()
{
    l_FilePath.clear();
    btnshowdoc->setEnabled(false);
    // The button is disabled against a second click while a big file is read, and this guard
    // enables it again on each of the early returns below.
    auto enable = qScopeGuard([this] { btnshowdoc->setEnabled(true); });
    // The file shown before is closed and deleted first.
    WebBrowser->showBlank();
    docs::ClearStaging();
    if (!selectedClass())
        return;
    const qint64 id = currentItemId();
    if (id <= 0)
        return;
    if (!docs::MayViewDocument(id)) {
        refusal();
        return;
    }
    const std::optional<docs::DocHeader> d = docs::LoadDocument(id);
    if (!d)
        return;
    const QString fileName = docs::SafeFileName(d->fileName);
    // The kind is decided from the file name before any content is loaded, so a refused type is
    // never written to the staging area.
    if (docs::PreviewKindOf(fileName) == docs::PreviewKind::Refused) {
        MsgBox::information(this, QStringLiteral("文档文件【%1】的类型不能在此显示，请下载后查看。").arg(d->fileName));
        return;
    }
    try {
        // A document without content ends here silently, with the preview already blank.
        if (!ExtractDocToTemp(id) || !QFileInfo::exists(l_FilePath))
            return;
    } catch (const docs::FileError& e) {
        MsgBox::information(this, e.message());
        return;
    }
    showStaged(l_FilePath, fileName);
}

void Tfrmdoc::showStaged(const QString& path, const QString& fileName)
{
    // The kind comes from the document's own file name, while the path says where the staged copy
    // lies. The same name was tested in btnshowdocClick, so both places arrive at the same kind.
    switch (docs::PreviewKindOf(fileName)) {
    case docs::PreviewKind::Pdf:
        WebBrowser->showPdf(path);
        break;
    case docs::PreviewKind::Picture:
        WebBrowser->showPicture(path);
        break;
    case docs::PreviewKind::Html:
        WebBrowser->showHtml(path);
        break;
    case docs::PreviewKind::Text:
        WebBrowser->showText(path);
        break;
    case docs::PreviewKind::External:
        // These files leave the window for another program, so the user is asked first. If the
        // answer is no, the && skips openUrl and no message follows; the message appears only when
        // the user agreed and the system could not open the file.
        if (MsgBox::question(this, QStringLiteral("文档文件【%1】将用系统默认的程序打开，继续吗？").arg(fileName))
            && !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            MsgBox::information(this, QStringLiteral("没有可以打开文档文件【%1】的程序，请下载后查看。").arg(fileName));
        break;
    // btnshowdocClick has already turned this kind away with a message, so nothing is left to do.
    case docs::PreviewKind::Refused:
        break;
    }
}
