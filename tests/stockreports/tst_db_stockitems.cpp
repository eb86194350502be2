// One item is one row wherever stock is counted. Typed stock bills, the
// automatic rows of delivery notes and purchases, a model typed in another
// letter case or with a blank after it: stock on hand in every display
// option, the stored balance, the stock statistics, the receive-issue
// summary, the stock alarm and the sales profit all count a product once,
// with the figures its movements give (worked out here from the movements
// themselves). Lines stored before in other case or with blanks count as
// one item without being rewritten: the upgrade changes no stored line.
#include "BillFields.h"
#include "BillKinds.h"
#include "BillParas.h"
#include "BillSettings.h"
#include "BillStore.h"
#include "DatabaseUpgrade.h"
#include "LayoutColumns.h"
#include "LineArithmetic.h"
#include "OrderLineImport.h"
#include "ProductLookup.h"
#include "ProductToLine.h"
#include "profit/ProfitReportDefs.h"
#include "ReportRunner.h"
#include "SaleLineImport.h"
#include "SalesReportDefs.h"
#include "StockBalance.h"
#include "onhand/StockOnHand.h"
#include "StockReportDefs.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QtTest>

using namespace bills;

namespace {

// The products of the master: a typed model matches one without letter
// case or outer blanks.
const QStringList kProducts = {QStringLiteral("BV|2.5"), QStringLiteral("RV|1.5")};

QString ownModel(const QString& typed)
{
    for (const QString& p : kProducts) {
        if (p.section(QLatin1Char('|'), 0, 0).compare(typed.trimmed(), Qt::CaseInsensitive) == 0)
            return p.section(QLatin1Char('|'), 0, 0);
    }
    return typed;
}

// One movement: a line of a bill (or a stored stock line).
struct Move {
    int kind;      // the bill kind saved, or for stored lines the stock line's ftype
    QString model; // as typed
    QString spec;
    double qty; // the goods moved, always positive
    QString warehouse;
    bool isVoid = false;
};

// The stock line's kind (ftype) a bill's movement becomes.
int stockKindOf(int billKind)
{
    switch (billKind) {
    case ProcureIn:
        return 11; // its automatic material stock-in
    case DeliveryNote:
        return 2; // its automatic stock-out
    case ProductStockIn:
        return 1;
    case ProductStockOut:
        return 2;
    case MaterialStockIn:
        return 11;
    default:
        return billKind;
    }
}

bool inward(int stockKind)
{
    return stockKind == 1 || stockKind == 11;
}

QString figure(double v)
{
    return QString::number(v, 'f', 2);
}

// "model|spec|warehouse|qty" per item (warehouse left out when asked), the
// void lines left out, sorted.
QStringList expectedStock(const QList<Move>& moves, bool byWarehouse)
{
    QMap<QString, double> sums;
    for (const Move& m : moves) {
        if (m.isVoid)
            continue;
        const int k = stockKindOf(m.kind);
        const QString key = ownModel(m.model) + QLatin1Char('|') + m.spec.trimmed()
                            + (byWarehouse ? QLatin1Char('|') + m.warehouse : QString());
        sums[key] += inward(k) ? m.qty : -m.qty;
    }
    QStringList out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out << it.key() + QLatin1Char('|') + figure(it.value());
    return out;
}

// The same for one stock kind's statistics (quantities as moved).
QStringList expectedFlow(const QList<Move>& moves, int stockKind)
{
    QMap<QString, double> sums;
    for (const Move& m : moves) {
        if (!m.isVoid && stockKindOf(m.kind) == stockKind)
            sums[ownModel(m.model) + QLatin1Char('|') + m.spec.trimmed() + QLatin1Char('|') + m.warehouse] += m.qty;
    }
    QStringList out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out << it.key() + QLatin1Char('|') + figure(it.value());
    return out;
}

// The alarm lists every product with its stock over every warehouse.
QStringList expectedAlarm(const QList<Move>& moves)
{
    QStringList out;
    for (const QString& p : kProducts) {
        double sum = 0;
        for (const Move& m : moves) {
            if (!m.isVoid && ownModel(m.model) + QLatin1Char('|') + m.spec.trimmed() == p)
                sum += inward(stockKindOf(m.kind)) ? m.qty : -m.qty;
        }
        out << p + QLatin1Char('|') + figure(sum);
    }
    out.sort();
    return out;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// A report's data rows as "field|field|..." of the named fields.
QStringList rowsOf(const report::Table& t, const QStringList& fields)
{
    QStringList out;
    for (int r = 0; r < t.rows.size(); ++r) {
        if (t.rows[r].kind != report::Row::Kind::Data)
            continue;
        QStringList cells;
        for (const QString& f : fields)
            cells << t.cell(r, f);
        out << cells.join(QLatin1Char('|'));
    }
    return sorted(out);
}

report::Filters allDays()
{
    report::Filters f;
    f.from = QDate(2000, 1, 1);
    f.to = QDate::currentDate().addYears(1);
    return f;
}

// Every place that counts stock against what the movements give.
void expectOneRowPerItem(const QList<Move>& moves)
{
    using namespace stockonhand;
    Patterns p;
    // Stock on hand, every display option.
    for (const int option :
         {int(AllColumns), int(IgnoreBatch), int(IgnorePackColour), int(IgnorePlace), int(QtyOnly)}) {
        Filter f;
        f.option = option;
        const bool byWarehouse = option != IgnorePlace && option != QtyOnly;
        QStringList shown;
        for (const Line& l : Run(f, Pricing{}, p, false).lines)
            shown << l.model + QLatin1Char('|') + l.spec + (byWarehouse ? QLatin1Char('|') + l.warehouse : QString())
                         + QLatin1Char('|') + l.qty;
        QCOMPARE(sorted(shown), expectedStock(moves, byWarehouse));
    }
    // The stored balance: one row per item and warehouse.
    {
        QStringList rows;
        QSqlQuery q = sql::exec(
            QStringLiteral("SELECT fxinghao, fguige, fstock, fqty FROM %1").arg(stockbalance::Table()));
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                figure(q.value(3).toDouble())}
                        .join(QLatin1Char('|'));
        QCOMPARE(sorted(rows), expectedStock(moves, true));
    }
    // The statistics of each stock kind, colours and warehouses shown.
    const report::Patterns rp;
    for (const auto kind : {bills::ProductStockIn, bills::ProductStockOut, bills::MaterialStockIn}) {
        const report::Table t = report::Run(stockrpt::StockFlow(kind), allDays(), rp);
        QCOMPARE(rowsOf(t, {"fxinghao", "fguige", "fstock", "fqty"}), expectedFlow(moves, int(kind)));
    }
    // The receive-issue summary and the alarm: one row per product, its
    // stock over every warehouse.
    QCOMPARE(rowsOf(report::Run(stockrpt::StockMovement(false), allDays(), rp), {"fxinghao", "fguige", "fqty1"}),
             expectedStock(moves, false));
    QCOMPARE(rowsOf(report::Run(stockrpt::StockAlarm(stockrpt::Alarm::BelowMinimum), allDays(), rp),
                    {"fxinghao", "fguige", "fstockqty"}),
             expectedAlarm(moves));
}

struct Db {
    TestDb db;
    TSysParas kept = SysParas;
    Db()
    {
        LoadSysParas();
        testusers::loginAdmin();
        LoadBillTypes();
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.savepanduan = QStringLiteral("1");
        SysParas.savehint = QStringLiteral("0");
        for (const QString& p : kProducts)
            sql::exec(
                QStringLiteral("INSERT INTO cqproduct (FModelID, FClassID, FName, FXinghao, FGuige, FUnit, FMinStock, "
                               "FMaxStock) VALUES ((SELECT COALESCE(MAX(FModelID), 0) + 1 FROM cqproduct), 1, '电线', "
                               ":m, :s, '', 0, 100000)"),
                {{QStringLiteral("m"), p.section(QLatin1Char('|'), 0, 0)},
                 {QStringLiteral("s"), p.section(QLatin1Char('|'), 1, 1)}});
    }
    ~Db() { SysParas = kept; }
};

QString layoutOf(int kind)
{
    switch (kind) {
    case ProcureIn:
        return QStringLiteral("cqcgbill");
    case DeliveryNote:
        return QStringLiteral("cqsalebill");
    case MaterialStockIn:
        return QStringLiteral("cqstockbillYCL");
    default:
        return QStringLiteral("cqstockbill");
    }
}

// A new bill of `kind` for the customer 甲公司 into `warehouse`, without lines.
BillDocument newBill(int kind, const QString& warehouse)
{
    BillDocument d(kind);
    d.billNo = QStringLiteral("临时号");
    d.date = QDate(2026, 12, 1);
    d.status = fld::StateOpen;
    d.setHeader("fcs", QStringLiteral("甲公司"));
    d.setHeader("fstock", warehouse);
    d.setHeader("fzhidan", SysParas.UserName);
    return d;
}

// Saves the bill through the bill store, its automatic stock rows on.
void saveBill(BillDocument& d)
{
    SaveOptions o;
    o.savepanduan = QStringLiteral("1");
    o.userName = SysParas.UserName;
    o.autoStock = true;
    const SaveOutcome r = BillStore::saveBill(*bills::billKind(d.kind), d, gridlayouts::LoadLayout(layoutOf(d.kind)),
                                              o);
    QVERIFY2(r.saved, qPrintable(r.refusal.text));
}

// Saves one bill of the movement's kind.
void save(const Move& m)
{
    BillDocument d = newBill(m.kind, m.warehouse);
    BillLine& l = d.addLine();
    l.setText("fname", QStringLiteral("电线"));
    l.setText("fxinghao", m.model);
    l.setText("fguige", m.spec);
    l.setText("fqty", figure(m.qty));
    l.setText("fprice", QStringLiteral("2"));
    l.setText("famount", figure(2 * m.qty));
    saveBill(d);
}

// The ways a product reaches a bill line in the editors.
enum class Route { Code, ModelSpec, Picker, Scan, FromOrder, FromNote };

// How the product BV 2.5 is found by its code and its barcode.
const QString kCode = QStringLiteral("A-BV25");
const QString kBarcode = QStringLiteral("6901234");

// The lines the imports draw from, stored last year as an older copy of the
// program stored a typed line: no name, the model as it was typed.
const QPair<qint64, qint64> kOrderLine{900, 1};
const QPair<qint64, qint64> kNoteLine{901, 1};

void storeImportSources()
{
    const Binds day{{"d", QDate(2025, 6, 1)}};
    sql::exec(
        QStringLiteral("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, fname, fxinghao, fguige, "
                       "funit, fqty, fprice, famount, FBillStatus) VALUES (900, 1, 'DD-900', :d, '甲公司', '', "
                       "'bv', '2.5', '', 100, 2, 200, '已审核')"),
        day);
    sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, fxinghao, "
                             "fguige, funit, fqty, fprice, famount, FBillStatus) VALUES (901, 1, 1, 'SS-901', :d, "
                             "'甲公司', NULL, 'BV ', '2.5', '', 100, 2, 200, '已审核')"),
              day);
}

