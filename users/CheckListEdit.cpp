/*
 * Joins a read-only line, a drop button and a popup frame holding a checkable list into one
 * combo-like widget. The ticks live only in the list items, and a change to an item rebuilds the
 * line from them, whether the user or setChecked made it. Text given to setText therefore lasts
 * only until the next item change.
 */
#include "CheckListEdit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

CheckListEdit::CheckListEdit(QWidget* parent) : QWidget(parent)
{
    m_line = new QLineEdit(this);
    m_line->setReadOnly(true);
    m_drop = new QToolButton(this);
    m_drop->setArrowType(Qt::DownArrow);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(m_line, 1);
    h->addWidget(m_drop);

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_list = new QListWidget(m_popup);
    auto* v = new QVBoxLayout(m_popup);
    v->setContentsMargins(1, 1, 1, 1);
    v->addWidget(m_list);
    setFocusProxy(m_line);

    connect(m_drop, &QToolButton::clicked, this, &CheckListEdit::showDropDown);
    connect(m_list, &QListWidget::itemChanged, this, [this] { refreshText(); });
}

void CheckListEdit::addItem(const QString& text, qint64 value)
{
    // The item joins the list at construction, so the setters below already emit itemChanged and
    // the line reads "[]" while nothing is ticked.
    auto* item = new QListWidgetItem(text, m_list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, value);
}

void CheckListEdit::clear()
{
    // Clearing the list emits no itemChanged, so the line must be emptied separately or it would
    // keep the old names.
    m_list->clear();
    m_line->clear();
}

int CheckListEdit::count() const
{
    return m_list->count();
}

qint64 CheckListEdit::value(int i) const
{
    // i must lie between 0 and count() - 1, since item() yields null outside that range.
    return m_list->item(i)->data(Qt::UserRole).toLongLong();
}

bool CheckListEdit::isChecked(int i) const
{
    return m_list->item(i)->checkState() == Qt::Checked;
}

void CheckListEdit::setChecked(int i, bool on)
{
    m_list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QList<qint64> CheckListEdit::checkedValues() const
{
    QList<qint64> out;
    for (int i = 0; i < count(); ++i)
        if (isChecked(i))
            out << value(i);
    return out;
}

QString CheckListEdit::text() const
{
    return m_line->text();
}

void CheckListEdit::setText(const QString& text)
{
    m_line->setText(text);
}

void CheckListEdit::refreshText()
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        if (isChecked(i))
            names << m_list->item(i)->text();
    m_line->setText(QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']'));
}

void CheckListEdit::showDropDown()
{
    m_popup->resize(std::max(width(), 160), 200);
    // The popup is a window of its own, so its position has to be given in screen coordinates.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
}

void CheckListEdit::hideDropDown()
{
    m_popup->hide();
}
