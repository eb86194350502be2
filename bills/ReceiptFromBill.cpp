/*
 * Takes money against a stored bill in two steps: a check that only reads, and a write that hands
 * the agreed amount to the shared money writer and turns its outcome into text. The check's result
 * goes back into the write, so the balance the user saw travels with the amount. A separate
 * decision, made at a save, tells whether to offer a receipt and with what amount.
 */
#include "ReceiptFromBill.h"

#include "MoneyFromBill.h"
#include "NumberText.h"
#include "Sql.h"

namespace bills::receipt {

QString StoredBillNo(qint64 interId)
{
    return money::StoredBillNo(money::Side::Receipt, interId);
}

QString OpenBalance(const QString& billNo)
{
    return money::Open(money::Side::Receipt, billNo);
}

ReceiptCheck CheckReceipt(qint64 interId, const QString& amountText)
{
    ReceiptCheck c;
    const auto refuse = [&](const QString& text, bool focus) {
        c.refusal = text;
        c.focusAmount = focus;
        return c;
    };
    if (interId == 0)
        return refuse(NotSaved, false);
    if (amountText.trimmed().isEmpty())
        return refuse(NoAmount, true);
    if (!numbertext::ParseAmount(amountText, &c.amount))
        return refuse(BadAmount, true);
    // The negated comparison also refuses a NaN, which a test for <= 0 would let through.
    if (!(c.amount > 0))
        return refuse(NotPositive, true);
    c.open = OpenBalance(StoredBillNo(interId));
    const double balance = money::FigureOf(c.open);
    if (!(balance > 0))
        return refuse(Settled, false);
    // Not a refusal, since amount and open stay set for the write. With a balance of 100, an
    // amount of 120 asks and 100 passes without a question.
    if (c.amount > balance)
        c.question = TooMuch;
    return c;
}

ReceiptWritten WriteReceipt(qint64 interId, const ReceiptCheck& agreed, const QString& style, const QString& user,
                            const QDate& today)
{
    money::Request q;
    q.side = money::Side::Receipt;
    q.billId = interId;
    q.amount = agreed.amount;
    q.style = style;
    q.user = user;
    q.day = today;
    // Only an amount the user was asked about may pass the balance, and
    // only the balance asked about.
    if (!agreed.question.isEmpty())
        q.agreedOpen = agreed.open;
    const money::Result r = money::Write(q);
    ReceiptWritten w;
    switch (r.outcome) {
    case money::Outcome::Written:
        w.done = true;
        w.text = Succeeded + r.openAfter;
        w.receiptId = r.id;
        w.receiptNo = r.number;
        return w;
    case money::Outcome::Settled:
        w.text = Settled;
        return w;
    case money::Outcome::TooMuch:
        w.text = TooMuchNow.arg(r.openNow);
        w.focusAmount = true;
        return w;
    // Neither done nor failed: lost goes to the caller, so the receipt can be looked up before
    // money is taken again.
    case money::Outcome::Unknown:
        w.text = sql::unknownOutcomeText(QStringLiteral("这笔收款"), QStringLiteral("财务查单"));
        w.lost = r.lost;
        return w;
    case money::Outcome::NoBill:
    case money::Outcome::Failed:
        break;
    }
    w.text = Failed + r.why;
    return w;
}

PromptDecision DecidePrompt(const QString& mode, const QString& amountText, const QString& billNo, bool mayReceive,
                            bool mayFromBill, bool firstSave)
{
    PromptDecision d;
    const QString m = mode.trimmed();
    d.amount = amountText;
    if (m != QLatin1String("1") && m != QLatin1String("2"))
        return d;
    // Whether a receipt would be offered, with the amount it would offer.
    QString offered = amountText.trimmed();
    // Mode 2 offers the balance in place of the typed amount. It is read here only when a receipt
    // could be offered at all.
    if (m == QLatin1String("2") && firstSave && mayFromBill)
        offered = OpenBalance(billNo).trimmed();
    const bool wouldOffer = firstSave && mayFromBill && !offered.isEmpty() && offered != QLatin1String("0.00")
                            && offered != QLatin1String("0");
    if (!mayReceive) {
        if (wouldOffer)
            d.action = PromptAction::NoRight;
        return d;
    }
    // Stands before the offer test, so mode 2 returns the balance as the amount on a later save
    // too, where no question follows.
    if (m == QLatin1String("2"))
        d.amount = OpenBalance(billNo);
    if (!wouldOffer)
        return d;
    d.action = PromptAction::Ask;
    d.question = QStringLiteral("本次收款金额【") + d.amount.trimmed() + QStringLiteral("】，继续吗?");
    return d;
}

} // namespace bills::receipt
