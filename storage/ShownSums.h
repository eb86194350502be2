#pragma once
// Sums of shown figures worked out by the database. Every figure is rounded as
// its cell shows it (half away from zero on its 15-digit form, ShownFigure)
// and the rounded figures are added as whole units of the last shown
// decimal, so the server's sum is exactly what the program adds up from the
// same rows, in any order.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct sqlite3;

namespace sql {

// The most decimals a shown sum takes (the patterns show at most 4).
constexpr int kShownSumMaxDecimals = 8;

// The aggregate giving the sum of `expression`'s figures shown with
// `decimals` decimals (0 .. kShownSumMaxDecimals), as a whole number of
// 10^-decimals units; NULL when no figure is there (a sum of 0). The
// expression is a number: on PostgreSQL anything else fails the statement,
// on SQLite a text or a figure of 10^14 units and more does.
QString ShownUnitsSum(const QString& expression, int decimals);
// One figure of it, in whole units (NULL for NULL): what a row's cell shows.
QString ShownUnits(const QString& expression, int decimals);
// The same over the lines where `condition` holds, tested once a line: the
// figure's expression stands several times in the sum, so a condition put
// inside it would be worked out at each.
QString ShownUnitsSumWhere(const QString& condition, const QString& expression, int decimals);

// Gives a SQLite connection merlo_shown_units(figure, decimals), which
// ShownUnitsSum sums there: the figure rounded by ShownFigure itself, in
// whole units. Every connection the program opens gets it (setUpSession).
void AddShownUnitsFunction(sqlite3* db);

// SQLite's aggregate giving a footer's sums in one step per line:
// merlo_footer_sums(kinds, value, ...), kinds one letter per value (a digit:
// a figure shown with that many decimals, summed as ShownUnitsSum sums it;
// 'h': the lines where a plain figure holds something other than 0; 't':
// the lines where a value is a text). FooterSums reads its blob back: per
// value the lines counted (for a figure, those that hold one) and a
// figure's sum in whole units. A text or a figure too large among the
// figures fails the statement. A last kind 'k' makes the last value a
// bill's key: each bill's figures are then also summed apart (BillSums),
// none where a key is no whole number.
inline constexpr char kFooterSumsFunction[] = "merlo_footer_sums";
struct FooterSum {
    qint64 lines;
    qint64 units;
};
// Each bill's sums of the figures (the digit kinds, in order): the units of
// bill b's figure f at units[at[key] + f].
struct BillSums {
    int figures = 0;
    std::vector<qint64> keys;
    std::vector<qint64> units;
};
// The blob read back: per value its pair, and the bills' sums where the
// function summed them apart.
struct FooterBlob {
    std::vector<FooterSum> sums;
    std::optional<BillSums> bills;
};
FooterBlob FooterSums(const QByteArray& blob, const QByteArray& kinds);

// SQLite's aggregate counting each bill's lines in one row (grouping them,
// SQLite would sort every line), so the lines need not be read for their
// keys: merlo_bill_lines(key) gives a blob that BillLineCounts reads back, the
// bills in the order first met; NULL over no line and where a key is no
// whole number. Every SQLite connection the program opens gets it, and
// merlo_footer_sums with it.
inline constexpr char kBillLinesFunction[] = "merlo_bill_lines";
struct BillLineCount {
    qint64 key;
    qint64 lines;
};
std::vector<BillLineCount> BillLineCounts(const QByteArray& blob);
void AddBillLinesFunction(sqlite3* db);

// SQLite's aggregate splitting rows into equal shares by rowid, for readers
// working at once (ReadSharesAtOnce): merlo_row_splits(rowid, shares) gives
// the shares - 1 rowids each share after the first starts at, as a blob
// that RowSplits reads back; NULL over fewer rows than shares. Registered
// with merlo_bill_lines.
inline constexpr char kRowSplitsFunction[] = "merlo_row_splits";
std::vector<qint64> RowSplits(const QByteArray& blob);

} // namespace sql
