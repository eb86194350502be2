#include "StockReportDefs.h"

#include "BillParas.h"
#include "ExactSums.h"
#include "FieldList.h"
#include "FuncLibCommon.h"
#include "NameOrder.h"
#include "NumberFormat.h"
#include "SelectBuilder.h"
#include "StockBalance.h"
#include "WordSearch.h"

#include <QHash>

using report::Centre;
using report::col;
using report::Column;
using report::Definition;
using report::FieldList;
using report::Filters;
using report::Left;
using report::Pattern;
using report::Right;
using report::SelectBuilder;

namespace stockrpt {

namespace {

QString extra(const Filters& f, const char* name)
{
    return f.extra.value(QString::fromLatin1(name)).toString().trimmed();
}

// Model and specification boxes: substrings, no condition when empty.
SelectBuilder& itemFilters(SelectBuilder& b, const Filters& f)
{
    b.contains(QStringLiteral("fxinghao"), extra(f, "xinghao"));
    b.contains(QStringLiteral("fguige"), extra(f, "guige"));
    return b;
}

// `columns` in name order on both engines, each a goods text (a missing
// value sorts as an empty one).
QString textOrder(const QStringList& columns)
{
    QStringList texts;
    for (const QString& c : columns)
        texts << QStringLiteral("COALESCE(%1, '')").arg(c);
    return sql::byGoodsNames(texts);
}

// Items in model, specification, name and unit order.
QString itemOrder()
{
    return textOrder(
        {QStringLiteral("fxinghao"), QStringLiteral("fguige"), QStringLiteral("fname"), QStringLiteral("funit")});
}

// A movement summary's rows (a SELECT without ORDER BY) in item order. On
// PostgreSQL each text's sort form is worked out once a distinct text, not
// once a row: a year's items are some hundred thousand rows of a few
// thousand models.
QString inItemOrder(const QString& rows)
{
    QList<sql::OrderTerm> terms;
    for (const char* c : {"fxinghao", "fguige", "fname", "funit"})
        terms << sql::OrderTerm::goods(QStringLiteral("COALESCE(%1, '')").arg(QLatin1String(c)));
    return sql::InNameOrder(rows, terms);
}

double cellNumber(const QString& cell)
{
    bool ok = false;
    const double d = ParseNumber(cell, &ok);
    return ok ? d : 0.0;
}

Dialect dialect()
{
    return sql::dialectOf(sql::defaultDb());
}

// A group's text as the balance shows an item's: one of its texts without
// outer blanks.
QString shown(const QString& column)
{
    return stockbalance::ShownText(dialect(), QStringLiteral("TRIM(COALESCE(%1, ''))").arg(column));
}

// Groups of lines summed as stored (`grouped`, in the item index's order:
// few groups) merged as the balance keeps items: letter case and outer
// blanks aside, a missing text and the empty text as one. `texts` are the
// grouped columns, `sums` what each merged group sums.
QString mergedAsItems(const QString& grouped, const QStringList& texts, const QStringList& sums)
{
    QStringList select, keys;
    for (const QString& t : texts) {
        select << QStringLiteral("%1 AS %2").arg(shown(t), t);
        keys << stockbalance::Folded(t);
    }
    for (const QString& c : sums)
        select << QStringLiteral("%1 AS %2").arg(sql::ExactSum(c), c);
    return QStringLiteral("SELECT %1 FROM (%2) g0 GROUP BY %3")
        .arg(select.join(QStringLiteral(", ")), grouped, keys.join(QStringLiteral(", ")));
}

// The exact sum of `column` over the rows meeting `condition` (missing
// values 0), NULL when none does, named `as`.
QString conditionalSum(const QString& condition, const QString& column, const QString& as)
{
    return QStringLiteral("%1 AS %2")
        .arg(sql::ExactSum(QStringLiteral("CASE WHEN %1 THEN COALESCE(%2, 0) END").arg(condition, column)), as);
}

// The closing balance, exact: opening + in - out (the outs as shown).
QString closing(const QString& opening, const QString& in, const QString& out)
{
    return sql::ExactAdd({QStringLiteral("COALESCE(%1, 0)").arg(opening), QStringLiteral("COALESCE(%1, 0)").arg(in),
                          QStringLiteral("-ABS(COALESCE(%1, 0))").arg(out)});
}

// The movement report from every line of its items in one pass: for a
// period that begins long ago, when most lines lie in or after it.
report::Query movementFromLines(const Filters& f)
{
    // One pass over the rows in the item index's order: each row adds
    // to three conditional sums per figure (before, in, out), and an
    // item without a row in the period still gets its row (its
    // balance). Each sum is NULL when no row meets its condition (the
    // cell stays empty), else the sum with missing values as 0; the
    // closing figures are worked out from the grouped sums. Each
    // placeholder stands once in the statement.
    Binds days;
    const QDate end = f.to.addDays(1);
    const auto day = [&days](const QDate& d) {
        const QString p = QStringLiteral("t%1").arg(days.size());
        days.insert(p, d);
        return QLatin1Char(':') + p;
    };
    // The kinds that bring stock in or take it out, as their numbering rows
    // say: a later kind's rows land in its column as well as in the balances.
    const auto kinds = [&days](StockWay way) {
        QStringList names;
        for (const int ftype : stockFtypes(way)) {
            const QString p = QStringLiteral("t%1").arg(days.size());
            days.insert(p, ftype);
            names << QLatin1Char(':') + p;
        }
        return names.isEmpty() ? QStringLiteral("NULL") : names.join(QStringLiteral(", "));
    };
    const auto before = [&] { return QStringLiteral("FDate < %1").arg(day(f.from)); };
    const auto moved = [&](StockWay way) {
        const QString ftypes = kinds(way);
        const QString from = day(f.from);
        return QStringLiteral("ftype IN (%1) AND FDate >= %2 AND FDate < %3").arg(ftypes, from, day(end));
    };
    const auto in = [&] { return moved(StockWay::In); };
    const auto out = [&] { return moved(StockWay::Out); };
    const auto given = [](const QString& c, const QString& column, const QString& as) {
        return conditionalSum(c, column, as);
    };
    const QString keys = QStringLiteral("fname, fxinghao, fguige, funit");
    QStringList sums{keys};
    QStringList select{keys};
    for (const QString& c : {QStringLiteral("fqty"), QStringLiteral("famount")}) {
        const QString s0 = c + QStringLiteral("_s0"), sIn = c + QStringLiteral("_sin"),
                      sOut = c + QStringLiteral("_sout");
        sums << given(before(), c, s0) << given(in(), c, sIn) << given(out(), c, sOut);
        select << s0 + QStringLiteral(" AS ") + c + QStringLiteral("0")
               << sIn + QStringLiteral(" AS ") + c + QStringLiteral("in")
               << QStringLiteral("ABS(") + sOut + QStringLiteral(") AS ") + c + QStringLiteral("out")
               << closing(s0, sIn, sOut) + QStringLiteral(" AS ") + c + QStringLiteral("1");
    }
    SelectBuilder b(sums.join(QStringLiteral(",\n  ")), kStockTable);
    b.where(funclib::notVoid());
    const QString stock = extra(f, "stock");
    // The warehouse is tested on each entry of the item index, never a
    // way into the table: the whole history is read either way.
    if (!stock.isEmpty())
        b.where(stockbalance::Folded(report::unindexed(QStringLiteral("fstock"))) + QStringLiteral(" = ")
                    + stockbalance::Folded(QStringLiteral(":stock")),
                {{QStringLiteral("stock"), stock}});
    itemFilters(b, f);
    const report::Query grouped = b.groupBy(keys).query();
    // The lines are grouped as stored, in the item index's order; the few
    // groups are then merged as the balance keeps items.
    QStringList sumColumns;
    for (const QString& c : {QStringLiteral("fqty"), QStringLiteral("famount")}) {
        for (const char* part : {"_s0", "_sin", "_sout"})
            sumColumns << c + QString::fromLatin1(part);
    }
    report::Query q;
    q.statement = inItemOrder(
        QStringLiteral("SELECT %1 FROM (%2) g")
            .arg(select.join(QStringLiteral(", ")),
                 mergedAsItems(grouped.statement, keys.split(QStringLiteral(", ")), sumColumns)));
    q.binds = grouped.binds;
    q.binds.insert(days);
    return q;
}

// The movement report from the stored balance and the lines from the
// period's first day on. The balance before the period is the stored
// balance of all dates (cqstockonhand, kept by the stock lines' triggers,
// void lines left out, a missing text stored as the empty one) less the
// rows from the first day of the period on: those are read off the day
// index, so the history before the period is never read row by row. The
// same rows give the in and out sums of the period. Each sum is NULL when no
// row meets its condition (the cell stays empty): the opening pair when
// every counting line of the item lies in or after the period. The closing
// figures are worked out from the sums. An item is every item of the
// balance, so one with rows only after the period still gets its row. Each
// placeholder stands once in the statement.
report::Query movementFromBalance(const Filters& f)
{
    Binds binds;
    const auto bind = [&binds](const QVariant& v) {
        const QString p = QStringLiteral("t%1").arg(binds.size());
        binds.insert(p, v);
        return QLatin1Char(':') + p;
    };
    // The kinds that bring stock in or take it out, as their numbering rows
    // say: a later kind's rows land in its column as well as in the balances.
    const auto kinds = [&bind](StockWay way) {
        QStringList names;
        for (const int ftype : stockFtypes(way))
            names << bind(ftype);
        return names.isEmpty() ? QStringLiteral("NULL") : names.join(QStringLiteral(", "));
    };
    const QDate end = f.to.addDays(1);
    const auto moved = [&](StockWay way) {
        const QString ftypes = kinds(way);
        return QStringLiteral("ftype IN (%1) AND FDate < %2").arg(ftypes, bind(end));
    };
    const auto given = [](const QString& c, const QString& column, const QString& as) {
        return conditionalSum(c, column, as);
    };
    // The warehouse and the model and specification boxes, on either table;
    // the warehouse as items are told apart.
    const QString stock = extra(f, "stock");
    // On the lines the warehouse is tested on each row read off the day
    // index, never a way into the table: a warehouse holds a share of the
    // whole history.
    const auto narrowed = [&](QStringList where, const QString& stockKey) {
        if (!stock.isEmpty())
            where << stockKey + QStringLiteral(" = ") + stockbalance::Folded(bind(stock));
        for (const char* c : {"xinghao", "guige"}) {
            const QString text = extra(f, c);
            if (text.isEmpty())
                continue;
            const QString p = QStringLiteral("t%1").arg(binds.size());
            binds.insert(p, sql::ContainsPattern(text));
            where << sql::ciLike(QStringLiteral("f") + QString::fromLatin1(c), p);
        }
        return where.join(QStringLiteral(" AND "));
    };
    const QStringList keyNames{QStringLiteral("fname"), QStringLiteral("fxinghao"), QStringLiteral("fguige"),
                               QStringLiteral("funit")};
    // Both sides meet on the items' keys; the balance gives the texts shown.
    QStringList lateKeys, lateSums, balanceSums, balanceKeys, joined, on;
    for (const QString& k : keyNames) {
        const QString key = stockbalance::KeyOf(k);
        lateKeys << stockbalance::Folded(k);
        balanceKeys << key;
        on << QStringLiteral("l.%1 = b.%1").arg(key);
        joined << QStringLiteral("b.") + k;
        balanceSums << QStringLiteral("%1 AS %2").arg(stockbalance::ShownText(dialect(), k), k);
    }
    QStringList lateSelect;
    for (int i = 0; i < keyNames.size(); ++i)
        lateSelect << lateKeys[i] + QStringLiteral(" AS ") + balanceKeys[i];
    lateSelect << QStringLiteral("COUNT(*) AS nlate");
    balanceSums << QStringLiteral("SUM(flines) AS nall");
    QStringList select = keyNames;
    for (const QString& c : {QStringLiteral("fqty"), QStringLiteral("famount")}) {
        const QString s0 = c + QStringLiteral("_s0"), sIn = c + QStringLiteral("_sin"),
                      sOut = c + QStringLiteral("_sout");
        lateSelect << QStringLiteral("%1 AS %2_late").arg(sql::ExactSum(QStringLiteral("COALESCE(%1, 0)").arg(c)), c)
                   << given(moved(StockWay::In), c, sIn)
                   << given(moved(StockWay::Out), c, sOut);
        balanceSums << QStringLiteral("%1 AS %2_all").arg(sql::ExactSum(c), c);
        joined << QStringLiteral("CASE WHEN b.nall > COALESCE(l.nlate, 0) THEN %1 END AS %2")
                      .arg(sql::ExactAdd({QStringLiteral("b.%1_all").arg(c),
                                          QStringLiteral("-COALESCE(l.%1_late, 0)").arg(c)}),
                           s0)
               << QStringLiteral("l.") + sIn << QStringLiteral("l.") + sOut;
        select << s0 + QStringLiteral(" AS ") + c + QStringLiteral("0")
               << sIn + QStringLiteral(" AS ") + c + QStringLiteral("in")
               << QStringLiteral("ABS(") + sOut + QStringLiteral(") AS ") + c + QStringLiteral("out")
               << closing(s0, sIn, sOut) + QStringLiteral(" AS ") + c + QStringLiteral("1");
    }
    // Grouped in the order of the balance's key, which they lead: its rows
    // come off the key already grouped, not sorted again.
    QStringList keysInOrder;
    for (const QString& k : stockbalance::KeyColumns()) {
        if (balanceKeys.contains(k))
            keysInOrder << k;
    }
    const QString keys = keysInOrder.join(QStringLiteral(", "));
    const QString balanceWhere = narrowed({}, stockbalance::KeyOf(QStringLiteral("fstock")));
    const QString balance = QStringLiteral("SELECT %1, %2 FROM %3%4 GROUP BY %1")
                                .arg(keys, balanceSums.join(QStringLiteral(", ")), stockbalance::Table(),
                                     balanceWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + balanceWhere);
    // A row without a day is never before the period.
    const QString late = QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %4")
                             .arg(lateSelect.join(QStringLiteral(", ")), kStockTable,
                                  narrowed({funclib::notVoid(),
                                            QStringLiteral("(FDate >= %1 OR FDate IS NULL)").arg(bind(f.from))},
                                           stockbalance::Folded(report::unindexed(QStringLiteral("fstock")))),
                                  lateKeys.join(QStringLiteral(", ")));
    report::Query q;
    q.statement = inItemOrder(QStringLiteral("SELECT %1 FROM (SELECT %2 FROM (%3) b LEFT JOIN (%4) l ON %5) g")
                                  .arg(select.join(QStringLiteral(", ")), joined.join(QStringLiteral(", ")), balance,
                                       late, on.join(QStringLiteral(" AND "))));
    q.binds = binds;
    return q;
}

Definition stockMovement(bool skipIdle)
{
    Definition d;
    d.key = skipIdle ? QStringLiteral("StockMovement_skipIdle") : QStringLiteral("StockMovement");
    d.footerCaptionField = QStringLiteral("fxinghao");
    d.footerCaption = QStringLiteral("合计");
    d.headerBands = {{QStringLiteral("fqty0"), QStringLiteral("famount0"), QStringLiteral("上期结存")},
                     {QStringLiteral("fqtyin"), QStringLiteral("famountin"), QStringLiteral("本期收入")},
                     {QStringLiteral("fqtyout"), QStringLiteral("famountout"), QStringLiteral("本期发出")},
                     {QStringLiteral("fqty1"), QStringLiteral("famount1"), QStringLiteral("本期结存")}};
    d.blankWhenEmpty = false;
    d.columns = {
        col("fname", "物料名称", Left, 100),  col("fxinghao", "型号", Left, 100),  col("fguige", "规格", Left, 100),
        col("funit", "单位", Centre, 35),     col("fqty0", "数量", Right, 70),     col("famount0", "金额", Right, 70),
        col("fqtyin", "数量", Right, 70),     col("famountin", "金额", Right, 70), col("fqtyout", "数量", Right, 70),
        col("famountout", "金额", Right, 70), col("fqty1", "数量", Right, 70),     col("famount1", "金额", Right, 70)};
    FieldList l;
    l.texts(QStringLiteral("fname, fxinghao, fguige, funit"));
    for (const char* pair : {"0", "in", "out"}) {
        const QString s = QString::fromLatin1(pair);
        l.given(QStringLiteral("fqty") + s, Pattern::Qty).given(QStringLiteral("famount") + s, Pattern::Amount);
    }
    l.numbers(QStringLiteral("fqty1"), Pattern::Qty).numbers(QStringLiteral("famount1"), Pattern::Amount);
    l.footer(QStringLiteral("fqty0, famount0, fqtyin, famountin, fqtyout, famountout, fqty1, famount1"));
    d.fields = l.fields();
    if (skipIdle) {
        d.keep = [](const std::function<QString(const QString&)>& cellOf) {
            return cellNumber(cellOf(QStringLiteral("fqty1"))) != 0
                   || cellNumber(cellOf(QStringLiteral("famount1"))) != 0;
        };
    }
    d.query = [](const Filters& f) { return StockMovementQuery(f, MovementSource::Choose); };
    return d;
}

// The kind's direction and goods are its numbering row's.
const BillKindDef& stockKindRow(int typeId)
{
    const BillKindDef* k = ::billKind(typeId);
    Q_ASSERT(k && k->table.compare(kStockTable, Qt::CaseInsensitive) == 0);
    return k ? *k : *::billKind(kindid::ProductStockIn);
}

QString flowCaption(const BillKindDef& k)
{
    return k.goods == Goods::Material ? QStringLiteral("材料名称") : QStringLiteral("产品名称");
}

Definition stockFlow(int typeId)
{
    const BillKindDef& k = stockKindRow(typeId);
    const int kind = k.ftype;
    Definition d;
    d.key = QStringLiteral("StockFlow_%1").arg(kind);
    d.footerCaptionField = QStringLiteral("fxinghao");
    d.footerCaption = QStringLiteral("合计");
    d.blankWhenEmpty = false;
    d.columns = {Column{QStringLiteral("fname"), flowCaption(k), Left, 100},
                 col("fxinghao", "型号", Left, 100),
                 col("fguige", "规格", Left, 100),
                 col("funit", "单位", Centre, 35),
                 col("fcolor", "颜色", Left, 35),
                 col("fstock", "仓库", Left, 70),
                 col("fstockplace", "仓位", Left, 35),
                 col("fqty", "数量", Right, 80),
                 col("famount", "金额", Right, 80)};
    d.fields = FieldList()
                   .texts(QStringLiteral("fname, fxinghao, fguige, funit, fcolor, fstock, fstockplace"))
                   .numbers(QStringLiteral("fqty"), Pattern::Qty)
                   .numbers(QStringLiteral("famount"), Pattern::Amount)
                   .footer(QStringLiteral("fqty, famount"))
                   .fields();
    const bool out = k.way == StockWay::Out;
    d.query = [kind, out](const Filters& f) {
        const bool colour = !f.extra.value(QStringLiteral("nocolor")).toBool();
        const bool place = !f.extra.value(QStringLiteral("nostock")).toBool();
        QString groups = QStringLiteral("fname, fxinghao, fguige, funit");
        QString select = groups
                         + QStringLiteral(", %1 AS fqty, %2 AS famount")
                               .arg(sql::ExactSum(out ? QStringLiteral("ABS(fqty)") : QStringLiteral("fqty")),
                                    sql::ExactSum(out ? QStringLiteral("ABS(famount)") : QStringLiteral("famount")));
        QString order = itemOrder();
        if (colour) {
            groups += QStringLiteral(", fcolor");
            select += QStringLiteral(", fcolor");
            order += QStringLiteral(", ") + textOrder({QStringLiteral("fcolor")});
        }
        if (place) {
            groups += QStringLiteral(", fstock, fstockplace");
            select += QStringLiteral(", fstock, fstockplace");
            order += QStringLiteral(", ") + textOrder({QStringLiteral("fstock"), QStringLiteral("fstockplace")});
        }
        // The ticked kinds; none (or none that reads as a kind): the
        // statistics' own kind.
        QStringList params;
        Binds kinds;
        for (const QVariant& v : f.extra.value(QStringLiteral("kinds")).toList()) {
            bool ok = false;
            const int k = v.toInt(&ok);
            if (!ok)
                continue;
            const QString p = QStringLiteral("k%1").arg(params.size());
            params << QLatin1Char(':') + p;
            kinds.insert(p, k);
        }
        if (params.isEmpty()) {
            params << QStringLiteral(":k0");
            kinds.insert(QStringLiteral("k0"), kind);
        }
        SelectBuilder b(select, QStringLiteral("cqstockbill"));
        b.where(funclib::notVoid());
        b.where(QStringLiteral("ftype IN (%1)").arg(params.join(QStringLiteral(", "))), kinds);
        // The period is tested on each row: the item index holds the kind,
        // the day and both sums, and lists the rows in grouping order. The
        // groups as stored are then merged as items.
        b.daysOfEachRow(QStringLiteral("FDate"), f.from, f.to);
        itemFilters(b, f);
        report::Query q = b.groupBy(groups).query();
        q.statement = QStringLiteral("SELECT * FROM (%1) g ORDER BY %2")
                          .arg(mergedAsItems(q.statement, groups.split(QStringLiteral(", ")),
                                             {QStringLiteral("fqty"), QStringLiteral("famount")}),
                               order);
        return q;
    };
    return d;
}

Definition stockAlarm(Alarm mode)
{
    Definition d;
    const bool below = mode == Alarm::BelowMinimum;
    d.key = below ? QStringLiteral("StockAlarm_below") : QStringLiteral("StockAlarm_above");
    d.footerRow = false;
    d.columns = {col("fxinghao", "产品名称", Left, 150),
                 col("fguige", "规格", Left, 150),
                 col("funit", "单位", Centre, 45),
                 col("fminstock", "最低库存量", Right, below ? 120 : 0),
                 col("fmaxstock", "最高库存量", Right, below ? 0 : 120),
                 col("fstockqty", "即时库存量", Right, 120)};
    d.fields = FieldList()
                   .texts(QStringLiteral("fxinghao, fguige, funit"))
                   .numbers(QStringLiteral("fminstock, fmaxstock, fstockqty"), Pattern::Qty)
                   .fields();
    const QString level = below ? QStringLiteral("fminstock") : QStringLiteral("fmaxstock");
    // The level and the stock are compared as the cells show them.
    d.marks = [below, level](const std::function<QString(const QString&)>& cellOf) {
        const QString limit = cellOf(level);
        const QString onHand = cellOf(QStringLiteral("fstockqty"));
        if (limit.trimmed().isEmpty() || onHand.trimmed().isEmpty())
            return QStringList();
        const double l = cellNumber(limit);
        const double s = cellNumber(onHand);
        return (below ? s < l : s > l) ? QStringList{level, QStringLiteral("fstockqty")} : QStringList();
    };
    d.query = [below](const Filters& f) {
        // The stock of every model and specification in one grouped pass,
        // met by the products without letter case or outer blanks; every
        // product of a model and specification gets it. The rows are summed
        // per stored model and specification first, straight off the item
        // index in its order, and only those few sums are regrouped.
        const QString from =
            QStringLiteral("cqproduct p LEFT JOIN (SELECT UPPER(TRIM(fxinghao)) AS kx, UPPER(TRIM(fguige)) AS kg, "
                           "%1 AS fqty FROM (SELECT fxinghao, fguige, %1 AS fqty FROM cqstockbill WHERE ")
                .arg(sql::ExactSum(QStringLiteral("fqty")))
            + funclib::notVoid()
            + QStringLiteral(" AND fxinghao IS NOT NULL AND fguige IS NOT NULL GROUP BY fxinghao, fguige) g "
                             "GROUP BY UPPER(TRIM(fxinghao)), UPPER(TRIM(fguige))) s "
                             "ON s.kx = UPPER(TRIM(p.FXinghao)) AND s.kg = UPPER(TRIM(p.FGuige))");
        SelectBuilder b(
            QStringLiteral("p.FModelID, p.FXinghao AS fxinghao, p.FGuige AS fguige, p.FUnit AS funit, "
                           "p.FMinStock AS fminstock, p.FMaxStock AS fmaxstock, COALESCE(s.fqty, 0) AS fstockqty"),
            from);
        b.where(below ? QStringLiteral("p.FMinStock >= 0") : QStringLiteral("p.FMaxStock >= 0"));
        b.contains(QStringLiteral("p.FXinghao"), extra(f, "xinghao"));
        b.contains(QStringLiteral("p.FGuige"), extra(f, "guige"));
        return b.orderBy(QStringLiteral("p.FModelID")).query();
    };
    return d;
}

template <typename Make>
const Definition& cached(int slot, Make make)
{
    static QHash<int, Definition> all;
    auto it = all.find(slot);
    if (it == all.end())
        it = all.insert(slot, make());
    return *it;
}

} // namespace

report::Query StockMovementQuery(const Filters& f, MovementSource source)
{
    if (source == MovementSource::Choose) {
        // Past this many lines from the first day on (a seventh of a busy
        // year), reading each off the day index costs more than one pass
        // over every line in the item index's order. Counted off the day
        // index, at most that many entries.
        constexpr int kMostLinesAfter = 100000;
        const int after = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE FDate >= :f "
                                                     "LIMIT %2) c")
                                          .arg(kStockTable)
                                          .arg(kMostLinesAfter + 1),
                                      {{QStringLiteral("f"), f.from}})
                              .toInt();
        source = after > kMostLinesAfter ? MovementSource::Lines : MovementSource::Balance;
    }
    return source == MovementSource::Lines ? movementFromLines(f) : movementFromBalance(f);
}

const Definition& StockMovement(bool skipIdle)
{
    return cached(skipIdle ? 1 : 0, [=] { return stockMovement(skipIdle); });
}

const Definition& StockFlow(int typeId)
{
    return cached(100 + typeId, [=] { return stockFlow(typeId); });
}

const Definition& StockAlarm(Alarm mode)
{
    return cached(mode == Alarm::BelowMinimum ? 200 : 201, [=] { return stockAlarm(mode); });
}

} // namespace stockrpt
