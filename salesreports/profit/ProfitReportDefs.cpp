/*
 * Builds the report definitions for sales profit, salesmen's commission (summary and detail) and
 * the ABC ranking of customers or products. Each builder sets columns, fields and a callback that
 * turns the filters into a query; the commission summary instead computes its rows in C++, and the
 * ABC report adds a finishing step that works on the filled table. Definitions are built on first
 * request and then reused, so whatever varies between runs has to arrive through the filters and
 * not be fixed while building. Money and quantities are added as exact decimals, in the database
 * or here, and become doubles only for output.
 */
#include "ProfitReportDefs.h"

#include "BillParas.h"
#include "ExactDecimal.h"
#include "ExactSums.h"
#include "FieldList.h"
#include "FuncLibCommon.h"
#include "NameOrder.h"
#include "NumberFormat.h"
#include "SaleMonthSums.h"
#include "SelectBuilder.h"
#include "Sql.h"
#include "SysParas.h"
#include "WordSearch.h"

#include <QHash>
#include <QPair>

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

namespace salesrpt {

namespace {

// NULL and '' one empty name.
QString emptyName(const QString& column)
{
    return salemonthsums::EmptyNameOf(column);
}

// The stock-in kinds of the profit report, by the choice's index: those
// bringing products in, materials in, or both, as the kinds' numbering rows
// say (the kinds' own ftype values, not user text).
QString stockInKinds(int choice)
{
    // Choice 0 keeps product kinds and 1 material kinds; with another value Goods::None lifts the
    // restriction, so both are taken.
    const Goods goods = choice == 0 ? Goods::Product : choice == 1 ? Goods::Material : Goods::None;
    QStringList ftypes;
    for (const BillKindDef& k : billKinds()) {
        // Kinds without an ftype or kept in another table are passed over, since the condition is
        // applied to the stock bill table alone.
        if (k.way == StockWay::In && k.ftype != 0 && k.table.compare(kStockTable, Qt::CaseInsensitive) == 0
            && (goods == Goods::None || k.goods == goods))
            ftypes << QString::number(k.ftype);
    }
    // A single kind gives a plain equality; two kinds with ftypes 1 and 3, say, would give "ftype
    // IN (1, 3)".
    if (ftypes.size() == 1)
        return QStringLiteral("ftype = ") + ftypes.first();
    return QStringLiteral("ftype IN (%1)").arg(ftypes.join(QStringLiteral(", ")));
}

// ---- sales profit

Definition salesProfit()
{
    Definition d;
    d.key = QStringLiteral("SalesProfit");
    d.footerCaptionField = QStringLiteral("fxinghao");
    d.footerCaption = QStringLiteral("合计");
    d.columns = {col("fxinghao", "产品名称"),
                 col("fguige", "规格"),
                 col("funit", "单位", Centre),
                 col("fsaleqty", "销售数量", Right),
                 col("fsaleamount", "销售金额", Right),
                 col("fstockqty", "进仓数量", Right),
                 col("fstockamount", "进仓金额", Right),
                 col("flirun", "利润", Right)};
    d.fields = FieldList()
                   .texts(QStringLiteral("fxinghao, fguige, funit"))
                   .formatted(QStringLiteral("fsaleqty"), Pattern::Qty)
                   .formatted(QStringLiteral("fsaleamount"), Pattern::Amount)
                   .formatted(QStringLiteral("fstockqty"), Pattern::Qty)
                   .formatted(QStringLiteral("fstockamount, flirun"), Pattern::Amount)
                   .footer(QStringLiteral("fsaleqty, fsaleamount, fstockqty, fstockamount, flirun"))
                   .fields();
    // Both sides grouped by the whole key (model, specification, unit) and
    // then merged per key, NULL and '' one empty name: a side without rows
    // for a key counts 0, and no text is ever joined into another, so
    // "AB"+"C" and "A"+"BC" stay apart. Both sides read their product index
    // in key order (days tested on each row). The profit is one exact sum
    // of the sales less the stock-in, never a difference of two sums.
    d.query = [](const Filters& f) {
        Query q;
        // Without a "stockin" entry the report counts products and materials together.
        const int choice = f.extra.value(QStringLiteral("stockin"), 2).toInt();
        const QString nv = funclib::notVoid();
        const QString keys = QStringLiteral("fxinghao, fguige, funit");
        const QString qty = sql::ExactSum(QStringLiteral("COALESCE(fqty, 0)"));
        const QString amount = sql::ExactSum(QStringLiteral("COALESCE(famount, 0)"));
        // The grouping must repeat the same expressions that the outer list selects under the
        // plain column names; otherwise NULL and '' would come out as separate rows.
        QStringList merged;
        for (const QString& k : report::Columns(keys))
            merged << emptyName(k);
        QStringList outer;
        for (const QString& k : report::Columns(keys))
            outer << QStringLiteral("%1 AS %2").arg(emptyName(k), k);
        // Maps the short names of the inner union to the report's fields; p carries the profit.
        for (const auto& [from, as] : {std::pair{"sq", "fsaleqty"}, {"sa", "fsaleamount"}, {"tq", "fstockqty"},
                                       {"ta", "fstockamount"}, {"p", "flirun"}})
            outer << QStringLiteral("%1 AS %2").arg(sql::ExactSum(QString::fromLatin1(from)), QLatin1String(as));
        // Each half puts 0 in the columns of the other, so the five figures line up by position in
        // the UNION ALL. Selling 10 for 500 and taking in 4 for 120 gives (10, 500, 0, 0, 500) and
        // (0, 0, 4, 120, -120), which merge to a profit of 380. The outermost SELECT lets ORDER BY
        // work on the merged names. Every arg() belongs only to the literal right before it, so
        // the numbering of the places starts again in each piece.
        q.statement =
            QStringLiteral("SELECT * FROM (SELECT %1 FROM (SELECT %2, %3 AS sq, %4 AS sa, 0 AS tq, 0 AS ta, %4 AS p "
                           "FROM cqsalebill WHERE ")
                .arg(outer.join(QStringLiteral(", ")), keys, qty, amount)
            + nv + QStringLiteral(" AND ") + report::dayTest(QStringLiteral("FDate"), QStringLiteral("s"))
            + QStringLiteral(" GROUP BY %1 UNION ALL SELECT %1, 0, 0, %2, %3, -%3 FROM cqstockbill WHERE ")
                  .arg(keys, qty, amount)
            + nv + QStringLiteral(" AND ") + stockInKinds(choice) + QStringLiteral(" AND ")
            + report::dayTest(QStringLiteral("FDate"), QStringLiteral("t"))
            + QStringLiteral(" GROUP BY %1) u GROUP BY %2) m ORDER BY ").arg(keys, merged.join(QStringLiteral(", ")))
            + sql::byGoodsNames(report::Columns(keys));
        // Both halves cover the same period, each under its own placeholder prefix, which must
        // match the one given to its dayTest().
        sql::bindDayRange(q.binds, QStringLiteral("s"), f.from, f.to);
        sql::bindDayRange(q.binds, QStringLiteral("t"), f.from, f.to);
        return q;
    };
    return d;
}

// ---- commission

using ProductKey = QPair<QString, QString>;

// The current rate text of every model and specification: the first
// product (lowest key) of each pair, models and specifications compared
// without letter case as everywhere else.
QHash<ProductKey, QString> productRates()
{
    QHash<ProductKey, QString> rates;
    // The order by FModelID decides which product wins, because the loop keeps the first rate it
    // meets for a key. Products lacking a model or specification are left out, so they supply no
    // rate.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FXinghao, FGuige, FTCL FROM cqproduct "
                                           "WHERE FXinghao IS NOT NULL AND FGuige IS NOT NULL ORDER BY FModelID"));
    while (q.next()) {
        // Upper case on both parts makes "ab-1" and "AB-1" one key; whoever looks a rate up has to
        // convert in the same way.
        const ProductKey k(q.value(0).toString().toUpper(), q.value(1).toString().toUpper());
        // insert() would replace an earlier entry, so without this test the highest key would win
        // and the summary would disagree with the detail, which joins the lowest one.
        if (!rates.contains(k))
            rates.insert(k, q.value(2).toString());
    }
    return rates;
}

