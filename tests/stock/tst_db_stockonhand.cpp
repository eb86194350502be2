// Stock on hand summed from the stock bill lines: the warehouse matched
// whole, empty filters adding no condition, the void rule, the display
// options, the zero filter, the value columns in one statement and the
// footer figures.
#include "onhand/StockOnHand.h"

#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace stockonhand;

namespace {

// One stock bill line as plain literals, so that kLines can be a constant table. The texts are
// UTF-8 and fixture() decodes them with QString::fromUtf8; only the warehouse may be a null
// pointer.
struct StockLine {
    int id;
    int type;
    const char* state;
    const char* warehouse; // nullptr: no warehouse at all
    const char* model;
    const char* spec;
    // Signed: a stock-out is stored as a negative figure, so a balance is the plain sum of its
    // lines, whatever their type.
    double qty;
};

// Eight lines of one wire in three shapes: a void bill, a material line
// of the same key, a line without warehouse and an automatic stock-out line.
const StockLine kLines[] = {
    {1, 1, "未审核", "成品仓库", "BV", "2.5", 10},  {2, 2, "已审核", "成品仓库", "BV", "2.5", -4},
    {3, 1, "已作废", "成品仓库", "BV", "2.5", 100}, {4, 11, "未审核", "成品仓库", "BV", "2.5", 5},
    {5, 1, "未审核", "成品仓库2", "BV", "2.5", 7},  {6, 1, "未审核", "成品仓库", "BVR", "12.5", 3},
    {7, 1, "未审核", nullptr, "BV", "2.5", 9},      {8, 2, "已审核", "成品仓库", "BV", "2.5", -1},
};

// Puts one row into cqstockbill. The keys of extra become column names in the statement text, so
// they must be real columns of that table; the values are bound. It needs a live TestDb in the
// calling test.
void line(int id, int entry, int type, const QString& state, const QVariant& warehouse, const QString& model,
          const QString& spec, double qty, const Binds& extra = {})
{
    Binds b{{"id", id},       {"e", entry}, {"t", type}, {"s", state},
            {"w", warehouse}, {"m", model}, {"g", spec}, {"q", qty}};
    // Batch, place, colour and pack are blank unless a case says otherwise.
    Binds more{{"fbatchno", ""}, {"FStockPlace", ""}, {"fcolor", ""}, {"fpack", ""}};
    // insert replaces a default under the same key, so the column is named once in the INSERT. The
    // key must be spelt exactly like the default: "FColor" would stand beside "fcolor" and name
    // the same column twice.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        more.insert(it.key(), it.value());
    // Column list and placeholders grow in the same loop and therefore stay in step: fcolor adds
    // ", fcolor" to the one and ", :fcolor" to the other, and its value goes into b under the same
    // key.
    QString cols, vals;
    for (auto it = more.begin(); it != more.end(); ++it) {
        cols += QStringLiteral(", ") + it.key();
        vals += QStringLiteral(", :") + it.key();
        b.insert(it.key(), it.value());
    }
    // Name and unit are the same on every line, so they never set two rows apart; the tests vary
    // model, specification, warehouse and the extra columns instead.
    sql::exec(QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, FBillStatus, fstock, fname, funit, "
                             "fxinghao, fguige, fqty%1) VALUES (:id, :e, :t, :s, :w, '电线', '米', :m, :g, :q%2)")
                  .arg(cols, vals),
              b);
}

// Loads the three warehouses and kLines. cqstock is emptied first because lists() expects exactly
// these three names. 原材仓库 gets no stock lines, which gives the filter tests a warehouse that
// exists but holds nothing.
void fixture()
{
    sql::exec("DELETE FROM cqstock");
    // Each id is one above the highest so far; COALESCE turns the NULL that MAX gives on the
    // emptied table into 0, so the ids run 1, 2, 3 in the order of this list.
    for (const char* w : {"成品仓库", "成品仓库2", "原材仓库"})
        sql::exec(
            "INSERT INTO cqstock (FItemID, FName) VALUES ((SELECT COALESCE(MAX(FItemID), 0) + 1 FROM cqstock), :n)",
            {{"n", QString::fromUtf8(w)}});
    for (const StockLine& l : kLines) {
        // A null QVariant that still carries the string type binds as SQL NULL. An empty QString
        // would test a blank warehouse name instead of a missing one.
        const QVariant w = l.warehouse ? QVariant(QString::fromUtf8(l.warehouse))
                                       : QVariant(QMetaType(QMetaType::QString));
        Binds extra;
        // This line carries the links of an automatic stock-out and must count like any other: BV
        // 2.5 in 成品仓库 is 10 - 4 + 5 - 1 = 10, and would be 11 without it.
        if (l.id == 8)
            extra = {{"fautoid", 50}, {"fautotypeid", 103}, {"FSaleInterID", 50}, {"FSaleEntryID", 1}};
        line(l.id, 1, l.type, QString::fromUtf8(l.state), w, QString::fromUtf8(l.model), QString::fromUtf8(l.spec),
             l.qty, extra);
    }
}

// "model/spec/warehouse=qty" per line, "; " between lines.
QString shape(const Table& t)
{
    // The rows are joined in the order Run gave them, so a comparison of two shapes checks the
    // sorting as well as the figures.
    QStringList out;
    for (const Line& l : t.lines)
        out << QStringLiteral("%1/%2/%3=%4").arg(l.model, l.spec, l.warehouse, l.qty);
    return out.join(QStringLiteral("; "));
}

// Default patterns. The expected texts of most tests rest on them showing two decimals for
// quantity, price and amount, and three in the footer.
Patterns twoDecimals()
{
    return Patterns{};
}

