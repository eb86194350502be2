/*
 * Reads name lists from the database and keeps the combo boxes that show them current. ListNames
 * hangs a Refill on a box as its event filter and fills it at once; from then on the filter sees
 * each press or key that would open the list, compares the stamp and reads the names again if it
 * moved. SetNames does the actual swap for both paths. A DbError leaves the first fill for the
 * caller to handle, while one during a later refresh is caught in the filter, because it would
 * otherwise escape through Qt's event delivery.
 */
#include "NameBoxes.h"

#include "DbFaults.h"
#include "Lookups.h"
#include "NameOrder.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSqlQuery>

namespace namebox {

namespace {

// Refills its box just before the box opens its list: the box sees the
// press or key after this filter, so the list it shows is the new one.
class Refill : public QObject {
public:
    Refill(QComboBox* box, std::function<QStringList()> names, std::function<QString()> stamp)
        : QObject(box), m_box(box), m_names(std::move(names)), m_stamp(std::move(stamp))
    {
        box->installEventFilter(this);
    }

    void fill()
    {
        // The stamp is taken before the names. A row added between the two reads then leaves an
        // old stamp behind, so the next opening reads again; the other order would hide that row.
        if (m_stamp)
            m_stamped = m_stamp();
        SetNames(m_box, m_names());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box && opensList(event))
            refresh();
        // The event is passed on, not consumed, so the box still opens its list after the refill.
        return QObject::eventFilter(watched, event);
    }

private:
    bool opensList(QEvent* event) const
    {
        if (!m_box->isEnabled())
            return false;
        if (event->type() == QEvent::MouseButtonPress)
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F4)
            return true;
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && (k->modifiers() & Qt::AltModifier))
            return true;
        // In an editable box Space is typed text, so it opens the list only where nothing can be
        // typed.
        return !m_box->isEditable() && (k->key() == Qt::Key_Space || k->key() == Qt::Key_Select);
    }

    void refresh()
    {
        try {
            if (m_stamp) {
                const QString now = m_stamp();
                if (now == m_stamped)
                    return;
                m_stamped = now;
            }
            SetNames(m_box, m_names());
        } catch (const DbError& e) {
            dbfault::passedOver(e);
            // The list stays as it was; a save reports the fault.
        }
    }

    QComboBox* m_box;
    std::function<QStringList()> m_names;
    std::function<QString()> m_stamp;
    QString m_stamped;
};

} // namespace

// DISTINCT stays in the inner query so that the outer ORDER BY can sort by an expression that is
// not itself selected. The condition is put in brackets, so an OR inside it cannot bypass the test
// for empty names; that test drops NULL as well.
QStringList DistinctNames(const QString& table, const QString& column, const QString& condition, const Binds& binds)
{
    // Table, column and condition are the code's own.
    QString where = QStringLiteral("%1 <> ''").arg(column);
    if (!condition.isEmpty())
        where += QStringLiteral(" AND (%1)").arg(condition);
    QSqlQuery q = sql::exec(QStringLiteral("SELECT %1 FROM (SELECT DISTINCT %1 FROM %2 WHERE %3) d ORDER BY %4")
                                .arg(column, table, where, sql::byName(column)),
                            binds);
    QStringList out;
    while (q.next())
        out << FieldText(q.value(0));
    return out;
}

QStringList LineNames(const QString& table, const QString& column)
{
    QStringList names = sql::DistinctNames(table, column);
    names.removeAll(QString());
    return names;
}

QStringList LineValues(const QString& table, const QString& column)
{
    QStringList values = sql::DistinctValues(table, column);
    values.removeAll(QString());
    return values;
}

QStringList PartnerNames(const QString& type)
{
    QSqlQuery q = sql::exec(sql::PartnerNamesStatement(), {{QStringLiteral("t"), type}});
    QStringList out;
    while (q.next())
        out << FieldText(q.value(0));
    return out;
}

QString NewestBill(const QString& table, const QString& key)
{
    return FieldText(sql::scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)));
}

void ListNames(QComboBox* box, std::function<QStringList()> names, std::function<QString()> stamp)
{
    // An empty std::function would throw when called, so a box without a source is left alone.
    if (!box || !names)
        return;
    // A box listed again replaces its earlier source.
    for (QObject* child : box->children()) {
        if (auto* old = dynamic_cast<Refill*>(child)) {
            box->removeEventFilter(old);
            delete old;
        }
    }
    (new Refill(box, std::move(names), std::move(stamp)))->fill();
}

void SetNames(QComboBox* box, const QStringList& names)
{
    if (!box)
        return;
    QStringList now;
    now.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        now << box->itemText(i);
    if (now == names)
        return;
    // clear() drops the text and the cursor position, so both are kept here first.
    const QString text = box->currentText();
    const int cursor = box->lineEdit() ? box->lineEdit()->cursorPosition() : 0;
    const bool blocked = box->blockSignals(true);
    box->clear();
    box->addItems(names);
    if (box->isEditable()) {
        // addItems on an emptied box selects its first item; -1 undoes that before the typed text
        // goes back.
        box->setCurrentIndex(-1);
        box->setEditText(text);
        box->lineEdit()->setCursorPosition(cursor);
    } else {
        // A chosen name that is no longer in the list gives -1, which leaves nothing selected.
        box->setCurrentIndex(box->findText(text));
    }
    // Restores the earlier state, so signals a caller had already blocked stay blocked.
    box->blockSignals(blocked);
}

} // namespace namebox
