/*
 * Writes one receipt or supplier payment against a stored bill in a single transaction, and later
 * settles a write whose commit outcome stayed unknown. Write locks the money table, reads the bill
 * and its open amount, then either refuses or inserts the row and commits. If the outcome cannot
 * be told, the row's id and number leave in the result's lost save; LostWrite keeps that until
 * settle asks the database for the row. Both sides run the same code, with their tables, columns
 * and wording taken from SideFacts.
 */
#include "MoneyFromBill.h"

#include "Balances.h"
#include "BillFields.h"
#include "BillKinds.h"
#include "BillNumbers.h"
#include "DbFaults.h"
#include "Lookups.h"
#include "NumberText.h"
#include "PgConnection.h"
#include "Sql.h"

#include <QSqlQuery>

#include <cmath>

namespace bills::money {

namespace {

// What differs between the two sides; every name here is the code's own.
struct SideFacts {
    // Table and column names are pasted into the statements with arg(), not bound, so they must
    // stay constants.
    QString billTable;
    QString moneyTable;
    QString billColumn; // the money row's column naming the bill
    int kind;           // the numbering kind of the money rows
    // Steers the SELECT's fifth column, the extra bind and the INSERT's extra column in Write; the
    // three must change together.
    bool contract;      // receipts carry the note's contract number
    QString memo;
    QString what; // the row in the words of a lost write
};

// The statics are built once and live to the end of the program, so callers may hold the
// reference.
const SideFacts& factsOf(Side side)
{
    static const SideFacts receipt{QStringLiteral("cqsalebill"),
                                   QStringLiteral("cqsaleshoukuan"),
                                   QStringLiteral("foutstockno"),
                                   SaleReceiptBill,
                                   true,
                                   QStringLiteral("由送货单生成"),
                                   QStringLiteral("这笔收款")};
    static const SideFacts payment{QStringLiteral("cqcgbill"),
                                   QStringLiteral("cqcgfukuan"),
                                   QStringLiteral("finstockno"),
                                   SupplierPaymentBill,
                                   false,
                                   QStringLiteral("由采购入库单生成"),
                                   QStringLiteral("这笔付款")};
    return side == Side::Receipt ? receipt : payment;
}

// Whether the money row `id` numbered `number` is stored.
bool rowStored(const SideFacts& f, qint64 id, const QString& number)
{
    // Id and number must both match, so a row holding the same id under another number does not
    // pass for this one.
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FInterID = :id AND fbillno = :no").arg(f.moneyTable),
                       {{QStringLiteral("id"), id}, {QStringLiteral("no"), number}})
               .toInt()
           > 0;
}

} // namespace

QString StoredBillNo(Side side, qint64 billId)
{
    if (billId <= 0)
        return QString();
    return FieldText(sql::scalar(QStringLiteral("SELECT fbillno FROM %1 WHERE FInterID = :id ORDER BY FEntryID LIMIT 1")
                                     .arg(factsOf(side).billTable),
                                 {{QStringLiteral("id"), billId}}))
        .trimmed();
}

QString Open(Side side, const QString& billNo)
{
    const QString key = billNo.trimmed();
    const QDate today = QDate::currentDate();
    return side == Side::Receipt ? GetSaleBalance(key, BalanceBill, today) : GetProcureBalance(key, BalanceBill, today);
}

// Turns a formatted balance back into a number, so Write can compare it with the amount.
double FigureOf(const QString& formatted)
{
    return numbertext::Parse(formatted);
}

