// The paged run's ways of counting the bills in its first pass: in runs of
// the order's leading column, bill by bill by the database, by their lines
// in any order, or line by line in the list's order.

#include "PagedRun_p.h"
#include "Schema.h"
#include "SelectText_p.h"

#include "FuncLibCommon.h"
#include "NameOrder.h"
#include "RowsFoundFirst.h"
#include "ShownSums.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace report::detail {

namespace {

// A whole-number key is told apart as a number (its text would be the same
// test), anything else by its trimmed text.
bool isWholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Items (each with `null` for no name and `name`, as the collation compares
// it) put in the order the database sorts the program's collation in: no
// name first, last when descending; items of one name keep their order.
template <class Named>
void putInNameOrder(std::vector<Named>& items, bool descending, sql::NameKind kind)
{
    const auto before = [kind](const Named& a, const Named& b) {
        if (a.null || b.null)
            return a.null && !b.null;
        return sql::CompareNames(a.name, b.name, kind) < 0;
    };
    if (descending)
        std::stable_sort(items.begin(), items.end(), [&](const Named& a, const Named& b) { return before(b, a); });
    else
        std::stable_sort(items.begin(), items.end(), before);
}

} // namespace

// A long list led by another column than the bill's key (the statement's
// customer): counted in runs of lines that share that column and the
// order's columns up to the last one the row colour reads. On PostgreSQL
// the database groups and sorts a few hundred runs where bill by bill it
// would group and sort tens of thousands of bills; on SQLite the order's
// index gives the runs without a sort, and the program reads a few hundred
// rows instead of every line. A single value is read as before (bill by
// bill, or line by line), which reads less at first. Led by names in the
// program's own collation, the runs are read in the column's own order
// (the index's, so SQLite still sorts nothing) and put in name order here
// by the collation's own comparison, which is the order the statement
// gives when read whole.
bool PagedRun::readRuns(const PagedStatement& st, const CountPlan& plan, Tally& tally) const
{
    const bool byName = ledByNames(st);
    QStringList select;
    for (const QString& o : std::as_const(plan.runs)) {
        // A name's tie-break orders the same column again.
        if (const QString column = orderedColumn(o); !select.contains(column))
            select << column;
    }
    const QString groupBy = select.join(QStringLiteral(", "));
    select << QStringLiteral("COUNT(*) AS merlo_lines")
           << QStringLiteral("MAX(%1) AS merlo_last").arg(st.items[st.keyItem]) << shownSumItems(st, tally);
    SelectParts runParts = st.parts();
    runParts.select = select.join(QStringLiteral(", "));
    runParts.groupBy = groupBy;
    runParts.orderBy = plan.runs.join(QStringLiteral(", "));
    if (byName)
        runParts.orderBy = withoutLeadingCollation(runParts.orderBy);
    tally.total.assign(size_t(st.n), FigureSum());
    bool inRuns = true;
    try {
        m_snapshot->attempt([&] {
            QSqlQuery rq = sql::execWhole(runParts.statement(), st.query.binds);
            inRuns = blocksFromRuns(st, tally, rq, byName);
        });
    } catch (const DbError&) {
        inRuns = false; // a summed field that is no number there: bill by bill
    }
    if (inRuns) {
        tally.first = false;
        tally.pages.runs = true;
        tally.pages.keyColumn = st.items[plan.leadItem];
        tally.pages.idColumn = st.items[st.keyItem];
        // Each row read is placed on its run by its value, so the values may
        // come in any order: the column's own lets an index give them.
        tally.pages.parts.orderBy = withoutLeadingCollation(tally.pages.parts.orderBy);
    } else {
        clearBlocks(tally);
    }
    return inRuns;
}

// Each run a block (put in name order first when byName). A run is read
// whole by its leading value, so none may be longer than kRunLines.
bool PagedRun::blocksFromRuns(const PagedStatement& st, Tally& tally, QSqlQuery& rq, bool byName) const
{
    constexpr int kRunLines = 5000;
    const ResultRow runRow(rq);
    const QSqlRecord rec = rq.record();
    const int linesAt = rec.indexOf(QStringLiteral("merlo_lines"));
    const int lastAt = rec.indexOf(QStringLiteral("merlo_last"));
    findColourSources(tally, rq);
    const SumSources sumAt = shownSumSources(st, tally, rec);
    struct Run {
        QVariant key;
        bool null;       // no value
        QByteArray name; // the value as the collation compares it
        int lines;
        QColor colour;
        qint64 lastId;
        qsizetype sums;
    };
    std::vector<Run> runs;
    while (rq.next()) {
        const QVariant key = rq.value(0);
        const QVariant last = rq.value(lastAt);
        if (last.typeId() != QMetaType::Int && last.typeId() != QMetaType::LongLong)
            return false;
        const qsizetype sums = openSums(st, tally, 0);
        runs.push_back({key, key.isNull(), byName && !key.isNull() ? key.toString().toUtf8() : QByteArray(),
                        rq.value(linesAt).toInt(), m_def.rowColour ? colourOf(tally, runRow) : QColor(),
                        last.toLongLong(), sums});
        addShownSums(st, tally, rq, sumAt, sums);
    }
    if (byName) {
        // Every name counted, for a list read line by line after all.
        bool clash = false;
        for (const Run& run : runs) {
            if (run.null)
                continue;
            const qint64 tag = sql::NameTag(run.name);
            const auto at = tally.runNames.constFind(tag);
            clash = clash || (at != tally.runNames.cend() && *at != run.name);
            tally.runNames.insert(tag, run.name);
        }
        if (clash)
            tally.runNames.clear();
        putInNameOrder(runs, st.descending, nameKindOf(st));
    }
    QSet<QString> values;
    int valueLines = 0;
    for (const Run& run : runs) {
        const QString keyText = run.key.toString().trimmed();
        // Runs of one value stand together; another value told apart by the
        // same text elsewhere could not be read apart.
        if (tally.pages.blocks.empty() || keyText != tally.pages.blocks.back().keyText) {
            if (values.contains(keyText))
                return false;
            values.insert(keyText);
            tally.pages.blockOf.insert(keyText, int(tally.pages.blocks.size()));
            valueLines = 0;
        }
        valueLines += run.lines;
        if (valueLines > kRunLines)
            return false;
        Block& b = tally.pages.blocks.emplace_back();
        b.key = run.key;
        b.keyText = keyText;
        b.firstRow = tally.rows;
        b.lines = run.lines;
        b.colour = run.colour;
        b.lastId = run.lastId;
        b.sums = run.sums;
        tally.rows += run.lines;
    }
    return values.size() >= 2;
}

// Every bill counted under its whole-number key (by the database, or by
// reading its lines in any order), then put in the list's order.
void PagedRun::countBills(const PagedStatement& st, CountPlan& plan, Tally& tally) const
{
    // Every bill counted and the footer summed by the database.
    const bool perBill = plan.grouped && sumPerBill(st, plan, tally);
    const bool inOrder = perBill && st.byKeys;
    plan.counted = perBill || plan.counted;
    if (plan.counted && !perBill) {
        // Summed apart, each bill's lines are counted by the database (one
        // row, or one row per bill), where no colour tells lines apart and
        // no field the footer leaves to the lines holds a figure; otherwise
        // the lines are read for their keys (and what the fields left to
        // them read). The driver hands the program every line slowly. The
        // bills are counted while the footer is summed.
        bool linesCounted = false;
        const Meanwhile count = [&](const FooterStatement& fs) {
            std::optional<FooterRow> footer;
            linesCounted = countPerBill(st, tally, &fs, &footer);
            return footer;
        };
        QList<int> lineFields;
        const bool totalled = plan.totalled
                              && sumTotals(st, tally, &lineFields, colourFields().isEmpty() ? count : nullptr);
        std::vector<FigureSum> totals;
        if (totalled)
            totals = tally.total;
        linesCounted = linesCounted && totalled && lineFields.isEmpty();
        if (!linesCounted) {
            tally.counts.clear();
            tally.countOf.clear();
            countLines(st, plan, tally, totalled ? &lineFields : nullptr);
        }
        if (totalled) {
            for (int i : std::as_const(lineFields))
                totals[size_t(i)] = tally.total[size_t(i)];
            tally.total = std::move(totals);
            takeBillSums(st, tally, lineFields);
        }
    }
    if (plan.counted && !inOrder && !st.byKeys) {
        std::sort(tally.counts.begin(), tally.counts.end(),
                  [&st](const Count& a, const Count& b) { return st.descending ? a.key > b.key : a.key < b.key; });
    } else if (plan.counted && !inOrder) {
        orderByStatement(st, plan, tally);
    }
    if (plan.counted)
        placeCounts(st, plan, tally);
    else
        clearBlocks(tally);
}

// One row per bill: its key, its order's values (as texts, so a day is not
// made a date and time in the program's zone: they only tell ties), the
// fields its colour reads, its line count and its shown sums. Bills keyed in
// the list's order are put in order here, as the count does.
SelectParts PagedRun::billSumsStatement(const PagedStatement& st, const CountPlan& plan, const Tally& tally) const
{
    QStringList select{st.items[st.keyItem]};
    QStringList groupBy{st.items[st.keyItem]};
    for (const QString& o : std::as_const(plan.billOrder)) {
        const QString column = orderedColumn(o);
        select << QStringLiteral("CAST(%1 AS TEXT) AS merlo_order%2").arg(column).arg(select.size());
        groupBy << column;
    }
    for (const QString& name : colourFields()) {
        // Each is in the list, or the narrow pass reads whole rows and the
        // bills are never summed apart.
        const int at = findItem(st.items, name);
        if (at < 0)
            continue;
        select << st.items[at];
        if (!groupBy.contains(itemExpression(st.items[at]), Qt::CaseInsensitive))
            groupBy << itemExpression(st.items[at]);
    }
    select << QStringLiteral("COUNT(*) AS merlo_lines") << shownSumItems(st, tally);
    SelectParts bills = st.parts();
    bills.select = select.join(QStringLiteral(", "));
    bills.groupBy = groupBy.join(QStringLiteral(", "));
    bills.orderBy = st.byKeys ? plan.billOrder.join(QStringLiteral(", ")) + QStringLiteral(", ") + st.items[st.keyItem]
                              : QString();
    return bills;
}

bool PagedRun::sumPerBill(const PagedStatement& st, const CountPlan& plan, Tally& tally) const
{
    const SelectParts bills = billSumsStatement(st, plan, tally);
    const int orderWidth = int(plan.billOrder.size());
    tally.total.assign(size_t(st.n), FigureSum());
    bool perBill = true;
    try {
        m_snapshot->attempt([&] {
            QSqlQuery bq = sql::execWhole(bills.statement(), st.query.binds);
            const ResultRow billRow(bq);
            const QSqlRecord rec = bq.record();
            const int linesAt = rec.indexOf(QStringLiteral("merlo_lines"));
            findColourSources(tally, bq);
            const SumSources sumAt = shownSumSources(st, tally, rec);
            while (perBill && bq.next()) {
                qint64 k = 0;
                // A bill met twice has lines that differ in the order or the
                // colour; a tie mixes two bills' lines.
                if (!wholeKey(tally, bq.value(0), tally.counts.empty(), &k) || tally.countOf.contains(k)
                    || (st.byKeys && tiedWithPrevious(tally, bq, 1, orderWidth))) {
                    perBill = false;
                    break;
                }
                tally.countOf.insert(k, qsizetype(tally.counts.size()));
                const qsizetype sums = openSums(st, tally, 0);
                tally.counts.push_back(
                    {k, bq.value(linesAt).toInt(), m_def.rowColour ? colourOf(tally, billRow) : QColor(), sums});
                addShownSums(st, tally, bq, sumAt, sums);
            }
        });
    } catch (const DbError&) {
        perBill = false; // a summed field that is no number there: the lines are read
    }
    if (!perBill) {
        tally.counts.clear();
        tally.countOf.clear();
        tally.previousOrder.clear();
        tally.pages.counted.clear();
    }
    return perBill;
}

bool PagedRun::countPerBill(const PagedStatement& st, Tally& tally, const FooterStatement* fs,
                            std::optional<FooterRow>* footer) const
{
    SelectParts bills = st.parts();
    bills.orderBy.clear();
    const QString key = itemExpression(st.items[st.keyItem]);
    if (sql::dialectOf(sql::defaultDb()) == Dialect::SQLite) {
        // SQLite would sort every line to group them: one row instead, from
        // a function of the program's own, which an index holding the key
        // and the conditions' columns serves alone.
        bills.select = QStringLiteral("%1(%2) AS merlo_bills, COUNT(*) AS merlo_lines")
                           .arg(QLatin1String(sql::kBillLinesFunction), key);
        // Where the footer may be shared out by rows, where they split.
        const bool splittable = m_snapshot->readers() > 1 && schema::isKnownTable(bills.from.trimmed());
        if (splittable)
            bills.select += QStringLiteral(", %1(rowid, %2) AS merlo_splits")
                                .arg(QLatin1String(sql::kRowSplitsFunction))
                                .arg(m_snapshot->readers());
        QSqlQuery q = sql::execWhole(bills.statement(), st.query.binds);
        if (!q.next())
            return false;
        if (splittable)
            tally.rowSplits = sql::RowSplits(q.value(2).toByteArray());
        const QVariant counted = q.value(0);
        if (counted.isNull())
            return q.value(1).toLongLong() == 0; // no line, or a key that is no whole number
        tally.keyType = QMetaType::LongLong;
        for (const sql::BillLineCount& c : sql::BillLineCounts(counted.toByteArray())) {
            tally.countOf.insert(c.key, qsizetype(tally.counts.size()));
            tally.counts.push_back({c.key, int(c.lines), QColor()});
        }
        return true;
    }
    // PostgreSQL groups them by hashing, and sums each bill's figures the
    // footer's statement sums (later reads hold the bills against them), the
    // footer then being those added up. Each line's figures are worked out
    // once, in a subquery the planner keeps apart (OFFSET 0): in the sums
    // themselves a figure is worked out again at every place its rounding
    // names it (a margin in exact decimals, six times a line).
    QStringList lines{QStringLiteral("%1 AS merlo_key").arg(key)};
    QString counts;
    if (st.voidItem >= 0) {
        lines << funclib::stateNotVoid(QStringLiteral("TRIM(%1)").arg(itemExpression(st.items[st.voidItem])))
                     + QStringLiteral(" AS merlo_counts");
        counts = QStringLiteral("merlo_counts");
    }
    QStringList select{QStringLiteral("merlo_key"), QStringLiteral("COUNT(*) AS merlo_lines")};
    QList<int> fields;
    for (int i : std::as_const(st.summed)) {
        const QString figure = sumFigure(st, i);
        const int decimals = tally.table.sumDecimals(i);
        if (figure.isEmpty() || decimals < 0 || decimals > sql::kShownSumMaxDecimals)
            continue;
        const QString column = QStringLiteral("merlo_figure%1").arg(i);
        lines << QStringLiteral("CAST((%1) AS DOUBLE PRECISION) AS %2").arg(figure, column);
        select << (counts.isEmpty() ? sql::ShownUnitsSum(column, decimals)
                                    : sql::ShownUnitsSumWhere(counts, column, decimals));
        fields << i;
    }
    const bool held = footer && fs && fs->held;
    if (held) {
        lines << QStringLiteral("(%1) AS merlo_holds").arg(fs->heldWhere);
        select << QStringLiteral("COUNT(CASE WHEN %1merlo_holds THEN 1 END) AS merlo_held")
                      .arg(counts.isEmpty() ? QString() : counts + QStringLiteral(" AND "));
    }
    bills.select = lines.join(QStringLiteral(", "));
    // The lines are shared out between the program's session and the one
    // kept aside, in the same snapshot: each works out half the lines'
    // figures, at once. By the list's days where it has them, so each reads
    // (and maps afresh in a new session) half the pages; else bills of a
    // whole-number key by their keys' halves. A bill may then lie in both.
    Binds binds = st.query.binds;
    QStringList halfWhere;
    if (const std::optional<Query::Days>& days = st.query.days; days && days->from.isValid() && days->to.isValid()) {
        binds.insert(QStringLiteral("merlo_half"), days->from.addDays((days->from.daysTo(days->to) + 1) / 2));
        halfWhere = {QStringLiteral("%1 < :merlo_half").arg(days->column),
                     QStringLiteral("%1 >= :merlo_half").arg(days->column)};
    } else if (const TableDef* table = schema::table(bills.from.trimmed());
               table && std::any_of(table->columns.cbegin(), table->columns.cend(), [&](const ColumnDef& c) {
                   return c.type == ColType::Integer && c.name.compare(key, Qt::CaseInsensitive) == 0;
               })) {
        halfWhere = {QStringLiteral("MOD(%1, 2) = 0").arg(key), QStringLiteral("MOD(%1, 2) = 1").arg(key)};
    }
    const bool halves = !halfWhere.isEmpty();
    const auto half = [&](int which) {
        SelectParts part = bills;
        if (which >= 0) {
            const QString& mine = halfWhere[which];
            part.where = part.where.isEmpty() ? mine : QStringLiteral("(%1) AND %2").arg(part.where, mine);
        }
        return QStringLiteral("SELECT %1 FROM (%2 OFFSET 0) merlo_lines GROUP BY merlo_key")
            .arg(select.join(QStringLiteral(", ")), part.statement());
    };
    std::optional<sql::RowAside> aside;
    if (halves)
        aside.emplace(half(1), binds, *m_snapshot);
    tally.billFields = fields;
    tally.billAt.clear();
    tally.billUnits.clear();
    bool whole = true;
    std::vector<std::optional<qint64>> units(size_t(fields.size()));
    qint64 heldLines = 0;
    // A row as the driver gives it, or its values read aside.
    const auto addBill = [&](const auto& row) {
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const QVariant v = row.value(int(2 + f));
            if (!v.isNull())
                units[size_t(f)] = units[size_t(f)].value_or(0) + std::llround(v.toDouble());
        }
        if (held)
            heldLines += row.value(int(2 + fields.size())).toLongLong();
        qint64 k = 0;
        // The footer is still added up over a key that is no whole number.
        whole = whole && wholeKey(tally, row.value(0), tally.counts.empty(), &k);
        if (!whole)
            return;
        // A bill met in the other half already: its lines and figures added.
        const auto met = tally.countOf.constFind(k);
        if (met != tally.countOf.cend()) {
            tally.counts[size_t(*met)].lines += row.value(1).toInt();
            const qsizetype at = tally.billAt.value(k);
            for (qsizetype f = 0; f < fields.size(); ++f)
                tally.billUnits[size_t(at + f)] += std::llround(row.value(int(2 + f)).toDouble());
            return;
        }
        tally.countOf.insert(k, qsizetype(tally.counts.size()));
        tally.counts.push_back({k, row.value(1).toInt(), QColor()});
        tally.billAt.insert(k, qsizetype(tally.billUnits.size()));
        for (qsizetype f = 0; f < fields.size(); ++f)
            tally.billUnits.push_back(std::llround(row.value(int(2 + f)).toDouble()));
    };
    const auto readHere = [&](const QString& statement) {
        m_snapshot->attempt([&] {
            QSqlQuery bq = sql::execStreaming(statement, binds);
            while (bq.next())
                addBill(bq);
        });
    };
    readHere(half(halves ? 0 : -1));
    if (halves) {
        // The other half here where it could not be read aside.
        if (const std::optional<std::vector<QVariantList>> rows = aside->rows()) {
            for (const QVariantList& row : *rows)
                addBill(row);
        } else {
            readHere(half(1));
        }
    }
    if (footer && fs && fields == fs->summedHere) {
        FooterRow& row = footer->emplace();
        row.units = std::move(units);
        row.holds = heldLines > 0;
    }
    if (!whole) {
        tally.counts.clear();
        tally.countOf.clear();
        return false;
    }
    tally.billsSummed = true;
    return true;
}

