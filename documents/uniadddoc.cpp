/*
 * Runs the dialog that stores a new document with its file, or changes the name and description of
 * a stored one. The caller sets l_IFNEW, l_ItemID and l_ParentID before exec(), because FormShow
 * reads the mode and loads the record on the first show. btnYESClick validates the name, writes
 * through the docs functions and only then sets l_IFOK, which is what the caller tests afterwards.
 * A refused name or file keeps the dialog open with the input intact.
 */
#include "uniadddoc.h"

#include "HandlerGuard.h"
#include "DialogKeys.h"
#include "DocStore.h"
#include "MsgBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

QString DocFileFilter()
{
    // The named kinds of the old program, in either letter case, and the newer Office and picture kinds;
    // the dialog opens on all of them at once, so a document of any of these kinds is in sight.
    return QStringLiteral("全部文档 (*.DOC *.doc *.DOCX *.docx *.XLS *.xls *.XLSX *.xlsx *.GIF *.gif *.JPG *.jpg "
                          "*.JPEG *.jpeg *.PNG *.png *.HTM *.htm *.HTML *.html *.PDF *.pdf);;"
                          "WORD文档 (*.DOC *.doc *.DOCX *.docx);;EXCEL文档 (*.XLS *.xls *.XLSX *.xlsx);;"
                          "GIF图片 (*.GIF *.gif);;JPG图片 (*.JPG *.jpg *.JPEG *.jpeg *.PNG *.png);;"
                          "HTM文件 (*.HTM *.htm *.HTML *.html);;PDF文件 (*.PDF *.pdf);;所有文件 (*)");
}

Tfrmadddoc::Tfrmadddoc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmadddoc"));
    setWindowTitle(QStringLiteral("公司文档"));
    // With these flags the title bar has no close button, so the user leaves through the two
    // buttons or the keyboard.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    edname = new QLineEdit;
    edname->setObjectName(QStringLiteral("edname"));
    QPalette pal = edname->palette();
    pal.setColor(QPalette::Base, QColor(255, 255, 172));
    edname->setPalette(pal);
    edfilename = new QLineEdit;
    edfilename->setObjectName(QStringLiteral("edfilename"));
    btnBrowse = new QToolButton;
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    eddescription = new QPlainTextEdit;
    eddescription->setObjectName(QStringLiteral("eddescription"));
    btnYES = new QPushButton(QStringLiteral("确定(&Y)"));
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消(&C)"));
    btnNO->setObjectName(QStringLiteral("btnNO"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit would
    // then press one of them and save half-typed input.
    for (QPushButton* b : {btnYES, btnNO})
        b->setAutoDefault(false);

    auto* file = new QHBoxLayout;
    file->setContentsMargins(0, 0, 0, 0);
    file->addWidget(edfilename, 1);
    file->addWidget(btnBrowse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("文档名称:"), edname);
    form->addRow(QStringLiteral("文档文件:"), file);
    form->addRow(QStringLiteral("说明:"), eddescription);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    resize(480, 260);

    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBrowse, &QToolButton::clicked, this, [this] { btnBrowseClick(); });
    InstallEnterMovesFocus(this);
}

void Tfrmadddoc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends a show event each time the dialog reappears. Filling the fields again would
    // overwrite typed text and add the title suffix twice.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void Tfrmadddoc::FormShow()
{
    if (l_IFNEW) {
        setWindowTitle(windowTitle() + QStringLiteral(" - 新增"));
        return;
    }
    if (const auto d = docs::LoadDocument(l_ItemID)) {
        edname->setText(d->name);
        edfilename->setText(d->fileName);
        eddescription->setPlainText(d->description);
    }
    setWindowTitle(windowTitle() + QStringLiteral(" - 编辑"));
    // The update in btnYESClick passes no path, so the file field is locked to show that editing
    // does not touch the stored file.
    edfilename->setReadOnly(true);
    edfilename->setEnabled(false);
    btnBrowse->setEnabled(false);
}

void Tfrmadddoc::btnBrowseClick()
{
    QFileDialog dlg(this, QString(), QString(), DocFileFilter());
    dlg.setObjectName(QStringLiteral("openDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // Only the path is taken over here; the file itself is handed to the store when the user
    // confirms.
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        edfilename->setText(dlg.selectedFiles().first());
}

void Tfrmadddoc::btnYESClick()
{
    const QString name = edname->text().trimmed();
    if (name.isEmpty()) {
        MsgBox::information(this, QStringLiteral("必须输入【文档名称】！"));
        edname->setFocus();
        return;
    }
    // A stored document passes its own id so that its unchanged name is not taken for a duplicate.
    // A new one has no id yet and passes 0.
    if (docs::DocumentNameUsed(name, l_IFNEW ? 0 : l_ItemID)) {
        MsgBox::information(this, QStringLiteral("【文档名称】已经使用，请重新输入！"));
        edname->setFocus();
        return;
    }
    const QString description = eddescription->toPlainText().trimmed();
    if (l_IFNEW) {
        const QString path = edfilename->text().trimmed();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        try {
            // The row and its file are stored together: a failure leaves nothing behind.
            l_ItemID = docs::AddDocument(l_ParentID, name, path, description);
        } catch (const docs::FileError& e) {
            // The wait cursor must go before the message box opens, not at scope end. Override
            // cursors are stacked, so the guard is dismissed first; otherwise a second restore
            // could remove a cursor set elsewhere.
            restore.dismiss();
            QApplication::restoreOverrideCursor();
            MsgBox::information(this, e.message());
            edfilename->setFocus();
            return;
        }
    } else {
        docs::UpdateDocument(l_ItemID, name, description);
    }
    // Reached only after the store call returned, so an exception of any kind leaves l_IFOK false.
    l_IFOK = true;
    accept();
}
