/*
 * Works out balances of customers, suppliers, contracts and accounts from the bill, receipt and
 * payment tables, and returns them as formatted text. The functions that take a kind go through
 * byKind, which gets its SQL conditions from conditionOf, while the balances brought forward to a
 * day go through broughtForward. sumOf does the summing and leaves out void rows. Sums are added
 * and subtracted as exact decimals and rounded only at the end, in formatted.
 */
#include "Balances.h"

#include "ExactDecimal.h"
#include "ExactSums.h"
#include "FuncLibCommon.h"
#include "NumberFormat.h"
#include "Sql.h"
#include "SysParas.h"

namespace {

using numbertext::ExactDecimal;

enum class Side { Sale, Procure };

// One signed sum of famount over the non-void rows of a table, exact.
ExactDecimal sumOf(const QString& table, const QString& condition, const Binds& binds)
{
    // Table and condition become part of the statement text, so they have to be fixed SQL from
    // this code. Names, numbers and days go in through binds.
    return ExactDecimal::FromFigure(funclib::number(
        sql::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4")
                        .arg(sql::ExactSum(QStringLiteral("famount")), table, funclib::notVoid(), condition),
                    binds)));
}

// The figure rounded once to the amount pattern.
QString formatted(const ExactDecimal& v)
{
    return FormatNumber(v.toDouble(), SysParas.jineround);
}

void requireDay(const QDate& day)
{
    // Thrown before a sum is read, so a caller gets an error instead of a figure for a meaningless
    // date.
    if (!day.isValid())
        throw DbError(QStringLiteral("日期无效。"), QString());
}

// The condition of a kind on the bill table or on the receipt/payment table,
// or an empty text for a kind not offered.
struct KindCondition {
    QString bills;
    QString money;
};

KindCondition conditionOf(Side side, int kind)
{
    const QString byName = sql::ciEq(QStringLiteral("fcs"), QStringLiteral("key"));
    const QString upTo = QStringLiteral("fdate < :day_end");
    switch (kind) {
    case BalanceAll:
        return {upTo, upTo};
    case BalanceCustomer:
        return {byName, byName};
    case BalanceContract:
        // Purchases have no contract kind; the empty condition makes byKind answer "0".
        if (side == Side::Procure)
            return {};
        return {QStringLiteral("fcontractno = :key"), QStringLiteral("fcontractno = :key")};
    case BalanceInvoice:
        return {QStringLiteral("finvoiceno = :key"), QStringLiteral("FInvoiceNo = :key")};
    case BalanceBill:
        // Receipts and payments name their bill in different columns, foutstockno for sales and
        // finstockno for purchases.
        return {QStringLiteral("fbillno = :key"),
                side == Side::Sale ? QStringLiteral("foutstockno = :key") : QStringLiteral("finstockno = :key")};
    case BalanceCustomerUpTo:
        return {byName + QStringLiteral(" AND ") + upTo, byName + QStringLiteral(" AND ") + upTo};
    default:
        return {};
    }
}

// Bills, receipts/payments, or bills minus receipts/payments of one kind;
// "0" for an empty key or a kind not offered.
enum class Figure { Balance, Bills, Money };

QString byKind(Side side, Figure figure, const QString& key, int kind, const QDate& day)
{
    // This holds for BalanceAll too, although its condition does not use the key: a caller must
    // pass some non-empty text to get a sum.
    if (key.isEmpty())
        return QStringLiteral("0");
    const KindCondition c = conditionOf(side, kind);
    if (c.bills.isEmpty())
        return QStringLiteral("0");
    Binds b;
    // Bound only where the statement uses it. Looking at the bill condition is enough, as
    // conditionOf uses the key in both conditions of a kind or in neither.
    if (c.bills.contains(QLatin1String(":key")))
        b.insert(QStringLiteral("key"), key);
    if (kind == BalanceAll || kind == BalanceCustomerUpTo) {
        requireDay(day);
        // The condition is "before the next day", so rows with a time of day still count: for 31
        // March the limit is 1 April, and 31 March 18:00 is included.
        b.insert(QStringLiteral("day_end"), day.addDays(1));
    }
    const QString billTable = side == Side::Sale ? QStringLiteral("cqsalebill") : QStringLiteral("cqcgbill");
    const QString moneyTable = side == Side::Sale ? QStringLiteral("cqsaleshoukuan") : QStringLiteral("cqcgfukuan");
    switch (figure) {
    case Figure::Bills:
        return formatted(sumOf(billTable, c.bills, b));
    case Figure::Money:
        return formatted(sumOf(moneyTable, c.money, b));
    case Figure::Balance:
        break;
    }
    // Subtracted before rounding. With two decimals, 10.004 - 5.006 is 4.998 and shows as 5.00,
    // while rounding each side first would give 4.99.
    return formatted(sumOf(billTable, c.bills, b) - sumOf(moneyTable, c.money, b));
}

