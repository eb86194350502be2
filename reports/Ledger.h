#pragma once
// A ledger as a table: the opening row (the balance brought forward), rows
// of two kinds — "1" raises the balance by its out-amount, "2" lowers it by
// its in-amount — a running balance in the order the rows stand, and the
// footer with the sums of both amount columns and the final balance. The
// receivable statements of customers, contracts and suppliers and the
// account ledgers are all this one shape.

#include "ReportRunner.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

namespace report {

struct LedgerLayout {
    QStringList fields;                                // every field of the table, in order
    QString typeField = QStringLiteral("TYPE");        // "1" or "2"; the opening row is "1"
    QString captionField = QStringLiteral("FDate");    // the opening caption stands here
    QString outField = QStringLiteral("fout");         // raises the balance; the opening amount too
    QString inField = QStringLiteral("fin");           // lowers the balance
    QString balanceField = QStringLiteral("fbalance"); // the running balance
    QString footerCaptionField = QStringLiteral("FDate");
    QString footerCaption = QStringLiteral("合计");
    // The footer's label across the day and number columns, centred.
    QList<FooterSpan> footerSpans = {{QStringLiteral("FDate"), QStringLiteral("fbillno")}};
    QColor openingColour = QColor(153, 249, 170);
    QColor lowerColour = QColor(216, 216, 216); // rows that lower; invalid: the grid's own
    // The kinds that raise and those that lower the balance (an account
    // ledger has two of each: vouchers and receipts, vouchers and payments).
    QStringList raiseTypes = {QStringLiteral("1")};
    QStringList lowerTypes = {QStringLiteral("2")};
};

class LedgerBuilder {
public:
    LedgerBuilder(LedgerLayout layout, Patterns patterns);

    // The opening row: " 期初(截至<day>)" and the amount brought forward
    // (known false leaves the amount cell empty: a figure that did not read).
    void opening(const QDate& day, double amount, bool known = true);
    // A row of a raising kind (amount into the out column) or a lowering
    // one (into the in column); the other cells by field name, the amount written with the
    // amount pattern.
    void add(const QString& type, const QMap<QString, QString>& cells, double amount);
    // The running balance and the footer; the builder is spent after it.
    Table finish();

private:
    Row blank(Row::Kind kind) const;

    LedgerLayout m_layout;
    Patterns m_patterns;
    Table m_table;
};

// The balance of a ledger's rows as they stand: raising rows add the out
// cell, lowering rows take the in cell away, separators ignored, empty cells 0; rows
// of any other kind are passed over. Written into the balance cells; the
// final balance is returned.
double RunningBalance(Table& table, const LedgerLayout& layout, const Patterns& patterns);

} // namespace report
