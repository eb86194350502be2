/*
 * Edits a sub-class: its name and the top class it belongs to, picked in a tree. FormShow fills
 * the tree first and then, when editing, selects the present parent in it. btnYESClick checks
 * name, choice and uniqueness in that order, writes, and hands the resulting ids back in l_ClassID
 * and l_ParentID. The caller has to set the l_ fields before the first show.
 */
#include "uniAddDOCClass2.h"

#include "ClassTrees.h"
#include "HandlerGuard.h"
#include "DocStore.h"
#include "MsgBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmAddDOCClass2::TfrmAddDOCClass2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddDOCClass2"));
    setWindowTitle(QStringLiteral("公司文档分类"));
    edModel = new QLineEdit;
    edModel->setObjectName(QStringLiteral("edModel"));
    auto* note = new QLabel(
        QStringLiteral("请在上面输入文档分类，\n并在右边选择该分类的所属文档大类。\n\n在编辑文档分类的时候，\n"
                       "您可以重新选择文档大类，\n将该文档分类归属到别的文档大类中。"));
    note->setTextFormat(Qt::PlainText);
    tvproduct = new QTreeWidget;
    tvproduct->setObjectName(QStringLiteral("tvproduct"));
    tvproduct->setHeaderHidden(true);
    // The tree serves only for choosing; a double click must not open an item's text for editing.
    tvproduct->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnYES = new QPushButton(QStringLiteral("确定"));
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnYES->setDefault(true);
    btnNO = new QPushButton(QStringLiteral("取消"));
    btnNO->setObjectName(QStringLiteral("btnNO"));
    btnNO->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("文档分类:"), edModel);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(note);
    left->addStretch();
    auto* box = new QGroupBox(QStringLiteral("请选择文档大类"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(tvproduct);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(box, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(buttons);
    resize(520, 300);

    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

// m_shown is set before the call, so FormShow runs once even if it throws, and the title suffix is
// not appended twice.
void TfrmAddDOCClass2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void TfrmAddDOCClass2::FormShow()
{
    LoadDocClassTree(tvproduct);
    if (l_IFNEW) {
        setWindowTitle(windowTitle() + QStringLiteral(" - 新增"));
        // A new sub-class starts with no parent chosen: both the current item and the selection
        // are cleared, so btnYESClick insists on a deliberate choice.
        tvproduct->setCurrentItem(nullptr);
        tvproduct->clearSelection();
        return;
    }
    edModel->setText(l_Name);
    setWindowTitle(windowTitle() + QStringLiteral(" - 编辑"));
    for (int i = 0; i < tvproduct->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tvproduct->topLevelItem(i);
        // The ids are compared as text, so FClassID 12 matches an l_ParentID of "12", with or
        // without blanks around it. When no top-level item matches, the loop selects nothing.
        if (QString::number(classtrees::BasesOf(item).FClassID) == l_ParentID.trimmed()) {
            tvproduct->setCurrentItem(item);
            break;
        }
    }
}

void TfrmAddDOCClass2::btnYESClick()
{
    const QString name = edModel->text().trimmed();
    if (name.isEmpty()) {
        MsgBox::information(this, QStringLiteral("必须输入【文档分类】！"));
        edModel->setFocus();
        return;
    }
    QTreeWidgetItem* chosen = tvproduct->currentItem();
    // An item can be current without being selected, for instance after a Ctrl+click has
    // deselected it, so both are required before it counts as the user's choice.
    if (!chosen || !chosen->isSelected()) {
        MsgBox::information(this, QStringLiteral("必须选择【文档大类】！"));
        tvproduct->setFocus();
        return;
    }
    const qint32 parent = classtrees::BasesOf(chosen).FClassID;
    // When editing, the sub-class's own id is exempt, so it can keep its name. The check runs
    // against the chosen parent, not the former one: moving sub-class 12 from top class 3 to 5
    // looks for the name among the sub-classes of 5, and l_ParentID ends up as "5".
    const qint32 id = l_IFNEW ? 0 : l_ClassID.toInt();
    // Sub-class names are unique among the sub-classes of one top class.
    if (docs::SubClassNameUsed(name, parent, id)) {
        MsgBox::information(this, QStringLiteral("【文档分类】已经使用，请重新输入！"));
        edModel->setFocus();
        return;
    }
    // One update covers both a rename and a move. An exception from either call leaves l_ParentID
    // and l_IFOK untouched and the dialog open.
    if (l_IFNEW)
        l_ClassID = QString::number(docs::AddClass(parent, name));
    else
        docs::UpdateSubClass(id, parent, name);
    l_ParentID = QString::number(parent);
    l_IFOK = true;
    accept();
}