// The narrow pass in no order: each line counted under its bill's key (and
// its figures summed, unless the footer is summed apart).
void PagedRun::countLines(const PagedStatement& st, CountPlan& plan, Tally& tally, const QList<int>* lineFields) const
{
    SelectParts unordered = st.narrowParts;
    unordered.orderBy.clear();
    if (lineFields) {
        QStringList names = colourFields();
        for (int i : *lineFields) {
            const Field& f = m_def.fields[i];
            names << (f.compute ? f.reads : QStringList{f.name});
        }
        if (!lineFields->isEmpty() && st.voidItem >= 0)
            names << m_def.voidField;
        QStringList columns{st.items[st.keyItem]};
        for (const QString& name : std::as_const(names)) {
            const int at = findItem(st.items, name);
            if (at >= 0 && !columns.contains(st.items[at]))
                columns << st.items[at];
        }
        unordered.select = columns.join(QStringLiteral(", "));
    }
    QSqlQuery nq = narrowPass(st, tally, unordered);
    const ResultRow row(nq);
    const int keySource = nq.record().indexOf(m_def.idField);
    findColourSources(tally, nq);
    qint64 previous = 0;
    qsizetype at = -1;
    while (plan.counted && nq.next()) {
        qint64 k = 0;
        if (!wholeKey(tally, nq.value(keySource), at < 0, &k)) {
            plan.counted = false; // keys of another kind: counted in order below
            break;
        }
        const QColor colour = m_def.rowColour ? colourOf(tally, row) : QColor();
        if (at < 0 || k != previous) {
            auto it = tally.countOf.constFind(k);
            if (it == tally.countOf.cend()) {
                it = tally.countOf.insert(k, qsizetype(tally.counts.size()));
                tally.counts.push_back({k, 0, colour, openSums(st, tally, 0)});
            }
            at = *it;
            previous = k;
        }
        Count& c = tally.counts[size_t(at)];
        if (colour != c.colour)
            plan.counted = false; // lines of one bill in different colours
        ++c.lines;
        addFigures(st, tally, row, false, lineFields ? *lineFields : st.summed, c.sums);
    }
}

