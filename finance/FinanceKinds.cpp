/*
 * Supplies the four finance bill kinds as constant records, which the editor, the lookups and the
 * store read to tell the bills apart. fromRegistry() copies what the bill-kind registry already
 * knows; receipt(), payment() and voucher() then add the partner side, the sign, the insert
 * columns and the texts. Each accessor builds its record on the first call and returns that same
 * object afterwards, so its address can be kept. financeKinds() lists those objects in a fixed
 * order, and financeKind() searches that list by number.
 */
#include "FinanceKinds.h"

#include "BillKinds.h"

namespace finance {

namespace {

// The order matters to the store. insertRow() binds the bill's id to entry 0 whatever its name,
// and Load() starts reading values at entry 1. The stamp follows the list: with these 18 columns
// the values are :v0 to :v17, and Load() finds the stamp at index 18. insertRow() compares names
// such as fdate and FBillStatus with letter case, so a changed spelling would be saved as plain
// typed text.
const QStringList kReceiptColumns = {
    QStringLiteral("FInterID"),    QStringLiteral("fdate"),       QStringLiteral("fbillno"),
    QStringLiteral("fzbbillno"),   QStringLiteral("faccount"),    QStringLiteral("foutstockno"),
    QStringLiteral("fcs"),         QStringLiteral("fcsbianma"),   QStringLiteral("FInvoiceNo"),
    QStringLiteral("fcontractno"), QStringLiteral("fzhidan"),     QStringLiteral("fjingshou"),
    QStringLiteral("fyewuyuan"),   QStringLiteral("fmemo"),       QStringLiteral("ftype"),
    QStringLiteral("fstyle"),      QStringLiteral("FBillStatus"), QStringLiteral("famount")};

// A payment names its purchase bill and has no contract.
const QStringList kPaymentColumns = {
    QStringLiteral("FInterID"),    QStringLiteral("fdate"),     QStringLiteral("fbillno"),
    QStringLiteral("fzbbillno"),   QStringLiteral("faccount"),  QStringLiteral("finstockno"),
    QStringLiteral("fcs"),         QStringLiteral("fcsbianma"), QStringLiteral("FInvoiceNo"),
    QStringLiteral("fzhidan"),     QStringLiteral("fjingshou"), QStringLiteral("fyewuyuan"),
    QStringLiteral("fmemo"),       QStringLiteral("ftype"),     QStringLiteral("fstyle"),
    QStringLiteral("FBillStatus"), QStringLiteral("famount")};

// Income and expense vouchers share these columns; the ftype bound from the kind tells their rows
// apart. There is no fcs here, which fits Partner::None: checkSave() then asks for no partner.
const QStringList kVoucherColumns = {
    QStringLiteral("FItemID"),  QStringLiteral("fdate"),   QStringLiteral("fbillno"),     QStringLiteral("fzbbillno"),
    QStringLiteral("faccount"), QStringLiteral("fzhidan"), QStringLiteral("fjingshou"),   QStringLiteral("fmemo"),
    QStringLiteral("ftype"),    QStringLiteral("fstyle"),  QStringLiteral("FBillStatus"), QStringLiteral("famount")};

// Table, key, ftype, module, window, display name, list layout and the
// finder's caption are the kind's row of the bill-kind registry; the rest
// is the editor's own.
FinanceKind fromRegistry(int typeId)
{
    // The result is dereferenced at once, so typeId must be a kind the registry holds.
    const bills::BillKind& r = *bills::registeredKind(typeId);
    // The braces zero the record first: a field the builders leave alone is 0, false, an empty
    // string or Partner::None.
    FinanceKind k{};
    k.billKind = r.typeId;
    k.table = r.table;
    k.keyColumn = r.keyColumn;
    k.ftype = r.ftype;
    k.module = r.module;
    k.windowKey = r.windowKey;
    k.layout = r.lineLayout;
    k.findCaption = r.finder.caption;
    return k;
}

FinanceKind receipt()
{
    FinanceKind k = fromRegistry(bills::SaleReceiptBill);
    k.caption = QStringLiteral("销售回款单");
    k.partner = Partner::Customer;
    // The amount keeps its typed sign: a refund entered as -50 is stored as -50, while
    // RecentList() shows it as 50.
    k.negate = false;
    k.columns = kReceiptColumns;
    k.numberLabel = QStringLiteral("系统单号:");
    k.amountLabel = QStringLiteral("收款金额:");
    k.styleLabel = QStringLiteral("收款方式:");
    k.dateLabel = QStringLiteral("收款日期:");
    k.partnerLabel = QStringLiteral("客户名称:");
    k.partnerWord = QStringLiteral("客户名称");
    k.numberWord = QStringLiteral("收款单号");
    k.amountWord = QStringLiteral("收款金额");
    k.listBar = QStringLiteral(" 近期收款记录(双击某行进行编辑)");
    k.headerHint = QStringLiteral("双击修改某笔回款");
    k.width = 906;
    return k;
}

// The payment keeps the receipt's date label and number message.
FinanceKind payment()
{
    FinanceKind k = fromRegistry(bills::SupplierPaymentBill);
    k.caption = QStringLiteral("采购付款单");
    // The supplier side sends the lookups to cqcgbill and GetProcureBalance(), and makes the
    // editor skip its contract lookups.
    k.partner = Partner::Supplier;
    k.negate = false;
    k.columns = kPaymentColumns;
    k.numberLabel = QStringLiteral("系统单号:");
    k.amountLabel = QStringLiteral("付款金额:");
    k.styleLabel = QStringLiteral("付款方式:");
    k.dateLabel = QStringLiteral("收款日期:");
    k.partnerLabel = QStringLiteral("供方名称:");
    k.partnerWord = QStringLiteral("供方名称");
    k.numberWord = QStringLiteral("收款单号");
    k.amountWord = QStringLiteral("付款金额");
    k.listBar = QStringLiteral(" 近期收款记录(双击某行进行编辑)");
    k.headerHint = QStringLiteral("双击修改某笔付款");
    k.width = 906;
    return k;
}

// One word makes most of the texts: with income true, w is 收入 and gives 收入单, 收入单号: and 收入金额:.
FinanceKind voucher(bool income)
{
    const QString w = income ? QStringLiteral("收入") : QStringLiteral("支出");
    FinanceKind k = fromRegistry(income ? bills::IncomeBill : bills::ExpenseBill);
    k.caption = w + QStringLiteral("单");
    // The partner label and word stay empty, as checkSave() uses partnerWord only for kinds with a
    // partner.
    k.partner = Partner::None;
    // For an expense, checkSave() stores minus the absolute value: 120 and -120 typed both become
    // -120, and Load() shows 120 again.
    k.negate = !income;
    k.columns = kVoucherColumns;
    k.numberLabel = w + QStringLiteral("单号:");
    k.amountLabel = w + QStringLiteral("金额:");
    k.styleLabel = w + QStringLiteral("项目:");
    k.dateLabel = QStringLiteral("制单日期:");
    k.numberWord = w + QStringLiteral("单号");
    k.amountWord = w + QStringLiteral("金额");
    k.listBar = QStringLiteral(" 近期") + w + QStringLiteral("记录(双击某行进行编辑)");
    k.headerHint = QStringLiteral("双击修改某笔") + w;
    k.width = 760;
    return k;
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

// The list holds the addresses of the accessors' own records, not copies, so an entry and the
// matching accessor give the same object. Its first use builds whichever records do not exist yet.
const QList<const FinanceKind*>& financeKinds()
{
    static const QList<const FinanceKind*> kinds = {&IncomeVoucher(), &ExpenseVoucher(), &SaleReceipt(),
                                                    &SupplierPayment()};
    return kinds;
}

// Gives nullptr for a number that is none of the four, so a caller with an arbitrary bill type has
// to test the result.
const FinanceKind* financeKind(int billKind)
{
    for (const FinanceKind* k : financeKinds()) {
        if (k->billKind == billKind)
            return k;
    }
    return nullptr;
}

// Suggestions only: checkSave() does not compare fstyle with this list.
const QStringList& PayStyles()
{
    static const QStringList styles = {QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("电汇")};
    return styles;
}

} // namespace finance
