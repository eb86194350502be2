#include "GridDelegate.h"

#include "Contrast.h"
#include "FittedText.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCompleter>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace {

const char* kKind = "merloEditorKind";
// Set once the user changes the editor's text; the text the cell gave it
// clears it (setEditorData).
const char* kTyped = "merloEditorTyped";

// The line edit of an "edEditBtn" cell with its button at the right.
class ButtonEdit : public QWidget {
public:
    ButtonEdit(QWidget* parent, std::function<void()> onButton) : QWidget(parent)
    {
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        edit = new QLineEdit(this);
        edit->setFrame(false);
        button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        button->setObjectName(QStringLiteral("ellipsisButton"));
        lay->addWidget(edit, 1);
        lay->addWidget(button);
        setFocusProxy(edit);
        edit->installEventFilter(this);
        button->installEventFilter(this);
        // After the click has been delivered: what the button opens ends the
        // cell's edit, which deletes this widget and the button with it.
        QObject::connect(button, &QToolButton::clicked, this, [onButton] { onButton(); }, Qt::QueuedConnection);
    }
    QLineEdit* edit;
    QToolButton* button;

protected:
    // The delegate watches this widget, not the box inside it: the box's
    // focus leaving is passed on, so the typed text is kept and the cell
    // closes as every other cell does. So is the button's, which holds the
    // focus when a window brought back restores it there.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if ((watched == edit || watched == button) && e->type() == QEvent::FocusOut) {
            QFocusEvent out(QEvent::FocusOut, static_cast<QFocusEvent*>(e)->reason());
            QCoreApplication::sendEvent(this, &out);
        }
        return QWidget::eventFilter(watched, e);
    }
};

} // namespace

GridDelegate::GridDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int col = index.column();
    const int row = GridModel::toGridRow(index.row());
    const CellEditor kind = editorOf ? editorOf(col, row) : CellEditor::Default;
    QWidget* w = nullptr;
    switch (kind) {
    case CellEditor::Float: {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?[0-9,]*\\.?[0-9]*$")), e));
        w = e;
        break;
    }
    case CellEditor::PositiveInt: {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,9}$")), e));
        w = e;
        break;
    }
    case CellEditor::Date: {
        auto* e = new QDateEdit(parent);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        w = e;
        break;
    }
    case CellEditor::EditBtn: {
        auto cb = ellipsClicked;
        w = new ButtonEdit(parent, [cb, col, row] {
            if (cb)
                cb(col, row);
        });
        break;
    }
    case CellEditor::ComboEdit:
    case CellEditor::ComboList: {
        auto* e = new QComboBox(parent);
        e->setEditable(kind == CellEditor::ComboEdit);
        e->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        if (comboItemsOf)
            e->addItems(comboItemsOf(col, row));
        if (e->isEditable()) {
            e->setInsertPolicy(QComboBox::NoInsert);
            e->completer()->setCompletionMode(QCompleter::InlineCompletion);
        }
        w = e;
        break;
    }
    case CellEditor::Default:
        w = QStyledItemDelegate::createEditor(parent, option, index);
        break;
    }
    if (w) {
        w->setProperty(kKind, int(kind));
        watchTyping(w, kind);
        if (editorMade)
            editorMade(w, col, row);
    }
    return w;
}

void GridDelegate::watchTyping(QWidget* editor, CellEditor kind)
{
    const auto typed = [editor] { editor->setProperty(kTyped, true); };
    switch (kind) {
    case CellEditor::Date:
        connect(static_cast<QDateEdit*>(editor), &QDateEdit::dateChanged, editor, typed);
        break;
    case CellEditor::EditBtn:
        connect(static_cast<ButtonEdit*>(editor)->edit, &QLineEdit::textEdited, editor, typed);
        break;
    case CellEditor::ComboEdit:
    case CellEditor::ComboList: {
        auto* e = static_cast<QComboBox*>(editor);
        connect(e, &QComboBox::activated, editor, typed);
        if (e->lineEdit())
            connect(e->lineEdit(), &QLineEdit::textEdited, editor, typed);
        break;
    }
    default:
        if (auto* e = qobject_cast<QLineEdit*>(editor))
            connect(e, &QLineEdit::textEdited, editor, typed);
        break;
    }
}

