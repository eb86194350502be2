/*
 * Turns a typed amount into a supplier payment: it checks the input, passes a request to the
 * shared money writer and translates the writer's outcome into a message and flags for the window.
 * The checks stop at the first refusal, before any request is made. The two lookups go to the same
 * money module on its payment side.
 */
#include "ProcurePayment.h"

#include "BillParas.h"
#include "MoneyFromBill.h"
#include "NumberText.h"
#include "Sql.h"
#include "Permissions.h"

namespace procure::payment {

namespace money = bills::money;

QString StoredBillNo(qint64 interId)
{
    return money::StoredBillNo(money::Side::Payment, interId);
}

QString Unpaid(const QString& billNo)
{
    return money::Open(money::Side::Payment, billNo);
}

Outcome Pay(qint64 interId, const QString& amountText, const QString& style, const QString& user, const QDate& today)
{
    Outcome o;
    const auto refuse = [&](const QString& text, bool focus) {
        o.text = text;
        o.focusAmount = focus;
        return o;
    };
    if (interId <= 0)
        return refuse(NotSaved, false);
    if (amountText.trimmed().isEmpty())
        return refuse(NoAmount, true);
    double amount = 0;
    if (!numbertext::ParseAmount(amountText, &amount))
        return refuse(BadAmount, true);
    // Written as a negation so that NaN is refused along with 0 and -5.
    if (!(amount > 0))
        return refuse(NotPositive, true);
    money::Request q;
    q.side = money::Side::Payment;
    q.billId = interId;
    q.amount = amount;
    q.style = style;
    q.user = user;
    q.day = today;
    // The log entry travels with the request, so the refusals above leave none.
    q.alongside = [] { AddOperationLog(BillParas.name(kindid::SupplierPaymentBill), QStringLiteral("其它"), LogMemo); };
    const money::Result r = money::Write(q);
    switch (r.outcome) {
    case money::Outcome::Written:
        o.done = true;
        o.unpaidAfter = r.openAfter;
        o.paymentId = r.id;
        o.paymentNo = r.number;
        o.text = Succeeded + o.unpaidAfter;
        return o;
    case money::Outcome::NoBill:
        return refuse(NotSaved, false);
    case money::Outcome::Settled:
        return refuse(Settled, false);
    case money::Outcome::TooMuch:
        return refuse(TooMuch, true);
    case money::Outcome::Unknown:
        // Has to be set before refuse(), which returns a copy of o.
        o.lost = r.lost;
        return refuse(sql::unknownOutcomeText(QStringLiteral("这笔付款"), QStringLiteral("财务查单")), false);
    case money::Outcome::Failed:
        break;
    }
    return refuse(Failed + r.why, false);
}

} // namespace procure::payment