// Every cell of a line, "|" between.
QString cells(const Line& l)
{
    // pagesGiveTheWholeRead() compares rows through this text alone, so a field that is added to
    // Line must be added here too, or a difference in it goes unseen.
    return QStringList{l.name, l.model,  l.spec,  l.colour,
                       l.pack, l.unit,   l.batch, l.warehouse,
                       l.place, l.qty,   l.colourQty.join(QLatin1Char(',')), l.pieces,
                       l.price, l.amount}
        .join(QLatin1Char('|'));
}

} // namespace

// Qt Test calls each private slot, and once per data row where a slot has a partner ending in
// _data. Slots that use the database make their own TestDb and count on it holding no stock bill
// lines, so a slot must insert what it needs and may reuse ids freely.
class TestStockOnHand : public QObject {
    Q_OBJECT

private slots:
    // The expected figures follow from kLines. BV 2.5 has 10 - 4 + 5 - 1 = 10 in 成品仓库, 7 in 成品仓库2
    // and 9 without a warehouse; BVR 12.5 has 3. The void line's 100 would stand out in any sum
    // that let it in.
    void filters_data()
    {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no filters: the line without warehouse counts, the void one never")
            << ""
            << ""
            << "" << true << int(IgnorePackColour)
            << "BV/2.5/=9.00; BV/2.5/成品仓库=10.00; BV/2.5/成品仓库2=7.00; BVR/12.5/成品仓库=3.00";
        // QtyOnly blanks the warehouse column, hence nothing between the last slash and the equals
        // sign, yet the warehouse filter still applies. Matched as a piece, 成品仓库 would also take
        // in 成品仓库2 and give 17.
        QTest::newRow("a warehouse is matched whole, not as a piece of another")
            << "成品仓库"
            << ""
            << "" << true << int(QtyOnly) << "BV/2.5/=10.00; BVR/12.5/=3.00";
        QTest::newRow("the other warehouse alone") << "成品仓库2"
                                                   << ""
                                                   << "" << true << int(IgnorePackColour) << "BV/2.5/成品仓库2=7.00";
        // The expected text is empty because filters() runs with the zero filter on, which also
        // drops the single blank row of an empty result.
        QTest::newRow("a warehouse without lines") << "原材仓库"
                                                   << ""
                                                   << "" << true << int(IgnorePackColour) << "";
        // With fuzzy on, "BV" is found inside "BVR" and "2.5" inside "12.5", so all four rows come
        // back.
        QTest::newRow("pieces of model and spec also find BVR 12.5")
            << ""
            << "BV"
            << "2.5" << true << int(IgnorePackColour)
            << "BV/2.5/=9.00; BV/2.5/成品仓库=10.00; BV/2.5/成品仓库2=7.00; BVR/12.5/成品仓库=3.00";
        QTest::newRow("the whole model only")
            << ""
            << "BV"
            << "2.5" << false << int(IgnorePackColour) << "BV/2.5/=9.00; BV/2.5/成品仓库=10.00; BV/2.5/成品仓库2=7.00";
        QTest::newRow("letter case does not matter")
            << ""
            << "bvr"
            << "" << false << int(IgnorePackColour) << "BVR/12.5/成品仓库=3.00";
        QTest::newRow("specification alone") << ""
                                             << ""
                                             << "12.5" << true << int(IgnorePackColour) << "BVR/12.5/成品仓库=3.00";
        // 10 + 7 + 9 = 26: the two warehouses and the line without one fall into a single row once
        // the warehouse column is left out.
        QTest::newRow("summed over every warehouse") << ""
                                                     << ""
                                                     << "" << true << int(QtyOnly) << "BV/2.5/=26.00; BVR/12.5/=3.00";
        // AllColumns gives the same single row as the narrower views here, since batch, place,
        // colour and pack are blank on every fixture line.
        QTest::newRow("warehouse and model together") << "成品仓库"
                                                      << "BV"
                                                      << "" << false << int(AllColumns) << "BV/2.5/成品仓库=10.00";
        // Were the % passed on as a pattern character, "B%" would find every BV and BVR line;
        // taken as typed, it is in no model.
        QTest::newRow("a typed % is no wildcard") << ""
                                                  << "B%"
                                                  << "" << true << int(IgnorePackColour) << "";
        // All three filters carry a quote at once, so a value pasted into the statement text
        // instead of bound would make the statement fail.
        QTest::newRow("a quote finds nothing and breaks nothing") << "成品'仓库"
                                                                  << "BV'"
                                                                  << "2'5" << true << int(IgnorePackColour) << "";
    }

    void filters()
    {
        QFETCH(QString, warehouse);
        QFETCH(QString, model);
        QFETCH(QString, spec);
        QFETCH(bool, fuzzy);
        QFETCH(int, option);
        QFETCH(QString, expected);
        TestDb db;
        fixture();
        Filter f;
        f.warehouse = warehouse;
        f.model = model;
        f.spec = spec;
        f.fuzzyModel = fuzzy;
        f.option = option;
        // Run is called with the zero filter on and without prices, so each data row tests the
        // filters and the grouping only.
        QCOMPARE(shape(Run(f, Pricing{}, twoDecimals(), true)), expected);
    }

