#include "SaleReportQueries.h"

#include "Balances.h"
#include "ExactDecimal.h"
#include "NameOrder.h"
#include "FieldList.h"
#include "Ledger.h"
#include "FuncLibCommon.h"
#include "MasterListQuery.h"
#include "NumberFormat.h"
#include "Permissions.h"
#include "SaleFinderQueries.h"
#include "SaleGoodsSums.h"
#include "SaleMonthSums.h"
#include "ExactSums.h"
#include "SelectBuilder.h"
#include "Sql.h"
#include "SysParas.h"

using report::CellKind;
using report::Centre;
using report::col;
using report::Column;
using report::Definition;
using report::FieldList;
using report::Filters;
using report::hidden;
using report::Left;
using report::Pattern;
using report::Query;
using report::Right;
using report::SelectBuilder;

namespace salereport {

namespace {

// The typed text as a LIKE value that matches it anywhere, "%", "_" and "!"
// taken literally.
QString containing(const QString& text)
{
    QString w = text;
    w.replace(QLatin1Char('!'), QStringLiteral("!!"));
    w.replace(QLatin1Char('%'), QStringLiteral("!%"));
    w.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + w + QLatin1Char('%');
}

// The conditions every list of this window puts on a table: void rows out,
// the customer text as a substring of the name when one is given, the days
// when asked.
// Days: none (figures over all time), the period through the day index
// (lines listed one by one), or the period tested on each row (groupings
// over a long period, which an index in grouping order serves whole).
enum class Days { None, Indexed, EachRow };

SelectBuilder& customerWords(SelectBuilder& b, const Filters& f)
{
    if (!f.words.isEmpty())
        b.where(sql::ciLike(QStringLiteral("fcs"), QStringLiteral("cs")),
                {{QStringLiteral("cs"), containing(f.words)}});
    return b;
}

SelectBuilder& customerAndState(SelectBuilder& b, const Filters& f, Days days)
{
    b.where(funclib::notVoid());
    if (days == Days::Indexed)
        b.days(QStringLiteral("FDate"), f.from, f.to);
    else if (days == Days::EachRow)
        b.daysOfEachRow(QStringLiteral("FDate"), f.from, f.to);
    return customerWords(b, f);
}

Dialect dialect()
{
    return sql::dialectOf(sql::defaultDb());
}

// A line's profit and its sum by the one rule, exact.
QString lineProfit()
{
    return salemonthsums::LineProfit(dialect()) + QStringLiteral(" AS flirun");
}

QString profitSum()
{
    return salemonthsums::ProfitSum(dialect()) + QStringLiteral(" AS flirun");
}

QString sums()
{
    return QStringLiteral("%1 AS fqty, %2 AS famount, ")
               .arg(sql::ExactSum(dialect(), QStringLiteral("fqty")), sql::ExactSum(dialect(), QStringLiteral("famount")))
           + profitSum();
}

// The sums of every customer and number over all time (fcs, fno, famount,
// flirun), a name or number never written and an empty one one row. With
// filters: the customer text picks the lines.
// SQLite groups by sorting: the lines are grouped first in the order of the
// index led by customer, contract, invoice number and invoicing, and only
// those few rows by the number as shown, so no line is sorted. PostgreSQL
// groups by hashing: the lines by the customer and the number as shown at
// once, read from that index alone. The few rows are then merged per name
// and number as shown.
Query customerNumberSums(const QString& numberField, const Filters* f = nullptr)
{
    const bool hashed = sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL;
    const QString shown = salemonthsums::EmptyNameOf(numberField);
    SelectBuilder b(QStringLiteral("fcs, %1 AS fno, %2 AS famount, ")
                            .arg(hashed ? shown : numberField, sql::ExactSum(dialect(), QStringLiteral("famount")))
                        + profitSum(),
                    QStringLiteral("cqsalebill"));
    if (f)
        customerAndState(b, *f, Days::None);
    else
        b.where(funclib::notVoid());
    QStringList keys{QStringLiteral("fcs")};
    if (hashed) {
        keys << shown;
    } else {
        for (const QString& k :
             {QStringLiteral("fcontractno"), QStringLiteral("finvoiceno"), QStringLiteral("finvoice")}) {
            keys << k;
            if (k == numberField)
                break;
        }
    }
    const Query lines = b.groupBy(keys.join(QStringLiteral(", "))).query();
    Query q;
    q.binds = lines.binds;
    const QString cs = salemonthsums::EmptyNameOf(QStringLiteral("u.fcs"));
    const QString no = salemonthsums::EmptyNameOf(QStringLiteral("u.fno"));
    q.statement = QStringLiteral("SELECT %1 AS fcs, %2 AS fno, %3 AS famount, %4 AS flirun FROM (")
                      .arg(cs, no, sql::ExactSum(dialect(), QStringLiteral("u.famount")),
                           sql::ExactSum(dialect(), QStringLiteral("u.flirun")))
                  + lines.statement + QStringLiteral(") u GROUP BY %1, %2").arg(cs, no);
    return q;
}

report::Grouping grouping(const QStringList& keys, const QString& captionField, const QString& caption)
{
    report::Grouping g;
    g.keyFields = keys;
    g.keyField = keys.first();
    g.captionField = captionField;
    g.caption = caption;
    g.colour = kSubtotalColour;
    return g;
}

Definition deliveryRecords()
{
    Definition d;
    d.key = QStringLiteral("DeliveryRecords");
    d.grouping = grouping({QStringLiteral("FInterID")}, QStringLiteral("finvoiceno"), QStringLiteral("本单小计"));
    d.footerCaptionField = QStringLiteral("finvoiceno");
    d.columns = {hidden("FInterID", "ID"),     col("fbillno", "单号"),       col("FDate", "日期"),
                 col("fcontractno", "合同号"), col("finvoiceno", "发票号"),  col("fcs", "客户名称"),
                 col("fname", "产品描述"),     col("fxinghao", "产品名称"),  col("fguige", "规格"),
                 col("fcolor", "颜色"),        col("fpack", "包装"),         col("fqty", "数量", Right),
                 col("fprice", "单价", Right), col("funit", "单位", Centre), col("famount", "金额", Right),
                 col("flirun", "利润", Right), col("fdescription", "备注"),  col("fzhidan", "制单人"),
                 col("fjingshou", "经手人"),   col("fyewuyuan", "业务员"),   col("faddress", "送货地址"),
                 col("fmemo", "单据备注")};
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fcontractno, finvoiceno, fcs, fname, fxinghao, fguige, fcolor, fpack"))
                   .numbers(QStringLiteral("fqty"), Pattern::Qty)
                   .numbers(QStringLiteral("fprice"), Pattern::Price)
                   .texts(QStringLiteral("funit"))
                   .numbers(QStringLiteral("famount"), Pattern::Amount)
                   .numbers(QStringLiteral("flirun"), Pattern::Amount)
                   .texts(QStringLiteral("fdescription, fzhidan, fjingshou, fyewuyuan, faddress, fmemo"))
                   .footer(QStringLiteral("fqty, famount, flirun"))
                   .subtotal(QStringLiteral("fqty"), Pattern::Qty)
                   .subtotal(QStringLiteral("famount, flirun"), Pattern::Amount)
                   .header(
                       QStringLiteral("fbillno, FDate, fcontractno, finvoiceno, fcs, fzhidan, fjingshou, fyewuyuan, "
                                      "faddress, fmemo"))
                   .fields();
    d.query = [](const Filters& f) {
        SelectBuilder b(QStringLiteral("FInterID, FEntryID, fbillno, FDate, fcontractno, finvoiceno, fcs, fname, "
                                       "fxinghao, fguige, fcolor, fpack, fqty, fprice, funit, famount, "
                                       "fdescription, fzhidan, fjingshou, fyewuyuan, faddress, fmemo, ")
                            + lineProfit(),
                        QStringLiteral("cqsalebill"));
        customerAndState(b, f, Days::Indexed);
        // Without the right to see every user's notes a user sees his own.
        if (!HasPermission(salefinder::SeeAllDeliveryNotes()))
            b.where(sql::ciEq(QStringLiteral("fzhidan"), QStringLiteral("maker")),
                    {{QStringLiteral("maker"), SysParas.UserName}});
        return b.orderBy(QStringLiteral("FInterID ASC, FEntryID ASC")).query();
    };
    return d;
}

// ---- the seven summaries

// A receivable figure as the balance functions write it: "0" for an empty
// key, else the signed sum (a missing sum is 0), which its cell writes with
// the amount pattern.
QVariant receivable(const QString& key, double figure)
{
    return key.isEmpty() ? QVariant(QStringLiteral("0")) : QVariant(figure);
}

double sumValue(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// What a key still owes: its bills ("fbills") less its receipts ("fmoney").
QVariant owed(const report::ResultRow& q, const QString& keyField)
{
    const auto exact = [&q](const char* field) {
        return numbertext::ExactDecimal::FromFigure(sumValue(q.value(QString::fromLatin1(field))));
    };
    return receivable(q.value(keyField).toString(), (exact("fbills") - exact("fmoney")).toDouble());
}

// The receivable figures of a contract or invoice number over all time,
// read from the sums the statement joins to each row ("fbills", "fmoney").
FieldList& withReceipts(FieldList& l, const QString& keyField)
{
    l.computed(
         QStringLiteral("fshoukuan"), Pattern::Amount,
         [keyField](const report::ResultRow& q) -> QVariant {
             return receivable(q.value(keyField).toString(), sumValue(q.value(QStringLiteral("fmoney"))));
         },
         CellKind::NumberOrText)
        .computed(
            QStringLiteral("fyingshou"), Pattern::Amount,
            [keyField](const report::ResultRow& q) { return owed(q, keyField); }, CellKind::NumberOrText);
    return l;
}

// Sales per customer.
void customerSummary(Definition& d)
{
    d.footerCaptionField = QStringLiteral("fcs");
    d.footerCaption = QStringLiteral("合计");
    d.columns = {col("fcs", "客户名称"), col("fqty", "数量", Right), col("famount", "金额", Right),
                 col("flirun", "利润", Right)};
    d.fields = FieldList()
                   .texts(QStringLiteral("fcs"))
                   .numbers(QStringLiteral("fqty"), Pattern::Qty)
                   .numbers(QStringLiteral("famount, flirun"), Pattern::Amount)
                   .footer(QStringLiteral("fqty, famount, flirun"))
                   .fields();
    d.query = [](const Filters& f) {
        SelectBuilder b(QStringLiteral("fcs, ") + sums(), QStringLiteral("cqsalebill"));
        // Grouped in the index's order, then NULL and '' merged into one
        // empty name, first on both engines, then in pinyin order.
        return report::MergedPerName(customerAndState(b, f, Days::EachRow).groupBy(QStringLiteral("fcs")).query(),
                                     {QStringLiteral("fcs")},
                                     sql::byName(salemonthsums::EmptyNameOf(QStringLiteral("u.fcs"))));
    };
}

// Sales per product.
void productSummary(Definition& d)
{
    d.footerCaptionField = QStringLiteral("fname");
    d.footerCaption = QStringLiteral("合计");
    d.columns = {col("fname", "产品描述"),   col("fxinghao", "产品名称"),   col("fguige", "规格"),
                 col("fqty", "数量", Right), col("famount", "金额", Right), col("flirun", "利润", Right)};
    d.fields = FieldList()
                   .texts(QStringLiteral("fname, fxinghao, fguige"))
                   .numbers(QStringLiteral("fqty"), Pattern::Qty)
                   .numbers(QStringLiteral("famount, flirun"), Pattern::Amount)
                   .footer(QStringLiteral("fqty, famount, flirun"))
                   .fields();
    d.query = [](const Filters& f) {
        // Grouped first in the order of the product index (with the
        // unit), then the few rows of that merged per product.
        SelectBuilder b(QStringLiteral("fname, fxinghao, fguige, ") + sums(), QStringLiteral("cqsalebill"));
        const Query units =
            customerAndState(b, f, Days::EachRow).groupBy(QStringLiteral("fxinghao, fguige, funit, fname")).query();
        return report::MergedPerProduct(units);
    };
}

using Term = sql::OrderTerm;

// Each customer's products, a subtotal per customer.
void customerProductSummary(Definition& d)
{
    const QString customerKey = QStringLiteral("fcs AS fkey, ");
    d.grouping = grouping({QStringLiteral("fkey")}, QStringLiteral("fcs"), QStringLiteral("客户小计"));
    d.footerCaptionField = QStringLiteral("fcs");
    d.columns = {hidden("fkey", "客户名称"),   col("fcs", "客户名称"),        col("fname", "产品描述"),
                 col("fxinghao", "产品名称"),  col("fguige", "规格"),         col("fqty", "数量", Right),
                 col("funit", "单位", Centre), col("famount", "金额", Right), col("flirun", "利润", Right)};
    d.fields = FieldList()
                   .texts(QStringLiteral("fkey, fcs, fname, fxinghao, fguige"))
                   .numbers(QStringLiteral("fqty"), Pattern::Qty)
                   .texts(QStringLiteral("funit"))
                   .numbers(QStringLiteral("famount, flirun"), Pattern::Amount)
                   .footer(QStringLiteral("fqty, famount, flirun"))
                   .subtotal(QStringLiteral("fqty"), Pattern::Qty)
                   .subtotal(QStringLiteral("famount, flirun"), Pattern::Amount)
                   .header(QStringLiteral("fcs"))
                   .fields();
    d.query = [customerKey](const Filters& f) {
        SelectBuilder b =
            report::SaleGoodsSums(customerKey + QStringLiteral("fcs, fname, fxinghao, fguige, funit, "), f.from, f.to);
        return customerWords(b, f)
            .groupBy(QStringLiteral("fcs, fname, fxinghao, fguige, funit"))
            .queryInNameOrder({Term::person(QStringLiteral("fcs")), Term::goods(QStringLiteral("fname")),
                               Term::goods(QStringLiteral("fxinghao")), Term::goods(QStringLiteral("fguige")),
                               Term::goods(QStringLiteral("funit"))});
    };
}

// Each product's customers, a subtotal per product.
void productCustomerSummary(Definition& d)
{
    // The block of a product: name, model and specification as three
    // parts, never one run-together text.
    d.grouping = grouping({QStringLiteral("fname"), QStringLiteral("fxinghao"), QStringLiteral("fguige")},
                          QStringLiteral("fname"), QStringLiteral("产品小计"));
    d.footerCaptionField = QStringLiteral("fname");
    d.columns = {hidden("fkey", "产品名称"),   col("fname", "产品描述"),      col("fxinghao", "产品名称"),
                 col("fguige", "规格"),        col("fcs", "客户名称"),        col("fqty", "数量", Right),
                 col("funit", "单位", Centre), col("famount", "金额", Right), col("flirun", "利润", Right)};
    d.fields = FieldList()
                   .computed(
                       QStringLiteral("fkey"), Pattern::None,
                       [](const report::ResultRow& q) {
                           return QStringList{q.value(QStringLiteral("fname")).toString(),
                                              q.value(QStringLiteral("fxinghao")).toString(),
                                              q.value(QStringLiteral("fguige")).toString()}
                               .join(report::kKeySeparator);
                       },
                       CellKind::Text)
                   .texts(QStringLiteral("fname, fxinghao, fguige, fcs"))
                   .numbers(QStringLiteral("fqty"), Pattern::Qty)
                   .texts(QStringLiteral("funit"))
                   .numbers(QStringLiteral("famount, flirun"), Pattern::Amount)
                   .footer(QStringLiteral("fqty, famount, flirun"))
                   .subtotal(QStringLiteral("fqty"), Pattern::Qty)
                   .subtotal(QStringLiteral("famount, flirun"), Pattern::Amount)
                   .header(QStringLiteral("fname, fxinghao, fguige"))
                   .fields();
    d.query = [](const Filters& f) {
        SelectBuilder b =
            report::SaleGoodsSums(QStringLiteral("fname, fxinghao, fguige, funit, fcs, "), f.from, f.to);
        return customerWords(b, f)
            .groupBy(QStringLiteral("fname, fxinghao, fguige, funit, fcs"))
            .queryInNameOrder({Term::goods(QStringLiteral("fname")), Term::goods(QStringLiteral("fxinghao")),
                               Term::goods(QStringLiteral("fguige")), Term::goods(QStringLiteral("funit")),
                               Term::person(QStringLiteral("fcs"))});
    };
}

// Each customer's contract or invoice numbers, with what was received for each number.
void numberSummary(Definition& d, bool contract)
{
    const QString keyField = contract ? QStringLiteral("fcontractno") : QStringLiteral("finvoiceno");
    d.grouping = grouping({QStringLiteral("fkey")}, QStringLiteral("fcs"), QStringLiteral("客户小计"));
    d.footerCaptionField = QStringLiteral("fcs");
    d.columns = {hidden("fkey", "客户名称"),
                 col("fcs", "客户名称"),
                 contract ? col("fcontractno", "合同号") : col("finvoiceno", "发票号"),
                 col("famount", "出货金额", Right),
                 col("flirun", "利润", Right),
                 col("fshoukuan", "已付款", Right),
                 col("fyingshou", "应收款", Right)};
    FieldList l;
    l.texts(QStringLiteral("fkey, fcs, ") + keyField).numbers(QStringLiteral("famount, flirun"), Pattern::Amount);
    withReceipts(l, keyField);
    d.fields = l.footer(QStringLiteral("famount, flirun, fshoukuan, fyingshou"))
                   .subtotal(QStringLiteral("famount, flirun, fshoukuan, fyingshou"), Pattern::Amount)
                   .header(QStringLiteral("fcs"))
                   .fields();
    const QString moneyKey = contract ? QStringLiteral("fcontractno") : QStringLiteral("FInvoiceNo");
    d.query = [keyField, moneyKey](const Filters& f) {
        // One statement: the rows of every customer and number (g, read
        // once), each number's bills over all customers summed from those
        // rows, its receipts summed in one grouped pass over the receipts
        // (both joined by the number: no sort of the rows by number and no
        // lookup per row); the customer text picks the rows afterwards, so
        // the number's figures still count every customer. A number never
        // written and an empty one are the same row.
        const Query grouped = customerNumberSums(keyField);
        Query q;
        q.binds = grouped.binds;
        q.statement = QStringLiteral("WITH g AS (") + grouped.statement
                      + QStringLiteral(
                            ") SELECT g.fcs AS fkey, g.fcs AS fcs, g.fno AS %1, g.famount AS famount, "
                            "g.flirun AS flirun, t.s AS fbills, m.s AS fmoney FROM g "
                            "JOIN (SELECT fno, %4 AS s FROM g GROUP BY fno) t ON t.fno = g.fno "
                            "LEFT JOIN (SELECT %3 AS k, %4 AS s FROM cqsaleshoukuan WHERE %2 GROUP BY %3) m "
                            "ON m.k = g.fno")
                            .arg(keyField, funclib::notVoid(), moneyKey, sql::ExactSum(QStringLiteral("famount")));
        if (!f.words.isEmpty()) {
            q.statement += QStringLiteral(" WHERE ") + sql::ciLike(QStringLiteral("g.fcs"), QStringLiteral("cs"));
            q.binds.insert(QStringLiteral("cs"), containing(f.words));
        }
        q.statement += QStringLiteral(" ORDER BY ") + sql::byName(QStringLiteral("g.fcs")) + QStringLiteral(", ")
                       + sql::byGoodsName(QStringLiteral("g.fno"));
        return q;
    };
}

// Each customer's sales per invoicing state.
void customerInvoicingSummary(Definition& d)
{
    d.grouping = grouping({QStringLiteral("fkey")}, QStringLiteral("fcs"), QStringLiteral("客户小计"));
    d.footerCaptionField = QStringLiteral("fcs");
    d.columns = {hidden("fkey", "客户名称"), col("fcs", "客户名称"), col("finvoice", "开票情况"),
                 col("famount", "出货金额", Right), col("flirun", "利润", Right)};
    d.fields = FieldList()
                   .texts(QStringLiteral("fkey, fcs, finvoice"))
                   .numbers(QStringLiteral("famount, flirun"), Pattern::Amount)
                   .footer(QStringLiteral("famount, flirun"))
                   .subtotal(QStringLiteral("famount, flirun"), Pattern::Amount)
                   .header(QStringLiteral("fcs"))
                   .fields();
    d.query = [](const Filters& f) {
        Query q = customerNumberSums(QStringLiteral("finvoice"), &f);
        q.statement = QStringLiteral("SELECT n.fcs AS fkey, n.fcs AS fcs, n.fno AS finvoice, n.famount AS famount, "
                                     "n.flirun AS flirun FROM (")
                      + q.statement + QStringLiteral(") n ORDER BY ") + sql::byName(QStringLiteral("n.fcs"))
                      + QStringLiteral(", ") + sql::byGoodsName(QStringLiteral("n.fno"));
        return q;
    };
}

Definition summary(Summary which)
{
    Definition d;
    d.key = QStringLiteral("Summary%1").arg(int(which));
    switch (which) {
    case Summary::Customer:
        customerSummary(d);
        break;
    case Summary::Product:
        productSummary(d);
        break;
    case Summary::CustomerProduct:
        customerProductSummary(d);
        break;
    case Summary::ProductCustomer:
        productCustomerSummary(d);
        break;
    case Summary::CustomerContract:
        numberSummary(d, true);
        break;
    case Summary::CustomerInvoiceNo:
        numberSummary(d, false);
        break;
    case Summary::CustomerInvoicing:
        customerInvoicingSummary(d);
        break;
    }
    return d;
}

// ---- receivables

Definition receivables(bool byContract)
{
    Definition d;
    d.key = byContract ? QStringLiteral("ContractReceivables") : QStringLiteral("CustomerReceivables");
    const QString keyField = byContract ? QStringLiteral("fcontractno") : QStringLiteral("fname");
    d.footerCaptionField = keyField;
    d.columns = {byContract ? col("fcontractno", "合同号") : col("fname", "客户名称"),
                 col("fyingshou", "应收款总额", Right), col("fbutton", "明细报表", Centre, 90)};
    d.fields = FieldList()
                   .texts(keyField)
                   .computed(
                       QStringLiteral("fyingshou"), Pattern::Amount,
                       [keyField](const report::ResultRow& q) { return owed(q, keyField); }, CellKind::NumberOrText)
                   .texts(QStringLiteral("fbutton"))
                   .footer(QStringLiteral("fyingshou"))
                   .fields();
    // Every figure in two grouped sums joined to the listed keys (bills
    // minus every receipt row naming the key), never a pair of statements
    // per row.
    const QString nv = funclib::notVoid();
    if (byContract) {
        d.query = [nv](const Filters& f) {
            // Every number that stands in a bill, void ones too; its bills
            // summed in the same pass (the text typed picks whole numbers,
            // so every row of a listed number is read).
            Query q;
            q.statement = QStringLiteral("SELECT COALESCE(fcontractno, '') AS fcontractno, %1 AS s FROM cqsalebill")
                              .arg(sql::ExactSum(QStringLiteral("CASE WHEN %1 THEN famount END").arg(nv)));
            if (!f.words.isEmpty()) {
                q.statement += QStringLiteral(" WHERE ")
                               + sql::ciLike(QStringLiteral("fcontractno"), QStringLiteral("k"));
                q.binds.insert(QStringLiteral("k"), containing(f.words));
            }
            q.statement += QStringLiteral(" GROUP BY COALESCE(fcontractno, '')");
            q.statement =
                QStringLiteral(
                    "SELECT n.fcontractno AS fcontractno, n.s AS fbills, "
                    "(SELECT %2 FROM cqsaleshoukuan m WHERE %1 AND m.fcontractno = n.fcontractno) "
                    "AS fmoney FROM (")
                    .arg(funclib::notVoid(QStringLiteral("m")), sql::ExactSum(QStringLiteral("m.famount")))
                + q.statement + QStringLiteral(") n ORDER BY ") + sql::byGoodsName(QStringLiteral("n.fcontractno"));
            return q;
        };
    } else {
        // Every customer (hidden ones too) and every name that stands only
        // in bills or receipts; names meet their sums without letter case,
        // as the balance functions compare them.
        d.query = [nv](const Filters& f) {
            Query q;
            const bool filtered = !f.words.isEmpty();
            const QString likeName = filtered ? QStringLiteral(" AND ")
                                                    + sql::ciLike(QStringLiteral("fname"), QStringLiteral("k"))
                                              : QString();
            const QString likeCs = filtered ? QStringLiteral(" AND ")
                                                  + sql::ciLike(QStringLiteral("fcs"), QStringLiteral("k"))
                                            : QString();
            q.statement =
                QStringLiteral("SELECT n.fname AS fname, b.s AS fbills, m.s AS fmoney FROM ("
                               "SELECT fname FROM picuslink WHERE FTYPE = :t AND fparentid <> 0 AND fname IS NOT NULL")
                + likeName + QStringLiteral(" UNION SELECT DISTINCT fcs AS fname FROM cqsalebill WHERE fcs IS NOT NULL")
                + likeCs
                + QStringLiteral(" UNION SELECT DISTINCT fcs AS fname FROM cqsaleshoukuan WHERE fcs IS NOT NULL")
                + likeCs
                + QStringLiteral(") n LEFT JOIN (SELECT UPPER(fcs) AS k, %2 AS s FROM cqsalebill WHERE %1 "
                                 "GROUP BY UPPER(fcs)) b ON b.k = UPPER(n.fname) "
                                 "LEFT JOIN (SELECT UPPER(fcs) AS k, %2 AS s FROM cqsaleshoukuan WHERE %1 "
                                 "GROUP BY UPPER(fcs)) m ON m.k = UPPER(n.fname) ORDER BY ")
                      .arg(nv, sql::ExactSum(QStringLiteral("famount")))
                + sql::byName(QStringLiteral("n.fname"));
            q.binds.insert(QStringLiteral("t"), QStringLiteral("客户"));
            if (filtered)
                q.binds.insert(QStringLiteral("k"), containing(f.words));
            return q;
        };
    }
    return d;
}

} // namespace

const Definition& DeliveryRecords()
{
    static const Definition d = deliveryRecords();
    return d;
}

const Definition& SummaryDefinition(Summary which)
{
    static const QList<Definition> all = [] {
        QList<Definition> out;
        for (int i = 0; i < SummaryCount; ++i)
            out << summary(Summary(i));
        return out;
    }();
    return all[int(which)];
}

QString SummaryCaption(Summary which)
{
    static const QStringList captions = {QStringLiteral("按客户"),       QStringLiteral("按产品"),
                                         QStringLiteral("按客户-产品"),  QStringLiteral("按产品-客户"),
                                         QStringLiteral("按客户-合同"),  QStringLiteral("按客户-开票情况"),
                                         QStringLiteral("按客户-发票号")};
    return captions.value(int(which));
}

bool SummarySortable(Summary which)
{
    return which == Summary::Customer || which == Summary::Product;
}

const Definition& CustomerReceivables()
{
    static const Definition d = receivables(false);
    return d;
}

const Definition& ContractReceivables()
{
    static const Definition d = receivables(true);
    return d;
}

Query ReceiptRecordsQuery(const Filters& f, const QStringList& fields)
{
    SelectBuilder b(masterlist::SelectList(fields), QStringLiteral("cqsaleshoukuan"));
    b.where(QStringLiteral("ftype = 1"));
    customerAndState(b, f, Days::Indexed);
    return b.orderBy(QStringLiteral("FInterID ASC")).query();
}

// ---- statements

QList<Column> StatementColumns()
{
    return {hidden("TYPE", "TYPE"),
            hidden("ID", "ID"),
            col("FDate", "日期", Left, 90),
            col("fbillno", "单号", Left, 110),
            col("finvoiceno", "发票号"),
            col("fout", "出库(送货)金额", Right, 100),
            col("fin", "收款金额", Right, 90),
            col("fbalance", "余额(滚动)", Right, 100)};
}

QString StatementKeyMissing(StatementKey kind)
{
    return kind == StatementKey::Customer ? QStringLiteral("必须选择【客户名称】！")
                                          : QStringLiteral("必须选择【合同号】！");
}

report::Table BuildStatement(StatementKey kind, const QString& key, const QDate& from, const QDate& to,
                             const report::Patterns& patterns)
{
    report::LedgerLayout layout;
    for (const Column& c : StatementColumns())
        layout.fields << c.field;
    layout.openingColour = kOpeningColour;
    layout.lowerColour = kReceiptColour;
    report::LedgerBuilder ledger(layout, patterns);

    const bool byCustomer = kind == StatementKey::Customer;
    // The balance functions write the stored amount pattern; the table's own
    // pattern writes the figure (the same one in the program).
    const QString brought = byCustomer ? GetCustomerBalanceAt(key, from) : GetContractBalance(key, from);
    bool known = false;
    const double broughtValue = ParseNumber(brought, &known);
    ledger.opening(from, broughtValue, known);

    // Bills (returns with their negative amount) and then receipts, each by date.
    const QString keyCondition = byCustomer ? sql::ciEq(QStringLiteral("fcs"), QStringLiteral("k"))
                                            : QStringLiteral("fcontractno = :k");
    const auto rowsOf = [&](const QString& table, const QString& invoiceColumn, const QString& extra, bool receipt) {
        SelectBuilder b(
            QStringLiteral("FInterID, fbillno, %1 AS finvoiceno, FDate, %2 AS amount")
                .arg(invoiceColumn, sql::ExactSum(QStringLiteral("famount"))),
            table);
        b.where(funclib::notVoid());
        if (!extra.isEmpty())
            b.where(extra);
        b.days(QStringLiteral("FDate"), from, to);
        b.where(keyCondition, {{QStringLiteral("k"), key}});
        const Query q = b.groupBy(QStringLiteral("FInterID, fbillno, %1, FDate").arg(invoiceColumn))
                            .orderBy(QStringLiteral("FDate ASC, FInterID ASC"))
                            .query();
        QSqlQuery r = sql::exec(q.statement, q.binds);
        while (r.next()) {
            const QDate day = sql::toDate(r.value(3));
            ledger.add(receipt ? QStringLiteral("2") : QStringLiteral("1"),
                       {{QStringLiteral("ID"), r.value(0).toString()},
                        {QStringLiteral("fbillno"), r.value(1).toString()},
                        {QStringLiteral("finvoiceno"), r.value(2).toString()},
                        {QStringLiteral("FDate"),
                         day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : r.value(3).toString()}},
                       r.value(4).toDouble());
        }
    };
    rowsOf(QStringLiteral("cqsalebill"), QStringLiteral("finvoiceno"), QString(), false);
    rowsOf(QStringLiteral("cqsaleshoukuan"), QStringLiteral("FInvoiceNo"), QStringLiteral("ftype = 1"), true);
    return ledger.finish();
}

} // namespace salereport
