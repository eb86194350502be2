#pragma once
// What a bill prints with, apart from its template: the detail records of
// each print function (the print views, read with the bill's key bound), the
// bill total, the capital digits of that total and, for delivery notes, the
// seven amounts that templates show beside the lines.

#include "Sql.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace report {
class Report;
struct Parameter;
} // namespace report

namespace billprint {

// The print options of the chooser, by index.
enum PrintOption : int { AllData = 0, NoPrice = 1, NoPriceNoAmount = 2, BlankForm = 3 };
const QStringList& OptionCaptions(); // "打印所有数据", "不打印单价", "不打印单价和金额", "打印空白单据"

// The records one bill prints and the statement of its total.
struct DetailSource {
    QString sql; // empty: no records
    Binds binds;
    QString totalSql; // empty: the print function has no total
    Binds totalBinds;
};

// The detail query of print function `gongneng` (a bill kind's type id) for
// the bill `interId` under `option`: the print views of the kind's table and
// goods (a new kind of those prints on them with nothing added). Functions
// without print views (the material stock bills, the purchase kinds, 1001)
// print `dataSql`, the ready query their caller composed.
// `dataBinds` are the values bound into `dataSql`.
DetailSource DetailFor(int gongneng, int option, const QString& interId, const QString& dataSql,
                       const Binds& dataBinds = {});

// The bill total of a source: 0 when it has none or the bill has no rows.
double BillTotal(const DetailSource& source);

// The seven amounts of a delivery note.
struct SaleAmounts {
    double billTotal = 0;                       // 本单总金额
    double receivable = 0;                      // 客户应收额
    double receivableWithoutBill = 0;           // 不含本单客户应收额
    double previousBillTotal = 0;               // 上单总金额
    double receipt = 0;                         // 本次收款
    double receivableWithoutReceipt = 0;        // 不含本次收款客户应收额
    double receivableWithoutReceiptAndBill = 0; // 不含本次收款不含本单客户应收额
};
SaleAmounts SaleBillAmounts(qint64 interId);

// The names of the boxed digit parameters, 分位 up to 亿位.
const QStringList& DigitParameterNames();

// Fills the digit parameters that the report's template defines from
// `total`. Every digit parameter first goes back to `templateDefaults` (the
// parameters as the template was loaded), so a bill with fewer digits never
// shows a digit of the bill printed before it.
void FillAmountDigits(report::Report& r, double total, const QList<report::Parameter>& templateDefaults);

// Sets the seven amounts the template defines, as numbers.
void FillSaleAmounts(report::Report& r, const SaleAmounts& a);

// "大写金额": the total in capital words, for templates that show it.
inline const QString kCapitalWordsParameter = QStringLiteral("大写金额");
void FillCapitalWords(report::Report& r, double total);

} // namespace billprint