// The rate as the detail shows it: the stored text, "0.00" for none.
QString shownRate(const QVariant& stored)
{
    // Blanks alone count as no rate; other text is shown exactly as stored, without parsing or
    // trimming.
    const QString s = stored.toString();
    return s.trimmed().isEmpty() ? QStringLiteral("0.00") : s;
}

Definition commissionSummary()
{
    Definition d;
    d.key = QStringLiteral("CommissionSummary");
    d.footerCaptionField = QStringLiteral("fyewuyuan");
    d.footerCaption = QStringLiteral("合计");
    d.columns = {col("fyewuyuan", "业务员"), col("fqty", "数量", Right), col("famount", "金额", Right),
                 col("ftcl", "提成额", Right), col("fbutton", "明细报表", Centre, 90)};
    d.fields = FieldList()
                   .texts(QStringLiteral("fyewuyuan"))
                   .numbers(QStringLiteral("fqty"), Pattern::Qty)
                   .numbers(QStringLiteral("famount, ftcl"), Pattern::Amount)
                   .texts(QStringLiteral("fbutton"))
                   .footer(QStringLiteral("fqty, famount, ftcl"))
                   .fields();
    // The lines grouped by salesman and product in the database, the rate of
    // each product applied here: a rate is free text, which neither engine
    // converts without failing on "5%".
    d.rows = [](const Filters& f) {
        SelectBuilder b(QStringLiteral("fyewuyuan, fxinghao, fguige, %1 AS q, %2 AS a")
                            .arg(sql::ExactSum(QStringLiteral("fqty")), sql::ExactSum(QStringLiteral("famount"))),
                        QStringLiteral("cqsalebill"));
        b.where(funclib::notVoid());
        // A long period read in the order of the salesman index, which holds
        // the day; a short one found by its days.
        b.daysOfGrouping(QStringLiteral("FDate"), f.from, f.to);
        if (!f.words.trimmed().isEmpty())
            b.where(sql::ciLike(QStringLiteral("fyewuyuan"), QStringLiteral("k")),
                    {{QStringLiteral("k"), sql::ContainsPattern(f.words.trimmed())}});
        // The loop below compares a line only with the last salesman it has, so one salesman's
        // groups must arrive next to each other. COALESCE places NULL beside '' for the same
        // reason.
        const Query query = b.groupBy(QStringLiteral("fyewuyuan, fxinghao, fguige"))
                                .orderBy(sql::byName(QStringLiteral("COALESCE(fyewuyuan, '')")))
                                .query();
        // Read once for the whole report, so the loop needs no further query for its rates.
        const QHash<ProductKey, QString> rates = productRates();
        QSqlQuery q = sql::exec(query.statement, query.binds);
        // One salesman's exact sums; NULL and '' are one empty name.
        struct Sums {
            QString salesman;
            ExactDecimal qty, amount, commission;
        };
        QList<Sums> sums;
        while (q.next()) {
            const QString salesman = q.value(0).toString();
            // A NULL name reads as an empty string and so continues the sums of the empty name. An
            // empty list has no last entry, hence the test before it.
            if (sums.isEmpty() || salesman != sums.last().salesman)
                sums << Sums{salesman, {}, {}, {}};
            Sums& r = sums.last();
            const ExactDecimal amount = ExactDecimal::FromFigure(funclib::number(q.value(4)));
            double rate = 0;
            // A line with a NULL model or specification keeps rate 0, just as it finds no partner
            // in the detail's join. An unknown product yields an empty text from value(), which
            // also counts as 0.
            if (!q.value(1).isNull() && !q.value(2).isNull())
                rate = CommissionRate(
                    rates.value(ProductKey(q.value(1).toString().toUpper(), q.value(2).toString().toUpper())));
            r.qty += ExactDecimal::FromFigure(funclib::number(q.value(3)));
            r.amount += amount;
            // Each product group is multiplied by its own rate before adding: 200 at 0.05 and 100
            // at 0.1 give 10 + 10 = 20. Adding the products exactly keeps binary rounding from
            // building up over many groups.
            r.commission += amount * ExactDecimal::FromFigure(rate);
        }
        QList<QVariantList> rows;
        // The values stand in the order of the fields declared above; the empty last one belongs
        // to the button column.
        for (const Sums& r : sums)
            rows << QVariantList{r.salesman, r.qty.toDouble(), r.amount.toDouble(), r.commission.toDouble(), QString()};
        return rows;
    };
    return d;
}