bool GridDelegate::typedInto(const QWidget* editor)
{
    return editor->property(kTyped).toBool();
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    fillEditor(editor, index);
    editor->setProperty(kTyped, false);
}

void GridDelegate::fillEditor(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    const auto kind = CellEditor(editor->property(kKind).toInt());
    switch (kind) {
    case CellEditor::Date: {
        auto* e = static_cast<QDateEdit*>(editor);
        const QDate d = QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
        e->setDate(d.isValid() ? d : QDate::currentDate());
        return;
    }
    case CellEditor::EditBtn:
        static_cast<ButtonEdit*>(editor)->edit->setText(text);
        return;
    case CellEditor::ComboEdit:
    case CellEditor::ComboList: {
        auto* e = static_cast<QComboBox*>(editor);
        const int i = e->findText(text);
        if (e->isEditable()) {
            if (i >= 0)
                e->setCurrentIndex(i);
            e->setEditText(text);
        } else if (i >= 0) {
            e->setCurrentIndex(i);
        }
        return;
    }
    default:
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const auto kind = CellEditor(editor->property(kKind).toInt());
    switch (kind) {
    case CellEditor::Date:
        model->setData(index, static_cast<QDateEdit*>(editor)->date().toString(QStringLiteral("yyyy-MM-dd")));
        return;
    case CellEditor::EditBtn:
        model->setData(index, static_cast<ButtonEdit*>(editor)->edit->text());
        return;
    case CellEditor::ComboEdit:
    case CellEditor::ComboList:
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
        return;
    default:
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void GridDelegate::initTextOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_model->activeColor.isValid() && currentIndex && currentIndex() == index) {
        option->backgroundBrush = m_model->activeColor;
        option->state &= ~QStyle::State_Selected;
        if (m_model->activeBold)
            option->font.setBold(true);
    }
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    initTextOption(option, index);
    // The ground the cell is painted on (the selection, the cell's or row's
    // own colour, the skin's ground) and the text on it: a skin's light text
    // on a light totals row, or a dark one on a dark selection, would
    // vanish; such text is drawn black or white instead.
    const bool selected = option->state & QStyle::State_Selected;
    const bool alternate = option->features & QStyleOptionViewItem::Alternate;
    const bool own = option->backgroundBrush.style() != Qt::NoBrush;
    const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
    // A cell's own text colour (a mark) keeps its hue, shaded to read.
    const bool marked = !selected && index.data(Qt::ForegroundRole).isValid();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor ground = selected ? option->palette.color(group, QPalette::Highlight)
                              : own
                                  ? option->backgroundBrush.color()
                                  : option->palette.color(group, alternate ? QPalette::AlternateBase : QPalette::Base);
        const QColor text = option->palette.color(group, role);
        const QColor readable = marked ? contrast::ShadedToRead(ground, text) : contrast::ReadableOn(ground, text);
        if (readable != text)
            option->palette.setColor(group, role, readable);
    }
}

void GridDelegate::beginPass() const
{
    m_rooms.clear();
}

int GridDelegate::textRoom(const QStyleOptionViewItem& option, bool keep) const
{
    const QWidget* w = option.widget;
    const QStyle* style = w ? w->style() : QApplication::style();
    // The room the style's own text drawing leaves: the text rectangle less
    // its margin on either side.
    const auto room = [&] {
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &option, w);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        return r.width() - 2 * margin;
    };
    // A cell without a check box or a picture whose text may take the whole
    // cell (as a table draws it) gets the same rectangle for any text: the
    // style lays the text out only to size it, which costs more than the
    // rest of the fitting. Its state and place stay in the key, as a style
    // sheet may pad a selected or a first cell otherwise.
    if (!keep || !option.showDecorationSelected
        || (option.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)))
        return room();
    for (const Room& r : m_rooms) {
        if (r.style == style && r.widget == w && r.size == option.rect.size() && r.state == option.state
            && r.features == option.features && r.direction == option.direction
            && r.position == option.viewItemPosition)
            return r.room;
    }
    const int r = room();
    m_rooms.append(
        {style, w, option.rect.size(), option.state, option.features, option.direction, option.viewItemPosition, r});
    return r;
}