// One product entered into a bill of its own.
struct Entry {
    Route route;
    int kind;
    double qty;
};

// Fills `line` as the editor does for the route, then the quantity and
// price. The name each route leaves on the line before the save is
// returned: what split the item when the save kept it.
QString enter(BillLine& line, const Entry& e, ProductLookup& lookup)
{
    const BillKind& kind = *bills::billKind(e.kind);
    const BillSettings s = BillSettings::fromSysParas();
    const QString customer = QStringLiteral("甲公司");
    const auto typed = [&](const QString& field, const QString& text) {
        line.setText(field, text);
        CellEdited(line, field, s, lookup, customer, kind.math, kind.stockPrices);
    };
    switch (e.route) {
    case Route::Code:
        typed(fld::FBIANMA, kCode);
        break;
    case Route::ModelSpec:
        typed(fld::FXINGHAO, QStringLiteral("bv "));
        typed(fld::FGUIGE, QStringLiteral("2.5"));
        break;
    case Route::Picker: {
        const qint32 id = sql::scalar(QStringLiteral("SELECT FModelID FROM cqproduct WHERE FXinghao = 'BV'")).toInt();
        FillLineFromProduct(line, lookup.byId(id), s, lookup, customer, kind);
        break;
    }
    case Route::Scan: {
        const std::optional<qint32> id = FindBarcode(kBarcode, s, lookup);
        if (id)
            FillLineFromProduct(line, lookup.byId(*id), s, lookup, customer, kind);
        break;
    }
    case Route::FromOrder:
        orderimport::WriteImportedLine(line, kOrderLine, s);
        break;
    case Route::FromNote:
        if (const auto v = saleimport::ReadSaleLine(kNoteLine))
            saleimport::WriteImportedLine(line, *v, s);
        break;
    }
    const QString name = line.text(fld::FNAME);
    line.setText(fld::FQTY, figure(e.qty));
    line.setText(fld::FPRICE, QStringLiteral("2"));
    line.setText(fld::FAMOUNT, figure(2 * e.qty));
    return name;
}

