#include "FinanceStore.h"

#include "BillNumbers.h"
#include "FieldList.h"
#include "Lookups.h"
#include "NameOrder.h"
#include "MasterListQuery.h"
#include "NumberText.h"
#include "Permissions.h"
#include "SaveStamp.h"
#include "SelectBuilder.h"
#include "PgConnection.h"
#include "Sql.h"

#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace finance {

namespace {

const QString kOpen = QStringLiteral("未审核");

QString storedState(const FinanceKind& kind, qint64 id)
{
    // Table and key column come from the kinds table.
    return FieldText(
               sql::scalar(QStringLiteral("SELECT FBillStatus FROM %1 WHERE %2 = :id").arg(kind.table, kind.keyColumn),
                           {{QStringLiteral("id"), id}}))
        .trimmed();
}

// The refusal of re-saving bill `id` loaded with `stamp`: deleted or saved
// elsewhere meanwhile (a row of the table's other kind under the key is not
// the bill), else a locked state.
QString storedRefusal(const FinanceKind& kind, qint64 id, const QString& stamp)
{
    const QString stale = bills::savestamp::refusal(
        kind.table, QStringLiteral("%1 = :id AND ftype = :ftype").arg(kind.keyColumn),
        {{QStringLiteral("id"), id}, {QStringLiteral("ftype"), kind.ftype}}, stamp);
    return stale.isEmpty() ? LockText(storedState(kind, id)) : stale;
}

SaveResult refuse(const QString& text, const QString& focus = QString())
{
    SaveResult r;
    r.refusal = text;
    r.focus = focus;
    return r;
}

// Before the transaction: the stored bill may still be saved, the boxes a
// save needs are filled and the amount reads as a number (stored negative
// for the kinds that negate). A refusal, or nullopt with *amount set.
std::optional<SaveResult> checkSave(const FinanceKind& kind, qint64 id, const Values& values, const QString& stamp,
                                    double* amount)
{
    const auto value = [&](const QString& column) { return values.value(column).trimmed(); };
    if (id != 0) {
        const QString stored = storedRefusal(kind, id, stamp);
        if (!stored.isEmpty())
            return refuse(stored);
    }
    if (kind.partner != Partner::None && value(QStringLiteral("fcs")).isEmpty())
        return refuse(QStringLiteral("必须输入【%1】！").arg(kind.partnerWord), QStringLiteral("fcs"));
    if (value(QStringLiteral("fbillno")).isEmpty())
        return refuse(QStringLiteral("必须输入【%1】！").arg(kind.numberWord), QStringLiteral("fbillno"));
    if (value(QStringLiteral("famount")).isEmpty())
        return refuse(QStringLiteral("必须输入【%1】！").arg(kind.amountWord), QStringLiteral("famount"));
    if (!numbertext::ParseAmount(value(QStringLiteral("famount")), amount))
        return refuse(QStringLiteral("【%1】输入有误！").arg(kind.amountWord), QStringLiteral("famount"));
    if (kind.negate)
        *amount = -std::fabs(*amount);
    return std::nullopt;
}

// Inside the transaction, a stored bill: its row goes, its number stays
// (the number typed when the stored one is empty).
QString removeStored(const FinanceKind& kind, qint64 id, const QString& typedNo)
{
    const QVariant storedNo = sql::scalar(
        QStringLiteral("SELECT fbillno FROM %1 WHERE %2 = :id").arg(kind.table, kind.keyColumn),
        {{QStringLiteral("id"), id}});
    sql::exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(kind.table, kind.keyColumn),
              {{QStringLiteral("id"), id}});
    return storedNo.isValid() && !FieldText(storedNo).isEmpty() ? FieldText(storedNo) : typedNo;
}

// What the save decides rather than the boxes.
struct RowFacts {
    qint64 id;
    QString billNo;
    double amount;
    QString stamp;
};

