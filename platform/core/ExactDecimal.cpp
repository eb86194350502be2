#include "ExactDecimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace numbertext {

namespace {

using Wide = __int128;

// 10^0 .. 10^38 as wide whole numbers, looked up rather than multiplied
// out: a sum of a year's lines aligns a figure at every step.
constexpr int kMostPower = 38;
constexpr std::array<Wide, kMostPower + 1> kPowers = [] {
    std::array<Wide, kMostPower + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMostPower; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

Wide power(int n)
{
    return kPowers[n];
}

constexpr double kDoublePowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The most a coefficient holds: a sum of two stays within the wide range.
constexpr int kLimitDigits = 37;
constexpr Wide kLimit = kPowers[kLimitDigits];

Wide magnitude(Wide v)
{
    return v < 0 ? -v : v;
}

// v / 10^n rounded half away from zero.
Wide dropDigits(Wide v, int n)
{
    if (n <= 0)
        return v;
    if (n > kMostPower)
        return 0;
    const Wide p = power(n);
    const Wide q = v / p;
    const Wide r = magnitude(v % p);
    if (r * 2 >= p)
        return v < 0 ? q - 1 : q + 1;
    return q;
}

// The coefficient brought within the limit by dropping its last digits.
void fit(Wide* coefficient, int* exponent)
{
    int dropped = 0;
    while (magnitude(*coefficient) >= kLimit) {
        *coefficient = dropDigits(*coefficient, 1);
        ++dropped;
    }
    *exponent += dropped;
}

QString wholeText(Wide v)
{
    if (v == 0)
        return QStringLiteral("0");
    const bool negative = v < 0;
    Wide m = magnitude(v);
    QString digits;
    while (m > 0) {
        digits.prepend(QLatin1Char(char('0' + int(m % 10))));
        m /= 10;
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace

ExactDecimal ExactDecimal::FromWhole(qint64 whole)
{
    ExactDecimal d;
    d.m_coefficient = whole;
    return d;
}

ExactDecimal ExactDecimal::FromFigure(double value)
{
    ExactDecimal d;
    if (!std::isfinite(value) || value == 0)
        return d;
    // The usual figure has a few decimals: a whole number of units of its
    // last decimal that turns back into the same double is its 15-digit form
    // (every decimal of at most 15 digits survives the round trip).
    for (int k = 0; k <= 9; ++k) {
        const double scaled = value * kDoublePowers[k];
        if (!(std::fabs(scaled) < 1e15))
            break;
        const double units = std::nearbyint(scaled);
        if (units / kDoublePowers[k] == value) {
            d.m_coefficient = Wide(qint64(units));
            d.m_exponent = -k;
            return d;
        }
    }
    // Correctly rounded as printf's "%.14e" rounds, without its cost (a
    // quarter of a year's amounts, products of a quantity and a price, come
    // this way).
    char buffer[40];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    qint64 coefficient = 0;
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int fraction = -1; // digits after the point, -1 before it
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            fraction = 0;
            continue;
        }
        coefficient = coefficient * 10 + (*p - '0');
        if (fraction >= 0)
            ++fraction;
    }
    int exponent = 0;
    if (p < end) {
        const char* digits = p + 1;
        if (digits < end && *digits == '+')
            ++digits;
        std::from_chars(digits, end, exponent);
    }
    exponent -= fraction < 0 ? 0 : fraction;
    // Without its trailing zeros the figure shares its units with the
    // figures of few decimals it is added to.
    while (coefficient % 10 == 0) {
        coefficient /= 10;
        ++exponent;
    }
    d.m_coefficient = negative ? -coefficient : coefficient;
    d.m_exponent = exponent;
    return d;
}

bool ExactDecimal::FromText(const char* text, int length, ExactDecimal* out)
{
    const char* p = text;
    const char* const end = text + length;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    Wide coefficient = 0;
    int digits = 0;   // significant digits taken
    int decimals = 0; // digits after the point
    bool point = false;
    bool any = false;
    for (; p < end; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (*p < '0' || *p > '9')
            return false;
        any = true;
        if (coefficient != 0 || *p != '0')
            ++digits;
        if (digits > kLimitDigits)
            return false;
        coefficient = coefficient * 10 + (*p - '0');
        if (point)
            ++decimals;
    }
    if (!any)
        return false;
    ExactDecimal d;
    d.m_coefficient = negative ? -coefficient : coefficient;
    d.m_exponent = -decimals;
    *out = d;
    return true;
}

ExactDecimal& ExactDecimal::operator+=(const ExactDecimal& other)
{
    if (other.m_coefficient == 0)
        return *this;
    if (m_coefficient == 0) {
        *this = other;
        return *this;
    }
    Wide a = m_coefficient;
    Wide b = other.m_coefficient;
    int exponent = std::min(m_exponent, other.m_exponent);
    // The coarser figure is written in the finer one's units, unless that
    // leaves the range: then the finer one's last digits go.
    const auto align = [&](Wide* coarse, int coarseExponent, Wide* fine) {
        int shift = coarseExponent - exponent;
        // As many places at once as keep it below the limit.
        int places = std::min(shift, kLimitDigits);
        while (places > 0 && magnitude(*coarse) >= kPowers[kLimitDigits - places])
            --places;
        *coarse *= kPowers[places];
        shift -= places;
        if (shift > 0) {
            *fine = dropDigits(*fine, shift);
            exponent += shift;
        }
    };
    if (m_exponent > exponent)
        align(&a, m_exponent, &b);
    else if (other.m_exponent > exponent)
        align(&b, other.m_exponent, &a);
    m_coefficient = a + b;
    m_exponent = exponent;
    fit(&m_coefficient, &m_exponent);
    return *this;
}

ExactDecimal ExactDecimal::operator+(const ExactDecimal& other) const
{
    ExactDecimal d = *this;
    d += other;
    return d;
}

ExactDecimal ExactDecimal::operator-(const ExactDecimal& other) const
{
    ExactDecimal negated = other;
    negated.m_coefficient = -negated.m_coefficient;
    return *this + negated;
}

ExactDecimal ExactDecimal::operator*(const ExactDecimal& other) const
{
    ExactDecimal d;
    if (m_coefficient == 0 || other.m_coefficient == 0)
        return d;
    Wide a = m_coefficient;
    Wide b = other.m_coefficient;
    int exponent = m_exponent + other.m_exponent;
    // Figures of 15 digits multiply exactly; longer ones (sums) lose their
    // last digits first so the product stays in range.
    const Wide half = power(18);
    while (magnitude(a) >= half) {
        a = dropDigits(a, 1);
        ++exponent;
    }
    while (magnitude(b) >= half) {
        b = dropDigits(b, 1);
        ++exponent;
    }
    d.m_coefficient = a * b;
    d.m_exponent = exponent;
    fit(&d.m_coefficient, &d.m_exponent);
    return d;
}

ExactDecimal ExactDecimal::operator/(const ExactDecimal& divisor) const
{
    ExactDecimal d;
    if (m_coefficient == 0 || divisor.m_coefficient == 0)
        return d;
    // Long division one digit at a time: the remainder stays below the
    // divisor, so ten times it stays within the wide range.
    const Wide n = magnitude(m_coefficient);
    const Wide q = magnitude(divisor.m_coefficient);
    Wide whole = n / q;
    Wide rest = n % q;
    int exponent = m_exponent - divisor.m_exponent;
    const Wide digits30 = power(29);
    while (rest != 0 && whole < digits30) {
        rest *= 10;
        whole = whole * 10 + rest / q;
        rest %= q;
        --exponent;
    }
    if (rest != 0 && rest >= q - rest)
        ++whole;
    const bool negative = (m_coefficient < 0) != (divisor.m_coefficient < 0);
    d.m_coefficient = negative ? -whole : whole;
    d.m_exponent = exponent;
    fit(&d.m_coefficient, &d.m_exponent);
    return d;
}

bool ExactDecimal::operator==(const ExactDecimal& other) const
{
    return (*this - other).m_coefficient == 0;
}

double ExactDecimal::toDouble() const
{
    if (m_coefficient == 0)
        return 0;
    // Both parts exact doubles: one correctly rounded division or product.
    if (magnitude(m_coefficient) < (Wide(1) << 53) && m_exponent >= -22 && m_exponent <= 22) {
        const double c = double(qint64(m_coefficient));
        return m_exponent < 0 ? c / kDoublePowers[-m_exponent] : c * kDoublePowers[m_exponent];
    }
    const QByteArray t = (wholeText(m_coefficient) + QStringLiteral("e%1").arg(m_exponent)).toLatin1();
    return std::strtod(t.constData(), nullptr);
}

QString ExactDecimal::text() const
{
    if (m_coefficient == 0)
        return QStringLiteral("0");
    QString digits = wholeText(magnitude(m_coefficient));
    if (m_exponent >= 0) {
        digits += QString(m_exponent, QLatin1Char('0'));
    } else {
        const int decimals = -m_exponent;
        if (digits.size() <= decimals)
            digits.prepend(QString(decimals - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    return m_coefficient < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace numbertext
