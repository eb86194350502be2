#include "FinanceKinds.h"

namespace finance {

namespace {

using B = TBillParas;

const QStringList kReceiptColumns = {
    QStringLiteral("FInterID"), QStringLiteral("fdate"), QStringLiteral("fbillno"), QStringLiteral("fzbbillno"),
    QStringLiteral("faccount"), QStringLiteral("foutstockno"), QStringLiteral("fcs"), QStringLiteral("fcsbianma"),
    QStringLiteral("FInvoiceNo"), QStringLiteral("fcontractno"), QStringLiteral("fzhidan"), QStringLiteral("fjingshou"),
    QStringLiteral("fyewuyuan"), QStringLiteral("fmemo"), QStringLiteral("ftype"), QStringLiteral("fstyle"),
    QStringLiteral("FBillStatus"), QStringLiteral("famount")};

// A payment names its purchase bill and has no contract.
const QStringList kPaymentColumns = {
    QStringLiteral("FInterID"), QStringLiteral("fdate"), QStringLiteral("fbillno"), QStringLiteral("fzbbillno"),
    QStringLiteral("faccount"), QStringLiteral("finstockno"), QStringLiteral("fcs"), QStringLiteral("fcsbianma"),
    QStringLiteral("FInvoiceNo"), QStringLiteral("fzhidan"), QStringLiteral("fjingshou"), QStringLiteral("fyewuyuan"),
    QStringLiteral("fmemo"), QStringLiteral("ftype"), QStringLiteral("fstyle"), QStringLiteral("FBillStatus"),
    QStringLiteral("famount")};

const QStringList kVoucherColumns = {
    QStringLiteral("FItemID"), QStringLiteral("fdate"), QStringLiteral("fbillno"), QStringLiteral("fzbbillno"),
    QStringLiteral("faccount"), QStringLiteral("fzhidan"), QStringLiteral("fjingshou"), QStringLiteral("fmemo"),
    QStringLiteral("ftype"), QStringLiteral("fstyle"), QStringLiteral("FBillStatus"), QStringLiteral("famount")};

const QString kPartnerOrder = QStringLiteral("fdate ASC, fcs ASC");

FinanceKind receipt()
{
    return {104, QStringLiteral("cqsaleshoukuan"), QStringLiteral("FInterID"), 1, 1104,
            QStringLiteral("TfrmSaleShoukuan"), QStringLiteral("销售回款单"), &B::BillName_sk,
            QStringLiteral("cqsaleshoukuan"), kPartnerOrder, Partner::Customer, false, kReceiptColumns,
            QStringLiteral("系统单号:"), QStringLiteral("收款金额:"), QStringLiteral("收款方式:"),
            QStringLiteral("收款日期:"), QStringLiteral("客户名称:"), QStringLiteral("客户名称"),
            QStringLiteral("收款单号"), QStringLiteral("收款金额"),
            QStringLiteral(" 近期收款记录(双击某行进行编辑)"), QStringLiteral("双击修改某笔回款"),
            QStringLiteral("销售收款单"), 906};
}

// The payment keeps the receipt's date label and number message.
FinanceKind payment()
{
    return {113, QStringLiteral("cqcgfukuan"), QStringLiteral("FInterID"), 1, 1204,
            QStringLiteral("TfrmProcureFukuan"), QStringLiteral("采购付款单"), &B::BillName_fk,
            QStringLiteral("cqcgfukuan"), kPartnerOrder, Partner::Supplier, false, kPaymentColumns,
            QStringLiteral("系统单号:"), QStringLiteral("付款金额:"), QStringLiteral("付款方式:"),
            QStringLiteral("收款日期:"), QStringLiteral("供方名称:"), QStringLiteral("供方名称"),
            QStringLiteral("收款单号"), QStringLiteral("付款金额"),
            QStringLiteral(" 近期收款记录(双击某行进行编辑)"), QStringLiteral("双击修改某笔付款"),
            QStringLiteral("采购付款单"), 906};
}

FinanceKind voucher(bool income)
{
    const QString w = income ? QStringLiteral("收入") : QStringLiteral("支出");
    return {income ? 150 : 151, QStringLiteral("piperfinance"), QStringLiteral("FItemID"), income ? 1 : 2,
            income ? 1600 : 1601, income ? QStringLiteral("TfrmShouRuDan") : QStringLiteral("TfrmZhiChuDan"),
            w + QStringLiteral("单"), income ? &B::BillName_fs : &B::BillName_fz, QStringLiteral("piperfinance"),
            QStringLiteral("fdate ASC"), Partner::None, !income, kVoucherColumns,
            w + QStringLiteral("单号:"), w + QStringLiteral("金额:"), w + QStringLiteral("项目:"),
            QStringLiteral("制单日期:"), QString(), QString(), w + QStringLiteral("单号"), w + QStringLiteral("金额"),
            QStringLiteral(" 近期") + w + QStringLiteral("记录(双击某行进行编辑)"),
            QStringLiteral("双击修改某笔") + w, w + QStringLiteral("单"), 760};
}

} // namespace

const FinanceKind& SaleReceipt()
{
    static const FinanceKind k = receipt();
    return k;
}

const FinanceKind& SupplierPayment()
{
    static const FinanceKind k = payment();
    return k;
}

const FinanceKind& IncomeVoucher()
{
    static const FinanceKind k = voucher(true);
    return k;
}

const FinanceKind& ExpenseVoucher()
{
    static const FinanceKind k = voucher(false);
    return k;
}

const QList<const FinanceKind*>& financeKinds()
{
    static const QList<const FinanceKind*> kinds = {&IncomeVoucher(), &ExpenseVoucher(), &SaleReceipt(),
                                                    &SupplierPayment()};
    return kinds;
}

const FinanceKind* financeKind(int billKind)
{
    for (const FinanceKind* k : financeKinds()) {
        if (k->billKind == billKind)
            return k;
    }
    return nullptr;
}

const QStringList& PayStyles()
{
    static const QStringList styles = {QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("电汇")};
    return styles;
}

} // namespace finance