// The row in the kind's columns: key, number, ftype, state and amount from
// the save, the date as a date, every other column as typed (trimmed).
void insertRow(const FinanceKind& kind, const RowFacts& row, const Values& values)
{
    Binds binds{{QStringLiteral("stamp"), row.stamp}};
    QStringList names;
    for (int i = 0; i < kind.columns.size(); ++i) {
        const QString& c = kind.columns[i];
        const QString p = QStringLiteral("v%1").arg(i);
        names << QLatin1Char(':') + p;
        const QString typed = values.value(c).trimmed();
        if (i == 0)
            binds.insert(p, row.id);
        else if (c == QLatin1String("fdate"))
            binds.insert(p, QDate::fromString(typed, QStringLiteral("yyyy-MM-dd")));
        else if (c == QLatin1String("fbillno"))
            binds.insert(p, row.billNo);
        else if (c == QLatin1String("ftype"))
            binds.insert(p, kind.ftype);
        else if (c == QLatin1String("FBillStatus"))
            binds.insert(p, kOpen);
        else if (c == QLatin1String("famount"))
            binds.insert(p, row.amount);
        else
            binds.insert(p, typed);
    }
    names << QStringLiteral(":stamp");
    sql::exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                  .arg(kind.table, kind.columns.join(QStringLiteral(", ")), bills::savestamp::Column,
                       names.join(QStringLiteral(", "))),
              binds);
}

// Whether the kind's bill `id` is stored with `stamp`.
bool storedWithStamp(const FinanceKind& kind, qint64 id, const QString& stamp)
{
    return bills::savestamp::storedWith(kind.table, QStringLiteral("%1 = :id AND ftype = :ftype").arg(kind.keyColumn),
                                        {{QStringLiteral("id"), id}, {QStringLiteral("ftype"), kind.ftype}}, stamp);
}

} // namespace

QString LockText(const QString& state)
{
    if (state == QStringLiteral("已审核"))
        return QStringLiteral("本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！");
    if (state == QStringLiteral("已签回"))
        return QStringLiteral("本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑并保存！");
    if (state == QStringLiteral("已作废"))
        return QStringLiteral("本单在【已作废】状态，不能再次编辑并保存！");
    return QString();
}

SaveResult Save(const FinanceKind& kind, qint64 id, const Values& values, const QString& stamp)
{
    double amount = 0;
    if (std::optional<SaveResult> refused = checkSave(kind, id, values, stamp, &amount))
        return *refused;
    SaveResult r;
    const bool isNew = id == 0;
    QString billNo;
    QString newStamp;
    sql::PgSession session;
    try {
        Transaction t;
        session = sql::pgKnownSession(t.db());
        // State commands and saves of the same table hold this lock:
        // between the reading below and the insert nobody deletes, saves,
        // audits or voids the bill.
        t.lock(kind.table);
        billNo = values.value(QStringLiteral("fbillno")).trimmed();
        if (id != 0) {
            const QString stored = storedRefusal(kind, id, stamp);
            if (!stored.isEmpty())
                return refuse(stored);
            billNo = removeStored(kind, id, billNo);
        } else {
            id = t.nextKey(kind.table, kind.keyColumn);
            billNo = GetNewBillNo(kind.billKind, QString());
        }
        newStamp = bills::savestamp::next(QDateTime::currentDateTime(), stamp);
        insertRow(kind, {id, billNo, amount, newStamp}, values);
        AddOperationLog(kind.billName(), QStringLiteral("保存"), billNo);
        t.commit([&] { return storedWithStamp(kind, id, newStamp); });
        r.saved = true;
        r.id = id;
        r.billNo = billNo;
        r.stamp = newStamp;
    } catch (const DbError& e) {
        r = SaveResult{};
        r.failed = true;
        r.refusal = sql::saveFailureText(
            e, QStringLiteral("保存失败，本单没有任何改动："),
            sql::unknownOutcomeText(QStringLiteral("这张单据"), QStringLiteral("财务查单")));
        if (e.outcomeUnknown())
            r.lost = bills::savestamp::LostSave{id, billNo, newStamp, session, isNew};
    }
    return r;
}

