/*
 * Turns a sample text into a width by measuring it in the box's own font and letting the box's own
 * style add the frame. WidthForText and the combo overload of FitToText work outwards, from the
 * text to the box; TextRoomOf works inwards, from the box's present rectangle to the room left.
 * Both directions count the same inner margin and cursor pixel, so they must change together.
 */
#include "BoxWidth.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace {

// QLineEdit keeps this much room on each side of its text, and one pixel for
// the cursor.
constexpr int kInnerMargin = 2;
constexpr int kCursor = 1;

int textWidth(const QWidget* w, const QString& sample)
{
    // A sample 60 pixels wide gives 60 + 2 * 2 + 1 = 65.
    return QFontMetrics(w->font()).horizontalAdvance(sample) + 2 * kInnerMargin + kCursor;
}

} // namespace

int WidthForText(const QLineEdit* box, const QString& sample)
{
    const QMargins tm = box->textMargins();
    const QSize inner(textWidth(box, sample) + tm.left() + tm.right(), QFontMetrics(box->font()).height());
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = QRect(QPoint(0, 0), inner);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    opt.features = QStyleOptionFrame::None;
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, inner, box).width();
}

void FitToText(QLineEdit* box, const QString& sample)
{
    // The larger width wins: after a call that needed 80, one that needs 60 leaves 80.
    box->setMinimumWidth(std::max(box->minimumWidth(), WidthForText(box, sample)));
}

void FitToText(QComboBox* box, const QString& sample)
{
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    const QSize inner(textWidth(box, sample), QFontMetrics(box->font()).height());
    const int w = box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, inner, box).width();
    box->setMinimumWidth(std::max(box->minimumWidth(), w));
}

int TextRoomOf(const QLineEdit* box)
{
    // QLineEdit draws its text inside the style's content rectangle, less its
    // text margins and its own inner margin on both sides.
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.features = QStyleOptionFrame::None;
    const QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    const QMargins tm = box->textMargins();
    // Not clamped: a contents rectangle 4 wide without text margins gives 4 - 4 - 1 = -1.
    return r.width() - tm.left() - tm.right() - 2 * kInnerMargin - kCursor;
}