Definition commissionDetail()
{
    Definition d;
    d.key = QStringLiteral("CommissionDetail");
    d.footerCaptionField = QStringLiteral("fcs");
    d.footerCaption = QStringLiteral("合计");
    d.footerSpans = {{QStringLiteral("fbillno"), QStringLiteral("fzbbillno")}};
    d.columns = {col("FInterID", "ID", Left, 0), col("FDate", "日期"),           col("fbillno", "单号"),
                 col("fzbbillno", "自编单号"),   col("fcs", "客户名称"),         col("fxinghao", "型号"),
                 col("fguige", "规格"),          col("fqty", "数量", Right),     col("fprice", "单价", Right),
                 col("famount", "金额", Right),  col("FTCL", "提成比率", Right), col("FTCAmount", "提成额", Right),
                 col("fcolor", "颜色", Left, 0), col("fpack", "包装", Left, 0),  col("ffenduan", "分段", Left, 0),
                 col("funit", "单位", Centre),   col("fcompany", "进货厂家"),    col("fdescription", "说明"),
                 col("finvoice", "开票状态"),    col("finvoiceno", "发票号"),    col("fcontractno", "合同号"),
                 col("faddress", "送货地址"),    col("fmemo", "备注"),           col("fzhidan", "制单"),
                 col("fjingshou", "经手"),       col("fyewuyuan", "业务员")};
    // The rate and the commission are computed for each row from frate, a query column that is not
    // shown itself. reads() names the columns the commission depends on, so it has to be kept in
    // step with the function that computes FTCAmount.
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fbillno, fzbbillno, fcs, fxinghao, fguige"))
                   .numbers(QStringLiteral("fqty"), Pattern::Qty)
                   .numbers(QStringLiteral("fprice"), Pattern::Price)
                   .numbers(QStringLiteral("famount"), Pattern::Amount)
                   .computed(
                       QStringLiteral("FTCL"), Pattern::None,
                       [](const report::ResultRow& q) { return shownRate(q.value(QStringLiteral("frate"))); },
                       report::CellKind::Text)
                   .computed(
                       QStringLiteral("FTCAmount"), Pattern::Amount,
                       [](const report::ResultRow& q) {
                           // The same rule as in the summary: the amount as an exact decimal times
                           // the parsed rate, not the shown text. A missing rate gives 0.
                           return (ExactDecimal::FromFigure(funclib::number(q.value(QStringLiteral("famount"))))
                                   * ExactDecimal::FromFigure(
                                       CommissionRate(q.value(QStringLiteral("frate")).toString())))
                               .toDouble();
                       },
                       report::CellKind::Number)
                   .texts(
                       QStringLiteral("fcolor, fpack, ffenduan, funit, fcompany, fdescription, finvoice, finvoiceno, "
                                      "fcontractno, faddress, fmemo, fzhidan, fjingshou, fyewuyuan"))
                   .footer(QStringLiteral("fqty, famount, FTCAmount"))
                   .reads(QStringLiteral("FTCAmount"), QStringLiteral("famount, frate"))
                   .fields();
    // Ordered by day, then bill: a year of lines is read a few bills at a time.
    d.billsStayTogether = true;
    // The rate of each line's product (the first product of its model and
    // specification, without letter case) comes through joins with the
    // first product of each pair, found once, never a lookup per line.
    d.query = [](const Filters& f) {
        QStringList lines;
        for (
            const QString& c : report::Columns(QStringLiteral(
                "FInterID, FDate, fbillno, fzbbillno, fcs, fxinghao, fguige, fqty, fprice, famount, fcolor, fpack, "
                "ffenduan, funit, fcompany, fdescription, finvoice, finvoiceno, fcontractno, faddress, fmemo, fzhidan, "
                "fjingshou, fyewuyuan")))
            lines << QStringLiteral("cqsalebill.") + c; // the products share some names
        // Joining the products directly by name would repeat a sale line for each product sharing
        // its model and specification, and so inflate the totals. The inner query reduces each
        // pair to its lowest FModelID: if products 3 and 8 share a pair, the line joins product 3
        // only. Both joins are LEFT joins, so a line with a NULL name or an unknown product stays
        // in the list with no rate, shown as "0.00".
        SelectBuilder b(
            lines.join(QStringLiteral(", ")) + QStringLiteral(", rp.FTCL AS frate"),
            QStringLiteral("cqsalebill LEFT JOIN (SELECT UPPER(FXinghao) AS rate_model, UPPER(FGuige) AS rate_spec, "
                           "MIN(FModelID) AS rate_id FROM cqproduct GROUP BY UPPER(FXinghao), UPPER(FGuige)) r "
                           "ON r.rate_model = UPPER(cqsalebill.fxinghao) AND r.rate_spec = UPPER(cqsalebill.fguige) "
                           "LEFT JOIN cqproduct rp ON rp.FModelID = r.rate_id"));
        b.where(funclib::notVoid());
        b.days(QStringLiteral("FDate"), f.from, f.to);
        b.named(QStringLiteral("fyewuyuan"), f.words.trimmed());
        // FInterID keeps the lines of one bill together within a day, which billsStayTogether
        // relies on, and FEntryID gives them a fixed order inside the bill.
        return b.orderBy(QStringLiteral("FDate ASC, FInterID ASC, FEntryID ASC")).query();
    };
    return d;
}

