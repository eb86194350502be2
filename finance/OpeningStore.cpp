/*
 * Reads, lists, writes and deletes the opening balances that live as ftype 2 rows in the receipt
 * or payment table, the side choosing which. The sign is turned in two places: SaveOpening negates
 * the typed amount on the way in and rowOf negates it back on the way out, so callers work with
 * the amount as entered. The statements that read, replace or delete stored rows filter on ftype =
 * 2, because the ordinary receipts or payments share the table and its keys.
 */
#include "OpeningStore.h"

#include "FieldList.h"
#include "Lookups.h"
#include "NumberText.h"
#include "Sql.h"

#include <QSqlQuery>

namespace finance {

// The name is put into the SQL text with arg(), since a table name cannot be a bound parameter. It
// can only be one of these two literals; values that come from the user are bound instead.
QString OpeningTable(OpeningSide side)
{
    return side == OpeningSide::Customer ? QStringLiteral("cqsaleshoukuan") : QStringLiteral("cqcgfukuan");
}

namespace {

// Reads by position, so the indexes 0 to 5 must stay in step with the order of kColumns. A stored
// famount of -1500 comes back as 1500.
OpeningRow rowOf(const QSqlQuery& q)
{
    OpeningRow r;
    r.id = q.value(0).toLongLong();
    r.name = FieldText(q.value(1));
    r.salesman = FieldText(q.value(2));
    r.amount = -q.value(3).toDouble();
    r.date = sql::toDate(q.value(4));
    r.memo = FieldText(q.value(5));
    return r;
}

const QString kColumns = QStringLiteral("FInterID, fcs, fyewuyuan, famount, fdate, fmemo");

} // namespace

QList<OpeningRow> LoadOpenings(OpeningSide side)
{
    QList<OpeningRow> rows;
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE ftype = 2 ORDER BY FInterID").arg(kColumns, OpeningTable(side)));
    while (q.next())
        rows << rowOf(q);
    return rows;
}

report::Table OpeningList(const QList<OpeningRow>& rows, const report::Patterns& patterns)
{
    // Built on the first call and kept. The field order here must match the order of the values
    // put into each row below and the columns the window lays out.
    static const report::Definition def = [] {
        report::Definition d;
        d.key = QStringLiteral("openings");
        d.fields = report::FieldList()
                       .texts(QStringLiteral("FInterID, fcs, fyewuyuan"))
                       .numbers(QStringLiteral("famount"), report::Pattern::Amount)
                       .texts(QStringLiteral("fdate, fmemo"))
                       .footer(QStringLiteral("famount"))
                       .fields();
        d.footerCaptionField = QString();
        // The sum reads like the amounts above it.
        d.footerAsCells = true;
        return d;
    }();
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const OpeningRow& r : rows)
        values << QVariantList{
            QString::number(r.id), r.name, r.salesman, r.amount, r.date.toString(QStringLiteral("yyyy-MM-dd")), r.memo};
    return report::BuildValues(def, values, patterns);
}

OpeningRow LoadOpening(OpeningSide side, qint64 id)
{
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE FInterID = :id AND ftype = 2").arg(kColumns, OpeningTable(side)),
        {{QStringLiteral("id"), id}});
    return q.next() ? rowOf(q) : OpeningRow{};
}

// Checks the name first, then the amount, and returns before touching the database if either is
// refused. focusAmount stays false for a missing name, which sends the focus to the name box. On a
// database failure the result's id stays 0 even if a key was already drawn.
OpeningSaveResult SaveOpening(OpeningSide side, qint64 id, const QString& name, const QString& salesman,
                              const QString& amountText, const QDate& date, const QString& memo)
{
    OpeningSaveResult r;
    if (name.trimmed().isEmpty()) {
        r.refusal = side == OpeningSide::Customer ? QStringLiteral("必须输入【客户名称】！")
                                                  : QStringLiteral("必须输入【供方名称】！");
        return r;
    }
    double amount = 0;
    if (!numbertext::ParseAmount(amountText, &amount)) {
        r.refusal = QStringLiteral("【初始余额】输入有误！");
        r.focusAmount = true;
        return r;
    }
    const QString table = OpeningTable(side);
    try {
        Transaction t;
        // Taken before the delete and before the key is drawn, so that both happen under the
        // table's lock.
        t.lock(table);
        // An edit removes the old row and inserts it again under the same key; a new opening, id
        // 0, draws its key here. The insert below then serves both cases.
        if (id != 0)
            sql::exec(QStringLiteral("DELETE FROM %1 WHERE FInterID = :id AND ftype = 2").arg(table),
                      {{QStringLiteral("id"), id}});
        else
            id = t.nextKey(table, QStringLiteral("FInterID"));
        sql::exec(QStringLiteral("INSERT INTO %1 (FInterID, fdate, fcs, famount, ftype, fmemo, fyewuyuan, FBillStatus) "
                                 "VALUES (:id, :d, :cs, :a, 2, :memo, :sales, :st)")
                      .arg(table),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("d"), date},
                   {QStringLiteral("cs"), name.trimmed()},
                   {QStringLiteral("a"), -amount},
                   {QStringLiteral("memo"), memo.trimmed()},
                   {QStringLiteral("sales"), salesman.trimmed()},
                   {QStringLiteral("st"), QStringLiteral("未审核")}});
        // Opening rows carry no save stamp: the row under the key with what
        // was written is this save (a re-save of the same values changes nothing).
        t.commit([&] {
            // The amount is compared within a small tolerance because it is a floating-point
            // value, where an exact match could miss the row just written.
            return sql::scalar(QStringLiteral("SELECT 1 FROM %1 WHERE FInterID = :id AND ftype = 2 AND fcs = :cs "
                                              "AND fdate = :d AND ABS(famount - :a) < 0.000001")
                                   .arg(table),
                               {{QStringLiteral("id"), id},
                                {QStringLiteral("cs"), name.trimmed()},
                                {QStringLiteral("d"), date},
                                {QStringLiteral("a"), -amount}})
                .isValid();
        });
    } catch (const DbError& e) {
        r.failed = true;
        r.refusal = sql::saveFailureText(e, QStringLiteral("保存失败，没有任何改动："),
                                         sql::unknownOutcomeText(QStringLiteral("这条初始余额"), QString()));
        return r;
    }
    r.saved = true;
    r.id = id;
    return r;
}

void DeleteOpening(OpeningSide side, qint64 id)
{
    sql::exec(QStringLiteral("DELETE FROM %1 WHERE FInterID = :id AND ftype = 2").arg(OpeningTable(side)),
              {{QStringLiteral("id"), id}});
}

} // namespace finance
