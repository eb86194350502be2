/*
 * Builds the header of a bill as blocks of label and control pairs, one control per header field,
 * and moves text in and out of them. The constructor makes the widgets and fills the lookup
 * tables; the typed getters, value() and setValue() then find a control through control().
 * applyCaptions() and setEditable() walk the same field list later, so they rely on the kind's
 * fields staying as they were at construction.
 */
#include "BillHeader.h"

#include "HeaderCaptions.h"
#include "Sql.h"
#include "Lookups.h"
#include "reportengine/ReportFonts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace bills {

namespace {

// Each pair takes two grid columns, so a full row is eight columns wide.
constexpr int kPairsPerRow = 4;
constexpr int kRowHeight = 22;

QWidget* makeControl(const HeaderField& f, QWidget* parent)
{
    switch (f.kind) {
    case HeaderControl::Combo: {
        auto* c = new QComboBox(parent);
        c->setEditable(true);
        // Without this, pressing Enter would add the typed text to the drop-down list.
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    }
    case HeaderControl::List:
        return new QComboBox(parent);
    case HeaderControl::Date: {
        auto* d = new QDateEdit(parent);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    }
    case HeaderControl::FixedEdit: {
        auto* e = new QLineEdit(parent);
        e->setReadOnly(true);
        return e;
    }
    case HeaderControl::DisabledEdit: {
        auto* e = new QLineEdit(parent);
        // Read-only alone still lets the text be selected and copied; a FixedEdit stops there,
        // while a DisabledEdit is also greyed and takes no focus.
        e->setReadOnly(true);
        e->setEnabled(false);
        return e;
    }
    case HeaderControl::Edit:
        break;
    }
    return new QLineEdit(parent);
}

} // namespace

BillHeader::BillHeader(const BillKind& kind, QWidget* parent) : QWidget(parent), m_kind(&kind)
{
    setObjectName(QStringLiteral("ptitle"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 0, 4, 0);
    outer->setSpacing(0);
    // Field blocks count from 1, hence the "block - 1" indexes below. Starting at 1 gives a kind
    // without fields one empty block.
    int blocks = 1;
    for (const HeaderField& f : kind.header)
        blocks = qMax(blocks, f.block);
    // Labelled pairs placed so far in each block; a field put beside another one does not count.
    QList<int> filled(blocks, 0);
    for (int b = 0; b < blocks; ++b) {
        auto* w = new QWidget(this);
        w->setObjectName(QStringLiteral("block%1").arg(b + 1));
        auto* g = new QGridLayout(w);
        g->setContentsMargins(0, 2, 0, 1);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);
        outer->addWidget(w);
        m_blocks << w;
        m_layouts << g;
    }
    // Takes up spare height so that the blocks stay together at the top.
    outer->addStretch();
    QWidget* previous = nullptr;
    for (const HeaderField& f : kind.header) {
        QWidget* block = m_blocks[f.block - 1];
        QGridLayout* g = m_layouts[f.block - 1];
        QWidget* c = makeControl(f, block);
        c->setObjectName(f.control);
        // Four rows of 22 pixels fill the 100 pixels of the first block.
        c->setFixedHeight(kRowHeight);
        // One control is stored under two lower-cased keys, its control name and its column, so
        // callers can use either in any case.
        m_controls.insert(f.control.toLower(), c);
        m_controls.insert(f.column.toLower(), c);
        if (f.captionId == 0 && previous && !kind.captionLayout.isEmpty()) {
            // Where the labels come from a caption layout, a field without
            // one sits beside the one before it (the customer's code beside
            // the customer); kinds without such a layout label every field.
            c->setToolTip(f.caption);
            // The cell is read before removeWidget(), which drops the item and its position. The
            // pair widget then takes over that same cell, shared 3 to 1 in favour of the labelled
            // control.
            const int idx = g->indexOf(previous);
            int r = 0, col = 0, rs = 0, cs = 0;
            g->getItemPosition(idx, &r, &col, &rs, &cs);
            g->removeWidget(previous);
            auto* pair = new QWidget(block);
            auto* h = new QHBoxLayout(pair);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(2);
            previous->setParent(pair);
            h->addWidget(previous, 3);
            h->addWidget(c, 1);
            g->addWidget(pair, r, col);
        } else {
            // The sixth pair of a block has n = 5: row 1, label in column 2, control in column 3.
            const int n = filled[f.block - 1]++;
            auto* l = new QLabel(f.caption, block);
            l->setObjectName(QStringLiteral("L%1").arg(f.captionId));
            // Captions are shown literally, even when they contain something that looks like
            // markup.
            l->setTextFormat(Qt::PlainText);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Keyed by the control name as written, not lower-cased as in m_controls, so label()
            // needs the exact case.
            m_labels.insert(f.control, l);
            g->addWidget(l, n / kPairsPerRow, (n % kPairsPerRow) * 2);
            g->addWidget(c, n / kPairsPerRow, (n % kPairsPerRow) * 2 + 1);
            previous = c;
        }
        // textEdited and activated come from user input, not from setText() or setEditText(), so
        // filling a line edit or combo box through setValue() does not emit edited.
        if (auto* e = qobject_cast<QLineEdit*>(c))
            connect(e, &QLineEdit::textEdited, this, &BillHeader::edited);
        else if (auto* cb = qobject_cast<QComboBox*>(c)) {
            if (cb->isEditable())
                connect(cb->lineEdit(), &QLineEdit::textEdited, this, &BillHeader::edited);
            connect(cb, &QComboBox::activated, this, &BillHeader::edited);
        } else if (auto* d = qobject_cast<QDateEdit*>(c))
            connect(d, &QDateEdit::userDateChanged, this, &BillHeader::edited);
    }
    // Only the control columns 1, 3, 5 and 7 stretch; the label columns keep the width of their
    // text.
    for (QGridLayout* g : m_layouts)
        for (int i = 0; i < kPairsPerRow; ++i)
            g->setColumnStretch(i * 2 + 1, 1);
}