// The bills in the list's order: one row per bill. Two bills tied in it
// would have their lines mixed by line number, and a bill in two places is
// split: both are left to the ordered pass.
void PagedRun::orderByStatement(const PagedStatement& st, CountPlan& plan, Tally& tally) const
{
    SelectParts bills = st.parts();
    QStringList columns{st.items[st.keyItem]};
    for (const QString& o : std::as_const(plan.billOrder))
        columns << orderedColumn(o);
    bills.select = columns.join(QStringLiteral(", "));
    bills.groupBy = bills.select;
    bills.orderBy = plan.billOrder.join(QStringLiteral(", ")) + QStringLiteral(", ") + st.items[st.keyItem];
    QSqlQuery bq = sql::execStreaming(bills.statement(), st.query.binds);
    std::vector<Count> ordered;
    ordered.reserve(tally.counts.size());
    std::vector<char> placed(tally.counts.size(), 0);
    const int width = int(columns.size()) - 1;
    while (bq.next()) {
        const auto it = tally.countOf.constFind(bq.value(0).toLongLong());
        if (it == tally.countOf.cend() || placed[size_t(*it)] || tiedWithPrevious(tally, bq, 1, width)) {
            plan.counted = false; // a bill in two places, one the count did not see, or a tie
            break;
        }
        placed[size_t(*it)] = 1;
        ordered.push_back(tally.counts[size_t(*it)]);
    }
    plan.counted = plan.counted && ordered.size() == tally.counts.size();
    tally.counts = std::move(ordered);
}

