/*
 * Decides what a text becomes in a box of limited width. Fit measures first and returns a text
 * that fits unchanged; only then does the kind of text matter, with IsFigure choosing between
 * marks and an ellipsis.
 */
#include "FittedText.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace fittedtext {

bool IsFigure(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Amounts and quantities: "-194,077.000", "￥1,234.50", "12.5%", "(12.00)".
    static const QRegularExpression number(QStringLiteral("^[-+(]?[￥¥$]?[-+]?(\\d[\\d,]*)?(\\.\\d+)?[%)]?$"));
    // Days and times: "2024-06-01", "2024/6/1", "2024-06-01 08:30:00", "08:30".
    static const QRegularExpression day(QStringLiteral(
        "^\\d{2,4}[-/.]\\d{1,2}([-/.]\\d{1,2})?([ T]\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$|^\\d{1,2}:\\d{2}(:\\d{2})?$"));
    // Bill numbers: "SS0001234", "XS-2024-0001", "0000006".
    static const QRegularExpression bill(QStringLiteral("^[A-Za-z]{0,6}[-_]?\\d{3,}([-_/]\\d+)*$"));
    // Each part of the number pattern is optional, so a lone "-" or "%" would match it without
    // this check for a digit.
    if (std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        return false;
    return number.match(t).hasMatch() || day.match(t).hasMatch() || bill.match(t).hasMatch();
}

QString NoRoomMark()
{
    return QStringLiteral("###");
}

int TextWidth(const QString& text, const QFont& font)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

QString Fit(const QString& text, const QFont& font, int width, Qt::TextElideMode mode, bool whole)
{
    if (text.isEmpty() || TextWidth(text, font) <= width)
        return text;
    // With `whole` set the patterns are not consulted. A negative width is elided as 0.
    if (!whole && !IsFigure(text))
        return QFontMetrics(font).elidedText(text, mode, std::max(0, width));
    QString mark = NoRoomMark();
    // Ends at the empty mark, so a zero or negative width stops the loop too.
    while (!mark.isEmpty() && TextWidth(mark, font) > width)
        mark.chop(1);
    return mark;
}

} // namespace fittedtext