// The customer-product and product-customer statistics from `from` on:
// "customer|name|model|spec|qty" of each data row, each sorted.
QStringList crossRows(const QDate& from, bool customerFirst)
{
    report::Filters f = allDays();
    f.from = from;
    const report::Table t = report::Run(customerFirst ? salesrpt::CustomerProduct() : salesrpt::ProductCustomer(), f,
                                        report::Patterns{});
    return rowsOf(t, {"fcs", "fname", "fxinghao", "fguige", "fqty"});
}

// "name|model|spec" of every row of the stored balance, each once.
QStringList balanceNames()
{
    QStringList out;
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT DISTINCT fname, fxinghao, fguige FROM %1").arg(stockbalance::Table()));
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join(QLatin1Char('|'));
    return sorted(out);
}

// "name|model|spec" of every line of stock on hand (warehouses apart).
QStringList onHandNames()
{
    using namespace stockonhand;
    Filter f;
    f.option = AllColumns;
    QStringList out;
    for (const Line& l : Run(f, Pricing{}, Patterns{}, false).lines)
        out << l.name + QLatin1Char('|') + l.model + QLatin1Char('|') + l.spec;
    return sorted(out);
}

} // namespace

class TestStockItems : public QObject {
    Q_OBJECT
private slots:
    void typedAndAutomaticLinesAreOneItem();
    void typedModelTakesTheProductsTexts();
    void upgradeLeavesLinesStoredTheOldWay();
    void upgradeRecordsTheMendsAsDone();
    void everyRouteGivesOneItem();
    void upgradeRewritesNoStoredName();
    void aTypedNameIsAnItemOfItsOwn();
};

