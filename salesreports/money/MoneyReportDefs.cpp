/*
 * Turns the booking tables into report tables: account balances, income and expense statistics,
 * voucher lists and the ledger of one account. The statistics and lists hand over a query that is
 * built anew from the filters at each run, while the balances compute their rows in memory and the
 * ledger is assembled directly, row by row. The definitions are created at their first request and
 * then kept in one static hash, so whatever varies between runs has to arrive through the filter
 * argument. Every query on bookings leaves out void rows.
 */
#include "MoneyReportDefs.h"

#include "Balances.h"
#include "ExactDecimal.h"
#include "ExactSums.h"
#include "FieldList.h"
#include "FuncLibCommon.h"
#include "NameOrder.h"
#include "NumberFormat.h"
#include "SaleMonthSums.h"
#include "SelectBuilder.h"
#include "Sql.h"
#include "WordSearch.h"

#include <QHash>
#include <QSet>

using report::Centre;
using report::col;
using report::Column;
using report::Definition;
using report::FieldList;
using report::Filters;
using report::Left;
using report::Pattern;
using report::Query;
using report::Right;
using report::SelectBuilder;
using numbertext::ExactDecimal;

namespace moneyrpt {

namespace {

// ---- account balances

// Signed exact sums per account number of one booking table, void rows
// left out.
QHash<QString, ExactDecimal> sumsByAccount(const QString& table)
{
    // Rows with a NULL account are dropped, but an empty account text is kept as a key of its own.
    // An account without bookings gets no entry, and the caller's lookup then falls back to a
    // default ExactDecimal.
    QHash<QString, ExactDecimal> sums;
    // The table name is spliced into the statement as text, so callers must pass a fixed name and
    // never user input.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT faccount, %1 FROM %2 WHERE %3 AND faccount IS NOT NULL "
                                           "GROUP BY faccount")
                                .arg(sql::ExactSum(QStringLiteral("famount")), table, funclib::notVoid()));
    while (q.next())
        sums.insert(q.value(0).toString(), ExactDecimal::FromFigure(funclib::number(q.value(1))));
    return sums;
}