int GridDelegate::fitText(QStyleOptionViewItem& option, int col, bool keepRoom) const
{
    if (option.text.isEmpty() || !(option.features & QStyleOptionViewItem::HasDisplay))
        return 0;
    const int room = textRoom(option, keepRoom);
    // A text that fits shows whole (what fittedtext::Fit() finds first).
    const int width = textWidth(option.text, option.font);
    if (width <= room)
        return 0;
    const bool whole = col >= 0 && col < m_model->gridCols() && m_model->column(col).whole;
    const QString shown = fittedtext::Fit(option.text, option.font, room, option.textElideMode, whole);
    // How much room the figure lacked, so its column widens by exactly that
    // (measuring a few rows of the column again may miss this one).
    const int missing = shown != option.text && (whole || fittedtext::IsFigure(option.text)) ? std::max(1, width - room)
                                                                                             : 0;
    option.text = shown;
    return missing;
}

int GridDelegate::textWidth(const QString& text, const QFont& font) const
{
    // The grid measures the cells in sight as it fills them and again as it
    // paints them, and paints them again on every scroll: each text is
    // measured once per font (the plain and the bold one, mostly).
    constexpr qsizetype kMostFonts = 4;
    constexpr qsizetype kMostTexts = 8192;
    auto at = std::find_if(m_widths.begin(), m_widths.end(), [&font](const auto& f) { return f.first == font; });
    if (at == m_widths.end()) {
        if (m_widths.size() >= kMostFonts)
            m_widths.removeFirst();
        m_widths.append({font, {}});
        at = m_widths.end() - 1;
    }
    QHash<QString, int>& widths = at->second;
    if (const auto known = widths.constFind(text); known != widths.cend())
        return *known;
    if (widths.size() >= kMostTexts)
        widths.clear();
    const int width = fittedtext::TextWidth(text, font);
    widths.insert(text, width);
    return width;
}

QStyleOptionViewItem GridDelegate::fittedOption(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                int* missing, Use use) const
{
    QStyleOptionViewItem opt = option;
    if (use == Use::Measure)
        initTextOption(&opt, index);
    else
        initStyleOption(&opt, index);
    const int lacked = fitText(opt, index.column(), use != Use::Alone);
    if (missing)
        *missing = lacked;
    return opt;
}

QString GridDelegate::buttonCaption(const QModelIndex& index) const
{
    return buttonOf ? buttonOf(index.column(), GridModel::toGridRow(index.row())) : QString();
}

void GridDelegate::paintButton(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                               const QString& caption) const
{
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    QStyleOptionViewItem ground = option;
    initStyleOption(&ground, index);
    ground.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &ground, painter, w);
    QStyleOptionButton button;
    button.rect = option.rect;
    button.text = caption;
    button.direction = option.direction;
    button.palette = w ? w->palette() : QApplication::palette();
    const QFont font = w ? w->font() : QApplication::font();
    button.fontMetrics = QFontMetrics(font);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    // The current cell of a grid with the keyboard: Space or Return presses it.
    if (option.state & QStyle::State_HasFocus)
        button.state |= QStyle::State_HasFocus;
    painter->save();
    painter->setFont(font);
    style->drawControl(QStyle::CE_PushButton, &button, painter, w);
    painter->restore();
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (const QString caption = buttonCaption(index); !caption.isEmpty()) {
        paintButton(painter, option, index, caption);
        return;
    }
    int missing = 0;
    const QStyleOptionViewItem opt = fittedOption(option, index, &missing, Use::Paint);
    if (missing > 0 && figureCut)
        figureCut(index.column(), missing);
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
}

QString GridDelegate::shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return fittedOption(option, index, nullptr, Use::Alone).text;
}

int GridDelegate::missingRoom(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    int missing = 0;
    fittedOption(option, index, &missing, Use::Measure);
    return missing;
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    // A button cell is pressed by a left click released on it; the press
    // makes it current as any cell, a double click opens no editor.
    if (buttonOf && !buttonCaption(index).isEmpty()) {
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
            return false;
        if (buttonClicked)
            buttonClicked(index.column(), GridModel::toGridRow(index.row()));
        return true;
    }
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // A check-box cell toggles on a click anywhere in it, and on Space.
    const auto toggle = [&] {
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    };
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint()))
            return toggle();
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
               && event->type() == QEvent::MouseButtonDblClick;
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Space || ke->key() == Qt::Key_Select)
            return toggle();
        return false;
    }
    default:
        return false;
    }
}
