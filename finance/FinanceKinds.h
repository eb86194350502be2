#pragma once
// The one-row finance bills as data: sales receipts, supplier payments,
// income and expense vouchers. Each is one row of its table; the four share
// their states, save, load, recent list and print (FinanceStore.h), and this
// table says what differs: table and key, bill kind, permission module, the
// columns written, the sign of the amount, the texts the editor shows.

#include "BillParas.h"
#include "PermissionCatalog.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace finance {

enum class Partner { None, Customer, Supplier };

struct FinanceKind {
    int billKind;      // 104, 113, 150, 151: numbers, print function, state commands
    QString table;     // cqsaleshoukuan, cqcgfukuan, piperfinance
    QString keyColumn; // FInterID or FItemID
    int ftype;         // the rows of the kind in its table
    int module;        // permission module; its rights: permission()
    QString windowKey; // the registry key of its editor
    QString caption;   // the window's caption
    QString layout;    // the recent list's grid layout
    Partner partner;
    bool negate;         // stored as minus its absolute value (expense vouchers)
    QStringList columns; // the insert's columns, in order (key first, famount last)
    // Labels and texts.
    QString numberLabel;  // "系统单号:" / "收入单号:"
    QString amountLabel;  // "收款金额:"
    QString styleLabel;   // "收款方式:" / "收入项目:"
    QString dateLabel;    // "收款日期:" / "制单日期:"
    QString partnerLabel; // "客户名称:" / "供方名称:"
    QString partnerWord;  // "客户名称" / "供方名称" in "必须输入【…】！"
    QString numberWord;   // "收款单号" / "收入单号"
    QString amountWord;   // "收款金额" / "付款金额" / "收入金额"
    QString listBar;      // " 近期收款记录(双击某行进行编辑)"
    QString headerHint;   // "双击修改某笔回款"
    QString findCaption;  // the finder's kind entry ("销售收款单")
    int width;            // client width at creation

    // The display name (title, log module, export sheet).
    QString billName() const { return BillParas.name(billKind); }
    // The catalogue item of an action (right::Edit for new and save,
    // right::Export for print and export, ...); AdminOnly for one the
    // catalogue does not hold.
    int permission(int action) const { return permissionOf(module, action); }
};

const FinanceKind& SaleReceipt();     // 104
const FinanceKind& SupplierPayment(); // 113
const FinanceKind& IncomeVoucher();   // 150
const FinanceKind& ExpenseVoucher();  // 151

// The four, in the finder's order: income, expense, receipts, payments.
const QList<const FinanceKind*>& financeKinds();
const FinanceKind* financeKind(int billKind);

// The payment ways offered (any text is taken).
const QStringList& PayStyles();

} // namespace finance