    // Models and specifications are looked for among those in stock first;
    // blanks, letter case and pieces must come out as a plain search of
    // every line would find them; a model in other letter case is the same
    // item (bv 2.5 and BV 2.5 one row, shown by the first text by code).
    void blanksAndLetterCaseOfModelsInStock_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<bool>("fuzzy");
        // The expected rows must be written in QString's own sort order, because the test sorts
        // what it reads before comparing: "/2.5" comes before "BV", and "BV//" before "BV/2.5".
        QTest::addColumn<QStringList>("expected");
        // BV without a specification is 2 (NULL) + 3 (empty text) = 5. BV 2.5 is 4 (typed bv) + 5
        // = 9, and the void line's 100 stays out.
        QTest::newRow("a piece of the model: no and empty spec are one row")
            << "BV"
            << "" << true << QStringList{"BV//=5.00", "BV/2.5/=9.00", "ZR-BV/3*2.5/=8.00"};
        QTest::newRow("pieces of model and spec")
            << "bV"
            << "2.5" << true << QStringList{"BV/2.5/=9.00", "ZR-BV/3*2.5/=8.00"};
        QTest::newRow("the whole model in any letter case")
            << "bv"
            << "2.5" << false << QStringList{"BV/2.5/=9.00"};
        QTest::newRow("the whole model, no spec typed")
            << "BV"
            << "" << false << QStringList{"BV//=5.00", "BV/2.5/=9.00"};
        // The mirror case on the model side: 6 with a NULL model and 7 with an empty one make one
        // row of 13.
        QTest::newRow("spec alone: no and empty model are one row")
            << ""
            << "2.5" << true << QStringList{"/2.5/=13.00", "BV/2.5/=9.00", "ZR-BV/3*2.5/=8.00"};
        // The pieces sit at the very end of ZR-BV and 3*2.5, and the star has to be taken as a
        // plain character.
        QTest::newRow("pieces at the end of both") << "-bv"
                                                   << "*2.5" << true << QStringList{"ZR-BV/3*2.5/=8.00"};
        QTest::newRow("a model not in stock") << "YJV"
                                              << "2.5" << true << QStringList{};
        QTest::newRow("a spec not in stock") << "BV"
                                             << "95" << true << QStringList{};
    }

    void blanksAndLetterCaseOfModelsInStock()
    {
        QFETCH(QString, model);
        QFETCH(QString, spec);
        QFETCH(bool, fuzzy);
        QFETCH(QStringList, expected);
        TestDb db;
        const QVariant none(QMetaType(QMetaType::QString));
        line(1, 1, 1, "未审核", "成品仓库", "BV", QString(), 2);
        sql::exec("UPDATE cqstockbill SET fguige = NULL WHERE FInterID = 1");
        line(2, 1, 1, "未审核", "成品仓库", "BV", "", 3);
        line(3, 1, 1, "未审核", "成品仓库", "bv", "2.5", 4);
        line(4, 1, 1, "已审核", "成品仓库2", "BV", "2.5", 5);
        line(5, 1, 1, "未审核", "成品仓库", QString(), "2.5", 6);
        sql::exec("UPDATE cqstockbill SET fxinghao = NULL WHERE FInterID = 5");
        line(6, 1, 1, "未审核", none, "", "2.5", 7);
        line(7, 1, 1, "未审核", "原材仓库", "ZR-BV", "3*2.5", 8);
        line(8, 1, 1, "已作废", "成品仓库", "BV", "2.5", 100);
        Filter f;
        f.model = model;
        f.spec = spec;
        f.fuzzyModel = fuzzy;
        f.option = QtyOnly;
        QStringList rows;
        for (const Line& l : Run(f, Pricing{}, twoDecimals(), true).lines)
            rows << QStringLiteral("%1/%2/%3=%4").arg(l.model, l.spec, l.warehouse, l.qty);
        // Letter case orders differently on the two engines.
        rows.sort();
        QCOMPARE(rows, expected);
    }

    void zeroFilter()
    {
        TestDb db;
        // RVV comes to 10 - 10 = 0 and must go when zeros are hidden, while KVV's -3 must stay:
        // the filter drops zeros, not negative stock.
        line(1, 1, 1, "未审核", "成品仓库", "RVV", "1.0", 10);
        line(2, 1, 2, "未审核", "成品仓库", "RVV", "1.0", -10);
        line(3, 1, 2, "未审核", "成品仓库", "KVV", "4", -3);
        // Rounded away by the pattern: counts as zero.
        line(4, 1, 1, "未审核", "成品仓库", "YJV", "6", 0.004);
        Filter f;
        QCOMPARE(shape(Run(f, Pricing{}, twoDecimals(), false)),
                 QStringLiteral("KVV/4/成品仓库=-3.00; RVV/1.0/成品仓库=0.00; YJV/6/成品仓库=0.00"));
        QCOMPARE(shape(Run(f, Pricing{}, twoDecimals(), true)), QStringLiteral("KVV/4/成品仓库=-3.00"));
    }

    void emptyResult()
    {
        TestDb db;
        Filter f;
        // The grid keeps one empty data row, which the zero filter removes.
        const Table kept = Run(f, Pricing{}, twoDecimals(), false);
        // An empty result still gives one line, whose quantity is empty text and not "0.00".
        // zeroCells() expects an empty cell to count as zero, and that is how the zero filter
        // comes to remove this line.
        QCOMPARE(kept.lines.size(), 1);
        QCOMPARE(kept.lines[0].qty, QString());
        QCOMPARE(kept.lines[0].model, QString());
        // The footer shows a figure even when there is nothing to add up.
        QCOMPARE(kept.qtyTotal, QStringLiteral("0.000"));
        QVERIFY(Run(f, Pricing{}, twoDecimals(), true).lines.isEmpty());
    }

    // Four lines of one item that differ in batch, colour and place, 10 + 5 + 2 + 1 = 18. Each
    // option blanks its columns and adds up the rows that have become alike, so every expected
    // list below still comes to 18.
    void displayOptions()
    {
        TestDb db;
        line(1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 10, {{"fbatchno", "P1"}, {"fcolor", "红"}});
        line(1, 2, 1, "未审核", "成品仓库", "BV", "2.5", 5, {{"fbatchno", "P2"}, {"fcolor", "红"}});
        line(2, 1, 1, "未审核", "成品仓库", "BV", "2.5", 2, {{"fbatchno", "P2"}, {"fcolor", "蓝"}});
        line(3, 1, 1, "未审核", "成品仓库", "BV", "2.5", 1, {{"fbatchno", "P2"}, {"FStockPlace", "A区"}});
        // Writes batch|colour|place|warehouse=quantity, so a column the option ignores shows as
        // nothing between two bars.
        const auto rows = [](int option) {
            Filter f;
            f.option = option;
            QStringList out;
            for (const Line& l : Run(f, Pricing{}, twoDecimals(), true).lines)
                out << QStringLiteral("%1|%2|%3|%4=%5").arg(l.batch, l.colour, l.place, l.warehouse, l.qty);
            return out.join(QStringLiteral("; "));
        };
        // The order shows the rank of the columns: no colour comes before 红 and 蓝, and the batch
        // decides only within one colour.
        QCOMPARE(rows(AllColumns), QStringLiteral("P2||A区|成品仓库=1.00; P1|红||成品仓库=10.00; P2|红||成品仓库=5.00; "
                                                  "P2|蓝||成品仓库=2.00"));
        // Without the batch, the two 红 lines meet: 10 + 5 = 15.
        QCOMPARE(rows(IgnoreBatch), QStringLiteral("||A区|成品仓库=1.00; |红||成品仓库=15.00; |蓝||成品仓库=2.00"));
        // Without the colour, batch P2 outside A区 is 5 + 2 = 7. The line in A区 stays apart because
        // the place still counts.
        QCOMPARE(rows(IgnorePackColour),
                 QStringLiteral("P1|||成品仓库=10.00; P2|||成品仓库=7.00; P2||A区|成品仓库=1.00"));
        // This option leaves out the warehouse together with the place, so both cells are blank.
        QCOMPARE(rows(IgnorePlace), QStringLiteral("P2|||=1.00; P1|红||=10.00; P2|红||=5.00; P2|蓝||=2.00"));
        QCOMPARE(rows(QtyOnly), QStringLiteral("|||=18.00"));
        QCOMPARE(HiddenFields(IgnorePackColour), (QStringList{"FCOLOR", "FPACK"}));
        // The order of the names is part of the comparison.
        QCOMPARE(HiddenFields(QtyOnly), (QStringList{"FCOLOR", "FPACK", "FBATCHNO", "FSTOCK", "STOCKPLACE"}));
        QVERIFY(HiddenFields(AllColumns).isEmpty());
        QCOMPARE(OptionItems().size(), 5);
        // The option value is used as the index into the list, so the items must stand in the
        // order of the option values.
        QCOMPARE(OptionItems().at(IgnorePackColour), QStringLiteral("忽略: 包装与颜色"));
    }

    // Where every group of a view is one row of the balance its rows are read
    // as stored: the same texts and figures as summing each group, prices
    // included; a colour outside the search does not make it sum.
    void groupsOfOneRowReadAsStored()
    {
        TestDb db;
        // These two lines share every key column and so fall into one balance row. 0.1 + 0.2 and
        // 0.2 + 0.1 are sums with a binary residue, which must come out the same on both ways of
        // reading.
        line(1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 0.1, {{"FCQTY1", 0.2}, {"FJIANQTY", 3}});
        line(1, 2, 1, "未审核", "成品仓库", "BV", "2.5", 0.2, {{"FCQTY1", 0.1}});
        // Batch P1 keeps this line a row of its own in the default view, and its model differs
        // from BV in letter case and a trailing blank.
        line(2, 1, 1, "未审核", "成品仓库", "bv ", "2.5", 1.005, {{"fbatchno", "P1"}});
        line(3, 1, 1, "未审核", "成品仓库2", "BVR", "4", 1e-10);
        line(4, 1, 1, "未审核", "成品仓库3", "RV", "1", 2, {{"fcolor", "红"}});
        sql::exec("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FStockPrice) VALUES (1, 'BV', '2.5', '12.35')");
        sql::exec("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, FXinghao, FGuige, FQTY, FAmount) VALUES "
                  "(11, 1, 1, 'BV', '2.5', 3, 10), (12, 1, 1, 'BVR', '4', 7, 1)");
        // Statement writes its text for one engine, so it needs the dialect of the database the
        // test is running on.
        const Dialect d = sql::dialectOf(sql::defaultDb());
        // Runs the statement itself instead of Run, so the raw values are compared before a
        // pattern could round a difference away. rowEach true reads the balance rows as stored,
        // false sums each group.
        const auto rows = [d](const Filter& f, const Pricing& p, bool rowEach) {
            Binds binds;
            QSqlQuery q = sql::exec(Statement(f, p, binds, d, rowEach), binds);
            QStringList out;
            while (q.next()) {
                QStringList cells;
                // NULL is spelt out because toString() would give an empty text for it, and a NULL
                // on one side against a blank on the other would pass unnoticed.
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
                out << cells.join(QLatin1Char('|'));
            }
            return out;
        };
        Filter f;
        f.warehouse = QStringLiteral("成品仓库");
        // Both price sources that are set up above: "0" takes the product's stock price, "1" the
        // purchase lines.
        for (const QString& from : {QStringLiteral("0"), QStringLiteral("1")}) {
            const Pricing p{true, from, QStringLiteral("2")};
            const QStringList grouped = rows(f, p, false);
            // Fixes the row count first, so that two empty results cannot pass as equal: BV
            // without a batch and bv in batch P1.
            QCOMPARE(grouped.size(), 2);
            QCOMPARE(rows(f, p, true), grouped);
        }
        const Pricing none;
        QCOMPARE(rows(Filter{}, none, true).size(), 4);
        QCOMPARE(rows(Filter{}, none, true), rows(Filter{}, none, false));
        // The colour of RV in 成品仓库3 leaves the search in 成品仓库 one
        // statement over the rows as stored, and makes the whole stock sum.
        int statements = 0;
        QString last;
        // Counts the statements and keeps the text of the latest. Run first asks whether the
        // view's groups are single rows and then reads, so after a Run the kept text is that of
        // the read.
        sql::setStatementObserver([&](const QString& statement, const Binds&) {
            ++statements;
            last = statement;
        });
        const Table inOne = Run(f, none, twoDecimals(), true);
        QVERIFY(!last.contains(QLatin1String("GROUP BY")));
        const Table all = Run(Filter{}, none, twoDecimals(), true);
        QVERIFY(last.contains(QLatin1String("GROUP BY")));
        // Takes the observer off again, as it holds references to the locals of this function.
        sql::setStatementObserver({});
        // Two searches at two statements each: the test for single rows and the read itself.
        QCOMPARE(statements, 4);
        QCOMPARE(inOne.lines.size(), 2);
        QCOMPARE(all.lines.size(), 3); // BVR's 1e-10 shows as 0
        QCOMPARE(all.lines[0].qty, inOne.lines[0].qty);
        QCOMPARE(all.lines[0].colourQty, inOne.lines[0].colourQty);
        QCOMPARE(all.lines[0].pieces, inOne.lines[0].pieces);
    }

    // Read a page at a time, a search gives the whole read's rows in its
    // order and its footer to the cent, wherever the pages end: rows the
    // zero filter drops (a sum that cancels out, a quantity that shows as
    // 0.00) between kept ones, half cents, pieces and colour quantities,
    // prices as text with blanks and group commas, a colour that makes the
    // view sum its groups, and a price text the database does not read.
    void pagesGiveTheWholeRead()
    {
        // One view of the same stock. colour puts a pack on one of A8's lines and a colour on the
        // other, oddPrice becomes the product price text of A9, and a9 is its quantity.
        struct Case {
            const char* name;
            int option;
            bool hideZero;
            const char* from; // empty: no values
            bool colour;
            const char* oddPrice;
            double a9 = 5; // A9's quantity
        };
        const Case cases[] = {
            {"default view, zeros hidden, product prices", IgnorePackColour, true, "0", false, ""},
            {"zeros shown", IgnorePackColour, false, "0", false, ""},
            {"a colour: the groups summed", IgnorePackColour, true, "0", true, ""},
            {"every column", AllColumns, true, "0", true, ""},
            {"quantities only, purchase prices", QtyOnly, true, "1", false, ""},
            {"no values", IgnorePlace, true, "", false, ""},
            {"a price text that is no plain number", IgnorePackColour, true, "0", false, "1.2.3"},
            {"a quantity of 10^14 units and more", IgnorePackColour, true, "0", false, "", 2e12},
        };
        TestDb db;
        // The ids run from 1 in the order of the add calls, and the UPDATEs in the loop rely on
        // it: 11 and 12 are A8's two lines, 13 is A9's. A line added further up would shift them,
        // so new lines belong at the end.
        int id = 0;
        const auto add = [&](const char* model, const char* spec, double qty, const Binds& extra = {}) {
            line(++id, 1, 1, "未审核", "成品仓库", QString::fromUtf8(model), QString::fromUtf8(spec), qty, extra);
        };
        add("A1", "1", 3, {{"FJIANQTY", 2}});
        add("A2", "1", 2);
        add("A2", "1", -2); // cancels out
        add("A3", "1", 0.004);  // shows 0.00
        add("A4", "1", 0.005);  // shows 0.01
        add("a4 ", "1", 0.005); // the same item: 0.01
        // A negative half cent; A7's 4.125 and A8's 1 + 2.345 = 3.345 are positive ones. A
        // difference in rounding between the paged and the whole read would show here.
        add("A5", "1", -1.235, {{"FCQTY2", 1.5}});
        // In views that keep the batch, P1 is a row of 7 and P2 a row that shows 0.00, so the zero
        // filter has to drop a row in the middle of the list.
        add("A6", "2", 7, {{"fbatchno", "P1"}});
        add("A6", "2", 1e-10, {{"fbatchno", "P2"}});
        add("A7", "1", 4.125, {{"FStockPlace", "B"}});
        add("A8", "1", 1);
        add("A8", "1", 2.345);
        add("A9", "1", 5);
        // Prices are stored as text: one with blanks and a group comma, a negative one and two
        // empty ones. A2, A3 and A6 have no product at all.
        sql::exec("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FStockPrice) VALUES (1, 'A1', '1', '12.5'), "
                  "(2, 'A4', '1', ' 1,234.567 '), (3, 'A5', '1', '-0.335'), (4, 'A7', '1', ''), (5, 'A8', '1', '3'), "
                  "(6, 'A9', '1', '')");
        // Averages that do not end: 10 / 3 = 3.333..., 1 / 7 = 0.142857... and 7.015 / 3 =
        // 2.33833.... They show whether both reads round at the same step.
        sql::exec("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, FXinghao, FGuige, FQTY, FAmount) VALUES "
                  "(11, 1, 1, 'A1', '1', 3, 10), (12, 1, 1, 'A5', '1', 7, 1), (13, 1, 1, 'A8', '1', 3, 7.015)");
        Patterns pat;
        pat.price = QStringLiteral("#0.000");
        // The stock is shared by all cases, so each case sets all four values it may change,
        // blanks included. That keeps a case from depending on the one before it.
        for (const Case& c : cases) {
            // A8's two lines in a pack and a colour, or in neither.
            sql::exec("UPDATE cqstockbill SET fpack = :p WHERE FInterID = 11", {{"p", c.colour ? "箱" : ""}});
            sql::exec("UPDATE cqstockbill SET fcolor = :c WHERE FInterID = 12", {{"c", c.colour ? "红" : ""}});
            sql::exec("UPDATE cqproduct SET FStockPrice = :p WHERE FModelID = 6", {{"p", QString::fromUtf8(c.oddPrice)}});
            sql::exec("UPDATE cqstockbill SET fqty = :q WHERE FInterID = 13", {{"q", c.a9}});
            const QString from = QString::fromLatin1(c.from);
            // An empty source switches the value columns off altogether.
            const Pricing p{!from.isEmpty(), from, QStringLiteral("2")};
            Filter f;
            f.option = c.option;
            const Table whole = Run(f, p, pat, c.hideZero);
            // With at least five rows, pages of 1, 2 and 3 all end inside the result, while 200
            // holds it in one page.
            QVERIFY2(whole.lines.size() >= 5, c.name);
            for (int pageRows : {1, 2, 3, 200}) {
                const QByteArray where = QByteArray(c.name) + ", pages of " + QByteArray::number(pageRows);
                Pages pages(f, p, pat, c.hideZero, pageRows);
                // The opening reads the first page only (the whole read where
                // the database cannot price a row or add a figure up).
                if (*c.oddPrice == 0 && c.a9 < 1e12)
                    QVERIFY2(pages.rowsRead() == std::min(pageRows, int(whole.lines.size())), where);
                // Row count and footer are asked for before any line() call, so they must be right
                // from the opening on, while most rows may still be unread.
                QVERIFY2(pages.rowCount() == int(whole.lines.size()), where);
                QVERIFY2(pages.footer().qtyTotal == whole.qtyTotal, where);
                QVERIFY2(pages.footer().piecesTotal == whole.piecesTotal, where);
                QVERIFY2(pages.footer().amountTotal == whole.amountTotal, where);
                QVERIFY2(pages.footer().footerDecimals == whole.footerDecimals, where);
                // The last row first (a scroll to the end), then from the top.
                const int last = pages.rowCount() - 1;
                // Jumps straight to the end, so the pages in between are not read in order. The
                // loop after it then goes through every row, with the last page already asked for.
                QCOMPARE(cells(pages.line(last)), cells(whole.lines[last]));
                for (int row = 0; row <= last; ++row)
                    QCOMPARE(cells(pages.line(row)), cells(whole.lines[row]));
                // A row past the end gives a blank line instead of failing.
                QCOMPARE(cells(pages.line(last + 1)), cells(Line{}));
            }
        }
    }

    // An empty search keeps the grid's one empty row unless zeros are hidden.
    void pagesOfAnEmptySearch()
    {
        TestDb db;
        for (bool hideZero : {false, true}) {
            Filter f;
            f.model = QStringLiteral("无此型号");
            const Table whole = Run(f, Pricing{}, twoDecimals(), hideZero);
            Pages pages(f, Pricing{}, twoDecimals(), hideZero);
            // The whole read gives 1 row with zeros shown and 0 with zeros hidden, and the pages
            // must agree with both.
            QCOMPARE(pages.rowCount(), int(whole.lines.size()));
            QCOMPARE(pages.footer().qtyTotal, whole.qtyTotal);
            QCOMPARE(pages.footer().amountTotal, whole.amountTotal);
            // The blank row is made up and not read, so the count of rows read stays 0 even when
            // one row is shown.
            QCOMPARE(pages.rowsRead(), 0);
        }
    }

    void colourQuantitiesAndPieces()
    {
        TestDb db;
        // With the next line this gives FCQTY1 3 - 3 = 0, FCQTY2 2.5 + 1 = 3.5 and pieces 4 - 1 =
        // 3. RV adds 2 pieces, so the footer has 5 pieces and a quantity of 10 - 4 + 6 = 12.
        line(1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 10, {{"FCQTY1", 3}, {"FCQTY2", 2.5}, {"FJIANQTY", 4}});
        line(2, 1, 2, "未审核", "成品仓库", "BV", "2.5", -4, {{"FCQTY1", -3}, {"FCQTY2", 1}, {"FJIANQTY", -1}});
        line(3, 1, 1, "未审核", "成品仓库", "RV", "1", 6, {{"FJIANQTY", 2}});
        const Table t = Run(Filter{}, Pricing{}, twoDecimals(), true);
        QCOMPARE(t.lines.size(), 2);
        // A colour sum of 0 shows nothing; any other as the plain number.
        QCOMPARE(t.lines[0].colourQty.value(0), QString());
        QCOMPARE(t.lines[0].colourQty.value(1), QStringLiteral("3.5"));
        QCOMPARE(t.lines[0].colourQty.value(2), QString());
        QCOMPARE(t.lines[0].pieces, QStringLiteral("3"));
        QCOMPARE(t.lines[1].pieces, QStringLiteral("2"));
        QCOMPARE(t.piecesTotal, QStringLiteral("5.000"));
        QCOMPARE(t.qtyTotal, QStringLiteral("12.000"));
    }

    void figuresThatCancelOutShowNothing()
    {
        TestDb db;
        // Three colours summed into one row: 0.1 + 0.2 - 0.3 is a binary
        // residue, no quantity.
        line(1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 1, {{"fcolor", "红"}, {"FCQTY1", 0.1}, {"FJIANQTY", 0.1}});
        line(2, 1, 1, "未审核", "成品仓库", "BV", "2.5", 1, {{"fcolor", "蓝"}, {"FCQTY1", 0.2}, {"FJIANQTY", 0.2}});
        // A line of type 2 with a positive quantity: it is added as it stands, 1 + 1 + 1 = 3,
        // because the sign comes from the quantity and not from the type.
        line(3, 1, 2, "未审核", "成品仓库", "BV", "2.5", 1, {{"FCQTY1", -0.3}, {"FCQTY2", 0.3}, {"FJIANQTY", -0.3}});
        const Table t = Run(Filter{}, Pricing{}, twoDecimals(), true);
        // The default view leaves out the colour, which is what brings the three lines into one
        // row.
        QCOMPARE(t.lines.size(), 1);
        QCOMPARE(t.lines[0].qty, QStringLiteral("3.00"));
        QCOMPARE(t.lines[0].colourQty.value(0), QString());
        // 0.3 on its own must still show, so the residue of a cancelled sum is told apart from a
        // small real figure.
        QCOMPARE(t.lines[0].colourQty.value(1), QStringLiteral("0.3"));
        QCOMPARE(t.lines[0].pieces, QString());
        QCOMPARE(t.piecesTotal, QStringLiteral("0.000"));
    }

    void values_data()
    {
        QTest::addColumn<bool>("may");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        // 12.5 * 4 = 50. PV has two products, at 12.5 and at 99, and the one with the lower
        // FModelID is expected.
        QTest::newRow("product stock price") << true << "0"
                                             << "3"
                                             << "PV"
                                             << "12.50"
                                             << "50.00";
        // The product is stored as pv2 with the price ' 8 ': it is found in other letter case and
        // read without its blanks, 8 * 2 = 16.
        QTest::newRow("product stock price, letter case aside") << true << "0"
                                                                << "3"
                                                                << "PV2"
                                                                << "8.00"
                                                                << "16.00";
        QTest::newRow("stock price text that is no number") << true << "0"
                                                            << "3"
                                                            << "PVX"
                                                            << ""
                                                            << "";
        // The average is weighted, amounts over quantities: (100 + 300) / (10 + 10) = 20, times 4
        // on hand = 80. Bill 15 is newer but of type 2, so its 5000 stays out.
        QTest::newRow("average of the two newest purchase lines") << true << "1"
                                                                  << "2"
                                                                  << "PV"
                                                                  << "20.00"
                                                                  << "80.00";
        // Only four lines exist, and all are used: (100 + 300 + 1000 + 480) / 40 = 47, times 4 =
        // 188.
        QTest::newRow("fewer purchase lines than asked for") << true << "1"
                                                             << "5"
                                                             << "PV"
                                                             << "47.00"
                                                             << "188.00";
        QTest::newRow("no purchase lines") << true << "1"
                                           << "2"
                                           << "PV2"
                                           << ""
                                           << "";
        // 5 - 5 = 0 leaves nothing to divide by, so price and amount stay blank although the
        // amounts do not cancel out.
        QTest::newRow("purchase quantities summing to 0") << true << "1"
                                                          << "2"
                                                          << "PVX"
                                                          << ""
                                                          << "";
        // The newest stock-in line is 10 for 30, a price of 3, times 4 = 12. The later stock-out
        // of 6 is no candidate.
        QTest::newRow("newest stock-in lines") << true << "2"
                                               << "1"
                                               << "PV"
                                               << "3.00"
                                               << "12.00";
        QTest::newRow("another source") << true << "3"
                                        << "2"
                                        << "PV"
                                        << ""
                                        << "";
        // "2x" is refused as a whole and not read as 2, which would have given 20.00.
        QTest::newRow("a top that is no whole number") << true << "1"
                                                       << "2x"
                                                       << "PV"
                                                       << ""
                                                       << "";
        QTest::newRow("a top of 0") << true << "1"
                                    << "0"
                                    << "PV"
                                    << ""
                                    << "";
        // The same search as the first row, where 12.50 was found; only the right is missing, so
        // both cells must be blank.
        QTest::newRow("without the right to stock values") << false << "0"
                                                           << "3"
                                                           << "PV"
                                                           << ""
                                                           << "";
    }

    void values()
    {
        QFETCH(bool, may);
        QFETCH(QString, from);
        QFETCH(QString, top);
        QFETCH(QString, model);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        TestDb db;
        // On hand: PV 4 (stock-in 10 @ 3, stock-out 6), PV2 2, PVX 1.
        line(1, 1, 1, "未审核", "成品仓库", "PV", "4", 10, {{"famount", 30}});
        line(2, 1, 2, "未审核", "成品仓库", "PV", "4", -6);
        line(3, 1, 1, "未审核", "成品仓库", "PV2", "4", 2);
        line(4, 1, 1, "未审核", "成品仓库", "PVX", "4", 1);
        sql::exec("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FStockPrice) VALUES (1, 'PV', '4', '12.5'), "
                  "(2, 'PV', '4', '99'), (3, 'pv2', '4', ' 8 '), (4, 'PVX', '4', 'abc')");
        // Purchase lines, newest bill first: 10 @ 100, 10 @ 300, then 10 @ 1000, 10 @ 480;
        // PVX's quantities cancel out.
        sql::exec("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, FXinghao, FGuige, FQTY, FAmount) VALUES "
                  "(14, 1, 1, 'PV', '4', 10, 100), (13, 1, 1, 'PV', '4', 10, 300), (12, 1, 1, 'PV', '4', 10, 1000), "
                  "(11, 1, 1, 'PV', '4', 10, 480), (15, 1, 2, 'PV', '4', 10, 5000), "
                  "(16, 1, 1, 'PVX', '4', 5, 50), (17, 1, 1, 'PVX', '4', -5, -40)");
        Pricing p;
        p.enabled = may;
        p.from = from;
        p.top = top;
        Filter f;
        f.model = model;
        // Matched whole, because "PV" as a piece would also find PV2 and PVX, and the test expects
        // a single row.
        f.fuzzyModel = false;
        int statements = 0;
        sql::setStatementObserver([&](const QString&, const Binds&) { ++statements; });
        const Table t = Run(f, p, twoDecimals(), true);
        // Taken off before the checks, since a failing QCOMPARE returns at once and would leave an
        // observer that refers to a local variable.
        sql::setStatementObserver({});
        // The prices of every row come with the sums: one statement, after
        // the test of whether the view's groups are single rows.
        QCOMPARE(statements, 2);
        QCOMPARE(t.lines.size(), 1);
        QCOMPARE(t.lines[0].price, price);
        QCOMPARE(t.lines[0].amount, amount);
        // The footer has one decimal more than the cells, so the only row's "50.00" becomes
        // "50.000".
        QCOMPARE(t.amountTotal, amount.isEmpty() ? QStringLiteral("0.000") : amount + QLatin1Char('0'));
    }

    // Group commas are for show only: the amount must come from 1234 * 2 = 2468, not from a cell
    // text that stops being a number at its comma.
    void groupedPatterns()
    {
        TestDb db;
        line(1, 1, 1, "未审核", "成品仓库", "PV", "4", 1234);
        sql::exec("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FStockPrice) VALUES (1, 'PV', '4', '2')");
        Patterns pat;
        pat.qty = pat.price = pat.amount = QStringLiteral("#,##0.00");
        Pricing p{true, QStringLiteral("0"), QString()};
        const Table t = Run(Filter{}, p, pat, true);
        QCOMPARE(t.lines.size(), 1);
        QCOMPARE(t.lines[0].qty, QStringLiteral("1,234.00"));
        // The grouped cell still reads as 1234.
        QCOMPARE(t.lines[0].amount, QStringLiteral("2,468.00"));
        // The long pattern "#,##0.00" gives the footer six decimals, and the footer does not take
        // over the commas.
        QCOMPARE(t.footerDecimals, 6);
        QCOMPARE(t.qtyTotal, QStringLiteral("1234.000000"));
    }

    // The expected figures equal the length of the longer pattern less 2, but not under 2: "#0.00"
    // has 5 characters and gives 3, "#,##0.00" has 8 and gives 6, and "#0" stays at 2.
    void footerDecimals_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("decimals");
        QTest::newRow("two #0.00") << "#0.00"
                                   << "#0.00" << 3;
        QTest::newRow("#0 twice") << "#0"
                                  << "#0" << 2;
        QTest::newRow("grouped") << "#0.00"
                                 << "#,##0.00" << 6;
        QTest::newRow("the longer one counts") << "#0.0000"
                                               << "#0" << 5;
    }

    void footerDecimals()
    {
        QFETCH(QString, qty);
        QFETCH(QString, amount);
        QFETCH(int, decimals);
        QCOMPARE(FooterDecimals(qty, amount), decimals);
    }

    // The judgement is made on the text a cell shows and not on the stored number, so group commas
    // and blanks have to be seen through: "0,000.00" is zero and "-0.01" is not.
    void zeroCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("zero");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blanks") << "  " << true;
        QTest::newRow("0.00") << "0.00" << true;
        QTest::newRow("grouped 0") << "0,000.00" << true;
        QTest::newRow("negative") << "-0.01" << false;
        QTest::newRow("grouped figure") << "1,234.00" << false;
    }

    void zeroCells()
    {
        QFETCH(QString, cell);
        QFETCH(bool, zero);
        QCOMPARE(IsZeroQty(cell), zero);
    }

    void lists()
    {
        TestDb db;
        fixture();
        // A bv beside the BV of the fixture: the model list must show the two as one entry, and
        // the specifications of BV must include this line's 4.
        line(9, 1, 1, "未审核", "成品仓库", "bv", "4", 1);
        // The order is that of the insertion in fixture(); sorted by character code, 原材仓库 would
        // come first.
        QCOMPARE(Warehouses(), (QStringList{"成品仓库", "成品仓库2", "原材仓库"}));
        QVERIFY(Models().contains(QStringLiteral("BVR")));
        QCOMPARE(Models().count(QStringLiteral("BV")), 1);
        QCOMPARE(SpecsOfModel(QStringLiteral("BV"), false), (QStringList{"2.5", "4"}));
        // As a piece, BV also finds BVR and so adds 12.5. Specifications sort as texts, which puts
        // "12.5" before "2.5".
        QCOMPARE(SpecsOfModel(QStringLiteral("BV"), true), (QStringList{"12.5", "2.5", "4"}));
        QCOMPARE(SpecsOfModel(QStringLiteral("R"), true), (QStringList{"12.5"}));
        QCOMPARE(SpecsOfModel(QStringLiteral("'"), true), QStringList());
    }

    // The rows come in their texts' plain order, the same on both engines,
    // also on a server whose database sorts texts by a Chinese collation
    // (阿 before 铜 there, after it by code).
    void rowsInOnePlainOrderOnEveryServer()
    {
        TestDb db;
        int id = 20;
        // Inserted in an order that differs from the expected one, so a result that merely kept
        // the order of entry would fail.
        for (const char* model : {"铜", "阿", "Z", "a", "BV"})
            line(++id, 1, 1, "未审核", "成品仓库", QString::fromUtf8(model), "2.5", 1);
        QStringList rows;
        // Letter case is set aside in the order: by bare character code BV and Z would come before
        // a. The two Chinese texts then follow by code, 铜 before 阿.
        for (const char* model : {"a", "BV", "Z", "铜", "阿"})
            rows << QStringLiteral("%1/2.5/成品仓库=1.00").arg(QString::fromUtf8(model));
        const QString expected = rows.join(QStringLiteral("; "));
        Filter f;
        f.option = IgnorePackColour;
        QCOMPARE(shape(Run(f, Pricing{}, twoDecimals(), true)), expected);
        if (!testOnPostgres())
            return;
        // Lists the table's own columns that have a collation, which leaves out numbers.
        // format_type gives the full type with its length, so the ALTER below changes the
        // collation and nothing else.
        QSqlQuery q = sql::exec(QStringLiteral(
            "SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
            "WHERE a.attrelid = 'cqstockonhand'::regclass AND a.attnum > 0 AND a.attcollation <> 0"));
        QStringList alter;
        while (q.next())
            alter << QStringLiteral("ALTER COLUMN %1 TYPE %2 COLLATE \"zh-Hans-CN-x-icu\"")
                         .arg(q.value(0).toString(), q.value(1).toString());
        // With no column found, the table would keep its collation and the second search would
        // prove nothing new.
        QVERIFY(!alter.isEmpty());
        sql::exec(QStringLiteral("ALTER TABLE cqstockonhand ") + alter.join(QStringLiteral(", ")));
        // The same search again, now over columns that sort 阿 before 铜 by themselves: the order
        // must come from the statement and not from the table.
        QCOMPARE(shape(Run(f, Pricing{}, twoDecimals(), true)), expected);
    }
};

// Starts a QCoreApplication without any GUI, so the test runs without a display. The moc file is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestStockOnHand)
#include "tst_db_stockonhand.moc"
