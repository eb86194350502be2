/*
 * Edits the three ABC class thresholds in a modal dialog. The constructor builds the fields and
 * fills them from SysParas through FormShow, so a new instance starts with the values in force. OK
 * checks the texts, hands them to salesrpt::SaveAbcThresholds and closes only when that succeeds;
 * a refusal leaves the dialog open with the focus on a field. Cancel writes nothing.
 */
#include "uniMODABCCALSS.h"

#include "MsgBox.h"
#include "NumberFormat.h"
#include "ProfitReportDefs.h"
#include "Sql.h"
#include "SysParas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMODABCCALSS::TfrmMODABCCALSS(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmMODABCCALSS"));
    setWindowTitle(QStringLiteral("ABC分类设定"));
    auto* grid = new QGridLayout;
    // Each row holds the address of a member pointer, so the loop below both creates the edit and
    // stores it in edA, edB or edC.
    const struct {
        const char* label;
        const char* name;
        const char* note;
        QLineEdit** edit;
    } rows[] = {{"A类:", "edA", "占累计比列A%的归为A类(含A%)", &edA},
                {"B类:", "edB", "占累计比列A%~B%的归为B类(含B%)", &edB},
                {"C类:", "edC", "占累计比列B%~C%的归为C类(含C%) - 一般C项为100", &edC}};
    int r = 0;
    for (const auto& row : rows) {
        *row.edit = new QLineEdit(this);
        (*row.edit)->setObjectName(QString::fromLatin1(row.name));
        grid->addWidget(new QLabel(QString::fromUtf8(row.label), this), r, 0);
        grid->addWidget(*row.edit, r, 1);
        auto* note = new QLabel(QString::fromUtf8(row.note), this);
        note->setTextFormat(Qt::PlainText);
        grid->addWidget(note, r, 2);
        ++r;
    }
    btnYES = new QPushButton(QStringLiteral("确定"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnYES->setAutoDefault(false);
    btnNO = new QPushButton(QStringLiteral("取消"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    // With autoDefault on, a focused button would take Enter as a click. Off, the key reaches
    // keyPressEvent, which only moves the focus.
    btnNO->setAutoDefault(false);
    connect(btnYES, &QPushButton::clicked, this, [this] { btnYESClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { btnNOClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    // Must stay after the loop, since FormShow writes into the three edits created there.
    FormShow();
}

void TfrmMODABCCALSS::FormShow()
{
    edA->setText(SysParas.ABC_A);
    edB->setText(SysParas.ABC_B);
    edC->setText(SysParas.ABC_C);
}

bool TfrmMODABCCALSS::btnYESClick()
{
    const struct {
        QLineEdit* edit;
        const char* name;
    } edits[] = {{edA, "A类"}, {edB, "B类"}, {edC, "C类"}};
    // Returns false so that a failed check can show its message, set the focus and leave in one
    // statement.
    const auto refuse = [this](QLineEdit* e, const QString& text) {
        MsgBox::information(this, text);
        e->setFocus();
        return false;
    };
    for (const auto& e : edits) {
        if (e.edit->text().trimmed().isEmpty())
            return refuse(e.edit, QStringLiteral("必须输入【%1】！").arg(QString::fromUtf8(e.name)));
    }
    // A second pass, so blanks are reported first: with A "abc" and C empty, the message is about
    // C.
    for (const auto& e : edits) {
        bool ok = false;
        ParseNumber(e.edit->text(), &ok);
        if (!ok)
            return refuse(e.edit, QStringLiteral("【%1】输入错误！").arg(QString::fromUtf8(e.name)));
    }
    try {
        salesrpt::SaveAbcThresholds(edA->text(), edB->text(), edC->text());
    } catch (const std::exception&) {
        return refuse(edA, QStringLiteral("输入错误，请检查！"));
    }
    accept();
    return true;
}

void TfrmMODABCCALSS::btnNOClick()
{
    reject();
}

void TfrmMODABCCALSS::keyPressEvent(QKeyEvent* e)
{
    // Enter moves on to the next control, as Tab would.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    // Other keys keep the QDialog handling; Esc still rejects.
    QDialog::keyPressEvent(e);
}