// ---- ABC

QString abcKeyList(AbcKey key)
{
    return key == AbcKey::Customer ? QStringLiteral("fcs") : QStringLiteral("fxinghao, fguige");
}

// The ties by their merged names in name order, the empty name first.
QString abcTieOrder(AbcKey key)
{
    return key == AbcKey::Customer ? sql::byName(QStringLiteral("fcs"))
                                   : sql::byGoodsNames({QStringLiteral("fxinghao"), QStringLiteral("fguige")});
}

// The running sum as a percentage of the total, so 25 of 80 gives "31.25%". Callers test that the
// total is not 0 first.
QString share(double running, double grand)
{
    return FormatNumber(running / grand * 100.0, QStringLiteral("#0.00")) + QLatin1Char('%');
}

// Fills the cumulative columns and the class after the query has run. It takes the rows in the
// order they stand, so it depends on the query having ranked them from the largest net figure
// down. Nets of 50, 30 and 20 run up to 50, 80 and 100, with shares of 50.00%, 80.00% and 100.00%;
// thresholds of 70, 90 and 100 then give A, B and C.
void abcFinish(report::Table& t, const Filters& f, const report::Patterns& p)
{
    // The raw fields repeat the net figures without a display pattern, so that rounding for
    // display does not add up in the running sums.
    const int rawQty = t.fieldIndex(QStringLiteral("rawqty3"));
    const int rawAmount = t.fieldIndex(QStringLiteral("rawamount3"));
    const int runQty = t.fieldIndex(QStringLiteral("frunqty"));
    const int runAmount = t.fieldIndex(QStringLiteral("frunamount"));
    const int qtyShare = t.fieldIndex(QStringLiteral("frunqtyrate"));
    const int amountShare = t.fieldIndex(QStringLiteral("frunamountrate"));
    const int cls = t.fieldIndex(QStringLiteral("fclass"));
    QList<int> data;
    for (int i = 0; i < t.rows.size(); ++i) {
        // Only numbered data rows take part; other rows, such as the footer, would count the
        // figures twice.
        if (t.rows[i].kind == report::Row::Kind::Data && !t.rows[i].number.isEmpty())
            data << i;
    }
    // Running sums in full precision from the figures read; shown with
    // their pattern, or empty when exactly 0.
    ExactDecimal runningQty, runningAmount;
    for (int i : data) {
        report::Row& r = t.rows[i];
        runningQty += ExactDecimal::FromFigure(ParseNumber(r.cells[rawQty]));
        runningAmount += ExactDecimal::FromFigure(ParseNumber(r.cells[rawAmount]));
        r.cells[runQty] = runningQty.isZero() ? QString() : FormatNumber(runningQty.toDouble(), p.qty);
        r.cells[runAmount] = runningAmount.isZero() ? QString() : FormatNumber(runningAmount.toDouble(), p.amount);
    }
    // After the last row the running sums are the totals, so no second pass is needed to get them.
    const double q = runningQty.toDouble();
    const double a = runningAmount.toDouble();
    const bool byQty = f.extra.value(QStringLiteral("direction")).toString() == QLatin1String("qty");
    // The direction picks the total, and further down the share, that the classes go by. It is the
    // same test the query uses for its ranking, and the two must stay alike.
    const double grand = byQty ? q : a;
    // The share of the running sum as shown; none at all when the period
    // nets out to 0.
    for (int i : data) {
        report::Row& r = t.rows[i];
        // The divisor must not be 0, and a row whose running sum was left empty gets no share and
        // later no class from its share.
        if (q != 0 && !r.cells[runQty].isEmpty())
            r.cells[qtyShare] = share(ParseNumber(r.cells[runQty]), q);
        if (a != 0 && !r.cells[runAmount].isEmpty())
            r.cells[amountShare] = share(ParseNumber(r.cells[runAmount]), a);
    }
    // The limits come from the filters, so a run uses the values handed to it and not necessarily
    // the saved ones.
    const AbcThresholds th = ReadAbcThresholds(f.extra.value(QStringLiteral("abcA")).toString(),
                                               f.extra.value(QStringLiteral("abcB")).toString(),
                                               f.extra.value(QStringLiteral("abcC")).toString());
    // With a total of 0 or an unreadable limit the class column stays empty. The last test also
    // protects data.first() at the end.
    if (grand == 0 || !th.ok || data.isEmpty())
        return;
    const int shareAt = byQty ? qtyShare : amountShare;
    for (int i : data) {
        report::Row& r = t.rows[i];
        // A copy, because the sign is cut off for parsing while the cell keeps it. The class
        // follows the share as printed, rounded to two places: 70.004 shows as 70.00 and still
        // meets a limit of 70.
        QString s = r.cells[shareAt];
        if (s.isEmpty())
            continue;
        s.chop(1); // the "%"
        bool ok = false;
        const double v = ParseNumber(s, &ok);
        if (ok)
            r.cells[cls] = AbcClass(v, th);
    }
    // The first-ranked row is always an A.
    t.rows[data.first()].cells[cls] = QStringLiteral("A");
}