// The counted bills as blocks, in order; the text of a key is written once
// per bill.
void PagedRun::placeCounts(const PagedStatement& st, const CountPlan& plan, Tally& tally)
{
    tally.pages.blocks.reserve(tally.counts.size());
    for (const Count& c : tally.counts) {
        if (plan.grouping && !tally.first)
            tally.pages.blocks.back().subtotalRow = tally.rows++;
        Block& b = tally.pages.blocks.emplace_back();
        b.key = tally.keyType == QMetaType::Int ? QVariant(int(c.key)) : QVariant(c.key);
        b.keyText = QString::number(c.key);
        if (st.byKeys)
            tally.pages.blockOf.insert(b.keyText, int(tally.pages.blocks.size()) - 1);
        b.firstRow = tally.rows;
        b.lines = c.lines;
        b.colour = c.colour;
        b.sums = c.sums;
        tally.rows += c.lines;
        tally.first = false;
    }
}

bool PagedRun::ledByNames(const PagedStatement& st)
{
    return st.orderCollation.compare(QLatin1String(sql::kNameCollation), Qt::CaseInsensitive) == 0
           || st.orderCollation.compare(QLatin1String(sql::kGoodsCollation), Qt::CaseInsensitive) == 0;
}

sql::NameKind PagedRun::nameKindOf(const PagedStatement& st)
{
    return st.orderCollation.compare(QLatin1String(sql::kGoodsCollation), Qt::CaseInsensitive) == 0
               ? sql::NameKind::Goods
               : sql::NameKind::Person;
}

