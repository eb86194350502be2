/*
 * Shows one button for each clearing group and runs the clearing after a yes/no question. The
 * buttons are built from clearing::Groups(), so captions, object names and order come from there
 * and a new group appears without a change here. All buttons share clearClick and the one date
 * edit, which undated groups ignore.
 */
#include "uniClearData.h"

#include "HandlerGuard.h"
#include "MsgBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmClearData::TfrmClearData(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("清空账套数据(账套初始化)"));
    // No title-bar buttons: the dialog ends by "关闭(&C)" only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    dtpend = new QDateEdit(this);
    dtpend->setObjectName(QStringLiteral("dtpend"));
    dtpend->setCalendarPopup(true);
    dtpend->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("清空截至日期：")));
    top->addWidget(dtpend);
    top->addStretch(1);

    auto* grid = new QGridLayout;
    int i = 0;
    for (const clearing::GroupInfo& g : clearing::Groups()) {
        auto* b = new QPushButton(g.caption, this);
        b->setObjectName(g.button);
        // Keeps Enter in the date edit from pressing a clearing button.
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
        const clearing::Group group = g.group;
        // The group is captured by value, because the click comes long after this loop and its
        // variables have ended.
        connect(b, &QPushButton::clicked, this, [this, group] { clearClick(group); });
        m_buttons.insert(int(group), b);
        // Two buttons to a row, filled from left to right: the fifth has i = 4 and lands in row 2,
        // column 0, counted from zero.
        grid->addWidget(b, i / 2, i % 2);
        ++i;
    }

    auto* warning = new QLabel(QStringLiteral("==以上操作不可逆，被清除后的数据不可恢复==\n"
                                              "==删除前，请再次确认是否有必要删除==\n==请谨慎进行以上操作=="));
    warning->setTextFormat(Qt::PlainText);
    warning->setAlignment(Qt::AlignCenter);
    QPalette pal = warning->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(pal);

    btnNO = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    btnNO->setAutoDefault(false);
    connect(btnNO, &QPushButton::clicked, this, &TfrmClearData::btnNOClick);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnNO);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(grid);
    lay->addWidget(warning);
    lay->addLayout(bottom);
    resize(460, 360);
}

void TfrmClearData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at every show event, so a date chosen earlier is set back to today when the dialog is
    // shown again.
    FormShow();
}

void TfrmClearData::FormShow()
{
    dtpend->setDate(QDate::currentDate());
}

void TfrmClearData::clearClick(clearing::Group group)
{
    // Anything but yes returns before the button is disabled or the database is touched.
    if (!MsgBox::question(this, clearing::Question(group)))
        return;
    QPushButton* b = button(group);
    // Disabled while the clearing runs, so the same group cannot be started a second time by
    // another click, and enabled again after RunHandler returns.
    b->setEnabled(false);
    // The date is read only after the question has been answered, and it is the day as shown;
    // Clear itself adds the day needed to include it.
    RunHandler(this, [&] { clearing::Clear(group, dtpend->date()); });
    b->setEnabled(true);
}

void TfrmClearData::btnNOClick()
{
    // The result is Rejected even if groups were cleared, so it tells the caller nothing about
    // whether data has changed.
    done(QDialog::Rejected);
}
