/*
 * Fills in customer data when the user leaves the name or code box of a bill header. An event
 * filter on the two boxes turns focus loss and double-clicks into handler calls; the exit handlers
 * obtain a CustomerFill, and apply() writes it into the header by column and then emits filled.
 * The callbacks let the owner replace or extend single steps.
 */
#include "CustomerFillIn.h"

#include "BillHeader.h"
#include "HandlerGuard.h"
#include "uniCustomerSelect.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace bills {

CustomerFillIn::CustomerFillIn(BillHeader* header, const QString& billTable, QObject* parent)
    : QObject(parent), m_header(header), m_table(billTable)
{
    // Either is null when the header has no such combo box; the code below tests for that.
    m_name = header->combo(QStringLiteral("edcs"));
    m_code = header->combo(QStringLiteral("edcsbianma"));
    for (QComboBox* c : {m_name, m_code}) {
        if (!c)
            continue;
        c->installEventFilter(this);
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
    // Default picker, modal over the header's window; an owner can assign another.
    pickCustomer = [header](const QString& search) {
        TfrmCustomerSelect picker(header->window());
        picker.l_SearchContent = search;
        picker.exec();
        return picker.l_SelectName;
    };
}

bool CustomerFillIn::eventFilter(QObject* watched, QEvent* e)
{
    // The combo box itself sees its focus leave (its line edit is handed the
    // event directly); the double-click lands on the line edit.
    // Its own list opening, or another window coming to the front, is not
    // leaving the box.
    const auto leaving = [e] {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        return r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason;
    };
    // The type is tested first because leaving() casts the event to QFocusEvent.
    if (e->type() == QEvent::FocusOut && leaving()) {
        if (m_name && watched == m_name)
            RunHandler(m_header, [this] { edcsExit(); });
        else if (m_code && watched == m_code)
            RunHandler(m_header, [this] { edcsbianmaExit(); });
    } else if (e->type() == QEvent::MouseButtonDblClick && m_name
               && (watched == m_name || watched == m_name->lineEdit())) {
        RunHandler(m_header, [this] { edcsDblClick(); });
        // Consumed, so the line edit does not also select a word.
        return true;
    }
    return QObject::eventFilter(watched, e);
}

void CustomerFillIn::apply(const CustomerFill& f)
{
    for (auto it = f.values.begin(); it != f.values.end(); ++it) {
        // Columns listed in onlyIntoEmpty keep what they hold; text of spaces only counts as
        // empty.
        if (onlyIntoEmpty.contains(it.key()) && !m_header->value(it.key()).trimmed().isEmpty())
            continue;
        m_header->setValue(it.key(), it.value());
    }
    if (QComboBox* a = m_header->combo(QStringLiteral("edaddress"))) {
        // Saved first, because clear() empties the box and addItems() then selects the first
        // address. It is put back when the fill brings no faddress.
        const QString text = a->currentText();
        a->clear();
        a->addItems(f.addresses);
        a->setEditText(f.has(QStringLiteral("faddress")) ? f.value(QStringLiteral("faddress")) : text);
    }
    emit filled();
}

void CustomerFillIn::edcsExit()
{
    // With no editing callback set, the box counts as being in edit mode.
    if (!m_name || (editing && !editing()))
        return;
    const QString name = m_name->currentText().trimmed();
    if (name.isEmpty())
        return;
    // Runs before the fill, with the trimmed name.
    if (nameLeft)
        nameLeft(name);
    apply(fillFromName ? fillFromName(name) : FillFromName(name, options(), m_table));
}

void CustomerFillIn::edcsbianmaExit()
{
    if (!m_code || (editing && !editing()))
        return;
    const QString code = m_code->currentText().trimmed();
    if (code.isEmpty())
        return;
    apply(FillFromCode(code, options(), m_table));
}

void CustomerFillIn::edcsDblClick()
{
    if (!m_name || (editing && !editing()) || !pickCustomer)
        return;
    const QString chosen = pickCustomer(m_name->currentText().trimmed());
    // Only the name is set here; the other columns follow through edcsExit() when the box loses
    // focus. An empty choice keeps the old name.
    if (!chosen.isEmpty())
        m_header->setValue(QStringLiteral("fcs"), chosen);
}

} // namespace bills