// Bills before the day, plus openings at any date, minus receipts/payments
// before the day.
QString broughtForward(Side side, const QString& name, const QDate& day)
{
    requireDay(day);
    const QString billTable = side == Side::Sale ? QStringLiteral("cqsalebill") : QStringLiteral("cqcgbill");
    const QString moneyTable = side == Side::Sale ? QStringLiteral("cqsaleshoukuan") : QStringLiteral("cqcgfukuan");
    const QString byName = sql::ciEq(QStringLiteral("fcs"), QStringLiteral("name"));
    // The day is bound as it is, so it is itself left out: for 1 April, rows up to the end of 31
    // March count.
    const Binds b{{QStringLiteral("name"), name}, {QStringLiteral("day"), day}};
    // The statement for the openings has no :day, so it gets its own binds.
    const Binds nameOnly{{QStringLiteral("name"), name}};
    const ExactDecimal billed = sumOf(billTable, byName + QStringLiteral(" AND fdate < :day"), b);
    const ExactDecimal paid =
        sumOf(moneyTable, QStringLiteral("ftype = 1 AND ") + byName + QStringLiteral(" AND fdate < :day"), b);
    const ExactDecimal openings = sumOf(moneyTable, QStringLiteral("ftype = 2 AND ") + byName, nameOnly);
    // Openings are subtracted just as payments are, so one stored as -200 raises the result: 500
    // billed and 100 paid then give 600.
    return formatted(billed - openings - paid);
}

} // namespace

QString GetSaleBalance(const QString& key, int kind, const QDate& day)
{
    return byKind(Side::Sale, Figure::Balance, key, kind, day);
}

QString GetSaleShoukuanSum(const QString& key, int kind, const QDate& day)
{
    return byKind(Side::Sale, Figure::Money, key, kind, day);
}

QString GetSaleBillSum(const QString& key, int kind, const QDate& day)
{
    return byKind(Side::Sale, Figure::Bills, key, kind, day);
}

QString GetProcureBalance(const QString& key, int kind, const QDate& day)
{
    return byKind(Side::Procure, Figure::Balance, key, kind, day);
}

QString GetProcureBillSum(const QString& key, int kind)
{
    // The kinds limited by a day are turned away here, because the empty QDate passed below would
    // make requireDay throw.
    if (kind != BalanceCustomer && kind != BalanceInvoice && kind != BalanceBill)
        return QStringLiteral("0");
    return byKind(Side::Procure, Figure::Bills, key, kind, QDate());
}

QString GetCustomerBalanceAt(const QString& customer, const QDate& day)
{
    return broughtForward(Side::Sale, customer, day);
}

QString GetSupplierBalanceAt(const QString& supplier, const QDate& day)
{
    return broughtForward(Side::Procure, supplier, day);
}

QString GetContractBalance(const QString& contractNo, const QDate& day)
{
    requireDay(day);
    const Binds b{{QStringLiteral("key"), contractNo}, {QStringLiteral("day"), day}};
    // Rows of the day itself are not counted, unlike in the kinds of byKind that take a day. An
    // empty contract number is compared like any other instead of giving "0".
    const QString c = QStringLiteral("fcontractno = :key AND fdate < :day");
    return formatted(sumOf(QStringLiteral("cqsalebill"), c, b) - sumOf(QStringLiteral("cqsaleshoukuan"), c, b));
}

QString GetAccountBalance(const QString& account, const QDate& day)
{
    requireDay(day);
    // The opening balance is read by account alone, without a day. If several rows carry the same
    // account, the one with the lowest FItemID is used.
    const Binds key{{QStringLiteral("account"), account}};
    const Binds b{{QStringLiteral("account"), account}, {QStringLiteral("day"), day}};
    // The opening balance is stored as typed text; one that is not a number counts 0.
    const QVariant openingText = sql::scalar(
        QStringLiteral("SELECT FBALANCE FROM cqcwaccount WHERE FACCOUNT = :account ORDER BY FItemID LIMIT 1"), key);
    const ExactDecimal opening = ExactDecimal::FromFigure(ParseNumber(openingText.toString()));
    const QString c = QStringLiteral("faccount = :account AND fdate < :day");
    const ExactDecimal received = sumOf(QStringLiteral("cqsaleshoukuan"), c, b);
    const ExactDecimal paid = sumOf(QStringLiteral("cqcgfukuan"), c, b);
    const ExactDecimal vouchers = sumOf(QStringLiteral("piperfinance"), c, b); // expenses are stored negative
    // An opening of 1000 with 300 received, 200 paid and vouchers of -50 gives 1050.
    return formatted(opening + received - paid + vouchers);
}
