#pragma once
// The one check of a product's figures (prices, weight, stock limits,
// pieces) that the product editor and the workbook imports share: a figure
// is stored as typed only when it is a number, not below zero where it may
// not be, and at most 12 digits before the point (the columns' room, and
// far past any real price).

#include <QString>

namespace products {

enum class FigureFault { None, NotNumber, Negative, TooLarge };

// Why `text` would not be stored as a product's figure; `mayBeNegative` for
// the stock limits (-1: no limit) and the piece count. An empty text is the
// caller's to judge (a number: not one).
FigureFault CheckFigure(const QString& text, bool mayBeNegative);

// The fault in words, as a message names it after the box or column:
// "不是数字", "不能是负数", "数字太大（整数部分超过12位）"; "" for None.
QString FigureFaultText(FigureFault fault);

} // namespace products
