/*
 * Runs a save chooser modally and returns the first chosen path, or an empty string on cancel.
 */
#include "SaveDialog.h"

#include <QDir>
#include <QFileDialog>

QString AskSaveFileName(QWidget* owner, const QString& title, const QString& folder, const QString& proposedName,
                        const QString& filter)
{
    QFileDialog dlg(owner, title, folder, filter);
    dlg.setObjectName(QStringLiteral("saveDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user enter a name that does not exist yet.
    dlg.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog: it speaks the loaded translation; the overwrite
    // question is the caller's.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    // filePath joins the name to the folder but returns an absolute proposedName unchanged, so
    // such a name overrides folder.
    if (!proposedName.isEmpty())
        dlg.selectFile(QDir(folder).filePath(proposedName));
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dlg.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
