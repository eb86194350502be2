/*
 * Finds partner master rows and the contract, invoice and bill numbers that still have money open.
 * The list functions collect distinct numbers from the sale or purchase table and pass them
 * through Pruned(), which asks OpenBalance() about each non-blank one. A list therefore costs one
 * query plus one balance per number, and nothing is kept between calls. The partner side picks
 * both the table and the balance function, and the two choices must agree.
 */
#include "FinanceLookups.h"

#include "Balances.h"
#include "Connection.h"
#include "DistinctNames.h"
#include "Lookups.h"
#include "NumberText.h"
#include "Sql.h"

#include <QSqlQuery>

namespace finance {

namespace {

// OpenBalance() returns display text, so Pruned() needs it turned back into a number to compare.
double number(const QString& formatted)
{
    return numbertext::Parse(formatted);
}

// Anything but Supplier means the sales table, the same split as in OpenBalance(). The editor
// returns before these lookups for Partner::None.
QString billTable(Partner side)
{
    return side == Partner::Supplier ? QStringLiteral("cqcgbill") : QStringLiteral("cqsalebill");
}

} // namespace

// The statement runs as given, so outside text belongs in binds. A NULL in the first column
// becomes an empty entry.
QStringList PickList(const QString& statement, const Binds& binds)
{
    QStringList out;
    QSqlQuery q = sql::exec(statement, binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Several rows may share a name; ordering by FItemID makes the lowest id win every time. Without a
// match, found stays false and the texts stay empty.
PartnerRow PartnerByName(const QString& name)
{
    PartnerRow p;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FYEWUYUAN, FBIANMA, FName FROM picuslink WHERE ")
                                + sql::ciEq(QStringLiteral("FName"), QStringLiteral("n"))
                                + QStringLiteral(" ORDER BY FItemID LIMIT 1"),
                            {{QStringLiteral("n"), name.trimmed()}});
    if (q.next()) {
        p.found = true;
        p.salesman = FieldText(q.value(0));
        p.code = FieldText(q.value(1));
        p.name = FieldText(q.value(2));
    }
    return p;
}

PartnerRow PartnerByCode(const QString& code)
{
    PartnerRow p;
    // Name comes before code here, the reverse of PartnerByName(), so the value indexes below are
    // swapped as well.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FYEWUYUAN, FNAME, FBIANMA FROM picuslink WHERE ")
                                + sql::ciEq(QStringLiteral("FBIANMA"), QStringLiteral("c"))
                                + QStringLiteral(" ORDER BY FItemID LIMIT 1"),
                            {{QStringLiteral("c"), code.trimmed()}});
    if (q.next()) {
        p.found = true;
        p.salesman = FieldText(q.value(0));
        p.name = FieldText(q.value(1));
        p.code = FieldText(q.value(2));
    }
    return p;
}

QString OpenBalance(Partner side, const QString& key, int balanceKind)
{
    const QDate today = QDate::currentDate();
    return side == Partner::Supplier ? GetProcureBalance(key.trimmed(), balanceKind, today)
                                     : GetSaleBalance(key.trimmed(), balanceKind, today);
}

// Walking backwards keeps the indexes still to be visited valid after removeAt(). With balances
// 50, 0 and -20, entries 2 and 1 go and entry 0 stays.
QStringList Pruned(QStringList entries, Partner side, int balanceKind)
{
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        if (entries[i].trimmed().isEmpty())
            continue;
        // Written as not above zero rather than as zero or less, so a NaN would be dropped too.
        if (!(number(OpenBalance(side, entries[i], balanceKind)) > 0))
            entries.removeAt(i);
    }
    return entries;
}

QStringList OpenContracts(const QString& customer)
{
    // Off the index the customer and contract lead: a seek a contract, not
    // every line of the customer.
    return Pruned(sql::DistinctWithin(sql::programConnection(), QStringLiteral("cqsalebill"), QStringLiteral("fcs"),
                                      QStringList{customer.trimmed()}, QStringLiteral("fcontractno")),
                  Partner::Customer, BalanceContract);
}

// The <> '' test also leaves out NULL invoice numbers, so this list has no empty entry. Only the
// table name is put into the text, as a name cannot be bound; the partner is.
QStringList OpenInvoices(Partner side, const QString& partner)
{
    return Pruned(PickList(QStringLiteral("SELECT DISTINCT finvoiceno FROM %1 WHERE fcs = :cs AND finvoiceno <> '' "
                                          "ORDER BY finvoiceno")
                               .arg(billTable(side)),
                           {{QStringLiteral("cs"), partner.trimmed()}}),
                  side, BalanceInvoice);
}

// Empty numbers are not filtered in this query, and Pruned() lets them through.
QStringList OpenBillNumbers(Partner side, const QString& partner)
{
    return Pruned(
        PickList(
            QStringLiteral("SELECT DISTINCT fbillno FROM %1 WHERE fcs = :cs ORDER BY fbillno").arg(billTable(side)),
            {{QStringLiteral("cs"), partner.trimmed()}}),
        side, BalanceBill);
}

// The editor puts this list in the same box as OpenBillNumbers(), narrowing the customer's
// deliveries to one contract.
QStringList OpenBillNumbersOfContract(const QString& contract)
{
    return Pruned(PickList(QStringLiteral("SELECT DISTINCT fbillno FROM cqsalebill WHERE fcontractno = :c "
                                          "ORDER BY fbillno"),
                           {{QStringLiteral("c"), contract.trimmed()}}),
                  Partner::Customer, BalanceBill);
}

// The balance tested is the whole contract's, not its share of this invoice: a contract stays
// listed while other invoices keep it open.
QStringList OpenContractsOfInvoice(const QString& customer, const QString& invoice)
{
    return Pruned(PickList(QStringLiteral("SELECT DISTINCT fcontractno FROM cqsalebill WHERE fcs = :cs AND "
                                          "finvoiceno = :inv ORDER BY fcontractno"),
                           {{QStringLiteral("cs"), customer.trimmed()}, {QStringLiteral("inv"), invoice.trimmed()}}),
                  Partner::Customer, BalanceContract);
}

} // namespace finance
