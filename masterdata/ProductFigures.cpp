/*
 * Checks a typed figure, returning the first fault that applies, and puts that fault into words.
 */
#include "ProductFigures.h"

#include "Lookups.h"
#include "NumberText.h"

#include <cmath>

namespace products {

FigureFault CheckFigure(const QString& text, bool mayBeNegative)
{
    if (!IsNumeric(text))
        return FigureFault::NotNumber;
    const double v = numbertext::Parse(text);
    if (!mayBeNegative && v < 0)
        return FigureFault::Negative;
    // The absolute value bounds negative figures too: 999999999999.5 passes, while 1000000000000
    // and -1000000000000 are both too large.
    if (std::fabs(v) >= 1e12)
        return FigureFault::TooLarge;
    return FigureFault::None;
}

QString FigureFaultText(FigureFault fault)
{
    switch (fault) {
    case FigureFault::NotNumber:
        return QStringLiteral("不是数字");
    case FigureFault::Negative:
        return QStringLiteral("不能是负数");
    case FigureFault::TooLarge:
        return QStringLiteral("数字太大（整数部分超过12位）");
    case FigureFault::None:
        break;
    }
    return {};
}

} // namespace products