Definition abcAnalysis(AbcKey key)
{
    Definition d;
    const bool customer = key == AbcKey::Customer;
    d.key = customer ? QStringLiteral("AbcCustomer") : QStringLiteral("AbcProduct");
    d.footerCaptionField = customer ? QStringLiteral("fcs") : QStringLiteral("fxinghao");
    d.footerCaption = QStringLiteral("合计");
    if (customer)
        d.columns = {col("fcs", "客户名称")};
    else
        d.columns = {col("fxinghao", "产品名称"), col("fguige", "规格")};
    d.columns << col("fqty1", "送货", Right) << col("fqty2", "退货", Right) << col("fqty3", "净量", Right)
              << col("famount1", "送货", Right) << col("famount2", "退货", Right) << col("famount3", "净额", Right)
              << col("frunqty", "净量累计", Right) << col("frunqtyrate", "净量累计比率", Right)
              << col("frunamount", "净额累计", Right) << col("frunamountrate", "净额累计比率", Right)
              << col("fclass", "分类", Centre, 50);
    // The running sums, shares and class are declared as empty texts for abcFinish() to fill.
    // rawqty3 and rawamount3 are fields without a column, there only for its sums.
    d.fields = FieldList()
                   .texts(abcKeyList(key))
                   .numbers(QStringLiteral("fqty{1-3}"), Pattern::Qty)
                   .numbers(QStringLiteral("famount{1-3}"), Pattern::Amount)
                   .texts(QStringLiteral("frunqty, frunqtyrate, frunamount, frunamountrate, fclass"))
                   .plain(QStringLiteral("rawqty3, rawamount3"))
                   .footer(QStringLiteral("fqty{1-3}, famount{1-3}"))
                   .bold(QStringLiteral("fclass"))
                   .fields();
    // The quantity and amount columns share the captions for deliveries and returns, so the bands
    // above them tell the two groups apart.
    d.headerBands = {{QStringLiteral("fqty1"), QStringLiteral("fqty3"), QStringLiteral("数量")},
                     {QStringLiteral("famount1"), QStringLiteral("famount3"), QStringLiteral("金额")}};
    // Deliveries and returns of each key in one pass; every key with a line
    // in the period is listed, also one whose lines are all void (its
    // figures 0). The days are tested on each row, so the pass reads the
    // customer or product index in key order; the keys are then merged, NULL
    // and '' one empty name. Each figure is one exact sum: the net is that
    // of the deliveries less the returns as shown (returns are stored
    // negative, so their sum is taken with its sign unless it is positive).
    d.query = [key](const Filters& f) {
        const QString nv = funclib::notVoid();
        // The void test sits inside the CASE and not in the WHERE clause; a key with nothing but
        // void lines therefore still gets its row, with sums of 0.
        const auto part = [&nv](const QString& when, const char* column) {
            return sql::ExactSum(QStringLiteral("CASE WHEN %1 AND %2 THEN %3 ELSE 0 END")
                                     .arg(when, nv, QStringLiteral("COALESCE(%1, 0)").arg(QLatin1String(column))));
        };
        // Makes four sums per figure: deliveries, returns as stored, both added with their signs,
        // and deliveries less returns. All four are carried outwards because the sign of the
        // returns is known only once a key's rows are merged.
        const auto parts = [&part, &nv](const char* column, const char* as) {
            const QString c = QString::fromLatin1(column);
            const QString a = QString::fromLatin1(as);
            return QStringList{
                part(QStringLiteral("ftype = 1"), column) + QStringLiteral(" AS %1_in").arg(a),
                part(QStringLiteral("ftype = 2"), column) + QStringLiteral(" AS %1_back").arg(a),
                part(QStringLiteral("ftype IN (1, 2)"), column) + QStringLiteral(" AS %1_with").arg(a),
                sql::ExactSum(QStringLiteral("CASE WHEN ftype = 1 AND %1 THEN COALESCE(%2, 0) "
                                             "WHEN ftype = 2 AND %1 THEN -COALESCE(%2, 0) ELSE 0 END")
                                  .arg(nv, c))
                    + QStringLiteral(" AS %1_less").arg(a)};
        };
        // Adds the partial sums again under the same names, after which rows for NULL and '' have
        // become one.
        const auto merged = [](const char* as) {
            const QString a = QString::fromLatin1(as);
            return QStringLiteral("%1 AS %2_in, %3 AS %2_back, %4 AS %2_with, %5 AS %2_less")
                .arg(sql::ExactSum(a + QStringLiteral("_in")), a, sql::ExactSum(a + QStringLiteral("_back")),
                     sql::ExactSum(a + QStringLiteral("_with")), sql::ExactSum(a + QStringLiteral("_less")));
        };
        const auto shown = [](const char* as, const char* field) {
            const QString a = QString::fromLatin1(as);
            // Chooses the net by the sign of the merged returns. Deliveries of 100 with returns of
            // -20 take the signed sum, 80; with returns stored as +20 the difference is taken,
            // again 80. The returns column shows 20 either way.
            const QString net = QStringLiteral("CASE WHEN %1_back < 0 THEN %1_with ELSE %1_less END").arg(a);
            const QString f = QString::fromLatin1(field);
            return QStringList{a + QStringLiteral("_in AS ") + f + QLatin1Char('1'),
                               QStringLiteral("ABS(%1_back) AS ").arg(a) + f + QLatin1Char('2'),
                               net + QStringLiteral(" AS ") + f + QLatin1Char('3'),
                               net + QStringLiteral(" AS raw") + f.mid(1) + QLatin1Char('3')}
                .join(QStringLiteral(", "));
        };
        const QString keys = abcKeyList(key);
        QStringList names, namedKeys;
        for (const QString& k : report::Columns(keys)) {
            names << emptyName(k);
            namedKeys << QStringLiteral("%1 AS %2").arg(names.last(), k);
        }
        Query q;
        // Built in three layers: the innermost groups by the stored names, the middle one merges
        // the empty names, and the outer one derives the shown figures. The ranking is by quantity
        // when the direction is "qty" and by amount otherwise, largest first, with ties by name so
        // that the order is repeatable.
        q.statement =
            QStringLiteral("SELECT %1, %2, %3 FROM (SELECT %4, %5, %6 FROM (SELECT %1, %7 FROM cqsalebill WHERE ")
                .arg(keys, shown("q", "fqty"), shown("a", "famount"), namedKeys.join(QStringLiteral(", ")),
                     merged("q"), merged("a"), (parts("fqty", "q") + parts("famount", "a")).join(QStringLiteral(", ")))
            + report::dayTest(QStringLiteral("FDate"), QStringLiteral("d"))
            + QStringLiteral(" GROUP BY %1) u GROUP BY %2) s ORDER BY ").arg(keys, names.join(QStringLiteral(", ")))
            + (f.extra.value(QStringLiteral("direction")).toString() == QLatin1String("qty") ? QStringLiteral("fqty3")
                                                                                             : QStringLiteral("famount3"))
            + QStringLiteral(" DESC, ") + abcTieOrder(key);
        sql::bindDayRange(q.binds, QStringLiteral("d"), f.from, f.to);
        return q;
    };
    d.finish = abcFinish;
    return d;
}

