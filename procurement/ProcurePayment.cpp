#include "ProcurePayment.h"

#include "Balances.h"
#include "BillFields.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "Lookups.h"
#include "Permissions.h"
#include "Sql.h"

#include <QSqlQuery>

#include <cmath>

namespace procure::payment {

namespace {

constexpr int kPaymentKind = 113;

// The unpaid amount as the pattern shows it, read back as a number: with
// "#0" an unpaid 100.40 compares as 100.
double figureOf(const QString& formatted)
{
    QString t = formatted.trimmed();
    t.remove(QLatin1Char(','));
    return t.toDouble();
}

bool parseAmount(const QString& text, double* value)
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

} // namespace

QString StoredBillNo(qint64 interId)
{
    if (interId <= 0)
        return QString();
    return FieldText(sql::scalar(
                         QStringLiteral("SELECT fbillno FROM cqcgbill WHERE FInterID = :id ORDER BY FEntryID LIMIT 1"),
                         {{QStringLiteral("id"), interId}}))
        .trimmed();
}

QString Unpaid(const QString& billNo)
{
    return GetProcureBalance(billNo.trimmed(), BalanceBill, QDate::currentDate());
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
    if (!parseAmount(amountText, &amount))
        return refuse(BadAmount, true);
    if (!(amount > 0))
        return refuse(NotPositive, true);
    try {
        Transaction t;
        // Payments of this table wait here: the remainder read below is the
        // one the row is written against.
        t.lock(QStringLiteral("cqcgfukuan"));
        QSqlQuery bill = sql::exec(QStringLiteral("SELECT fbillno, fcs, fyewuyuan, finvoiceno FROM cqcgbill "
                                                  "WHERE FInterID = :id ORDER BY FEntryID LIMIT 1"),
                                   {{QStringLiteral("id"), interId}});
        if (!bill.next())
            return refuse(NotSaved, false);
        const QString billNo = FieldText(bill.value(0)).trimmed();
        const QString supplier = FieldText(bill.value(1));
        const QString salesman = FieldText(bill.value(2));
        const QString invoice = FieldText(bill.value(3));
        const double unpaid = figureOf(Unpaid(billNo));
        if (!(unpaid > 0))
            return refuse(Settled, false);
        if (amount > unpaid)
            return refuse(TooMuch, true);
        o.paymentId = t.nextKey(QStringLiteral("cqcgfukuan"), QStringLiteral("FInterID"));
        o.paymentNo = GetNewBillNo(kPaymentKind, QString());
        sql::exec(QStringLiteral("INSERT INTO cqcgfukuan (FInterID, fdate, fbillno, finstockno, fcs, famount, fzhidan, "
                                 "fyewuyuan, fmemo, FInvoiceNo, ftype, FBillStatus, fstyle) "
                                 "VALUES (:id, :day, :no, :bill, :cs, :amount, :user, :salesman, :memo, :invoice, 1, "
                                 ":status, :style)"),
                  {{QStringLiteral("id"), o.paymentId},
                   {QStringLiteral("day"), today},
                   {QStringLiteral("no"), o.paymentNo},
                   {QStringLiteral("bill"), billNo},
                   {QStringLiteral("cs"), supplier},
                   {QStringLiteral("amount"), amount},
                   {QStringLiteral("user"), user.isNull() ? QStringLiteral("") : user},
                   {QStringLiteral("salesman"), salesman},
                   {QStringLiteral("memo"), Memo},
                   {QStringLiteral("invoice"), invoice},
                   {QStringLiteral("status"), bills::fld::StateOpen},
                   {QStringLiteral("style"), style.trimmed()}});
        AddOperationLog(BillParas.BillName_fk, QStringLiteral("其它"), LogMemo);
        t.commit();
        o.unpaidAfter = Unpaid(billNo);
    } catch (const DbError&) {
        Outcome failed;
        failed.text = Failed;
        return failed;
    }
    o.done = true;
    o.text = Succeeded + o.unpaidAfter;
    return o;
}

} // namespace procure::payment