// A purchase (its automatic material stock-in), product stock-in into the
// finished-goods warehouse and a delivery note (its automatic stock-out):
// the automatic rows' empty colour, pack and name are the typed bills'.
void TestStockItems::typedAndAutomaticLinesAreOneItem()
{
    Db db;
    const QList<Move> moves = {
        {ProcureIn, "BV", "2.5", 200, "原材仓库"},     {MaterialStockIn, "BV", "2.5", 3, "原材仓库"},
        {ProductStockIn, "BV", "2.5", 50, "成品仓库"}, {DeliveryNote, "BV", "2.5", 20, "成品仓库"},
        {ProductStockIn, "RV", "1.5", 4, "成品仓库"},
    };
    for (const Move& m : moves) {
        save(m);
        if (QTest::currentTestFailed())
            return;
    }
    // 50 in, 20 out: 30 on one row, never 50 and -20 on two alike.
    QCOMPARE(expectedStock(moves, true).filter(QStringLiteral("成品仓库")).first(),
             QStringLiteral("BV|2.5|成品仓库|30.00"));
    expectOneRowPerItem(moves);
    if (QTest::currentTestFailed())
        return;
    // A product stock-out of 30: nothing left, no phantom pair either.
    const QList<Move> more = moves + QList<Move>{{ProductStockOut, "BV", "2.5", 30, "成品仓库"}};
    save(more.last());
    expectOneRowPerItem(more);
}

// "BV", "bv", "BV " and "Bv " are the product BV: stored as its texts, so
// every count sees one item; the sales profit one row too.
void TestStockItems::typedModelTakesTheProductsTexts()
{
    Db db;
    const QList<Move> moves = {
        {ProcureIn, "bv", "2.5", 200, "原材仓库"},
        {MaterialStockIn, "BV ", "2.5", 3, "原材仓库"},
        {ProductStockIn, "BV", "2.5", 5, "成品仓库"},
        {ProductStockIn, "bv", "2.5", 7, "成品仓库"},
        {ProductStockIn, "BV ", "2.5", 10, "成品仓库"},
        {DeliveryNote, "Bv ", "2.5", 20, "成品仓库"},
        {ProductStockOut, "bV", "2.5", 1, "成品仓库"},
        // A model of no product keeps what was typed.
        {ProductStockIn, "XX-1", "9", 2, "成品仓库"},
    };
    for (const Move& m : moves) {
        save(m);
        if (QTest::currentTestFailed())
            return;
    }
    expectOneRowPerItem(moves);
    if (QTest::currentTestFailed())
        return;
    // Every line as the product's texts, in every table.
    for (const char* table : {"cqstockbill", "cqsalebill", "cqcgbill"}) {
        QCOMPARE(sql::scalar(
                     QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UPPER(TRIM(fxinghao)) = 'BV' AND fxinghao <> 'BV'")
                         .arg(QString::fromLatin1(table)))
                     .toInt(),
                 0);
    }
    // The sales profit: the product's sales on one row with its stock-in.
    const report::Table profit = report::Run(salesrpt::SalesProfit(), allDays(), report::Patterns{});
    QCOMPARE(rowsOf(profit, {"fxinghao", "fguige", "fsaleqty"}),
             sorted({QStringLiteral("BV|2.5|20.00"), QStringLiteral("XX-1|9|")}));
}