// Builds a definition at its first request and returns the stored one afterwards. Each lambda type
// makes its own instantiation with its own hash, so the slot matters where one lambda serves
// several definitions, as in AbcAnalysis().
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

// Shared by the commission summary and detail, so both read a rate text alike. "0.05" on an amount
// of 200 makes a commission of 10.
double CommissionRate(const QString& text)
{
    // A rate is a fraction and has no thousands: "0,05" is a decimal comma
    // typed by mistake, counted 0 rather than read as 5.
    if (text.contains(QLatin1Char(',')))
        return 0.0;
    return ParseNumber(text); // 0 for no number
}

// The limits are cumulative percentages, such as 70, 90 and 100. ok is true only if all three
// texts are numbers; callers must test it before using the values.
AbcThresholds ReadAbcThresholds(const QString& a, const QString& b, const QString& c)
{
    AbcThresholds t;
    bool okA = false, okB = false, okC = false;
    t.a = ParseNumber(a, &okA);
    t.b = ParseNumber(b, &okB);
    t.c = ParseNumber(c, &okC);
    t.ok = okA && okB && okC;
    return t;
}

AbcThresholds CurrentAbcThresholds()
{
    return ReadAbcThresholds(SysParas.ABC_A, SysParas.ABC_B, SysParas.ABC_C);
}