// Account numbers that bookings of a table name and no registered account
// has (a registered row without a number hides nothing).
QStringList unregisteredAccounts(const QString& table, const QString& only)
{
    // NOT EXISTS is what lets a registered NULL number do no harm: comparing with NULL is never
    // true, whereas a NOT IN list containing NULL would reject every row. GROUP BY returns an
    // account once however many bookings name it.
    const QString statement =
        QStringLiteral(
            "SELECT b.faccount FROM %1 b WHERE %2 AND b.faccount IS NOT NULL AND b.faccount <> '' "
            "AND NOT EXISTS (SELECT 1 FROM cqcwaccount c WHERE c.FACCOUNT = b.faccount)%3 GROUP BY b.faccount "
            "ORDER BY %4")
            .arg(table, funclib::notVoid(QStringLiteral("b")),
                 only.isEmpty() ? QString() : QStringLiteral(" AND b.faccount = :a"),
                 sql::byGoodsName(QStringLiteral("b.faccount")));
    // The value for :a is bound only when the statement contains that placeholder, so both choices
    // must test the same condition as the text above.
    QSqlQuery q = only.isEmpty() ? sql::exec(statement) : sql::exec(statement, {{QStringLiteral("a"), only}});
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Unlike the voucher reports this one sets rows instead of a query, because a balance joins four
// tables and accounts that may be missing from the register.
Definition accountBalances()
{
    Definition d;
    d.key = QStringLiteral("AccountBalances");
    d.footerCaptionField = QStringLiteral("FACCOUNT");
    d.footerCaption = QStringLiteral("合计");
    d.columns = {col("FNAME", "户名"), col("FBANK", "开户银行"), col("FACCOUNT", "银行账号"),
                 col("fbalance", "账户余额", Right, 100), col("fbutton", "明细报表", Centre, 90)};
    // The value lists built in rows are positional: holder, bank, account, balance, button text. A
    // field added or moved here must be added or moved in both of those lists too.
    d.fields = FieldList()
                   .texts(QStringLiteral("FNAME, FBANK, FACCOUNT"))
                   .numbers(QStringLiteral("fbalance"), Pattern::Amount)
                   .texts(QStringLiteral("fbutton"))
                   .footer(QStringLiteral("fbalance"))
                   .fields();
    // A handful of accounts: the lists and four grouped sums, merged here,
    // never a statement per account.
    d.rows = [](const Filters& f) {
        // A text of blanks counts as no filter, so all accounts are listed.
        const QString only = f.words.trimmed();
        QHash<QString, ExactDecimal> opening;
        {
            // The opening balances are read for all accounts even when one is asked for; the
            // filter applies only to the rows listed further down.
            QSqlQuery q = sql::exec(QStringLiteral("SELECT FACCOUNT, FBALANCE FROM cqcwaccount ORDER BY FItemID"));
            while (q.next()) {
                // If a number is registered twice, the row with the lowest FItemID supplies the
                // opening balance: with 100 and then 50 typed for the same number, 100 is used.
                const QString a = q.value(0).toString();
                if (!opening.contains(a))
                    // typed text; not a number counts 0
                    opening.insert(a, ExactDecimal::FromFigure(ParseNumber(q.value(1).toString())));
            }
        }
        // Each table is summed once for all accounts, so the number of statements for the sums
        // does not grow with the number of accounts.
        const QHash<QString, ExactDecimal> received = sumsByAccount(QStringLiteral("cqsaleshoukuan"));
        const QHash<QString, ExactDecimal> paid = sumsByAccount(QStringLiteral("cqcgfukuan"));
        const QHash<QString, ExactDecimal> vouchers = sumsByAccount(QStringLiteral("piperfinance"));
        // Voucher sums are added, not subtracted, because expenses are already stored negative.
        // Opening 1000, receipts 300, payments 200 and vouchers -50 give 1000 + 300 - 200 - 50 =
        // 1050. The sum stays in exact decimals and becomes a double only at the end, so no binary
        // rounding builds up between the terms.
        const auto balance = [&](const QString& a) {
            return (opening.value(a) + received.value(a) - paid.value(a) + vouchers.value(a)).toDouble();
        };

        QList<QVariantList> rows;
        // Holds the numbers already given a row, so that an account found in both receipts and
        // payments is not shown twice.
        QSet<QString> listed;
        QSqlQuery q =
            only.isEmpty()
                ? sql::exec(QStringLiteral("SELECT FNAME, FBANK, FACCOUNT FROM cqcwaccount ORDER BY FItemID"))
                : sql::exec(QStringLiteral(
                                "SELECT FNAME, FBANK, FACCOUNT FROM cqcwaccount WHERE FACCOUNT = :a ORDER BY FItemID"),
                            {{QStringLiteral("a"), only}});
        while (q.next()) {
            const QString a = q.value(2).toString();
            rows << QVariantList{q.value(0), q.value(1), q.value(2), balance(a), QString()};
            listed.insert(a);
        }
        // The order of the tables fixes the order of the rows: receipts before payments. Only
        // these two supply unregistered numbers, yet the balance shown for them still includes
        // their vouchers.
        for (const QString& table : {QStringLiteral("cqsaleshoukuan"), QStringLiteral("cqcgfukuan")}) {
            for (const QString& a : unregisteredAccounts(table, only)) {
                if (listed.contains(a))
                    continue;
                listed.insert(a);
                rows << QVariantList{QString(), QString(), a, balance(a), QString()};
            }
        }
        return rows;
    };
    // A row without an account number shows no balance.
    d.finish = [](report::Table& t, const Filters&, const report::Patterns&) {
        // Runs on the finished table and empties the cell text. Without it a registered row with
        // no number would show the sum of all bookings whose account text is empty. Rows of other
        // kinds, such as totals, are left alone.
        const int account = t.fieldIndex(QStringLiteral("FACCOUNT"));
        const int balance = t.fieldIndex(QStringLiteral("fbalance"));
        for (report::Row& r : t.rows) {
            if (r.kind == report::Row::Kind::Data && r.cells[account].trimmed().isEmpty())
                r.cells[balance].clear();
        }
    };
    return d;
}

// ---- income and expense statistics

QString groupColumn(GroupBy by)
{
    // The result goes into SQL as a column name and also into the definition keys, so it must
    // remain one of these fixed names.
    return by == GroupBy::Item ? QStringLiteral("fstyle") : QStringLiteral("fjingshou");
}

// The grouping decides three things together: the column selected, the column that has a width and
// the one that carries the footer caption.
Definition voucherStatistics(Voucher kind, GroupBy by)
{
    Definition d;
    const QString group = groupColumn(by);
    // Kind and grouping are both part of the key, so the four variants stay apart: income by item
    // is VoucherStatistics_1_fstyle, expense by handler VoucherStatistics_2_fjingshou.
    d.key = QStringLiteral("VoucherStatistics_%1_%2").arg(int(kind)).arg(group);
    d.footerCaptionField = group;
    d.footerCaption = QStringLiteral("合计");
    // Both name columns are declared in either grouping; the one not grouped by gets width 0, and
    // the query does not select it.
    d.columns = {Column{QStringLiteral("fstyle"),
                        kind == Voucher::Income ? QStringLiteral("收入项目") : QStringLiteral("支出项目"), Left,
                        by == GroupBy::Item ? 100 : 0},
                 Column{QStringLiteral("fjingshou"), QStringLiteral("经手入"), Left, by == GroupBy::Handler ? 100 : 0},
                 col("famount", "合计金额", Right, 100), col("fbutton", "明细报表", Centre, 90)};
    d.fields = FieldList()
                   .texts(QStringLiteral("fstyle, fjingshou"))
                   .numbers(QStringLiteral("famount"), Pattern::Amount)
                   .texts(QStringLiteral("fbutton"))
                   .footer(QStringLiteral("famount"))
                   .fields();
    // Kind and group are captured by value because the definition is cached and outlives this
    // call.
    d.query = [kind, group](const Filters& f) {
        // NULL and '' one empty name, first on both engines.
        const QString name = salemonthsums::EmptyNameOf(group);
        // ABS is applied after the summing, so entries of opposite sign still offset each other:
        // expenses of -100, -50 and 20 sum to -130 and show as 130.
        SelectBuilder b(QStringLiteral("%1 AS %2, ABS(%3) AS famount")
                            .arg(name, group, sql::ExactSum(QStringLiteral("famount"))),
                        QStringLiteral("piperfinance"));
        b.where(funclib::notVoid());
        // The enumerator values are the stored ftype values, 1 for income and 2 for expense;
        // renumbering Voucher would select other rows.
        b.where(QStringLiteral("ftype = %1").arg(int(kind)));
        b.days(QStringLiteral("FDate"), f.from, f.to);
        // A text that is blank after trimming adds no condition. If both are given, a voucher has
        // to match both, whichever column the report groups by.
        const QString style = f.extra.value(QStringLiteral("style")).toString().trimmed();
        if (!style.isEmpty())
            b.where(sql::ciLike(QStringLiteral("fstyle"), QStringLiteral("st")),
                    {{QStringLiteral("st"), sql::ContainsPattern(style)}});
        const QString handler = f.extra.value(QStringLiteral("jingshou")).toString().trimmed();
        if (!handler.isEmpty())
            b.where(sql::ciLike(QStringLiteral("fjingshou"), QStringLiteral("js")),
                    {{QStringLiteral("js"), sql::ContainsPattern(handler)}});
        // Grouping and sorting use the same expression as the select list, not the bare column;
        // otherwise NULL and the empty text would form two rows.
        return b.groupBy(name).orderBy(sql::byName(name)).query();
    };
    return d;
}

// Lists the vouchers behind one statistics row, so the name is matched on the same column that the
// statistics grouped by.
Definition voucherList(Voucher kind, GroupBy by)
{
    Definition d;
    const QString group = groupColumn(by);
    d.key = QStringLiteral("VoucherList_%1_%2").arg(int(kind)).arg(group);
    d.idField = QStringLiteral("FItemID");
    d.footerCaptionField = QStringLiteral("fbillno");
    d.footerCaption = QStringLiteral("合计");
    // "合计" across the bill number and the own number.
    d.footerSpans = {{QStringLiteral("fbillno"), QStringLiteral("fzbbillno")}};
    // FItemID has width 0 but must stay, since it is the id field of the rows.
    d.columns = {col("FItemID", "ID", Left, 0), col("FDate", "日期"),   col("fbillno", "单号"),
                 col("fzbbillno", "自编单号"),  col("fstyle", "项目"),  col("famount", "金额", Right),
                 col("fjingshou", "经手"),      col("fzhidan", "制单"), col("faccount", "银行账号"),
                 col("fmemo", "备注")};
    d.fields = FieldList()
                   .texts(QStringLiteral("FItemID"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fbillno, fzbbillno, fstyle"))
                   .numbers(QStringLiteral("famount"), Pattern::Amount)
                   .texts(QStringLiteral("fjingshou, fzhidan, faccount, fmemo"))
                   .footer(QStringLiteral("famount"))
                   .fields();
    d.query = [kind, group](const Filters& f) {
        // Here ABS applies to each voucher, so an expense stored as -80 is listed as 80.
        SelectBuilder b(
            QStringLiteral("FItemID, FDate, fbillno, fzbbillno, fstyle, ABS(famount) AS famount, fjingshou, "
                           "fzhidan, faccount, fmemo"),
            QStringLiteral("piperfinance"));
        b.where(funclib::notVoid());
        b.where(QStringLiteral("ftype = %1").arg(int(kind)));
        b.days(QStringLiteral("FDate"), f.from, f.to);
        // The statistics' row of the empty name lists the rows of NULL and ''.
        b.named(group, f.words.trimmed());
        // FItemID settles the order of vouchers of the same day, so that it is the same at each
        // run.
        return b.orderBy(QStringLiteral("FDate ASC, FItemID ASC")).query();
    };
    return d;
}

// Calls make only when the slot is still empty. Two definitions sharing a slot would make the
// second caller receive the first one's report, so slots must be unique across all callers.
template <typename Make>
const Definition& cached(int slot, Make make)
{
    static QHash<int, Definition> all;
    auto it = all.find(slot);
    if (it == all.end())
        it = all.insert(slot, make());
    return *it;
}

} // namespace

const Definition& AccountBalances()
{
    return cached(1, [] { return accountBalances(); });
}

const Definition& VoucherStatistics(Voucher kind, GroupBy by)
{
    // With both enums running from 1 to 2 the slots are 13 to 16: income by item is 10 + 2 + 1 =
    // 13, expense by handler 10 + 4 + 2 = 16. A third GroupBy value would collide, since income
    // with 3 gives 15, the slot of expense by item.
    return cached(10 + int(kind) * 2 + int(by), [=] { return voucherStatistics(kind, by); });
}

const Definition& VoucherList(Voucher kind, GroupBy by)
{
    // The same scheme from 20 gives slots 23 to 26, clear of the statistics and of slot 1.
    return cached(20 + int(kind) * 2 + int(by), [=] { return voucherList(kind, by); });
}

report::LedgerLayout AccountLedgerLayout()
{
    report::LedgerLayout l;
    l.fields = {QStringLiteral("TYPE"),     QStringLiteral("ID"),       QStringLiteral("FDate"),
                QStringLiteral("fbillno"),  QStringLiteral("fstyle"),   QStringLiteral("fincome"),
                QStringLiteral("fexpense"), QStringLiteral("fbalance"), QStringLiteral("fmemo")};
    // For money the names read the wrong way round: the out field is the income column and the in
    // field the expense column.
    l.outField = QStringLiteral("fincome");
    l.inField = QStringLiteral("fexpense");
    // These codes are the types BuildAccountLedger passes with its rows and the ledger window
    // tests on a double click; the three places must change together.
    l.raiseTypes = {QStringLiteral("1"), QStringLiteral("3")};
    l.lowerTypes = {QStringLiteral("2"), QStringLiteral("4")};
    return l;
}

report::Table BuildAccountLedger(const QString& account, const QDate& from, const QDate& to,
                                 const report::Patterns& patterns)
{
    // The running balance follows the order of the add calls, not the dates across kinds. Brought
    // forward 500, income 200, expense 50, receipt 100 and payment 30 run 700, 650, 750, 720.
    report::LedgerBuilder ledger(AccountLedgerLayout(), patterns);
    bool known = false;
    // The balance comes back as text, and known records whether it was a number; both go to the
    // opening row. Bookings of the start day are not in it, as the period queries below already
    // fetch them.
    const double brought = ParseNumber(GetAccountBalance(account, from), &known);
    ledger.opening(from, brought, known);
    const auto day = [](const QVariant& v) {
        const QDate d = sql::toDate(v);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    };
    // Vouchers: an expense is stored negative and shown as what left the account.
    for (const int kind : {1, 2}) {
        // One query per kind keeps all income rows ahead of all expense rows.
        SelectBuilder b(QStringLiteral("FItemID, FDate, fbillno, fstyle, famount, fmemo"),
                        QStringLiteral("piperfinance"));
        b.where(funclib::notVoid());
        b.where(QStringLiteral("ftype = %1").arg(kind));
        b.where(QStringLiteral("faccount = :a"), {{QStringLiteral("a"), account}});
        b.days(QStringLiteral("FDate"), from, to);
        const Query q = b.orderBy(QStringLiteral("FDate ASC, FItemID ASC")).query();
        QSqlQuery r = sql::exec(q.statement, q.binds);
        while (r.next()) {
            const double amount = funclib::number(r.value(4));
            // The type already says that an expense lowers the balance, so its sign is turned: a
            // stored -80 is passed as 80 with type 2. Passing -80 would count the sign twice.
            ledger.add(QString::number(kind),
                       {{QStringLiteral("ID"), r.value(0).toString()},
                        {QStringLiteral("FDate"), day(r.value(1))},
                        {QStringLiteral("fbillno"), r.value(2).toString()},
                        {QStringLiteral("fstyle"), r.value(3).toString()},
                        {QStringLiteral("fmemo"), r.value(5).toString()}},
                       kind == 1 ? amount : -amount);
        }
    }
    // Receipts and payments, a bill's rows summed, as stored.
    const auto money = [&](const QString& table, const QString& type, const QString& item) {
        SelectBuilder b(
            QStringLiteral("FInterID, fbillno, FDate, %1 AS amount, fmemo").arg(sql::ExactSum(QStringLiteral("famount"))),
            table);
        b.where(funclib::notVoid());
        b.where(QStringLiteral("faccount = :a"), {{QStringLiteral("a"), account}});
        b.days(QStringLiteral("FDate"), from, to);
        // Several rows of one bill become one ledger line: 60 and 40 show as 100. Rows that differ
        // in date or memo stay separate lines, because both are part of the grouping.
        const Query q = b.groupBy(QStringLiteral("FInterID, fbillno, FDate, fmemo"))
                            .orderBy(QStringLiteral("FDate ASC, FInterID ASC"))
                            .query();
        QSqlQuery r = sql::exec(q.statement, q.binds);
        while (r.next()) {
            // The sign is kept, unlike with expenses, so a refund of -20 among the receipts lowers
            // the balance by 20.
            ledger.add(type,
                       {{QStringLiteral("ID"), r.value(0).toString()},
                        {QStringLiteral("fbillno"), r.value(1).toString()},
                        {QStringLiteral("FDate"), day(r.value(2))},
                        {QStringLiteral("fstyle"), item},
                        {QStringLiteral("fmemo"), r.value(4).toString()}},
                       funclib::number(r.value(3)));
        }
    };
    // Receipts are added before payments, which completes the order of the types from 1 to 4.
    money(QStringLiteral("cqsaleshoukuan"), QStringLiteral("3"), QStringLiteral("应收-收款"));
    money(QStringLiteral("cqcgfukuan"), QStringLiteral("4"), QStringLiteral("应付-付款"));
    return ledger.finish();
}

} // namespace moneyrpt