bills::savestamp::LostState LookUpLostSave(const FinanceKind& kind, const bills::savestamp::LostSave& lost)
{
    return bills::savestamp::lookUp(lost, [&] { return storedWithStamp(kind, lost.id, lost.stamp); });
}

Loaded Load(const FinanceKind& kind, qint64 id)
{
    Loaded l;
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT %1, %4 FROM %2 WHERE %3 = :id")
            .arg(kind.columns.join(QStringLiteral(", ")), kind.table, kind.keyColumn, bills::savestamp::Column),
        {{QStringLiteral("id"), id}});
    if (!q.next())
        return l;
    l.stamp = FieldText(q.value(int(kind.columns.size())));
    l.found = true;
    for (int i = 1; i < kind.columns.size(); ++i) {
        const QString& c = kind.columns[i];
        if (c == QLatin1String("famount") && kind.negate)
            l.values.insert(c, FieldText(std::fabs(q.value(i).toDouble())));
        else if (c == QLatin1String("fdate"))
            l.values.insert(c, sql::toDate(q.value(i)).toString(QStringLiteral("yyyy-MM-dd")));
        else
            l.values.insert(c, FieldText(q.value(i)));
    }
    l.state = l.values.value(QStringLiteral("FBillStatus")).trimmed();
    return l;
}

report::Definition RecentList(const FinanceKind& kind, bool finderOrder)
{
    const QStringList fields = masterlist::LayoutFields(kind.layout, kind.table);
    report::FieldList list;
    QStringList select;
    for (int i = 0; i < fields.size(); ++i) {
        const QString& f = fields[i];
        if (f.isEmpty()) {
            select << QStringLiteral("'' AS blank%1").arg(i + 1);
        } else if (f.compare(QLatin1String("famount"), Qt::CaseInsensitive) == 0) {
            // The lists show what was received or paid: expense vouchers
            // (stored negative) and refunds count with their size.
            select << QStringLiteral("ABS(famount) AS famount");
            list.numbers(f, report::Pattern::Amount).footer(f);
        } else if (f.compare(QLatin1String("fdate"), Qt::CaseInsensitive) == 0) {
            select << f;
            list.dates(f);
        } else {
            select << f;
            list.texts(f);
        }
    }
    // Void bills stay listed but are summed nowhere: their state is read
    // even when the layout does not show it.
    bool stateListed = false;
    for (const QString& f : fields)
        stateListed = stateListed || f.compare(QLatin1String("FBillStatus"), Qt::CaseInsensitive) == 0;
    if (!stateListed)
        select << QStringLiteral("FBillStatus");
    report::Definition d;
    d.key = QStringLiteral("finance-") + kind.table + QString::number(kind.ftype);
    d.voidField = QStringLiteral("FBillStatus");
    d.layout = kind.layout;
    d.idField = kind.keyColumn;
    d.fields = list.fields();
    d.footerCaptionField = QString();
    // The sum reads like the amounts above it.
    d.footerAsCells = true;
    const QString selectList = select.join(QStringLiteral(", "));
    const QString table = kind.table;
    const int ftype = kind.ftype;
    const bool partner = kind.partner != Partner::None;
    const QString key = kind.keyColumn;
    d.query = [selectList, table, ftype, finderOrder, partner, key](const report::Filters& f) {
        // By day (the finder's newest first), a day's by partner in name
        // order (NULL and '' one empty name), then by bill: one order on
        // both engines.
        const QString direction = finderOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        QStringList order{QStringLiteral("fdate") + direction};
        if (partner)
            order << sql::byName(QStringLiteral("COALESCE(fcs, '')"));
        order << key + direction;
        return report::SelectBuilder(selectList.isEmpty() ? QStringLiteral("''") : selectList, table)
            .where(QStringLiteral("ftype = :ftype"), {{QStringLiteral("ftype"), ftype}})
            .days(QStringLiteral("fdate"), f.from, f.to)
            .orderBy(order.join(QStringLiteral(", ")))
            .query();
    };
    return d;
}

} // namespace finance
