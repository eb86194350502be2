#include "ReceiptFromBill.h"

#include "Balances.h"
#include "BillFields.h"
#include "BillNumbers.h"
#include "Lookups.h"
#include "Sql.h"

#include <QSqlQuery>

#include <cmath>

namespace bills::receipt {

namespace {

constexpr int kReceiptKind = 104;

double amountOf(const QString& formatted)
{
    QString t = formatted.trimmed();
    t.remove(QLatin1Char(','));
    return t.toDouble();
}

} // namespace

QString StoredBillNo(qint64 interId)
{
    if (interId == 0)
        return QString();
    return FieldText(sql::scalar(QStringLiteral(
                                     "SELECT fbillno FROM cqsalebill WHERE FInterID = :id ORDER BY FEntryID LIMIT 1"),
                                 {{QStringLiteral("id"), interId}}))
        .trimmed();
}

QString OpenBalance(const QString& billNo)
{
    return GetSaleBalance(billNo.trimmed(), BalanceBill, QDate::currentDate());
}

bool ParseAmount(const QString& text, double* value)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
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
    if (!ParseAmount(amountText, &c.amount))
        return refuse(BadAmount, true);
    if (!(c.amount > 0))
        return refuse(NotPositive, true);
    const double balance = amountOf(OpenBalance(StoredBillNo(interId)));
    if (!(balance > 0))
        return refuse(Settled, false);
    if (c.amount > balance)
        c.question = TooMuch;
    return c;
}

ReceiptWritten WriteReceipt(qint64 interId, double amount, const QString& style, const QString& user,
                            const QDate& today)
{
    ReceiptWritten w;
    QString billNo;
    try {
        Transaction t;
        QSqlQuery note = sql::exec(
            QStringLiteral("SELECT fbillno, fcs, fcontractno, fyewuyuan, FInvoiceNo FROM cqsalebill "
                           "WHERE FInterID = :id ORDER BY FEntryID LIMIT 1"),
            {{QStringLiteral("id"), interId}});
        if (!note.next()) {
            w.text = Failed;
            return w;
        }
        billNo = FieldText(note.value(0));
        w.receiptId = t.nextKey(QStringLiteral("cqsaleshoukuan"), QStringLiteral("FInterID"));
        w.receiptNo = GetNewBillNo(kReceiptKind, QString());
        sql::exec(QStringLiteral("INSERT INTO cqsaleshoukuan (FInterID, fdate, fbillno, foutstockno, fcs, fcontractno, "
                                 "famount, fzhidan, fyewuyuan, fmemo, FInvoiceNo, ftype, FBillStatus, fstyle) "
                                 "VALUES (:id, :day, :no, :note, :cs, :contract, :amount, :user, :salesman, :memo, "
                                 ":invoice, 1, :status, :style)"),
                  {{QStringLiteral("id"), w.receiptId},
                   {QStringLiteral("day"), today},
                   {QStringLiteral("no"), w.receiptNo},
                   {QStringLiteral("note"), billNo},
                   {QStringLiteral("cs"), FieldText(note.value(1))},
                   {QStringLiteral("contract"), FieldText(note.value(2))},
                   {QStringLiteral("amount"), amount},
                   {QStringLiteral("user"), user.isNull() ? QStringLiteral("") : user},
                   {QStringLiteral("salesman"), FieldText(note.value(3))},
                   {QStringLiteral("memo"), Memo},
                   {QStringLiteral("invoice"), FieldText(note.value(4))},
                   {QStringLiteral("status"), fld::StateOpen},
                   {QStringLiteral("style"), style.trimmed()}});
        t.commit();
    } catch (const DbError&) {
        w = ReceiptWritten{};
        w.text = Failed;
        return w;
    }
    w.done = true;
    w.text = Succeeded + OpenBalance(billNo);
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
    if (m == QLatin1String("2") && firstSave && mayFromBill)
        offered = OpenBalance(billNo).trimmed();
    const bool wouldOffer = firstSave && mayFromBill && !offered.isEmpty() && offered != QLatin1String("0.00")
                            && offered != QLatin1String("0");
    if (!mayReceive) {
        if (wouldOffer)
            d.action = PromptAction::NoRight;
        return d;
    }
    if (m == QLatin1String("2"))
        d.amount = OpenBalance(billNo);
    if (!wouldOffer)
        return d;
    d.action = PromptAction::Ask;
    d.question = QStringLiteral("本次收款金额【") + d.amount.trimmed() + QStringLiteral("】，继续吗?");
    return d;
}

} // namespace bills::receipt
