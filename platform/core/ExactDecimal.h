#pragma once
// Exact decimal arithmetic for the figures a clerk sees: a stored figure is
// taken as its 15-significant-digit form (the digits numbertext shows and
// PostgreSQL's cast of a double to numeric gives), and sums and products of
// such figures are exact, so the same lines give the same cents in any
// order and on either engine. A figure is a whole coefficient times a power
// of ten; the coefficient holds 37 digits, far beyond any sum of a
// business's lines (a sum that would need more is rounded half away from
// zero at its last places rather than wrapped).

#include <QString>

namespace numbertext {

class ExactDecimal {
public:
    ExactDecimal() = default;
    static ExactDecimal FromWhole(qint64 whole);
    // `value` as its 15-significant-digit form; 0 for a value that is not
    // finite.
    static ExactDecimal FromFigure(double value);
    // A figure written out in plain decimals as text() writes it ("-12.345",
    // an optional sign, digits, a point and digits), taken exactly; false
    // for any other text or one of more than 37 significant digits.
    static bool FromText(const char* text, int length, ExactDecimal* out);

    ExactDecimal& operator+=(const ExactDecimal& other);
    ExactDecimal operator+(const ExactDecimal& other) const;
    ExactDecimal operator-(const ExactDecimal& other) const;
    ExactDecimal operator*(const ExactDecimal& other) const;
    // The quotient, exact where it ends within 30 significant digits, else
    // rounded half away from zero at the 30th (far below any place a figure
    // is shown at, so the one rounding to the pattern decides); 0 for a
    // divisor of 0, which the caller rules out.
    ExactDecimal operator/(const ExactDecimal& divisor) const;
    bool operator==(const ExactDecimal& other) const;

    bool isZero() const { return m_coefficient == 0; }
    // The double nearest to the exact figure: its 15-digit form is the
    // figure itself wherever the figure has at most 15 significant digits.
    double toDouble() const;
    // The figure written out in plain decimals ("-12.345", "0").
    QString text() const;

private:
    __int128 m_coefficient = 0;
    int m_exponent = 0;
};

} // namespace numbertext
