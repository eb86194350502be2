/*
 * Asks for the name and text of one print parameter and stores them once they pass the checks in
 * printparas. The caller sets l_IFNEW and ITEMID before the dialog is shown, since the first show
 * event reads them to decide whether a stored row is loaded into the boxes. The OK button checks
 * and saves what the boxes hold and then accepts; a refused entry keeps the dialog open with the
 * text intact.
 */
#include "uniPrintEdit.h"

#include "MsgBox.h"
#include "HandlerGuard.h"
#include "PrintParaStore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPrintEdit::TfrmPrintEdit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印参数"));
    // No close button in the title bar: the dialog ends by its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    edname = new QLineEdit(this);
    edname->setObjectName(QStringLiteral("edname"));
    edname->setMaxLength(50);
    edvalue = new QPlainTextEdit(this);
    edvalue->setObjectName(QStringLiteral("edvalue"));
    edvalue->setTabChangesFocus(true);
    btnYES = new QPushButton(QStringLiteral("确定"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("参数名称:"), edname);
    form->addRow(QStringLiteral("打印文本:"), edvalue);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form, 1);
    lay->addLayout(buttons);
    resize(420, 220);

    // Both boxes need the filter: without it Enter in edname would go on to the dialog and could
    // press its default button, and in edvalue it would start a new line.
    edname->installEventFilter(this);
    edvalue->installEventFilter(this);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmPrintEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // With Shift held Enter is not caught here, so Shift+Enter still breaks a line in edvalue.
        if (enter && key->modifiers() == Qt::NoModifier) {
            if (watched == edname) {
                edvalue->setFocus();
                return true;
            }
            if (watched == edvalue) {
                btnYES->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPrintEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The load runs once, so a dialog hidden and shown again keeps what was typed.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void TfrmPrintEdit::FormShow()
{
    if (l_IFNEW)
        return;
    const printparas::PrintPara p = printparas::LoadPara(ITEMID.trimmed().toLongLong());
    edname->setText(p.name);
    edvalue->setPlainText(p.value);
}

void TfrmPrintEdit::btnYESClick()
{
    // 0 stands for a row not stored yet, otherwise " 6 " gives 6. Check and save get the same id,
    // so both mean the same row.
    const qint64 id = l_IFNEW ? 0 : ITEMID.trimmed().toLongLong();
    QString focus;
    const QString refusal = printparas::CheckPara(edname->text(), edvalue->toPlainText(), id, &focus);
    if (!refusal.isEmpty()) {
        MsgBox::information(this, refusal);
        if (focus == QLatin1String("value"))
            edvalue->setFocus();
        else
            edname->setFocus();
        return;
    }
    printparas::SavePara(id, edname->text(), edvalue->toPlainText());
    accept();
}
