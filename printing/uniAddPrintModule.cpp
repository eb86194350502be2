/*
 * Collects a template's name, print function, description and, if wanted, a .grf file, and saves
 * them as a new or edited record. The caller fills the l_ fields before the dialog is shown; the
 * first show copies them into the widgets, and the OK button does the checking and saving. Checks
 * come first, then the record, then the file content, which finds its record by name. Once the
 * dialog has closed, l_IFOK tells the caller whether a record was stored.
 */
#include "uniAddPrintModule.h"

#include "MsgBox.h"
#include "Permissions.h"
#include "HandlerGuard.h"
#include "Sql.h"
#include "TemplateStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
const QString kNoRight = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
}

TfrmAddPrintModule::TfrmAddPrintModule(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("管理打印模板"));
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edpath = new QLineEdit(this);
    edpath->setObjectName(QStringLiteral("edpath"));
    btnBrowse = new QPushButton(QStringLiteral("..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    edDescription = new QLineEdit(this);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edGongneng = new QComboBox(this);
    edGongneng->setObjectName(QStringLiteral("edGongneng"));
    cbnofile = new QCheckBox(QStringLiteral("不上传模板文件(无须录入”模板文件路径“)"), this);
    cbnofile->setObjectName(QStringLiteral("cbnofile"));
    btnYES = new QPushButton(QStringLiteral("确定"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnYES->setDefault(true);
    btnNO = new QPushButton(QStringLiteral("取消"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(edpath, 1);
    pathRow->addWidget(btnBrowse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("打印模板名称:"), edName);
    form->addRow(QStringLiteral("模板文件路径:"), pathRow);
    form->addRow(QStringLiteral("模板文件说明:"), edDescription);
    form->addRow(QStringLiteral("模板所属功能:"), edGongneng);
    form->addRow(QString(), cbnofile);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    resize(460, 220);

    // Held in a member so that the file choice can be replaced; an empty result means cancelled,
    // and a path already typed then stays.
    chooseFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("选择打印模板文件"), QString(),
                                            QStringLiteral("打印模板文件 (*.GRF *.grf)"));
    };
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString path = chooseFile ? chooseFile(this) : QString();
        if (!path.isEmpty())
            edpath->setText(path);
    });
    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddPrintModule::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog becomes visible again. Without this flag FormShow
    // would run again, discard what the user typed and add a second suffix to the title.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void TfrmAddPrintModule::FormShow()
{
    edGongneng->clear();
    QSqlQuery q = sql::exec(
        QStringLiteral("select FIndex, FName from cqStockBillType where FHide = 0 order by FIndex"));
    while (q.next())
        edGongneng->addItem(q.value(1).toString());
    edGongneng->setCurrentIndex(edGongneng->count() > 0 ? 0 : -1);
    // findText gives -1 for a name not in the list, for instance a function left out by FHide. The
    // box then shows no choice, and btnYESClick refuses to save until one is made.
    if (!l_GongnengName.isEmpty())
        edGongneng->setCurrentIndex(edGongneng->findText(l_GongnengName));
    if (l_IFNEW) {
        cbnofile->setChecked(false);
        edName->clear();
        edDescription->clear();
        edpath->clear();
        setWindowTitle(windowTitle() + QStringLiteral(" - 新增"));
    } else {
        edName->setText(l_ModuleName);
        edDescription->setText(l_Description);
        // Editing starts with the file step switched off, so changing a name or description leaves
        // the stored content alone.
        cbnofile->setChecked(true);
        setWindowTitle(windowTitle() + QStringLiteral(" - 编辑"));
    }
}

void TfrmAddPrintModule::btnYESClick()
{
    const auto refuse = [this](QWidget* focus, const QString& text) {
        MsgBox::information(this, text);
        focus->setFocus();
    };
    if (!HasPermission(AdminOnly))
        return refuse(btnYES, kNoRight);
    const QString name = edName->text().trimmed();
    if (name.isEmpty())
        return refuse(edName, QStringLiteral("必须输入【打印模板名称】！"));
    // The name becomes a file name under template/.
    if (!templates::IsValidTemplateName(name))
        return refuse(edName,
                      QStringLiteral("【打印模板名称】不能含有\\ / : * ? \" < > |、“..”或控制字符，请重新输入！"));
    const QString function = edGongneng->currentText().trimmed();
    if (function.isEmpty())
        return refuse(edGongneng, QStringLiteral("必须选择【模板所属功能】！"));
    const QString path = edpath->text().trimmed();
    if (!cbnofile->isChecked()) {
        if (path.isEmpty())
            return refuse(edpath, QStringLiteral("必须输入【模板文件路径】！"));
        if (!QFileInfo(path).isFile())
            return refuse(edpath, QStringLiteral("必须选择正确的【模板文件路径】！"));
        // Checked before the record is touched: a file the report engine
        // cannot read is refused with its reason and nothing is saved.
        const QString problem = TemplateFileProblem(path);
        if (!problem.isEmpty())
            return refuse(edpath, QStringLiteral("模板文件不能使用：%1").arg(problem));
    }
    // 0 excepts no record, so a new name must be unused; an edited record, say key 12, may keep
    // its own name.
    const qint64 itemId = l_IFNEW ? 0 : l_ItemID.trimmed().toLongLong();
    if (templates::TemplateNameUsed(name, itemId))
        return refuse(edName, QStringLiteral("【打印模板名称】已经使用，请重新输入！"));

    // The box holds captions while the record stores the function's number, so the caption is
    // looked up here.
    const int gongneng = sql::scalar(QStringLiteral("select FTypeID from cqStockBillType where FName = :n"),
                                     {{QStringLiteral("n"), function}})
                             .toInt();
    // The record goes first because StoreTemplateFile below finds its target by name; a name not
    // yet saved would give it nothing to store into.
    if (l_IFNEW)
        templates::InsertTemplate(name, gongneng, edDescription->text());
    else
        templates::UpdateTemplate(itemId, name, gongneng, edDescription->text());

    if (cbnofile->isChecked()) {
        // Stages the stored content under the name just saved, which may differ from the old one.
        // A new record has no content to stage yet.
        if (!l_IFNEW)
            ExtractTemplateFile(name);
    } else if (QString reason; StoreTemplateFile(path, name, &reason)) {
        ExtractTemplateFile(name);
    } else {
        // The record is already written at this point, so the dialog still goes on to report
        // success to its caller.
        MsgBox::warning(
            this,
            QStringLiteral("模板文件【%1】读取失败，打印模板的记录已保存，但没有模板内容！\n%2").arg(path, reason));
    }
    l_IFOK = true;
    accept();
}
