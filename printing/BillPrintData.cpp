#include "BillPrintData.h"

#include "AmountWords.h"
#include "Balances.h"
#include "BillParas.h"
#include "Lookups.h"
#include "NumberText.h"
#include "reportengine/Report.h"

#include <QDate>

namespace billprint {

namespace {

double amountOf(const QString& text)
{
    return numbertext::Parse(text);
}

// The print views of the kinds whose rows are a table's rows (of the goods
// named; Goods::None: any goods). A kind prints on the views of its table
// and goods, found through its numbering row; the material stock bills and
// the purchase kinds have none and print their caller's query. Names come
// from this list only: nothing from the caller reaches the statement's text.
struct ViewSet {
    const char* table;
    Goods goods;
    const char* views[3]; // option 0, 1, 2
    bool lines;           // line views are ordered by 序号 and take the blank form
};

const ViewSet kViewSets[] = {
    {"cqsalebill", Goods::None, {"pntSaleBill", "pntSaleBillNoPrice", "pntSaleBillNoPriceNoAmount"}, true},
    {"cqorderbill", Goods::None, {"pntOrderBill", "pntOrderBillNoPrice", "pntOrderBillNoPriceNoAmount"}, true},
    {"cqstockbill", Goods::Product, {"pntStockBill", "pntStockBillNoPrice", "pntStockBillNoPriceNoAmount"}, true},
    {"cqsaleshoukuan", Goods::None, {"pntSaleShouKuan", "pntSaleShouKuan", "pntSaleShouKuan"}, false},
    {"piperfinance", Goods::None, {"pntPiperFinance", "pntPiperFinance", "pntPiperFinance"}, false},
};

const ViewSet* viewSetOf(const BillKindDef& kind)
{
    for (const ViewSet& v : kViewSets) {
        if (kind.table.compare(QLatin1String(v.table), Qt::CaseInsensitive) == 0
            && (v.goods == Goods::None || v.goods == kind.goods))
            return &v;
    }
    return nullptr;
}

} // namespace

const QStringList& OptionCaptions()
{
    static const QStringList captions = {QStringLiteral("打印所有数据"), QStringLiteral("不打印单价"),
                                         QStringLiteral("不打印单价和金额"), QStringLiteral("打印空白单据")};
    return captions;
}

DetailSource DetailFor(int gongneng, int option, const QString& interId, const QString& dataSql, const Binds& dataBinds)
{
    DetailSource s;
    const BillKindDef* kind = ::billKind(gongneng);
    const ViewSet* set = kind ? viewSetOf(*kind) : nullptr;
    if (!set) {
        s.sql = dataSql;
        s.binds = dataBinds;
        return s;
    }
    const QString id = interId.trimmed();
    if (id.isEmpty())
        return s;
    bool ok = false;
    const qint64 key = id.toLongLong(&ok);
    if (!ok)
        return s; // a key that is no number matches no bill
    // Table and key are the numbering row's own, never input.
    s.totalSql = QStringLiteral("select sum(ABS(FAmount)) from %1 where %2 = :id").arg(kind->table, kind->idField);
    s.totalBinds.insert(QStringLiteral("id"), key);
    if (option == BlankForm && set->lines) {
        // The delivery note's blank form reads its (empty) record set from
        // the blank print source; the other bills print an empty grid.
        if (gongneng == kindid::DeliveryNote)
            s.sql = QStringLiteral("select * from piNullPntTable");
        return s;
    }
    const int o = (option >= AllData && option <= NoPriceNoAmount) ? option : AllData;
    s.sql = QStringLiteral("select * from %1 where 单据内码 = :id").arg(QString::fromUtf8(set->views[o]));
    if (set->lines)
        s.sql += QStringLiteral(" order by 序号");
    s.binds.insert(QStringLiteral("id"), key);
    return s;
}

double BillTotal(const DetailSource& source)
{
    if (source.totalSql.isEmpty())
        return 0;
    return amountOf(GetSQLValue(source.totalSql, source.totalBinds));
}

SaleAmounts SaleBillAmounts(qint64 interId)
{
    const Binds id{{QStringLiteral("id"), interId}};
    SaleAmounts a;
    const QString customer = GetFieldValue(QStringLiteral("cqsalebill"), QStringLiteral("FCS"),
                                           QStringLiteral(" where FInterID = :id"), id);
    a.billTotal = amountOf(GetSQLValue(QStringLiteral("select sum(FAmount) from cqsalebill where FInterID = :id"), id));
    a.receivable = amountOf(GetSaleBalance(customer.trimmed(), BalanceCustomer, QDate::currentDate()));
    a.receivableWithoutBill = a.receivable - a.billTotal;
    // The customer's previous delivery note, whatever its state.
    const QString previous = GetSQLValue(
        QStringLiteral("select max(FInterID) from cqsalebill where ftype = 1 and FInterID < :id and FCS = :cs"),
        {{QStringLiteral("id"), interId}, {QStringLiteral("cs"), customer}});
    if (!previous.trimmed().isEmpty()) {
        a.previousBillTotal = amountOf(
            GetSQLValue(QStringLiteral("select sum(FAmount) from cqsalebill where FInterID = :id"),
                        {{QStringLiteral("id"), previous.toLongLong()}}));
    }
    a.receipt = amountOf(GetFieldValue(QStringLiteral("cqsalebill"), QStringLiteral("FSelfShoukuanAmount"),
                                       QStringLiteral(" where FInterID = :id"), id));
    a.receivableWithoutReceipt = a.receivable + a.receipt;
    a.receivableWithoutReceiptAndBill = a.receivable - a.billTotal + a.receipt;
    return a;
}

const QStringList& DigitParameterNames()
{
    static const QStringList names = {QStringLiteral("分位"),   QStringLiteral("角位"),   QStringLiteral("个位"),
                                      QStringLiteral("十位"),   QStringLiteral("百位"),   QStringLiteral("千位"),
                                      QStringLiteral("万位"),   QStringLiteral("十万位"), QStringLiteral("百万位"),
                                      QStringLiteral("千万位"), QStringLiteral("亿位")};
    return names;
}

void FillAmountDigits(report::Report& r, double total, const QList<report::Parameter>& templateDefaults)
{
    for (const QString& name : DigitParameterNames()) {
        report::Parameter* p = r.ParameterByName(name);
        if (!p)
            continue;
        for (const report::Parameter& d : templateDefaults) {
            if (d.name.compare(name, Qt::CaseInsensitive) == 0)
                p->value = d.value;
        }
    }
    for (const QString& entry : GetAmountDigits(total)) {
        const QString digit = entry.section(QLatin1Char(','), 0, 0);
        const QString place = entry.section(QLatin1Char(','), 1);
        if (r.Parameters().IndexByName(place) > 0)
            r.ParameterByName(place)->value = digit;
    }
}

void FillSaleAmounts(report::Report& r, const SaleAmounts& a)
{
    const QList<QPair<QString, double>> values = {
        {QStringLiteral("本单总金额"), a.billTotal},
        {QStringLiteral("客户应收额"), a.receivable},
        {QStringLiteral("不含本单客户应收额"), a.receivableWithoutBill},
        {QStringLiteral("上单总金额"), a.previousBillTotal},
        {QStringLiteral("本次收款"), a.receipt},
        {QStringLiteral("不含本次收款客户应收额"), a.receivableWithoutReceipt},
        {QStringLiteral("不含本次收款不含本单客户应收额"), a.receivableWithoutReceiptAndBill},
    };
    for (const auto& [name, value] : values) {
        if (r.Parameters().IndexByName(name) > 0)
            r.ParameterByName(name)->setNumber(value);
    }
}

void FillCapitalWords(report::Report& r, double total)
{
    if (r.Parameters().IndexByName(kCapitalWordsParameter) > 0)
        r.ParameterByName(kCapitalWordsParameter)->value = AmountToChinese(total);
}

} // namespace billprint