QWidget* BillHeader::control(const QString& name) const
{
    // An unknown name gives null. The typed getters below also give null when the control is of
    // another type, so callers have to test the result.
    return m_controls.value(name.toLower());
}
QLineEdit* BillHeader::edit(const QString& name) const
{
    return qobject_cast<QLineEdit*>(control(name));
}
QComboBox* BillHeader::combo(const QString& name) const
{
    return qobject_cast<QComboBox*>(control(name));
}
QDateEdit* BillHeader::date(const QString& name) const
{
    return qobject_cast<QDateEdit*>(control(name));
}

// An unknown column reads as an empty string, the same as an empty box.
QString BillHeader::value(const QString& column) const
{
    QWidget* c = control(column);
    if (auto* e = qobject_cast<QLineEdit*>(c))
        return e->text();
    if (auto* cb = qobject_cast<QComboBox*>(c))
        return cb->currentText();
    if (auto* d = qobject_cast<QDateEdit*>(c))
        return d->date().toString(QStringLiteral("yyyy-MM-dd"));
    return QString();
}

void BillHeader::setValue(const QString& column, const QString& text)
{
    QWidget* c = control(column);
    if (auto* e = qobject_cast<QLineEdit*>(c)) {
        e->setText(text);
    } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
        // A fixed list can only show its own entries: findText() returns -1 for other text, which
        // leaves nothing selected.
        if (cb->isEditable())
            cb->setEditText(text);
        else
            cb->setCurrentIndex(cb->findText(text));
    } else if (auto* d = qobject_cast<QDateEdit*>(c)) {
        // Only the date part is parsed, so "2024-03-05 10:20:00" sets 2024-03-05. Empty or
        // unreadable text leaves the date already shown.
        const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            d->setDate(day);
    }
}

void BillHeader::applyCaptions()
{
    if (m_kind->captionLayout.isEmpty())
        return;
    // Caption styles name a label by its id, while m_labels is keyed by control, so this maps one
    // to the other. Styles whose id has no label are skipped.
    QHash<int, QLabel*> byId;
    for (const HeaderField& f : m_kind->header) {
        if (QLabel* l = m_labels.value(f.control))
            byId.insert(f.captionId, l);
    }
    for (const CaptionStyle& s : CaptionStyles(m_kind->captionLayout)) {
        QLabel* l = byId.value(s.colId);
        if (!l)
            continue;
        l->setText(s.caption);
        QFont font(report::installedFamily(s.fontName));
        font.setPointSize(s.size);
        font.setBold(s.bold);
        font.setItalic(s.italic);
        font.setUnderline(s.underline);
        l->setFont(font);
        // palette() is changed as a copy, so the colour shows only after setPalette().
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgb(s.rgb));
        l->setPalette(p);
    }
}

void BillHeader::setEditable(bool on)
{
    for (const HeaderField& f : m_kind->header) {
        QWidget* c = control(f.control);
        switch (f.kind) {
        case HeaderControl::Combo:
        case HeaderControl::List:
        case HeaderControl::Date:
            c->setEnabled(on);
            break;
        case HeaderControl::Edit:
            // An Edit stays enabled in view mode, so its text can still be selected and copied.
            // The cast relies on makeControl() building a QLineEdit for this kind.
            static_cast<QLineEdit*>(c)->setReadOnly(!on);
            break;
        // These keep the state makeControl() gave them in both modes.
        case HeaderControl::FixedEdit:
        case HeaderControl::DisabledEdit:
            break;
        }
    }
}

} // namespace bills