// Every stored text of the line tables, line by line, to hold them
// unchanged across an upgrade.
QStringList storedLines()
{
    QStringList out;
    for (const char* table : {"cqstockbill", "cqsalebill"}) {
        QSqlQuery q = sql::exec(QStringLiteral("SELECT FInterID, FEntryID, fname, fxinghao, fguige, fcolor, fpack, "
                                               "funit, fstock FROM %1 ORDER BY FInterID, FEntryID")
                                    .arg(QString::fromLatin1(table)));
        while (q.next()) {
            QStringList cells{QString::fromLatin1(table)};
            for (int i = 0; i < 9; ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>")
                                              : QLatin1Char('[') + q.value(i).toString() + QLatin1Char(']'));
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// A database from before, not mended by an earlier copy: automatic rows
// with a lone blank for colour and pack, typed lines with the model in
// other letter cases or with a blank after it, an audited delivery note's
// line among them. The upgrade rewrites none of them; every count sees the
// product once all the same.
void TestStockItems::upgradeLeavesLinesStoredTheOldWay()
{
    Db db;
    sql::exec(QStringLiteral("DELETE FROM merlo_mends"));
    struct Stored {
        Move move;
        const char* blank; // colour and pack of an automatic row: " "; typed: ""
    };
    const QList<Stored> stored = {
        {{11, "bv", "2.5", 200, "原材仓库"}, " "}, {{11, "BV ", "2.5", 3, "原材仓库"}, ""},
        {{1, "BV", "2.5", 50, "成品仓库"}, ""},    {{1, "bv", "2.5", 7, "成品仓库"}, ""},
        {{1, "BV ", "2.5", 5, "成品仓库"}, ""},    {{2, "BV", "2.5", 20, "成品仓库"}, " "},
        {{2, "Bv ", "2.5", 10, "成品仓库"}, " "},  {{1, "BV ", "2.5", 1000, "成品仓库", true}, ""},
        {{1, "RV", "1.5", 4, "成品仓库"}, ""},
    };
    QList<Move> moves;
    int id = 0;
    for (const Stored& s : stored) {
        ++id;
        const Move& m = s.move;
        moves << m;
        sql::exec(QStringLiteral(
                      "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fname, fxinghao, fguige, "
                      "fcolor, fpack, funit, fstock, FStockPlace, fqty, FBillStatus) "
                      "VALUES (:id, 1, :t, :no, :d, :n, :m, :s, :b, :b, '', :w, '', :q, :st)"),
                  {{"id", id},
                   {"t", m.kind},
                   {"no", QStringLiteral("NO-%1").arg(id)},
                   {"d", QDate(2026, 12, 1)},
                   {"n", QStringLiteral("电线")},
                   {"m", m.model},
                   {"s", m.spec},
                   {"b", QString::fromLatin1(s.blank)},
                   {"w", m.warehouse},
                   {"q", inward(m.kind) ? m.qty : -m.qty},
                   {"st", m.isVoid ? QStringLiteral("已作废") : QStringLiteral("已审核")}});
    }
    sql::exec(QStringLiteral(
                  "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, fxinghao, fguige, "
                  "funit, fqty, fprice, famount, FBillStatus) VALUES (1, 1, 1, 'SS-1', :d, '甲公司', '电线', "
                  "'Bv ', '2.5', '', 30, 2, 60, '已审核')"),
              {{"d", QDate(2026, 12, 1)}});
    // Counted as stored already, before any upgrade.
    expectOneRowPerItem(moves);
    if (QTest::currentTestFailed())
        return;
    const QStringList before = storedLines();

    const UpgradeCounts c = UpgradeDatabase();
    QCOMPARE(c.itemTexts, 2);
    QCOMPARE(storedLines(), before);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE fcolor = ' '")).toInt(), 3);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT fxinghao FROM cqsalebill")).toString(), QStringLiteral("Bv "));
    expectOneRowPerItem(moves);
    if (QTest::currentTestFailed())
        return;
    // The balance filled afresh counts them alike.
    sql::exec(QStringLiteral("DELETE FROM %1").arg(stockbalance::Table()));
    sql::exec(stockbalance::FillStatement(sql::dialectOf(sql::defaultDb())));
    expectOneRowPerItem(moves);
    if (QTest::currentTestFailed())
        return;
    // A new line counts at once.
    sql::exec(
        QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fname, fxinghao, fguige, "
                       "fcolor, fpack, funit, fstock, FStockPlace, fqty, FBillStatus) VALUES (99, 1, 1, 'NO-99', :d, "
                       "'电线', 'RV', '1.5', '', '', '', '成品仓库', '', 6, '未审核')"),
        {{"d", QDate(2026, 12, 2)}});
    moves << Move{1, "RV", "1.5", 6, "成品仓库"};
    expectOneRowPerItem(moves);
    if (QTest::currentTestFailed())
        return;

    // A second run finds the mends recorded and changes nothing.
    sql::exec(QStringLiteral("UPDATE cqstockbill SET fcolor = ' ' WHERE FInterID = 99"));
    QCOMPARE(UpgradeDatabase().itemTexts, 0);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT fcolor FROM cqstockbill WHERE FInterID = 99")).toString(),
             QStringLiteral(" "));
}

