#include "StockOnHand.h"

#include "DistinctNames.h"
#include "ExactDecimal.h"
#include "ExactSums.h"
#include "NumberFormat.h"
#include "RowsFoundFirst.h"
#include "ShownSums.h"
#include "StockBalance.h"
#include "SysParas.h"
#include "WordSearch.h"

#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <vector>

namespace stockonhand {

namespace {

// The grouping columns of each option, in the order the rows are sorted
// after model and specification.
QStringList groupColumns(int option)
{
    switch (option) {
    case IgnoreBatch:
        return {"fname", "fxinghao", "fguige", "fcolor", "fpack", "funit", "fstock", "fstockplace"};
    case IgnorePackColour:
        return {"fname", "fxinghao", "fguige", "funit", "fbatchno", "fstock", "fstockplace"};
    case IgnorePlace:
        return {"fname", "fxinghao", "fguige", "fcolor", "fpack", "funit", "fbatchno"};
    case QtyOnly:
        return {"fname", "fxinghao", "fguige", "funit"};
    default:
        return {"fname", "fxinghao", "fguige", "fcolor", "fpack", "funit", "fbatchno", "fstock", "fstockplace"};
    }
}

QString ciLikeFor(Dialect d, const QString& column, const QString& param)
{
    return QStringLiteral("%1 %2 :%3 ESCAPE '!'")
        .arg(column, d == Dialect::PostgreSQL ? QStringLiteral("ILIKE") : QStringLiteral("LIKE"), param);
}

// The price table of a value source, keyed by the upper-cased model and
// specification (pm, ps); empty when the source gives no prices.
QString priceSource(const Pricing& p, Binds& binds)
{
    const QString from = p.from.trimmed();
    if (from == QLatin1String("0")) {
        // The stock price of the first product with that model and specification.
        return QStringLiteral(
            "SELECT pm, ps, price FROM (SELECT UPPER(FXinghao) AS pm, UPPER(FGuige) AS ps, FStockPrice AS price, "
            "ROW_NUMBER() OVER (PARTITION BY UPPER(FXinghao), UPPER(FGuige) ORDER BY FModelID) AS rn "
            "FROM cqproduct) pr WHERE rn = 1");
    }
    QString table;
    if (from == QLatin1String("1"))
        table = QStringLiteral("cqcgbill");
    else if (from == QLatin1String("2"))
        table = QStringLiteral("cqstockbill");
    else
        return {};
    bool ok = false;
    const int top = p.top.trimmed().toInt(&ok);
    if (!ok || top <= 0)
        return {};
    binds.insert(QStringLiteral("top"), top);
    // The quantity-weighted price of the newest lines of each model and
    // specification on the grid; a quantity sum of 0 gives no price.
    return QStringLiteral("SELECT pm, ps, %2 / NULLIF(%3, 0) AS price FROM ("
                          "SELECT UPPER(c.FXinghao) AS pm, UPPER(c.FGuige) AS ps, c.FAmount, c.FQTY, "
                          "ROW_NUMBER() OVER (PARTITION BY UPPER(c.FXinghao), UPPER(c.FGuige) "
                          "ORDER BY c.FInterID DESC, c.FEntryID DESC) AS rn "
                          "FROM %1 c JOIN onhandkeys pr "
                          "ON pr.m = UPPER(c.FXinghao) AND pr.s = UPPER(c.FGuige) WHERE c.FType = 1"
                          ") pl WHERE rn <= :top GROUP BY pm, ps")
        .arg(table, sql::ExactSum(QStringLiteral("FAmount")), sql::ExactSum(QStringLiteral("FQTY")));
}

// The sum of a colour quantity or of the pieces as the number it is;
// empty when it is 0 or there is none. `value` is what the text reads.
QString plainSum(const QVariant& v, double* value = nullptr)
{
    if (value)
        *value = 0;
    const double raw = v.isNull() ? 0 : v.toDouble();
    if (raw == 0)
        return {};
    // Pieces and colour quantities are mostly whole: their text needs no rounding.
    if (std::fabs(raw) < 1e15 && raw == std::trunc(raw)) {
        if (value)
            *value = raw;
        return QString::number(qint64(raw));
    }
    // Figures that cancel out may leave a binary residue (1e-17) in a sum:
    // that is no quantity.
    const double d = RoundHalfAway(raw, 9);
    if (d == 0)
        return {};
    if (value)
        *value = d;
    return QString::number(d, 'g', 15);
}

QString footer(double sum, int decimals)
{
    return QString::number(RoundHalfAway(sum, decimals), 'f', decimals);
}

QStringList list(const QSqlDatabase& db, const QString& statement, const Binds& binds = {})
{
    QStringList out;
    QSqlQuery q = sql::exec(db, statement, binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The balance's key columns that a view groups by, in the key's order: the
// texts without letter case and outer blanks.
QStringList keyColumns(const QStringList& group)
{
    QStringList keys;
    for (const QString& c : stockbalance::TextColumns()) {
        if (group.contains(c))
            keys << stockbalance::KeyOf(c);
    }
    return keys;
}

// The texts each group shows and the sums of the balance. A group of one
// row each (`rowEach`) shows that row's texts and figures, the same values
// its sums would give.
QStringList selectedColumns(const QStringList& group, Dialect d, bool rowEach)
{
    QStringList selected;
    for (const QString& c : group)
        selected << (rowEach ? c : QStringLiteral("%1 AS %2").arg(stockbalance::ShownText(d, c), c));
    // A colour quantity or piece count of 0 shows nothing: it comes as NULL,
    // which the driver hands over without reading a number (most items have
    // none).
    for (const QString& c : stockbalance::SumColumns()) {
        // The stored amount serves the movement summary; stock on hand
        // prices its quantities itself.
        if (c.compare(QLatin1String("famount"), Qt::CaseInsensitive) == 0)
            continue;
        // Only the rows that hold one are summed: turning every row's figure
        // into an exact decimal costs more than the rest of the search.
        const QString exact = sql::ExactAdd(d, {c});
        const QString sum = rowEach ? exact : sql::ExactSum(d, c);
        if (c.compare(QLatin1String("fqty"), Qt::CaseInsensitive) == 0)
            selected << QStringLiteral("%1 AS %2").arg(sum, c);
        else if (rowEach)
            selected << QStringLiteral("NULLIF(CASE WHEN %2 <> 0 THEN %1 END, 0) AS %2").arg(exact, c);
        else
            selected << QStringLiteral("NULLIF(%1 FILTER (WHERE %2 <> 0), 0) AS %2").arg(sum, c);
    }
    return selected;
}

// Model and specification first, then the view's other columns, each by
// its key.
// In the texts' plain order on both engines: on PostgreSQL whatever
// collation the server's database sorts texts by.
QStringList orderColumns(const QStringList& group, Dialect d)
{
    const auto key = [d](const QString& c) {
        const QString k = stockbalance::KeyOf(c);
        return d == Dialect::PostgreSQL ? k + QStringLiteral(" COLLATE \"C\"") : k;
    };
    QStringList order{key(QStringLiteral("fxinghao")), key(QStringLiteral("fguige"))};
    for (const QString& c : group) {
        if (c != QLatin1String("fxinghao") && c != QLatin1String("fguige"))
            order << key(c);
    }
    return order;
}

// The common table expressions and conditions of a search. The model and
// specification tests keep a %1 for the column they test.
struct Conditions {
    QStringList with;
    QStringList where;
    QString modelTest, specTest;
};

// The filter's own conditions, their values bound.
Conditions searchConditions(const Filter& f, Dialect d, Binds& binds)
{
    Conditions c;
    const QString warehouse = f.warehouse.trimmed();
    if (!warehouse.isEmpty()) {
        c.where << sql::ciEq(stockbalance::KeyOf(QStringLiteral("fstock")), QStringLiteral("stock"));
        binds.insert(QStringLiteral("stock"), warehouse);
    }
    const QString model = f.model.trimmed();
    const QString spec = f.spec.trimmed();
    if (!model.isEmpty()) {
        if (f.fuzzyModel) {
            c.modelTest = ciLikeFor(d, QStringLiteral("%1"), QStringLiteral("model"));
            binds.insert(QStringLiteral("model"), sql::ContainsPattern(model));
        } else {
            c.modelTest = sql::ciEq(QStringLiteral("%1"), QStringLiteral("model"));
            binds.insert(QStringLiteral("model"), model);
        }
        c.where << c.modelTest.arg(stockbalance::KeyOf(QStringLiteral("fxinghao")));
    }
    if (!spec.isEmpty()) {
        c.specTest = ciLikeFor(d, QStringLiteral("%1"), QStringLiteral("spec"));
        c.where << c.specTest.arg(stockbalance::KeyOf(QStringLiteral("fguige")));
        binds.insert(QStringLiteral("spec"), sql::ContainsPattern(spec));
    }
    return c;
}

// A piece of a model cannot seek the key, but the models in stock are
// few: they are stepped through one seek each (and, with a piece of a
// specification too, the specifications of the models found), so only
// the rows of the matching models and specifications are read. The
// filter's conditions stay: the candidates only narrow the reading.
void narrowToFoundModels(const Filter& f, Dialect d, const QString& balance, Conditions& c)
{
    if (f.model.trimmed().isEmpty())
        return;
    c.with << QStringLiteral("stockmodels(m) AS (SELECT MIN(kxinghao) FROM %1 UNION ALL "
                             "SELECT (SELECT MIN(kxinghao) FROM %1 WHERE kxinghao > stockmodels.m) "
                             "FROM stockmodels WHERE stockmodels.m IS NOT NULL)")
                  .arg(balance);
    // PostgreSQL plans a list it is handed as an array by the index; an
    // IN over the walk it guesses too long, and reads every row.
    const bool pg = d == Dialect::PostgreSQL;
    if (f.spec.trimmed().isEmpty()) {
        const QString found = QStringLiteral("SELECT m FROM stockmodels WHERE m IS NOT NULL AND %1")
                                  .arg(c.modelTest.arg(QStringLiteral("m")));
        c.where << (pg ? QStringLiteral("kxinghao = ANY(ARRAY(%1))") : QStringLiteral("kxinghao IN (%1)")).arg(found);
        return;
    }
    c.with << QStringLiteral("stockspecs(m, s) AS (SELECT m, (SELECT MIN(kguige) FROM %1 WHERE kxinghao = "
                             "stockmodels.m) FROM stockmodels WHERE m IS NOT NULL AND %2 UNION ALL "
                             "SELECT stockspecs.m, (SELECT MIN(kguige) FROM %1 WHERE kxinghao = stockspecs.m "
                             "AND kguige > stockspecs.s) FROM stockspecs WHERE stockspecs.s IS NOT NULL)")
                  .arg(balance, c.modelTest.arg(QStringLiteral("m")));
    const QString found =
        QStringLiteral("FROM stockspecs WHERE s IS NOT NULL AND %1").arg(c.specTest.arg(QStringLiteral("s")));
    // Every model found with every specification found: each such
    // pair passes both tests, so the pairs need not be matched.
    if (pg)
        c.where << QStringLiteral(
                       "kxinghao = ANY(ARRAY(SELECT DISTINCT m %1)) AND kguige = ANY(ARRAY(SELECT DISTINCT s %1))")
                       .arg(found);
    else
        c.where << QStringLiteral("(kxinghao, kguige) IN (SELECT m, s %1)").arg(found);
}

// Whether a balance row holds a text in a column the view leaves out;
// empty where it leaves none out. Tested by the bytes: a server's own
// collation costs more than the rest of a read of every row.
QString leftOutTest(const QStringList& group, Dialect d)
{
    QStringList leftOut;
    for (const QString& t : stockbalance::TextColumns()) {
        if (!group.contains(t))
            leftOut << stockbalance::KeyOf(t)
                           + (d == Dialect::PostgreSQL ? QStringLiteral(" COLLATE \"C\" <> ''") : QStringLiteral(" <> ''"));
    }
    return leftOut.isEmpty() ? QString() : QLatin1Char('(') + leftOut.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The price `price` stands for as a number, as PriceCells reads it; NULL
// for none. A product's stock price is text: only a plain decimal (group
// commas aside) is read here; a search meeting any other text is left to
// the whole read (Pages).
QString priceNumber(const Pricing& p, Dialect d, const QString& price)
{
    if (p.from.trimmed() != QLatin1String("0"))
        return price;
    const QString t = QStringLiteral("REPLACE(TRIM(%1), ',', '')").arg(price);
    const QString plain =
        d == Dialect::PostgreSQL
            ? QStringLiteral("%1 ~ '^-?[0-9]+([.][0-9]+)?$'").arg(t)
            : QStringLiteral("(CASE WHEN %1 LIKE '-%' THEN SUBSTR(%1, 2) ELSE %1 END) GLOB '[0-9]*' AND "
                             "(CASE WHEN %1 LIKE '-%' THEN SUBSTR(%1, 2) ELSE %1 END) NOT GLOB '*[^0-9.]*' AND "
                             "%1 NOT GLOB '*.*.*' AND %1 NOT GLOB '*.'")
                  .arg(t);
    return QStringLiteral("CASE WHEN %1 THEN CAST(%2 AS %3) END")
        .arg(plain, t, d == Dialect::PostgreSQL ? QStringLiteral("NUMERIC") : QStringLiteral("REAL"));
}

// The common table expressions of a search, as its statement's head.
QString withHead(const Filter& f, const Conditions& c)
{
    if (c.with.isEmpty())
        return {};
    return (f.model.trimmed().isEmpty() ? QStringLiteral("WITH ") : QStringLiteral("WITH RECURSIVE "))
           + c.with.join(QStringLiteral(", ")) + QLatin1Char(' ');
}

// Where each column of a search's result lies: looked up once, not on
// every row. -1: the view has no such column.
struct Columns {
    int name, model, spec, colour, pack, unit, batch, warehouse, place, qty, pieces, price;
    int colourQty[10];

    explicit Columns(const QSqlRecord& rec)
    {
        const auto at = [&](const QString& field) { return rec.indexOf(field); };
        name = at(QStringLiteral("fname"));
        model = at(QStringLiteral("fxinghao"));
        spec = at(QStringLiteral("fguige"));
        colour = at(QStringLiteral("fcolor"));
        pack = at(QStringLiteral("fpack"));
        unit = at(QStringLiteral("funit"));
        batch = at(QStringLiteral("fbatchno"));
        warehouse = at(QStringLiteral("fstock"));
        place = at(QStringLiteral("fstockplace"));
        qty = at(QStringLiteral("fqty"));
        pieces = at(QStringLiteral("FJIANQTY"));
        price = at(QStringLiteral("price"));
        for (int i = 0; i < 10; ++i)
            colourQty[i] = at(QStringLiteral("FCQTY%1").arg(i + 1));
    }
};

// What the quantity, pieces and amount cells read, kept beside the
// lines so the zero filter and the footer need not read the texts again.
struct Shown {
    double qty = 0, pieces = 0, amount = 0;
    bool zero = true;
};

// The price of a row. Neighbouring rows mostly share their model and
// specification, so their price: it is read and written once for them.
class PriceCells {
public:
    // Reads `price` unless the row before had the same.
    void read(const QVariant& price, const QString& pattern)
    {
        if (price.typeId() == m_last.typeId() && price.isNull() == m_last.isNull() && price == m_last)
            return;
        m_last = price;
        m_ok = false;
        m_value = 0;
        // The product's stock price is text, the averages come as numbers.
        if (price.typeId() == QMetaType::QString || price.typeId() == QMetaType::QByteArray) {
            const QString t = price.toString().trimmed();
            m_value = t.isEmpty() ? 0 : ParseNumber(t, &m_ok);
        } else if (!price.isNull()) {
            m_value = price.toDouble(&m_ok);
        }
        m_text = m_ok ? FormatNumber(m_value, pattern) : QString();
    }
    // False for no price: a stored price text that is no number gives none.
    bool ok() const { return m_ok; }
    double value() const { return m_value; }
    const QString& text() const { return m_text; }

private:
    QVariant m_last;
    bool m_ok = false;
    double m_value = 0;
    QString m_text;
};

// Turns the rows of a search into grid lines.
class LineReader {
public:
    LineReader(const Columns& c, const Patterns& patterns)
        : m_c(c), m_patterns(patterns), m_qtyDecimals(ShownDecimals(patterns.qty)),
          m_priceDecimals(ShownDecimals(patterns.price))
    {
    }

    // The line of the query's current row; `n` gets what its cells read.
    Line read(const QSqlQuery& q, PriceCells& prices, Shown& n) const
    {
        const auto text = [&](int i) { return i < 0 ? QString() : q.value(i).toString(); };
        Line l;
        l.name = text(m_c.name);
        l.model = text(m_c.model);
        l.spec = text(m_c.spec);
        l.colour = text(m_c.colour);
        l.pack = text(m_c.pack);
        l.unit = text(m_c.unit);
        l.batch = text(m_c.batch);
        l.warehouse = text(m_c.warehouse);
        l.place = text(m_c.place);
        const double qty = q.value(m_c.qty).toDouble();
        l.qty = FormatNumber(qty, m_patterns.qty);
        n.qty = ShownFigure(qty, m_qtyDecimals);
        n.zero = n.qty == 0;
        readColourQty(q, l);
        l.pieces = plainSum(q.value(m_c.pieces), &n.pieces);
        prices.read(q.value(m_c.price), m_patterns.price);
        if (prices.ok()) {
            l.price = prices.text();
            l.amount = FormatNumber(prices.value() * n.qty, m_patterns.price);
            n.amount = ShownFigure(prices.value() * n.qty, m_priceDecimals);
        }
        return l;
    }

private:
    // Most items have no colour quantities: their list stays empty.
    void readColourQty(const QSqlQuery& q, Line& l) const
    {
        for (int i = 0; i < 10; ++i) {
            QString sum = plainSum(q.value(m_c.colourQty[i]));
            if (sum.isEmpty())
                continue;
            while (l.colourQty.size() < i)
                l.colourQty << QString();
            l.colourQty << std::move(sum);
        }
    }

    const Columns& m_c;
    const Patterns& m_patterns;
    const int m_qtyDecimals;
    const int m_priceDecimals;
};

// Removes the lines whose quantity shows as 0, in place.
void dropZeroLines(Table& t, std::vector<Shown>& shown)
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < t.lines.size(); ++i) {
        if (shown[size_t(i)].zero)
            continue;
        if (kept != i) {
            t.lines[kept] = std::move(t.lines[i]);
            shown[size_t(kept)] = shown[size_t(i)];
        }
        ++kept;
    }
    t.lines.resize(kept);
    shown.resize(size_t(kept));
}

// The footer sums of what the kept lines show.
void sumFooter(Table& t, const std::vector<Shown>& shown, const Patterns& patterns)
{
    t.footerDecimals = FooterDecimals(patterns.qty, patterns.amount);
    numbertext::ExactDecimal qty, pieces, amount;
    for (const Shown& n : shown) {
        qty += numbertext::ExactDecimal::FromFigure(n.qty);
        pieces += numbertext::ExactDecimal::FromFigure(n.pieces);
        amount += numbertext::ExactDecimal::FromFigure(n.amount);
    }
    t.qtyTotal = footer(qty.toDouble(), t.footerDecimals);
    t.piecesTotal = footer(pieces.toDouble(), t.footerDecimals);
    t.amountTotal = footer(amount.toDouble(), t.footerDecimals);
}

} // namespace

QStringList OptionItems()
{
    return {QString(), QStringLiteral("忽略: 盘号"), QStringLiteral("忽略: 包装与颜色"),
            QStringLiteral("忽略: 仓库与仓位"), QStringLiteral("仅统计仓库存货数量")};
}

QStringList HiddenFields(int option)
{
    switch (option) {
    case IgnoreBatch:
        return {QStringLiteral("FBATCHNO")};
    case IgnorePackColour:
        return {QStringLiteral("FCOLOR"), QStringLiteral("FPACK")};
    case IgnorePlace:
        return {QStringLiteral("FSTOCK"), QStringLiteral("STOCKPLACE")};
    case QtyOnly:
        return {QStringLiteral("FCOLOR"), QStringLiteral("FPACK"), QStringLiteral("FBATCHNO"), QStringLiteral("FSTOCK"),
                QStringLiteral("STOCKPLACE")};
    default:
        return {};
    }
}

Patterns Patterns::fromSysParas()
{
    Patterns p;
    p.qty = SysParas.qtyround;
    p.price = SysParas.priceround;
    p.amount = SysParas.jineround;
    return p;
}

namespace {

// A search's statement in its parts: the common table expressions, the
// rows (without their order) and the order's terms. `paged` also selects
// each row's key columns (the order's terms read them, around the rows),
// its quantity as a figure (`qtyfigure`), whether it holds a text the view
// leaves out (`leftout`) and its price as a number (`pricenum`).
struct SearchParts {
    QString head, rows;
    QStringList order;
};

SearchParts searchParts(const Filter& f, const Pricing& p, Binds& binds, Dialect d, bool rowEach, bool paged)
{
    // The stored balance holds one row per item at the finest grain, void
    // lines already left out and NULL stored as the empty text, so a view
    // only sums its rows again by the view's own columns. They are grouped
    // in the order of the balance's key, of which the default view's
    // columns are the head: its rows come off the key already in order.
    const QString balance = stockbalance::Table();
    const QStringList group = groupColumns(f.option);
    Conditions c = searchConditions(f, d, binds);
    narrowToFoundModels(f, d, balance, c);

    const QString whereText = c.where.isEmpty() ? QString()
                                                : QStringLiteral(" WHERE ") + c.where.join(QStringLiteral(" AND "));
    const QString grouped = rowEach ? whereText
                                    : QStringLiteral("%1 GROUP BY %2")
                                          .arg(whereText, keyColumns(group).join(QStringLiteral(", ")));
    const QString prices = p.enabled ? priceSource(p, binds) : QString();
    // The value sources of the newest lines price only the grid's models and specifications.
    if (prices.contains(QLatin1String("onhandkeys")))
        c.with << QStringLiteral("onhandkeys AS (SELECT DISTINCT kxinghao AS m, kguige AS s FROM %1%2)")
                      .arg(balance, whereText);
    // Sorted as grouped: on SQLite the default view's rows come off the key
    // in this order, without sorting them again; PostgreSQL sorts only the
    // grouped rows, by their bytes. The price of each row's model and
    // specification is joined on before the grouping, so the balance is
    // still read in the order of its key.
    const QString price = prices.isEmpty() ? QStringLiteral("NULL")
                          : rowEach        ? QStringLiteral("v.price")
                                           : QStringLiteral("MAX(v.price)");
    const QString join = prices.isEmpty() ? QString()
                                          : QStringLiteral(" LEFT JOIN (%1) v ON v.pm = %2.kxinghao "
                                                           "AND v.ps = %2.kguige")
                                                .arg(prices, balance);
    QStringList selected = selectedColumns(group, d, rowEach);
    selected << price + QStringLiteral(" AS price");
    if (paged) {
        const QStringList keys = keyColumns(group);
        for (const QString& k : keys)
            selected << k;
        // The quantity as a figure: a stored one is its own 15-digit form.
        selected << (rowEach ? QStringLiteral("%1.fqty AS qtyfigure").arg(balance)
                             : QStringLiteral("%1 AS qtyfigure").arg(sql::ExactSum(d, QStringLiteral("fqty"))));
        const QString leftOut = rowEach ? leftOutTest(group, d) : QString();
        selected << (leftOut.isEmpty() ? QStringLiteral("0 AS leftout")
                                       : QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END AS leftout").arg(leftOut));
        selected << QStringLiteral("%1 AS pricenum")
                        .arg(prices.isEmpty() ? QStringLiteral("NULL") : priceNumber(p, d, price));
    }
    return {withHead(f, c),
            QStringLiteral("SELECT %1 FROM %2%3%4").arg(selected.join(QStringLiteral(", ")), balance, join, grouped),
            orderColumns(group, d)};
}

} // namespace

QString Statement(const Filter& f, const Pricing& p, Binds& binds, Dialect d, bool rowEach)
{
    const SearchParts s = searchParts(f, p, binds, d, rowEach, false);
    return QStringLiteral("%1%2 ORDER BY %3").arg(s.head, s.rows, s.order.join(QStringLiteral(", ")));
}

bool GroupsOfOneRow(const Filter& f, const QSqlDatabase& db)
{
    const Dialect d = sql::dialectOf(db);
    const QString leftOut = leftOutTest(groupColumns(f.option), d);
    if (leftOut.isEmpty())
        return true;
    Binds binds;
    Conditions c = searchConditions(f, d, binds);
    narrowToFoundModels(f, d, stockbalance::Table(), c);
    c.where << leftOut;
    return !sql::exec(db,
                      QStringLiteral("%1SELECT 1 FROM %2 WHERE %3 LIMIT 1")
                          .arg(withHead(f, c), stockbalance::Table(), c.where.join(QStringLiteral(" AND "))),
                      binds)
                .next();
}

bool IsZeroQty(const QString& cell)
{
    const QString t = cell.trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    const double v = ParseNumber(t, &ok);
    return ok && v == 0;
}

int FooterDecimals(const QString& qtyPattern, const QString& amountPattern)
{
    const int n = int(std::max(qtyPattern.size(), amountPattern.size())) - 2;
    return n <= 0 ? 2 : n;
}

Table Run(const Filter& f, const Pricing& p, const Patterns& patterns, bool hideZero, const QSqlDatabase& db)
{
    // The check whether each group is one row and the search that relies
    // on it read one state of the balance: a save between them could
    // otherwise add a second row to a group read as one.
    const sql::ReadSnapshot snapshot(0, db);
    Binds binds;
    QSqlQuery q = sql::exec(db, Statement(f, p, binds, sql::dialectOf(db), GroupsOfOneRow(f, db)), binds);
    const Columns columns(q.record());
    const LineReader reader(columns, patterns);
    PriceCells prices;
    Table t;
    std::vector<Shown> shown;
    // PostgreSQL tells the result's size: the lines are laid out once.
    if (q.size() > 0) {
        t.lines.reserve(q.size());
        shown.reserve(size_t(q.size()));
    }
    while (q.next()) {
        Shown n;
        t.lines.append(reader.read(q, prices, n));
        shown.push_back(n);
    }
    if (t.lines.isEmpty()) {
        t.lines << Line();
        shown.push_back(Shown{});
    }
    if (hideZero)
        dropZeroLines(t, shown);
    sumFooter(t, shown, patterns);
    return t;
}

namespace {

// One unit of the last of `decimals` decimals, as a count of them in one.
qint64 unitsInOne(int decimals)
{
    qint64 power = 1;
    for (int i = 0; i < decimals; ++i)
        power *= 10;
    return power;
}

// A figure the database summed in whole units of its last decimal, in
// decimals.
double fromUnits(const QVariant& units, int decimals)
{
    const auto whole = numbertext::ExactDecimal::FromWhole(qint64(std::llround(units.toDouble())));
    return (whole / numbertext::ExactDecimal::FromWhole(unitsInOne(decimals))).toDouble();
}

const Line& noLine()
{
    static const Line none;
    return none;
}

} // namespace

Pages::Pages(const Filter& f, const Pricing& p, const Patterns& patterns, bool hideZero, int pageRows,
             const QSqlDatabase& db)
    : m_db(db), m_filter(f), m_pricing(p), m_patterns(patterns), m_hideZero(hideZero), m_pageRows(std::max(1, pageRows))
{
    // The count, the footer and the first page read one state.
    sql::ReadSnapshot snapshot(0, db);
    try {
        snapshot.attempt([this] { readFooter(true); });
    } catch (const DbError& e) {
        // A figure too large to add up in whole units there: the program
        // reads every row itself.
        if (e.kind() != DbError::Kind::Database)
            throw;
        wholeRead();
    }
    if (!m_whole && m_rows > 0)
        readPage(0, std::min(m_rows, m_pageRows));
}

// The kept rows counted and their shown figures summed as Run adds them up.
// Read as stored first: the same scan tells whether a row holds a text the
// view leaves out, and the groups are summed again only then.
void Pages::readFooter(bool rowEach)
{
    m_rowEach = rowEach;
    const Dialect d = sql::dialectOf(m_db);
    Binds binds;
    const SearchParts s = searchParts(m_filter, m_pricing, binds, d, rowEach, true);
    const int qtyDecimals = ShownDecimals(m_patterns.qty);
    // The quantity as its cell shows it, then the amount of that quantity.
    const QString shownQty = QStringLiteral("CAST(qu AS DOUBLE PRECISION) / %1").arg(unitsInOne(qtyDecimals));
    const QString amount = sql::ShownUnits(
        QStringLiteral("CAST(pricenum AS DOUBLE PRECISION) * (%1)").arg(shownQty), ShownDecimals(m_patterns.price));
    const QString kept = m_hideZero ? QStringLiteral("qu <> 0") : QStringLiteral("1 = 1");
    // A price text the database does not read as a number is left to the program.
    const QString odd = m_pricing.enabled && m_pricing.from.trimmed() == QLatin1String("0")
                            ? QStringLiteral("CASE WHEN pricenum IS NULL AND TRIM(price) <> '' THEN 1 ELSE 0 END")
                            : QStringLiteral("0");
    // Each row's shown quantity worked out once, in a subquery the planner
    // keeps apart (it would otherwise work it out at each use).
    const QString apart = d == Dialect::PostgreSQL ? QStringLiteral(" OFFSET 0") : QStringLiteral(" LIMIT -1 OFFSET 0");
    const QString statement =
        QStringLiteral("%1SELECT COUNT(CASE WHEN %2 THEN 1 END), SUM(CASE WHEN %2 THEN qu END), %3, "
                       "SUM(CASE WHEN %2 THEN %4 END), MAX(leftout), MAX(odd) "
                       "FROM (SELECT %5 AS qu, FJIANQTY AS pieces, leftout, pricenum, %6 AS odd FROM (%7) r%8) t")
            .arg(s.head, kept, sql::ExactSum(d, QStringLiteral("CASE WHEN %1 THEN pieces END").arg(kept)), amount,
                 sql::ShownUnits(QStringLiteral("qtyfigure"), qtyDecimals), odd, s.rows, apart);
    QSqlQuery q = sql::exec(m_db, statement, binds);
    q.next();
    if (rowEach && q.value(4).toInt() != 0) {
        readFooter(false);
        return;
    }
    if (q.value(5).toInt() != 0) {
        wholeRead();
        return;
    }
    m_rows = q.value(0).toInt();
    m_footer.footerDecimals = FooterDecimals(m_patterns.qty, m_patterns.amount);
    m_footer.qtyTotal = stockonhand::footer(fromUnits(q.value(1), qtyDecimals), m_footer.footerDecimals);
    m_footer.piecesTotal = stockonhand::footer(q.value(2).toDouble(), m_footer.footerDecimals);
    m_footer.amountTotal = stockonhand::footer(fromUnits(q.value(3), ShownDecimals(m_patterns.price)), m_footer.footerDecimals);
    // The grid keeps one empty data row for a result without rows.
    if (m_rows == 0 && !m_hideZero)
        m_rows = 1;
}

void Pages::wholeRead()
{
    m_whole = Run(m_filter, m_pricing, m_patterns, m_hideZero, m_db);
    m_rows = int(m_whole->lines.size());
    m_footer = *m_whole;
    m_footer.lines.clear();
}

void Pages::readPage(int from, int rows)
{
    const Dialect d = sql::dialectOf(m_db);
    Binds binds;
    const SearchParts s = searchParts(m_filter, m_pricing, binds, d, m_rowEach, true);
    const QString kept =
        m_hideZero ? QStringLiteral(" WHERE %1 <> 0").arg(sql::ShownUnits(QStringLiteral("r.fqty"),
                                                                           ShownDecimals(m_patterns.qty)))
                   : QString();
    binds.insert(QStringLiteral("pagerows"), rows);
    binds.insert(QStringLiteral("pagefrom"), from);
    QSqlQuery q = sql::exec(m_db,
                            QStringLiteral("%1SELECT * FROM (%2) r%3 ORDER BY %4 LIMIT :pagerows OFFSET :pagefrom")
                                .arg(s.head, s.rows, kept, s.order.join(QStringLiteral(", "))),
                            binds);
    const Columns columns(q.record());
    const LineReader reader(columns, m_patterns);
    PriceCells prices;
    std::vector<Line> lines;
    lines.reserve(size_t(rows));
    Shown n;
    while (q.next())
        lines.push_back(reader.read(q, prices, n));
    if (lines.empty())
        return;
    m_read += int(lines.size());
    m_pages.emplace(from, std::move(lines));
}

const Line& Pages::line(int row)
{
    if (m_whole)
        return row >= 0 && row < m_whole->lines.size() ? m_whole->lines.at(row) : noLine();
    if (row < 0 || row >= m_rows)
        return noLine();
    const auto found = [this, row]() -> const Line* {
        auto it = m_pages.upper_bound(row);
        if (it == m_pages.begin())
            return nullptr;
        --it;
        const int at = row - it->first;
        return at < int(it->second.size()) ? &it->second[size_t(at)] : nullptr;
    };
    if (const Line* l = found())
        return *l;
    // After a read failed the rest stay unread: a sort or an export asks
    // for every row, each would fail again.
    if (m_failed)
        return noLine();
    const auto next = m_pages.upper_bound(row);
    const int until = next == m_pages.end() ? m_rows : next->first;
    try {
        readPage(row, std::min(std::max(m_pageRows, m_read), until - row));
    } catch (...) {
        m_failed = true;
        throw;
    }
    const Line* l = found();
    // Rows gone since the search leave theirs empty.
    return l ? *l : noLine();
}

QStringList DistinctValues(const QString& column, bool withEmpty, const QSqlDatabase& db)
{
    const QString table = QStringLiteral("cqstockbill");
    return withEmpty ? sql::DistinctInOrder(db, table, column) : sql::DistinctNonEmpty(db, table, column);
}

QStringList Models(const QSqlDatabase& db)
{
    return DistinctValues(QStringLiteral("fxinghao"), true, db);
}

QStringList Specs(const QSqlDatabase& db)
{
    return DistinctValues(QStringLiteral("fguige"), true, db);
}

QStringList SpecsOfModel(const QString& model, bool fuzzy, const QSqlDatabase& db)
{
    // A part of a model cannot be sought: the models are walked off their
    // index and tested here, then the specifications of each kept one.
    const QString m = model.trimmed();
    const QString table = QStringLiteral("cqstockbill");
    if (fuzzy)
        return sql::DistinctWithin(db, table, QStringLiteral("fxinghao"), sql::Containing(m), QStringLiteral("fguige"));
    return sql::DistinctWithinIgnoringCase(db, table, QStringLiteral("fxinghao"), m, QStringLiteral("fguige"));
}

QStringList Warehouses(const QSqlDatabase& db)
{
    return list(db, QStringLiteral("SELECT FName FROM cqstock ORDER BY FItemID, FName"));
}

} // namespace stockonhand