// The narrow pass in the list's order, line by line; false where the order
// splits a bill (the list is then read whole). Led by names in the
// program's own collation, a list an index gives in the column's own order
// is read in that order and each name's bills are then moved into name
// order: sorting every line by the collation costs the database twice the
// read. Each line gives its name's tag (a number: reading every line's name
// costs half as much again), the names come from the runs counted before.
bool PagedRun::readInOrder(const PagedStatement& st, const CountPlan& plan, Tally& tally) const
{
    if (ledByNames(st) && st.query.orderIndexed && st.byKeys && !plan.grouping && plan.leadItem >= 0
        && isBareColumn(st.items[plan.leadItem]) && !tally.runNames.isEmpty()) {
        const Lines read = readLines(st, plan, tally, true);
        if (read != Lines::Unnamed)
            return read == Lines::Read;
        clearBlocks(tally);
    }
    return readLines(st, plan, tally, false) == Lines::Read;
}

PagedRun::Lines PagedRun::readLines(const PagedStatement& st, const CountPlan& plan, Tally& tally, bool byName) const
{
    SelectParts narrow = st.narrowParts;
    if (byName) {
        narrow.orderBy = withoutLeadingCollation(narrow.orderBy);
        narrow.select += QStringLiteral(", %1(%2) AS merlo_name_tag")
                             .arg(QLatin1String(sql::kNameTagFunction), itemExpression(st.items[plan.leadItem]));
    }
    QSqlQuery nq = narrowPass(st, tally, narrow);
    const ResultRow row(nq);
    const int keySource = nq.record().indexOf(m_def.idField);
    const int tagSource = byName ? nq.record().indexOf(QStringLiteral("merlo_name_tag")) : -1;
    std::vector<QVariant> tagOf; // each bill's name's
    findColourSources(tally, nq);
    QVariant previousKey;
    while (nq.next()) {
        const QVariant key = nq.value(keySource);
        bool sameBlock = false;
        if (!tally.first) {
            if (isWholeNumber(key) && isWholeNumber(previousKey) && key.typeId() == previousKey.typeId())
                sameBlock = key == previousKey;
            else
                sameBlock = key.toString().trimmed() == tally.pages.blocks.back().keyText;
        }
        if (!sameBlock) {
            const QString keyText = key.toString().trimmed();
            if (st.byKeys) {
                // A bill met again further down is split by the order.
                if (tally.pages.blockOf.contains(keyText))
                    return Lines::Split;
                tally.pages.blockOf.insert(keyText, int(tally.pages.blocks.size()));
            }
            if (plan.grouping && !tally.first)
                tally.pages.blocks.back().subtotalRow = tally.rows++;
            Block& b = tally.pages.blocks.emplace_back();
            b.key = key;
            b.keyText = keyText;
            b.firstRow = tally.rows;
            b.sums = openSums(st, tally, 0);
            if (byName)
                tagOf.push_back(nq.value(tagSource));
        }
        if (m_def.rowColour)
            tally.colours.push_back(colourOf(tally, row));
        addFigures(st, tally, row, plan.subtotals && sameBlock, tally.pages.blocks.back().sums);
        ++tally.pages.blocks.back().lines;
        ++tally.rows;
        previousKey = key;
        tally.first = false;
    }
    if (byName) {
        if (!putBillsInNameOrder(st, tally, tagOf))
            return Lines::Unnamed;
        // Each row read is placed on its bill by the bill's key.
        tally.pages.parts.orderBy = withoutLeadingCollation(tally.pages.parts.orderBy);
    }
    return Lines::Read;
}