// Every database holds the earlier copies' mends as done, under both names
// they went by, so that no copy of the program rewrites its lines.
void TestStockItems::upgradeRecordsTheMendsAsDone()
{
    Db db;
    const QString count = QStringLiteral(
        "SELECT COUNT(*) FROM merlo_mends WHERE fname IN ('item-texts', 'item-names')");
    QCOMPARE(sql::scalar(count).toInt(), 2);
    QCOMPARE(UpgradeDatabase().itemTexts, 0);
    sql::exec(QStringLiteral("DELETE FROM merlo_mends WHERE fname = 'item-names'"));
    QCOMPARE(UpgradeDatabase().itemTexts, 1);
    QCOMPARE(sql::scalar(count).toInt(), 2);
}

// The product BV 2.5 entered by every route the editors have, into
// stock-in, delivery notes and stock-out: typed, picked and scanned lines
// and lines drawn from an order or a delivery note stored without a name.
// Saved, each line holds the product's name, model and specification, so
// stock on hand, the balance, the stock reports and the customer-product
// statistics show the product once, with the sums of its movements.
void TestStockItems::everyRouteGivesOneItem()
{
    Db db;
    SysParas.tiaomastart = QStringLiteral("1");
    sql::exec(QStringLiteral("UPDATE cqproduct SET FBianma = :c, ftiaoma = :b WHERE FXinghao = 'BV'"),
              {{"c", kCode}, {"b", kBarcode}});
    storeImportSources();
    DbProductLookup lookup;
    const QList<Entry> entries = {
        {Route::Picker, ProductStockIn, 10},    {Route::ModelSpec, ProductStockIn, 7},
        {Route::Scan, ProductStockIn, 1.5},     {Route::Code, ProductStockIn, 6},
        {Route::ModelSpec, DeliveryNote, 3},    {Route::Code, DeliveryNote, 2},
        {Route::Picker, DeliveryNote, 0.5},     {Route::FromOrder, DeliveryNote, 4},
        {Route::Scan, ProductStockOut, 1},      {Route::FromNote, ProductStockOut, 5},
        {Route::ModelSpec, ProductStockOut, 2}, {Route::Code, ProductStockOut, 0.25},
    };
    QList<Move> moves;
    double sold = 0;
    for (const Entry& e : entries) {
        BillDocument d = newBill(e.kind, QStringLiteral("成品仓库"));
        BillLine& line = d.addLine();
        const QString entered = enter(line, e, lookup);
        // Picked, scanned and code-typed lines carry the name; typed models
        // and the old sources do not.
        const bool named = e.route == Route::Code || e.route == Route::Picker || e.route == Route::Scan;
        QCOMPARE(entered, named ? QStringLiteral("电线") : QString());
        saveBill(d);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(d.lines().first().text(fld::FNAME), QStringLiteral("电线"));
        moves << Move{e.kind, "BV", "2.5", e.qty, "成品仓库"};
        if (e.kind == DeliveryNote)
            sold += e.qty;
    }
    expectOneRowPerItem(moves);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(balanceNames(), QStringList{QStringLiteral("电线|BV|2.5")});
    QCOMPARE(onHandNames(), QStringList{QStringLiteral("电线|BV|2.5")});
    // The stock reports show the name too: one row per kind.
    for (const auto kind : {bills::ProductStockIn, bills::ProductStockOut}) {
        const report::Table t = report::Run(stockrpt::StockFlow(kind), allDays(), report::Patterns{});
        QCOMPARE(rowsOf(t, {"fname", "fxinghao", "fguige"}), QStringList{QStringLiteral("电线|BV|2.5")});
    }
    QCOMPARE(rowsOf(report::Run(stockrpt::StockMovement(false), allDays(), report::Patterns{}),
                    {"fname", "fxinghao", "fguige"}),
             QStringList{QStringLiteral("电线|BV|2.5")});
    // This year's delivery notes: one row of the customer's product.
    const QDate thisYear(2026, 1, 1);
    QCOMPARE(crossRows(thisYear, true), QStringList{QStringLiteral("甲公司|电线|BV|2.5|") + figure(sold)});
    QCOMPARE(crossRows(thisYear, false), QStringList{QStringLiteral("甲公司|电线|BV|2.5|") + figure(sold)});
}

