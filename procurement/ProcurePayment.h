#pragma once
// Paying the supplier from a purchase stock-in bill: one payment row in
// cqcgfukuan that names the bill by its stored number. The amount checks
// come first and change nothing; the row is written by the writer of money
// taken on a bill (bills/MoneyFromBill), which reads the unpaid amount again
// under the payment table's lock, so two machines never both pay the same
// remainder. The bill is always the stored one, never a number typed into
// the window.

#include "SaveStamp.h"

#include <QDate>
#include <QString>

#include <optional>

namespace procure::payment {

inline const QString NotSaved = QStringLiteral("单据保存后才能进行付款！");
inline const QString NoAmount = QStringLiteral("必须输入【付款金额】！");
inline const QString BadAmount = QStringLiteral("【付款金额】输入错误！");
inline const QString NotPositive = QStringLiteral("【付款金额】必须大于零！");
inline const QString Settled = QStringLiteral("此单已经付款完毕，不能继续付款了！");
inline const QString TooMuch = QStringLiteral("本次付款金额过大，已超出本单剩余未付款，请检查！");
inline const QString Failed = QStringLiteral("付款失败！");
inline const QString Succeeded = QStringLiteral("成功付款！本次付款后，本单剩余未付款:");
inline const QString LogMemo = QStringLiteral("采购入库单界面付款操作");

// The number stored on purchase bill `interId`; "" when it has no row.
QString StoredBillNo(qint64 interId);

// The unpaid amount of the bill numbered `billNo`: its non-void amounts less
// the non-void payments naming it, in the amount pattern ("0" for no number).
QString Unpaid(const QString& billNo);

struct Outcome {
    bool done = false;
    QString text;             // the refusal, the failure or the success text
    bool focusAmount = false; // put the cursor back into the amount box
    QString unpaidAfter;      // the unpaid amount after a payment
    qint64 paymentId = 0;
    QString paymentNo;
    // The COMMIT got no answer and the payment could not be looked up: what
    // it wrote, for the window's bills::money::LostWrite to look up before
    // it pays on the bill again.
    std::optional<bills::savestamp::LostSave> lost;
};

// Pays `amountText` (trimmed, "," removed) on the stored bill `interId`
// (0: never saved) with the style as typed; today's date, a new kind-113
// number, the bill's stored number, supplier, salesman and invoice number,
// "未审核", ftype 1, and the log row. Any failure leaves no row; when it is
// not known whether the row was stored, `lost` says what was sent.
Outcome Pay(qint64 interId, const QString& amountText, const QString& style, const QString& user,
            const QDate& today = QDate::currentDate());

} // namespace procure::payment
