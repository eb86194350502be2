#include "NumberPattern.h"

#include "NumberText.h"

namespace report {

// The report engine formats through the program's one formatter, so a
// printed total reads as the same total on the screen.
QString formatNumber(double value, const QString& pattern)
{
    return numbertext::Format(value, pattern);
}

bool parseNumber(const QString& text, double* value)
{
    bool ok = false;
    const double v = numbertext::Parse(text, &ok);
    if (ok && value)
        *value = v;
    return ok;
}

} // namespace report