// The bills read in the leading column's own order moved, a name's bills
// together and in their order, into the order of the program's collation
// (no name first, last when descending), as the database sorts by it. No
// subtotal rows stand between them. False for a tag of a name the runs did
// not count (saved since).
bool PagedRun::putBillsInNameOrder(const PagedStatement& st, Tally& tally, const std::vector<QVariant>& tagOf)
{
    struct Name {
        size_t first;
        size_t count;
        bool null;
        QByteArray name;
    };
    std::vector<Name> names;
    for (size_t b = 0; b < tagOf.size(); ++b) {
        const QVariant& tag = tagOf[b];
        if (!names.empty()) {
            const QVariant& last = tagOf[names.back().first];
            if (tag.isNull() == last.isNull() && (tag.isNull() || tag.toLongLong() == last.toLongLong())) {
                ++names.back().count;
                continue;
            }
        }
        Name& n = names.emplace_back(Name{b, 1, tag.isNull(), {}});
        if (!n.null) {
            const auto known = tally.runNames.constFind(tag.toLongLong());
            if (known == tally.runNames.cend())
                return false;
            n.name = *known;
        }
    }
    putInNameOrder(names, st.descending, nameKindOf(st));
    std::vector<Block> blocks;
    blocks.reserve(tally.pages.blocks.size());
    QList<QColor> colours;
    colours.reserve(tally.colours.size());
    int row = 0;
    for (const Name& n : names) {
        for (size_t b = n.first; b < n.first + n.count; ++b) {
            Block& moved = blocks.emplace_back(std::move(tally.pages.blocks[b]));
            if (!tally.colours.isEmpty()) {
                for (int line = 0; line < moved.lines; ++line)
                    colours.push_back(tally.colours[moved.firstRow + line]);
            }
            moved.firstRow = row;
            row += moved.lines;
            tally.pages.blockOf[moved.keyText] = int(blocks.size()) - 1;
        }
    }
    tally.pages.blocks = std::move(blocks);
    if (!tally.colours.isEmpty())
        tally.colours = std::move(colours);
    return true;
}

} // namespace report::detail
