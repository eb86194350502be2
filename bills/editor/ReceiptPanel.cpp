/*
 * Builds a small form for payment style, amount and date, and copies the three values to and from
 * a bill's header as text. Typing in the boxes and date changes are passed on through the one
 * signal edited. The button and a double-click on the amount box each emit a signal of their own,
 * and whoever is connected does the actual work.
 */
#include "ReceiptPanel.h"

#include "BillDocument.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bills {

namespace {

const QString kStyle = QStringLiteral("FSelfShoukuanStyle");
const QString kAmount = QStringLiteral("FSelfShoukuanAmount");
const QString kDate = QStringLiteral("FSelfShoukuanDate");

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

ReceiptPanel::ReceiptPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pkuan"));
    setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(4, 1, 4, 1);
    g->setHorizontalSpacing(3);
    g->setVerticalSpacing(1);
    edstyle = new QComboBox(this);
    edstyle->setObjectName(QStringLiteral("edstyle"));
    edstyle->setEditable(true);
    // A style typed by hand stays in the edit field and is not added to the list on Enter.
    edstyle->setInsertPolicy(QComboBox::NoInsert);
    edstyle->addItems({QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("电汇")});
    edstyle->setEditText(QStringLiteral("现金"));
    edwei = new QLineEdit(QStringLiteral("0.00"), this);
    edwei->setObjectName(QStringLiteral("edwei"));
    edwei->setToolTip(QStringLiteral("双击获取本单未收款金额"));
    // QLineEdit has no double-click signal, so eventFilter watches the box for one.
    edwei->installEventFilter(this);
    edskdate = new QDateEdit(QDate::currentDate(), this);
    edskdate->setObjectName(QStringLiteral("edskdate"));
    edskdate->setCalendarPopup(true);
    edskdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    btnshoukuan = new QPushButton(QStringLiteral("点击手动收款"), this);
    btnshoukuan->setObjectName(QStringLiteral("btnshoukuan"));
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(edstyle), static_cast<QWidget*>(edwei), static_cast<QWidget*>(edskdate),
                       static_cast<QWidget*>(btnshoukuan)})
        w->setFixedHeight(22);
    edstyle->setFixedWidth(70);
    edwei->setFixedWidth(80);
    edskdate->setFixedWidth(96);
    g->addWidget(caption(QStringLiteral("收款方式:"), this), 0, 0);
    g->addWidget(edstyle, 0, 1);
    g->addWidget(caption(QStringLiteral("本次收款:"), this), 0, 2);
    g->addWidget(edwei, 0, 3);
    g->addWidget(caption(QStringLiteral("日期:"), this), 1, 0);
    g->addWidget(edskdate, 1, 1, 1, 1);
    g->addWidget(btnshoukuan, 1, 2, 1, 2);
    connect(btnshoukuan, &QPushButton::clicked, this, &ReceiptPanel::receiveClicked);
    // textEdited follows typing only, so setAmount and fromDocument can fill the boxes without
    // emitting edited from here.
    connect(edwei, &QLineEdit::textEdited, this, &ReceiptPanel::edited);
    // lineEdit() is null unless the combo box is editable, so setEditable(true) must come before
    // this.
    connect(edstyle->lineEdit(), &QLineEdit::textEdited, this, &ReceiptPanel::edited);
    connect(edskdate, &QDateEdit::userDateChanged, this, &ReceiptPanel::edited);
}

QString ReceiptPanel::amount() const
{
    return edwei->text();
}
void ReceiptPanel::setAmount(const QString& text)
{
    edwei->setText(text);
}
QString ReceiptPanel::style() const
{
    return edstyle->currentText();
}

void ReceiptPanel::toDocument(BillDocument& d) const
{
    d.setHeader(kStyle, edstyle->currentText());
    d.setHeader(kAmount, edwei->text());
    d.setHeader(kDate, edskdate->date().toString(QStringLiteral("yyyy-MM-dd")));
}

void ReceiptPanel::fromDocument(const BillDocument& d)
{
    edstyle->setEditText(d.header(kStyle));
    edwei->setText(d.header(kAmount));
    // Just the first ten characters are parsed, so "2024-03-05 12:30:00" still gives 5 March 2024.
    // An empty or unreadable date becomes today.
    const QDate day = QDate::fromString(d.header(kDate).left(10), QStringLiteral("yyyy-MM-dd"));
    edskdate->setDate(day.isValid() ? day : QDate::currentDate());
}

void ReceiptPanel::reset()
{
    edwei->setText(QStringLiteral("0.00"));
    edskdate->setDate(QDate::currentDate());
}

bool ReceiptPanel::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == edwei && e->type() == QEvent::MouseButtonDblClick) {
        emit amountDoubleClicked();
        // Returning true keeps the event from the line edit, which would otherwise select text on
        // a double-click.
        return true;
    }
    return QFrame::eventFilter(watched, e);
}

} // namespace bills