// The NoBill, Settled and TooMuch exits all come before the insert; the latter two still carry
// openNow.
Result Write(const Request& request)
{
    const SideFacts& f = factsOf(request.side);
    Result r;
    if (request.billId <= 0) {
        r.outcome = Outcome::NoBill;
        return r;
    }
    // Declared outside the try because the balance is read again with it after the commit.
    QString billNo;
    sql::PgSession session;
    try {
        Transaction t;
        // Taken before the work starts, since the catch block needs it for the lost save.
        session = sql::pgKnownSession(t.db());
        // Saves, state commands and rows like this one of the money table
        // wait here: the open amount read below is the one the row is
        // written against.
        t.lock(f.moneyTable);
        // The contract column comes last, so positions 0 to 3 mean the same on both sides.
        QSqlQuery bill = sql::exec(QStringLiteral("SELECT fbillno, fcs, fyewuyuan, finvoiceno%1 FROM %2 "
                                                  "WHERE FInterID = :id ORDER BY FEntryID LIMIT 1")
                                       .arg(f.contract ? QStringLiteral(", fcontractno") : QString(), f.billTable),
                                   {{QStringLiteral("id"), request.billId}});
        if (!bill.next()) {
            r.outcome = Outcome::NoBill;
            return r;
        }
        billNo = FieldText(bill.value(0)).trimmed();
        r.openNow = Open(request.side, billNo);
        const double open = FigureOf(r.openNow);
        // Zero and overpaid bills stop here; in this form a NaN would too.
        if (!(open > 0)) {
            r.outcome = Outcome::Settled;
            return r;
        }
        // Consent to overpay holds only for the open amount it was given for. With 500 agreed and
        // still open, 600 is written; if only 300 is open by now, 600 is refused as TooMuch.
        const bool agreed = request.agreedOpen && FigureOf(*request.agreedOpen) == open;
        if (request.amount > open && !agreed) {
            r.outcome = Outcome::TooMuch;
            return r;
        }
        r.id = t.nextKey(f.moneyTable, QStringLiteral("FInterID"));
        r.number = GetNewBillNo(f.kind, QString());
        // A null QString would be bound as SQL NULL, so a missing user becomes an empty text.
        Binds b{{QStringLiteral("id"), r.id},
                {QStringLiteral("day"), request.day},
                {QStringLiteral("no"), r.number},
                {QStringLiteral("bill"), billNo},
                {QStringLiteral("cs"), FieldText(bill.value(1))},
                {QStringLiteral("amount"), request.amount},
                {QStringLiteral("user"), request.user.isNull() ? QStringLiteral("") : request.user},
                {QStringLiteral("salesman"), FieldText(bill.value(2))},
                {QStringLiteral("memo"), f.memo},
                {QStringLiteral("invoice"), FieldText(bill.value(3))},
                {QStringLiteral("status"), fld::StateOpen},
                {QStringLiteral("style"), request.style.trimmed()}};
        if (f.contract)
            b.insert(QStringLiteral("contract"), FieldText(bill.value(4)));
        // The optional pieces bring their own comma, so both lists stay aligned when they are
        // empty.
        sql::exec(QStringLiteral("INSERT INTO %1 (FInterID, fdate, fbillno, %2, fcs, %3famount, fzhidan, fyewuyuan, "
                                 "fmemo, FInvoiceNo, ftype, FBillStatus, fstyle) VALUES (:id, :day, :no, :bill, :cs, "
                                 "%4:amount, :user, :salesman, :memo, :invoice, 1, :status, :style)")
                      .arg(f.moneyTable, f.billColumn, f.contract ? QStringLiteral("fcontractno, ") : QString(),
                           f.contract ? QStringLiteral(":contract, ") : QString()),
                  b);
        // Runs before the commit, so a DbError thrown here ends in the catch below and the row is
        // not reported as written.
        if (request.alongside)
            request.alongside();
        t.commit([&] { return rowStored(f, r.id, r.number); });
    } catch (const DbError& e) {
        // A fresh result keeps the half-filled id, number and open amount of r from the caller; an
        // unknown outcome passes them on only inside lost.
        Result failed;
        if (e.outcomeUnknown()) {
            failed.outcome = Outcome::Unknown;
            failed.lost = savestamp::LostSave{r.id, r.number, QString(), session, true};
        } else {
            failed.why = sql::saveFailureText(e, QString());
        }
        return failed;
    }
    r.outcome = Outcome::Written;
    // Read after the commit: a failure here must not turn a written row into
    // a reported failure.
    try {
        r.openAfter = Open(request.side, billNo);
    } catch (const DbError& e) {
        dbfault::passedOver(e);
        r.openAfter.clear();
    }
    return r;
}

savestamp::LostState LookUpLost(Side side, const savestamp::LostSave& lost)
{
    return savestamp::lookUp(lost, [&] { return rowStored(factsOf(side), lost.id, lost.billNo); });
}

// A stored row is reported as done and forgotten, an unknown one stays kept so the next call asks
// again, and one not stored is forgotten with nothing reported.
LostWrite::Settled LostWrite::settle(qint64 billId)
{
    Settled s;
    // Asking about another bill also drops the kept write: after keep for bill 7, settle(8)
    // forgets it and a later settle(7) finds nothing.
    if (!m_lost || m_billId != billId) {
        m_lost.reset();
        return s;
    }
    const QString& what = factsOf(m_side).what;
    switch (LookUpLost(m_side, *m_lost)) {
    case savestamp::LostState::Stored:
        s.settled = true;
        s.done = true;
        // Built before the reset, as it reads the number from m_lost.
        s.text = savestamp::lostFoundText(what, m_lost->billNo);
        m_lost.reset();
        break;
    case savestamp::LostState::NotKnown:
        s.settled = true;
        s.text = savestamp::lostUnknownText(what);
        break;
    case savestamp::LostState::NotStored:
        m_lost.reset();
        break;
    }
    return s;
}

// Replaces whatever was kept before; an empty optional clears it.
void LostWrite::keep(qint64 billId, const std::optional<savestamp::LostSave>& lost)
{
    m_lost = lost;
    m_billId = billId;
}

} // namespace bills::money