// A database from before: the cables BV 2.5 and RV 1.5 stored with their
// names on picked lines and without (missing, empty, blank) on typed ones,
// in stock lines and delivery-note lines, after an earlier mend that left
// names alone. The upgrade fills no name: every line stays as stored, a
// missing, empty or blank name one and the same, and the balance holds
// exactly what the lines give.
void TestStockItems::upgradeRewritesNoStoredName()
{
    Db db;
    sql::exec(QStringLiteral("UPDATE cqproduct SET FName = '电缆' WHERE FXinghao = 'RV'"));
    sql::exec(QStringLiteral("DELETE FROM merlo_mends"));
    sql::exec(QStringLiteral("INSERT INTO merlo_mends (fname) VALUES ('item-texts')"));
    struct Stored {
        Move move;
        QVariant name;
    };
    const QVariant none(QMetaType(QMetaType::QString));
    const QList<Stored> stored = {
        {{1, "BV", "2.5", 1, "成品仓库"}, QStringLiteral("电线")},
        {{2, "BV", "2.5", 2, "成品仓库"}, QStringLiteral("")},
        {{2, "bv", "2.5", 3, "成品仓库", true}, QStringLiteral("")},
        {{1, "RV", "1.5", 250.5, "成品仓库"}, none},
        {{2, "RV ", "1.5", 1250.5, "成品仓库"}, QStringLiteral("电缆")},
        {{11, "BV", "2.5", 40, "原材仓库"}, QStringLiteral(" ")},
        {{1, "XX-1", "9", 2, "成品仓库"}, QStringLiteral("杂线")},
    };
    QList<Move> moves;
    int id = 0;
    for (const Stored& s : stored) {
        ++id;
        const Move& m = s.move;
        moves << m;
        sql::exec(QStringLiteral(
                      "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fname, fxinghao, fguige, "
                      "fcolor, fpack, funit, fstock, FStockPlace, fqty, FBillStatus) "
                      "VALUES (:id, 1, :t, :no, :d, :n, :m, :s, '', '', '', :w, '', :q, :st)"),
                  {{"id", id},
                   {"t", m.kind},
                   {"no", QStringLiteral("NO-%1").arg(id)},
                   {"d", QDate(2026, 12, 1)},
                   {"n", s.name},
                   {"m", m.model},
                   {"s", m.spec},
                   {"w", m.warehouse},
                   {"q", inward(m.kind) ? m.qty : -m.qty},
                   {"st", m.isVoid ? QStringLiteral("已作废") : QStringLiteral("已审核")}});
    }
    // Two notes of the same cable, picked and typed.
    struct Sold {
        QVariant name;
        const char* model;
        double qty;
    };
    const QString typedName = QStringLiteral("国标铜芯线（客户自带盘）");
    const QList<Sold> sales = {
        {QStringLiteral("电线"), "BV", 3}, {none, "Bv", 2}, {QStringLiteral(""), "BV", 4}, {typedName, "BV", 6}};
    id = 0;
    for (const Sold& l : sales) {
        ++id;
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, "
                                 "fxinghao, fguige, funit, fqty, fprice, famount, FBillStatus) VALUES (:id, 1, 1, :no, "
                                 ":d, '甲公司', :n, :m, '2.5', '', :q, 2, :a, '已审核')"),
                  {{"id", id},
                   {"no", QStringLiteral("SS-%1").arg(id)},
                   {"d", QDate(2026, 12, 1)},
                   {"n", l.name},
                   {"m", QString::fromLatin1(l.model)},
                   {"q", l.qty},
                   {"a", 2 * l.qty}});
    }
    const QStringList before = storedLines();
    const UpgradeCounts c = UpgradeDatabase();
    QCOMPARE(c.itemTexts, 1);
    QCOMPARE(storedLines(), before);
    // The names as stored: a line without one is an item apart from the
    // named lines of its product; RV 1.5's lines, one named, one not, two.
    const QStringList names = {QStringLiteral("杂线|XX-1|9"), QStringLiteral("电线|BV|2.5"), QStringLiteral("|BV|2.5"),
                               QStringLiteral("|RV|1.5"), QStringLiteral("电缆|RV|1.5")};
    QCOMPARE(balanceNames(), sorted(names));
    QCOMPARE(onHandNames(), sorted(names + QStringList{QStringLiteral("|BV|2.5")})); // two warehouses
    QCOMPARE(sql::scalar(QStringLiteral("SELECT fqty FROM cqstockonhand WHERE kname = '' AND kxinghao = 'BV' "
                                        "AND kstock = '成品仓库'"))
                 .toDouble(),
             -2.0);
    QCOMPARE(UpgradeDatabase().itemTexts, 0);
}

