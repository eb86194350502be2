/*
 * Steps the number in a line edit with two arrow buttons. The edit's text is the only store of the
 * value: it is parsed anew at each step, so typing and clicking can be mixed freely.
 */
#include "UpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_min(minimum), m_max(maximum)
{
    up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setFixedSize(18, 12);
        b->setAutoRepeat(true);
        // The arrows take no focus, so the cursor stays in the edit while they are clicked.
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(up);
    lay->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

int UpDown::position() const
{
    bool ok = false;
    // Parsed as 64 bits, so a number too large for int is still clamped instead of counting as no
    // number. With a range of 3 to 99, "150" gives 99, "2" gives 3 and "abc" gives 3.
    const qint64 v = m_buddy->text().trimmed().toLongLong(&ok);
    if (!ok)
        return m_min;
    return int(qBound(qint64(m_min), v, qint64(m_max)));
}

void UpDown::stepBy(int steps)
{
    // Steps from the clamped position: with the range 3 to 99 an empty edit goes to 4 on the up
    // arrow, and "150" goes to 98 on the down arrow.
    m_buddy->setText(QString::number(qBound(m_min, position() + steps, m_max)));
}
