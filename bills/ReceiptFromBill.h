#pragma once
// Money received on the spot, recorded from the delivery note itself: one
// receipt row in cqsaleshoukuan that names the note by its number. The
// checks come first and change nothing; the row is written by the writer of
// money taken on a bill (MoneyFromBill), from the note as it is stored (not
// from unsaved edits on screen), against the open balance read again under
// the receipt table's lock.

#include "SaveStamp.h"

#include <QDate>
#include <QString>

#include <optional>

namespace bills {

// What the checks found. Exactly one of refusal / question / neither:
// refusal: show it and stop (focusAmount: put the cursor in the amount box);
// question: ask it, record only on Yes; neither: record at once.
struct ReceiptCheck {
    QString refusal;
    bool focusAmount = false;
    QString question;
    double amount = 0;
    QString open; // the open balance the amount was checked against, in the amount pattern
};

struct ReceiptWritten {
    bool done = false;
    QString text;             // the success text with the balance left, the refusal, or "收款失败！"
    bool focusAmount = false; // a refused amount: put the cursor back into the amount box
    qint64 receiptId = 0;
    QString receiptNo;
    // The COMMIT got no answer and the receipt could not be looked up: what
    // it wrote, for the window's money::LostWrite to look up before money is
    // taken on the note again.
    std::optional<savestamp::LostSave> lost;
};

namespace receipt {

inline const QString NotSaved = QStringLiteral("单据保存后才能进行收款！");
inline const QString NoAmount = QStringLiteral("必须输入【收款金额】！");
inline const QString BadAmount = QStringLiteral("【收款金额】输入错误！");
inline const QString NotPositive = QStringLiteral("【收款金额】必须大于零！");
inline const QString Settled = QStringLiteral("此单已经收款完毕，不能继续收款了！");
inline const QString TooMuch = QStringLiteral("本次收款金额过大，已超出本单剩余未收款，继续吗?");
inline const QString Failed = QStringLiteral("收款失败！");
// The open balance changed between the check and the write, and the amount
// is now more than it: nothing is written.
inline const QString TooMuchNow = QStringLiteral("本单剩余未收款已变为:%1，本次收款金额过大，请检查！");
inline const QString Succeeded = QStringLiteral("成功收款！本次收款后，本单剩余未收款:");
inline const QString NoReceiptRight = QStringLiteral("您没有收款的权限，收款失败！");

// The number stored on delivery note `interId`; "" when it has no row.
QString StoredBillNo(qint64 interId);

// The open balance of the note numbered `billNo`: its non-void amounts less
// the non-void receipts naming it, in the amount pattern ("0" for no number).
QString OpenBalance(const QString& billNo);

// The checks of a receipt of `amountText` on the stored note `interId`
// (0: not saved).
ReceiptCheck CheckReceipt(qint64 interId, const QString& amountText);

// Writes the receipt of `agreed.amount` that CheckReceipt passed (and the
// user confirmed when it asked): today's date, a new kind-104 number, the
// note's stored number, customer, contract, salesman and invoice number, the
// trimmed style, "未审核", ftype 1. The open balance is read again under the
// lock: a note settled meanwhile is refused with Settled, and an amount over
// a balance that changed since the check with TooMuchNow (an amount over the
// balance the user agreed to, still the same, is written). Any refusal or
// failure leaves no row.
ReceiptWritten WriteReceipt(qint64 interId, const ReceiptCheck& agreed, const QString& style, const QString& user,
                            const QDate& today = QDate::currentDate());

// What a save offers (AUTOHINTSKOUKUAN "1" or "2"): nothing, the refusal
// text for a user without the right to receive money, or the question.
enum class PromptAction { None, NoRight, Ask };
struct PromptDecision {
    PromptAction action = PromptAction::None;
    QString amount;   // the amount box after the decision ("2" fills the balance)
    QString question; // "本次收款金额【" + amount + "】，继续吗?"
};
// mayReceive: the receipt kind's edit right; mayFromBill: the delivery note's
// "允许收款". The refusal shows only when a
// receipt would have been offered.
PromptDecision DecidePrompt(const QString& mode, const QString& amountText, const QString& billNo, bool mayReceive,
                            bool mayFromBill, bool firstSave);

} // namespace receipt

} // namespace bills