// A delivery note typed and saved: a line of BV 2.5 whose name the clerk
// typed keeps it, in the stored line and its automatic stock row, and is an
// item of its own in the balance and stock on hand; the line of the same
// cable typed by model and specification without a name takes the
// product's name and is one item with the picked stock-in.
void TestStockItems::aTypedNameIsAnItemOfItsOwn()
{
    Db db;
    const QString typedName = QStringLiteral("国标铜芯线（客户自带盘）");
    DbProductLookup lookup;
    BillDocument in = newBill(ProductStockIn, QStringLiteral("成品仓库"));
    enter(in.addLine(), {Route::Picker, ProductStockIn, 10}, lookup);
    saveBill(in);
    BillDocument note = newBill(DeliveryNote, QStringLiteral("成品仓库"));
    enter(note.addLine(), {Route::ModelSpec, DeliveryNote, 3}, lookup);
    BillLine& own = note.addLine();
    enter(own, {Route::ModelSpec, DeliveryNote, 2}, lookup);
    own.setText(fld::FNAME, typedName);
    saveBill(note);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(note.lines().at(0).text(fld::FNAME), QStringLiteral("电线"));
    QCOMPARE(note.lines().at(1).text(fld::FNAME), typedName);
    QCOMPARE(note.lines().at(1).text(fld::FXINGHAO), QStringLiteral("BV"));
    QStringList stored;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT fname FROM cqsalebill ORDER BY FEntryID"));
    while (q.next())
        stored << q.value(0).toString();
    QCOMPARE(stored, (QStringList{QStringLiteral("电线"), typedName}));
    QCOMPARE(balanceNames(), sorted({QStringLiteral("电线|BV|2.5"), typedName + QStringLiteral("|BV|2.5")}));
    QStringList onHand;
    {
        stockonhand::Filter f;
        f.option = stockonhand::AllColumns;
        for (const stockonhand::Line& l :
             stockonhand::Run(f, stockonhand::Pricing{}, stockonhand::Patterns{}, false).lines)
            onHand << l.name + QLatin1Char('|') + l.qty;
    }
    QCOMPARE(sorted(onHand), sorted({QStringLiteral("电线|7.00"), typedName + QStringLiteral("|-2.00")}));
}

QTEST_GUILESS_MAIN(TestStockItems)
#include "tst_db_stockitems.moc"