void SaveAbcThresholds(const QString& a, const QString& b, const QString& c)
{
    // The first part of each pair must equal an fname in pisysparameter, since an UPDATE adds no
    // missing row. The texts are trimmed but stored as typed; whether they are numbers is decided
    // when they are read.
    const QList<QPair<QString, QString>> rows = {{QStringLiteral("A级分类"), a.trimmed()},
                                                 {QStringLiteral("B级分类"), b.trimmed()},
                                                 {QStringLiteral("C级分类"), c.trimmed()}};
    // The three limits belong together, so they are written in one transaction. The values in
    // SysParas change only after the commit: if an update throws, the running program keeps its
    // former limits.
    Transaction t;
    for (const auto& r : rows)
        sql::exec(t.db(), QStringLiteral("UPDATE pisysparameter SET fparameter = :v WHERE fname = :n"),
                  {{QStringLiteral("v"), r.second}, {QStringLiteral("n"), r.first}});
    t.commit();
    SysParas.ABC_A = rows[0].second;
    SysParas.ABC_B = rows[1].second;
    SysParas.ABC_C = rows[2].second;
}

// Tests the limits from A upwards, and each limit belongs to its own class. With 70, 90 and 100, a
// share of 70 is A and 70.01 is B. Negative nets can lift a running share above 100, and a share
// beyond the last limit gets no class.
QString AbcClass(double share, const AbcThresholds& t)
{
    if (share <= t.a)
        return QStringLiteral("A");
    if (share <= t.b)
        return QStringLiteral("B");
    if (share <= t.c)
        return QStringLiteral("C");
    return {};
}

const Definition& SalesProfit()
{
    return cached(1, [] { return salesProfit(); });
}

const Definition& CommissionSummary()
{
    return cached(2, [] { return commissionSummary(); });
}

const Definition& CommissionDetail()
{
    return cached(3, [] { return commissionDetail(); });
}

const Definition& AbcAnalysis(AbcKey key)
{
    // Customer and product rankings come from the same lambda, so the key has to be part of the
    // slot; with one fixed slot the second key asked for would receive the first one's definition.
    return cached(10 + int(key), [key] { return abcAnalysis(key); });
}

} // namespace salesrpt
