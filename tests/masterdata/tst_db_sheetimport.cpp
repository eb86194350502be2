// The checks and writing passes of the workbook imports and the batch price
// change, on the database and without windows; the readings kept beside
// the names after every kind of write of a name.

#include "DatabaseUpgrade.h"
#include "FlatClasses.h"
#include "KeptReadings.h"
#include "PartnerStore.h"
#include "PartnerTestKit.h"
#include "Prices.h"
#include "ProductFixtures.h"
#include "ProductStore.h"
#include "Lookups.h"
#include "SheetImport.h"
#include "TestDb.h"

#include <QtTest>

using namespace sheetimport;

namespace {

// A work-grid row: column 0 (the row number) empty, then the cells.
QStringList row(const QStringList& cells)
{
    // The empty cell in front shifts the data by one, so the title at index i stands in grid
    // column i + 1. The marks expected below count that way: a customer's name, index 0, is column
    // 1 and the type, index 6, is column 7.
    return QStringList{QString()} + cells;
}

// The address is the same fixed text in each row built here, and the import test finds it again in
// the stored rows. The three cells between phone and type stay empty. Name and type go in as
// given, so a test can pass blanks or a wrong type.
QStringList customer(const QString& name, const QString& type, const QString& phone = {})
{
    return row({name, QStringLiteral("地址"), phone, {}, {}, {}, type});
}

// A product row of 37 data columns with the named cells filled.
QStringList productRow(const QString& model, const QString& spec, const QHash<QString, QString>& more = {})
{
    // The list is sized by the titles, so a row has a cell for each column and the unnamed ones
    // are empty. Model and specification at indexes 3 and 4 become grid columns 4 and 5, the two
    // columns that key marks name.
    QStringList cells(ProductTitles().size());
    cells[3] = model;
    cells[4] = spec;
    // These cells are set last, so a value given for the model or specification title would
    // replace the argument. Each key has to be spelled as in ProductTitles(): for an unknown title
    // indexOf gives -1, which is no valid index into the list.
    for (auto it = more.begin(); it != more.end(); ++it)
        cells[ProductTitles().indexOf(it.key())] = it.value();
    return row(cells);
}

// Price rows have a layout of their own: model and specification are the first two titles, so
// their marks fall on grid columns 1 and 2, not on 4 and 5 as in product rows.
QStringList priceRow(const QString& model, const QString& spec, const QHash<QString, QString>& prices)
{
    QStringList cells(PriceTitles().size());
    cells[0] = model;
    cells[1] = spec;
    // The titles are looked up in PriceTitles(), where the same price stands in another column
    // than in a product sheet. The factory price, for example, is column 3 here and column 10
    // there.
    for (auto it = prices.begin(); it != prices.end(); ++it)
        cells[PriceTitles().indexOf(it.key())] = it.value();
    return row(cells);
}

// Keeps the coloured marks in the order the outcome lists them. A white mark carries no complaint,
// so a test for a clean run asks that nothing is left here instead of asking for no marks at all.
QList<CellMark> nonWhite(const Outcome& o)
{
    QList<CellMark> out;
    for (const CellMark& m : o.marks)
        if (m.mark != Mark::White)
            out << m;
    return out;
}

// Writes marks as "column,row:colour" parted by blanks, so a whole set compares as one string: a
// product row without a key in the second data row gives "row,2:red 4,2:red 5,2:red". Whatever is
// not blue is written as red, so white marks must be taken out with nonWhite first. The order of
// the marks counts in the comparison.
QString markText(const QList<CellMark>& marks)
{
    QStringList out;
    for (const CellMark& m : marks)
        out << QStringLiteral("%1,%2:%3")
                   .arg(m.col == kWholeRow ? QStringLiteral("row") : QString::number(m.col))
                   .arg(m.row)
                   .arg(m.mark == Mark::Blue ? QStringLiteral("blue") : QStringLiteral("red"));
    return out.join(QLatin1Char(' '));
}

// Runs a statement that gives one number. A value that is no number, or none, turns into 0 through
// toInt.
int count(const QString& statement, const Binds& b = {})
{
    return sql::scalar(statement, b).toInt();
}

// Reads one field of one product as text. The column is put into the statement's text, because a
// column name cannot be a bound value, while the id is bound. A NULL comes back as "<null>", which
// keeps a price that was never set apart from an empty text and from 0.
QString productValue(const QString& column, int id)
{
    const QVariant v = sql::scalar(QStringLiteral("select %1 from cqproduct where FModelID = :id").arg(column),
                                   {{QStringLiteral("id"), id}});
    return v.isNull() ? QStringLiteral("<null>") : FieldText(v);
}

// Every row of the tables that keep their names' readings whose reading is
// not the one its name as stored gives, one a line.
QStringList wrongReadings()
{
    // Works out each reading afresh from the stored name and compares it with the one kept beside
    // it. It goes through readings::KeptColumns(), so a table or column added to that list is
    // checked here without a change. An empty result means that all kept readings agree with their
    // names.
    QStringList out;
    for (const readings::Kept& k : readings::KeptColumns()) {
        QSqlQuery q = sql::exec(
            QStringLiteral("SELECT %1, %2, %3 FROM %4")
                .arg(QLatin1String(k.key), QLatin1String(k.name), QLatin1String(k.reading), QLatin1String(k.table)));
        while (q.next()) {
            const QVariant name = q.value(1);
            // A NULL name has to have a NULL reading. Each column has its own kind of reading, so
            // the kind is passed along with the name.
            const QByteArray want = name.isNull() ? QByteArray() : sql::NameReading(name.toString(), k.kind);
            // Comparing the bytes alone is not enough: a NULL reading also turns into an empty
            // array and would equal an empty one. The second condition asks that name and reading
            // are NULL together.
            if (q.value(2).toByteArray() != want || q.value(2).isNull() != name.isNull())
                out << QStringLiteral("%1 %2 '%3'").arg(QLatin1String(k.table), q.value(0).toString(), name.toString());
        }
    }
    return out;
}

} // namespace

// Each slot builds its own TestDb where it needs one, so no test relies on rows left by another
// and they can run in any order. The slots ending in _data fill the table of cases for the slot of
// the same name, which QtTest then runs once for each case.
class TestSheetImport : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and again before each row of a data table, so
    // every case starts logged in as the administrator.
    void init() { kit::loginAdmin(); }

    void sheetsPlacedUnderTheTitles_data()
    {
        // The grid column holds what the placing must return for the range. Only the customers'
        // first title is needed to tell where the sheet begins.
        QTest::addColumn<Rows>("range");
        QTest::addColumn<Rows>("grid");
        const QString t = CustomerTitles().first();
        // The first title already stands in column 1, behind the row-number column, so the range
        // must come back unchanged.
        QTest::newRow("row-number column present") << Rows{{QString(), t}, {QStringLiteral("1"), QStringLiteral("甲")}}
                                                   << Rows{{QString(), t}, {QStringLiteral("1"), QStringLiteral("甲")}};
        // Here the first title stands in column 0. Each row, the title row included, has to gain
        // an empty cell in front, so that the titles and the values below them move together.
        QTest::newRow("typed from column A")
            << Rows{{t, QStringLiteral("商户地址")}, {QStringLiteral("甲"), QStringLiteral("路")}}
            << Rows{{QString(), t, QStringLiteral("商户地址")},
                    {QString(), QStringLiteral("甲"), QStringLiteral("路")}};
        // Without a known title there is nothing to place the sheet by, so it must not be shifted.
        // The empty range after it checks that a missing title row is no error.
        QTest::newRow("other titles stay as they are") << Rows{{QStringLiteral("名称")}, {QStringLiteral("甲")}}
                                                       << Rows{{QStringLiteral("名称")}, {QStringLiteral("甲")}};
        QTest::newRow("empty") << Rows{} << Rows{};
    }
    void sheetsPlacedUnderTheTitles()
    {
        QFETCH(Rows, range);
        QFETCH(Rows, grid);
        QCOMPARE(PlaceUnderTitles(range, CustomerTitles()), grid);
    }

    // A product sheet as the work grid takes it: each data row numbered as
    // the workbook numbers it, the template's own hint row left out, and a
    // cell past its column's room refused with its row and column named.
    void productSheetsForTheGrid_data()
    {
        QTest::addColumn<Rows>("range"); // the used range, titles first, starting on the workbook's row 3
        QTest::addColumn<QStringList>("models"); // "number:model" of the rows the grid takes
        QTest::addColumn<QString>("refusal");
        // These two lists carry the empty row-number cell in front, as the product rows do. The
        // case typed from column A uses the bare lists instead.
        const QStringList titles = row(ProductTitles());
        const QStringList hints = row(ProductHints());
        const QString name = QStringLiteral("产品名称");
        // Builds a product that is complete except for the one cell under test, so that a refusal
        // can come only from the text put under the given title.
        const auto named = [](const QString& text, const QString& title) {
            return productRow(QStringLiteral("RVV"), QStringLiteral("2*1"), {{title, text}});
        };
        // The titles are the workbook's row 3 and the hints its row 4. The hint row is left out
        // but still counts, so the product keeps the number 5.
        QTest::newRow("the template's hint row") << Rows{titles, hints, productRow("BV", "1.5")}
                                                 << QStringList{"5:BV"} << QString();
        // The hint words are found with blanks around them and below a product too, not only right
        // under the titles.
        QTest::newRow("the hint row in blanks and lower down")
            << Rows{titles, productRow("BV", "1.5"), productRow(" 必录项 ", "必录项 ")}
            << QStringList{"4:BV"} << QString();
        // The same words in model and specification do not make a hint row once another cell, here
        // the product name, is filled. Dropping such a row would lose a product.
        QTest::newRow("hint words with a name are a product")
            << Rows{titles, productRow("必录项", "必录项", {{name, QStringLiteral("线")}})}
            << QStringList{QStringLiteral("4:必录项")} << QString();
        // No empty cell in front this time: the model is at index 3 of the bare list. After the
        // shift it must be in column 4, where the test reads it.
        QStringList fromColumnA(ProductTitles().size());
        fromColumnA[3] = QStringLiteral("x");
        QTest::newRow("typed from column A") << Rows{ProductTitles(), ProductHints(), fromColumnA}
                                             << QStringList{"5:x"} << QString();
        // Each text is exactly as long as allowed, 100 for the name, 255 for a memo and 30 for a
        // figure, so these rows must pass. The cases below go past these limits.
        QTest::newRow("texts and figures at their room")
            << Rows{titles, named(QString(100, u'线'), name), named(QString(255, u'注'), QStringLiteral("备注20")),
                    named(QString(30, u'1'), QStringLiteral("销售价1"))}
            << QStringList{"4:RVV", "5:RVV", "6:RVV"} << QString();
        // The titles are row 3 and the sound product row 4, so the long name is reported in row 5.
        // One cell too long refuses the whole sheet: the sound product is not taken either, and
        // the list of models is empty.
        QTest::newRow("a name past its room")
            << Rows{titles, productRow("BV", "1.5"), named(QString(10000000, u'线'), name)} << QStringList{}
            << QStringLiteral("表格中有内容过长的单元格，没有导入任何数据，请检查：\n"
                              "第5行【产品名称】：10000000个字符，最多100个");
        // Each limit is passed by one character: 256, 31 and 32768. The last cell lies beyond the
        // titles, so the message names it by its number, 38, that is the row-number column 0 and
        // 37 data columns before it. The third row holds 32767 characters in the same place and is
        // not reported.
        QTest::newRow("a memo, a figure and a cell beside the titles past theirs")
            << Rows{titles, named(QString(256, u'注'), QStringLiteral("备注1")),
                    named(QString(31, u'9'), QStringLiteral("单重")) + QStringList{QString(32768, u'x')},
                    productRow("BV", "1.5") + QStringList{QString(32767, u'x')}}
            << QStringList{}
            << QStringLiteral("表格中有内容过长的单元格，没有导入任何数据，请检查：\n"
                              "第4行【备注1】：256个字符，最多255个\n"
                              "第5行【单重】：31个字符，最多30个\n"
                              "第5行【第38列】：32768个字符，最多32767个");
        // Column 0 is replaced by the workbook's row number, so its length must not cause a
        // refusal. Here mid(1) takes off the empty first cell to make room for the 40000
        // characters.
        QTest::newRow("a long row-number cell is written over")
            << Rows{titles, QStringList{QString(40000, u'1')} + productRow("BV", "1.5").mid(1)}
            << QStringList{"4:BV"} << QString();
    }
    void productSheetsForTheGrid()
    {
        QFETCH(Rows, range);
        QFETCH(QStringList, models);
        QFETCH(QString, refusal);
        // The 3 is the workbook row on which the range starts. The titles take that row, so the
        // first row under them is number 4.
        const GridSheet sheet = SheetForGrid(range, 3, ProductTitles(), ProductSheetRules());
        QCOMPARE(sheet.refusal, refusal);
        // Row 0 of the grid holds the titles and is passed over. Column 0 gives the row number and
        // column 4 the model. On a refusal nothing may be collected here, as the expected lists in
        // those cases are empty.
        QStringList taken;
        for (int r = 1; r < sheet.rows.size(); ++r)
            taken << sheet.rows[r].value(0) + QLatin1Char(':') + sheet.rows[r].value(4);
        QCOMPARE(taken, models);
        // The titles are looked at only when the sheet is accepted. The first one must be in
        // column 1, also for the sheet typed from column A.
        if (refusal.isEmpty())
            QCOMPARE(sheet.rows.value(0).value(1), ProductTitles().first());
    }

    // Sheets without rules (customers, prices) are taken whole, hint row too.
    void otherSheetsKeepEveryRow()
    {
        // The name has 300 characters, far past the 100 allowed for a product name. Rules made
        // with SheetRules() set no such limit and drop no hint row, so all three rows must come
        // through.
        const Rows range{row(CustomerTitles()), row(CustomerHints()), customer(QString(300, u'甲'), "客户")};
        const GridSheet sheet = SheetForGrid(range, 1, CustomerTitles(), SheetRules());
        QVERIFY(sheet.refusal.isEmpty());
        QCOMPARE(sheet.rows.size(), 3);
        QCOMPARE(sheet.rows[1].value(1), QStringLiteral("必录项"));
        // The range starts on row 1, so the titles are row 1, the hints row 2 and the customer row
        // 3.
        QCOMPARE(sheet.rows[2].value(0), QStringLiteral("3"));
        QCOMPARE(sheet.rows[2].value(1).size(), 300);
    }

    void customersAreImportedIntoTheClass()
    {
        TestDb db;
        kit::addClass(QStringLiteral("picuslink"), 1, QStringLiteral("华南"));
        // The class already has a customer with index 4, so the two new ones are expected at 5 and
        // 6. The query below leaves this one out by asking for FIndex > 4.
        kit::addRecord(QStringLiteral("picuslink"), 1, QStringLiteral("老客户"), 4);
        // The second name contains a single quote and has to be stored unchanged. That row also
        // has no phone, which shows as an empty field between two bars in the expected text.
        const Outcome o = ImportCustomers(
            {customer(QStringLiteral("新客户"), QStringLiteral("客户"), QStringLiteral("020-1")),
             customer(QStringLiteral("铜材厂'二厂"), QStringLiteral("供应商"))},
            1, QStringLiteral("华南"));
        QCOMPARE(o.kind, Outcome::Done);
        QCOMPARE(o.message, QStringLiteral("在商户分类【华南】下成功导入了【2】个商户。"));
        QCOMPARE(o.count, 2);
        QVERIFY(nonWhite(o).isEmpty());
        QSqlQuery q = sql::exec(QStringLiteral("select FName, FTYPE, fphone, faddress, FIndex, fhide from picuslink "
                                               "where FParentID = 1 and FIndex > 4 order by FIndex"));
        QStringList got;
        while (q.next())
            got << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toString());
        QCOMPARE(got, (QStringList{QStringLiteral("新客户|客户|020-1|地址|5|0"),
                                   QStringLiteral("铜材厂'二厂|供应商||地址|6|0")}));
    }

    void customerChecksRefuseAndWriteNothing_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("marks");
        // A refusal opens with one of these lines when all its problems are of one kind, and the
        // lines naming the rows follow. An empty and a repeated name together get a joint opening
        // line instead, as one of the cases shows.
        const QString dup = QStringLiteral("商户名称有重复，请检查！");
        const QString empty = QStringLiteral("商户名称不能为空，请检查！");
        const QString type = QStringLiteral("商户类型必须录入，且必须是“客户”或“供应商”，请检查！");
        const QString c = QStringLiteral("客户");
        // The stored customer is "ABC 线缆", so names are compared without regard to letter case.
        // The rows have no number in column 0. The message then counts the title line as row 1 and
        // says row 3, while the mark counts data rows from 1 and says 2.
        QTest::newRow("stored name, other letter case")
            << Rows{customer(QStringLiteral("甲"), c), customer(QStringLiteral("abc 线缆"), c)}
            << dup + QStringLiteral("\n第3行：该商户已经存在（蓝色标注）") << QStringLiteral("1,2:blue");
        // Classes and customers share the table picuslink, so a customer may not take the name of
        // a class either.
        QTest::newRow("a class row's name")
            << Rows{customer(QStringLiteral("华南"), c)} << dup + QStringLiteral("\n第2行：该商户已经存在（蓝色标注）")
            << QStringLiteral("1,1:blue");
        // The last row is nothing but the empty row-number cell. It has no type cell either, but
        // only the missing name is reported.
        QTest::newRow("empty name (a trailing row)")
            << Rows{customer(QStringLiteral("甲"), c), row({})}
            << empty + QStringLiteral("\n第3行：商户名称为空（红色标注）") << QStringLiteral("1,2:red");
        // A formula the sheet kept no value of reads as an empty cell.
        QTest::newRow("names of spaces only, twice")
            << Rows{customer(QStringLiteral("\u00a0"), c), customer(QStringLiteral("甲"), c),
                    customer(QStringLiteral("\u3000 \u3000"), c), customer(QString(), c)}
            << empty + QStringLiteral("\n第2、4、5行：商户名称为空（红色标注）")
            << QStringLiteral("1,1:red 1,3:red 1,4:red");
        // The blanks around the third name are cut off before comparing, so it equals the first.
        // Both rows are marked, not just the later one, as the user has to decide which to keep.
        QTest::newRow("twice in the sheet")
            << Rows{customer(QStringLiteral("乙"), c), customer(QStringLiteral("丙"), c),
                    customer(QStringLiteral(" 乙 "), c)}
            << dup + QStringLiteral("\n第2、4行：商户名称在表格中重复（蓝色标注）")
            << QStringLiteral("1,1:blue 1,3:blue");
        // Three problems at once. The message goes by kind, first the empty names, then the stored
        // ones, then those repeated in the sheet, whereas the marks go by row.
        QTest::newRow("empty, stored and twice")
            << Rows{customer(QStringLiteral("ABC 线缆"), c), customer(QStringLiteral("\u00a0"), c),
                    customer(QStringLiteral("乙"), c), customer(QStringLiteral("乙"), c)}
            << QStringLiteral("商户名称为空或有重复，请检查！\n第3行：商户名称为空（红色标注）\n"
                              "第2行：该商户已经存在（蓝色标注）\n第4、5行：商户名称在表格中重复（蓝色标注）")
            << QStringLiteral("1,1:blue 1,2:red 1,3:blue 1,4:blue");
        // The wrong type differs from the right one only in the form of its second character, so
        // the type must match exactly. Column 7 is the type's column.
        QTest::newRow("wrong type") << Rows{customer(QStringLiteral("甲"), c),
                                            customer(QStringLiteral("乙"), QStringLiteral("客戶"))}
                                    << type + QStringLiteral("\n第3行：商户类型为空或不对（蓝色标注）")
                                    << QStringLiteral("7,2:blue");
        // The customer check does not know the hint row. Its hint counts as a name, and the row is
        // refused because the hint under the type is neither of the two types.
        QTest::newRow("the template's hint row")
            << Rows{row(CustomerHints())} << type + QStringLiteral("\n第2行：商户类型为空或不对（蓝色标注）")
            << QStringLiteral("7,1:blue");
    }
    void customerChecksRefuseAndWriteNothing()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, message);
        QFETCH(QString, marks);
        TestDb db;
        kit::addClass(QStringLiteral("picuslink"), 1, QStringLiteral("华南"));
        // The cases rely on these two rows: the class gives the name that is taken by a class, the
        // customer the one that differs only in letter case.
        kit::addRecord(QStringLiteral("picuslink"), 1, QStringLiteral("ABC 线缆"), 1);
        // Counted after the class and the customer were added, so the comparison at the end asks
        // only that the import wrote nothing.
        const int before = count(QStringLiteral("select count(*) from picuslink"));
        const Outcome o = ImportCustomers(rows, 1, QStringLiteral("华南"));
        QCOMPARE(o.kind, Outcome::Refused);
        QCOMPARE(o.message, message);
        QCOMPARE(markText(nonWhite(o)), marks);
        QCOMPARE(count(QStringLiteral("select count(*) from picuslink")), before);
    }

    void productsTakeTheNextIdsAndIndexes()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        fx::productClass(2, 0, QStringLiteral("电线"), 2);
        // The two products set the highest id and the highest index apart. Id 120 is in the other
        // class, while class 1 has only id 5 but reaches index 7. New ids must follow the highest
        // of the whole table, 121 to 123, and new indexes the highest of the class, 8 to 10.
        fx::product({120, 2, QStringLiteral("旧"), QStringLiteral("BV"), QStringLiteral("1.5"), {}, {}, 0, 3});
        fx::product({5, 1, QStringLiteral("旧"), QStringLiteral("YJV"), QStringLiteral("3*4"), {}, {}, 0, 7});
        // The first row mixes texts into number columns, the second fills them properly, and the
        // third leaves them empty but has a code with leading zeros. None of these is a reason to
        // refuse: a word under a stock limit or the piece count passes, whereas a price that is no
        // number is refused in the checks below.
        const Outcome o = ImportProducts({productRow(QStringLiteral("RVV"), QStringLiteral("2*1"),
                                                     {{QStringLiteral("最大库存"), QStringLiteral("很多")},
                                                      {QStringLiteral("最小库存"), QString()},
                                                      {QStringLiteral("件数"), QStringLiteral("abc")},
                                                      {QStringLiteral("出厂价"), QStringLiteral(" 12.50 ")},
                                                      {QStringLiteral("产品名称"), QStringLiteral("护套线'软")}}),
                                          productRow(QStringLiteral("RVV"), QStringLiteral("2*1.5"),
                                                     {{QStringLiteral("最大库存"), QStringLiteral("500")},
                                                      {QStringLiteral("最小库存"), QStringLiteral("20")},
                                                      {QStringLiteral("件数"), QStringLiteral("3")},
                                                      {QStringLiteral("备注20"), QStringLiteral("=SUM(A1)")}}),
                                          productRow(QStringLiteral("RVV"), QStringLiteral("2*2.5"),
                                                     {{QStringLiteral("产品编码"), QStringLiteral("00123")}})},
                                         1, QStringLiteral("电缆"));
        QCOMPARE(o.kind, Outcome::Done);
        QCOMPARE(o.message, QStringLiteral("在产品分类【电缆】下成功导入了【3】个规格。"));
        QCOMPARE(
            count(QStringLiteral("select count(*) from cqproduct where FModelID between 121 and 123 and FClassID = 1")),
            3);
        QCOMPARE(productValue(QStringLiteral("FIndex"), 121), QStringLiteral("8"));
        QCOMPARE(productValue(QStringLiteral("FIndex"), 123), QStringLiteral("10"));
        QCOMPARE(productValue(QStringLiteral("FGuige"), 122), QStringLiteral("2*1.5"));
        // Both a word and an empty cell turn into -1 for the stock limits, while the piece count
        // falls back to 0.
        QCOMPARE(productValue(QStringLiteral("FMaxStock"), 121), QStringLiteral("-1"));
        QCOMPARE(productValue(QStringLiteral("FMinStock"), 121), QStringLiteral("-1"));
        QCOMPARE(productValue(QStringLiteral("FJIANQTY"), 121), QStringLiteral("0"));
        QCOMPARE(productValue(QStringLiteral("FMaxStock"), 122), QStringLiteral("500"));
        QCOMPARE(productValue(QStringLiteral("FJIANQTY"), 122), QStringLiteral("3"));
        // The blanks around the price are cut off and it is read as a number, so 12.50 comes back
        // as 12.5. A price left empty stays NULL and does not become 0.
        QCOMPARE(productValue(QStringLiteral("FFactoryPrice"), 121), QStringLiteral("12.5"));
        QCOMPARE(productValue(QStringLiteral("FFactoryPrice"), 122), QStringLiteral("<null>"));
        QCOMPARE(productValue(QStringLiteral("FName"), 121), QStringLiteral("护套线'软"));
        // A memo that looks like a formula is kept as plain text. In the same way the code below
        // keeps its leading zeros, because it is never turned into a number.
        QCOMPARE(productValue(QStringLiteral("FMemo20"), 122), QStringLiteral("=SUM(A1)"));
        QCOMPARE(productValue(QStringLiteral("FBianma"), 123), QStringLiteral("00123"));
        QCOMPARE(productValue(QStringLiteral("FHide"), 123), QStringLiteral("0"));
    }

    void productChecksRefuseAndWriteNothing_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("marks");
        const QString dup = QStringLiteral("产品名称+规格有重复，请检查！");
        const QString stored = dup + QStringLiteral("\n第2行：该产品已经存在（蓝色标注）");
        const QString incomplete = QStringLiteral("产品名称和规格信息不完整，请检查！");
        const QString figures = QStringLiteral("价格、单重等数字有误，请检查！");
        // One repeated product gets three marks: the whole row and the two cells of its key,
        // columns 4 and 5.
        QTest::newRow("stored, other letter case") << Rows{productRow(QStringLiteral("bv"), QStringLiteral("1.5"))}
                                                   << stored << QStringLiteral("row,1:blue 4,1:blue 5,1:blue");
        // The window writes the workbook's row into column 0: the message
        // names that row.
        QStringList numbered = productRow(QStringLiteral("BV"), QStringLiteral("1.5"));
        numbered[0] = QStringLiteral("7");
        QTest::newRow("named by the workbook's row")
            << Rows{numbered} << dup + QStringLiteral("\n第7行：该产品已经存在（蓝色标注）")
            << QStringLiteral("row,1:blue 4,1:blue 5,1:blue");
        // Model and specification are compared as one joined text. B with V1.5 gives BV1.5, the
        // same as the stored BV with 1.5, and therefore counts as the same product.
        QTest::newRow("joined differently") << Rows{productRow(QStringLiteral("B"), QStringLiteral("V1.5"))} << stored
                                            << QStringLiteral("row,1:blue 4,1:blue 5,1:blue");
        // The stored product has no model and the specification x9, so an empty model is allowed
        // as long as the joined key is not empty. Letter case is ignored here too.
        QTest::newRow("stored with an empty model") << Rows{productRow(QString(), QStringLiteral("X9"))} << stored
                                                    << QStringLiteral("row,1:blue 4,1:blue 5,1:blue");
        // Only a row with neither model nor specification is incomplete. Its marks are red, where
        // a repeated key gets blue ones.
        QTest::newRow("empty key") << Rows{productRow(QStringLiteral("RV"), QStringLiteral("1")), productRow({}, {})}
                                   << incomplete + QStringLiteral("\n第3行：型号和规格都没有填写（红色标注）")
                                   << QStringLiteral("row,2:red 4,2:red 5,2:red");
        // Two rows without keys are incomplete, not repeated.
        QTest::newRow("two empty keys") << Rows{productRow({}, QStringLiteral(" ")), productRow({}, {})}
                                        << incomplete + QStringLiteral("\n第2、3行：型号和规格都没有填写（红色标注）")
                                        << QStringLiteral("row,1:red 4,1:red 5,1:red row,2:red 4,2:red 5,2:red");
        // The two models differ only in letter case, so both rows are reported as repeated within
        // the sheet, although neither is stored yet.
        QTest::newRow("twice in the sheet")
            << Rows{productRow(QStringLiteral("RV"), QStringLiteral("1")),
                    productRow(QStringLiteral("rv"), QStringLiteral("1"))}
            << dup + QStringLiteral("\n第2、3行：型号+规格在表格中重复（蓝色标注）")
            << QStringLiteral("row,1:blue 4,1:blue 5,1:blue row,2:blue 4,2:blue 5,2:blue");
        // A comma between the thousands is not accepted as part of a number. Figures are reported
        // one by one with row and title, and only the cell itself is marked.
        QTest::newRow("a price that is no number")
            << Rows{productRow(QStringLiteral("RV"), QStringLiteral("1"),
                               {{QStringLiteral("销售价3"), QStringLiteral("1,000")}})}
            << figures + QStringLiteral("\n第2行【销售价3】：不是数字") << QStringLiteral("14,1:red");
        // 12 digits before the point and a stock limit of -1 pass.
        QTest::newRow("figures out of range")
            << Rows{productRow(QStringLiteral("RV"), QStringLiteral("1"),
                               {{QStringLiteral("单重"), QStringLiteral("-0.5")},
                                {QStringLiteral("最大库存"), QStringLiteral("1234567890123")},
                                {QStringLiteral("最小库存"), QStringLiteral("-1")},
                                {QStringLiteral("出厂价"), QStringLiteral("1e300")},
                                {QStringLiteral("成本价"), QStringLiteral("-3")},
                                {QStringLiteral("销售价1"), QStringLiteral("999999999999.99")},
                                {QStringLiteral("件数"), QStringLiteral("很多")}})}
            << figures
                   + QStringLiteral("\n第2行【单重】：不能是负数\n第2行【最大库存】：数字太大（整数部分超过12位）"
                                    "\n第2行【出厂价】：数字太大（整数部分超过12位）\n第2行【成本价】：不能是负数")
            << QStringLiteral("7,1:red 8,1:red 10,1:red 11,1:red");
        // A missing key and a bad figure together get the general opening line. The price is both
        // negative and too large, but one cell gets one complaint, and the minus sign is looked at
        // first.
        QTest::newRow("a key and a figure")
            << Rows{productRow({}, {}), productRow(QStringLiteral("RV"), QStringLiteral("2"),
                                                   {{QStringLiteral("出厂价"), QStringLiteral("-1e13")}})}
            << QStringLiteral("表格中有以下问题，请检查！\n第2行：型号和规格都没有填写（红色标注）\n"
                              "第3行【出厂价】：不能是负数")
            << QStringLiteral("row,1:red 4,1:red 5,1:red 10,2:red");
    }
    void productChecksRefuseAndWriteNothing()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, message);
        QFETCH(QString, marks);
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        fx::product({1, 1, QStringLiteral("旧"), QStringLiteral("BV"), QStringLiteral("1.5")});
        // This product without a model is what the row with an empty model and X9 meets. Together
        // with BV 1.5 it makes up the two rows that must still be the only ones after the refusal.
        fx::product({2, 1, QStringLiteral("旧"), QString(), QStringLiteral("x9")});
        const Outcome o = ImportProducts(rows, 1, QStringLiteral("电缆"));
        QCOMPARE(o.kind, Outcome::Refused);
        QCOMPARE(o.message, message);
        QCOMPARE(markText(nonWhite(o)), marks);
        QCOMPARE(count(QStringLiteral("select count(*) from cqproduct")), 2);
    }

    // A refusal names every row to put right, a long list cut short.
    void manyRowsAreNamedShort()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        Rows rows;
        // Twelve rows without a key take the sheet rows 2 to 13. The 22 rows after them have
        // different specifications, so none counts as repeated, and each brings one bad figure,
        // from row 14 on.
        for (int i = 0; i < 12; ++i)
            rows << productRow({}, {});
        for (int i = 0; i < 22; ++i)
            rows << productRow(QStringLiteral("RV"), QString::number(i),
                               {{QStringLiteral("销售价2"), QStringLiteral("-1")}});
        const Outcome o = ImportProducts(rows, 1, QStringLiteral("电缆"));
        QCOMPARE(o.kind, Outcome::Refused);
        const QStringList lines = o.message.split(QLatin1Char('\n'));
        // A line that lists rows names the first ten and then gives the total, here 12.
        QCOMPARE(lines.value(1),
                 QStringLiteral("第2、3、4、5、6、7、8、9、10、11行等12行：型号和规格都没有填写（红色标注）"));
        QCOMPARE(lines.value(2), QStringLiteral("第14行【销售价2】：不能是负数"));
        // The opening line, one line for the missing keys, 20 lines for figures and the closing
        // line with the total of 22 make 23 lines.
        QCOMPARE(lines.size(), 1 + 1 + 20 + 1);
        QCOMPARE(lines.last(), QStringLiteral("……共22处"));
    }

    void aFailureWhileWritingLeavesNoRow()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        int inserts = 0;
        // The observer sees the statements as they are run, and throwing from it stands in for a
        // failing database. It lets two inserts pass and throws at the third, when the import has
        // already begun to write.
        sql::setStatementObserver([&inserts](const QString& statement, const Binds&) {
            if (statement.startsWith(QLatin1String("insert into cqproduct")) && ++inserts == 3)
                throw DbError(QStringLiteral("磁盘已满"), statement);
        });
        Rows rows;
        for (int i = 0; i < 5; ++i)
            rows << productRow(QStringLiteral("RV"), QString::number(i));
        const Outcome o = ImportProducts(rows, 1, QStringLiteral("电缆"));
        // Taken off before the first check: the observer refers to the local counter, and a failed
        // QCOMPARE leaves the function at once, after which the observer would point to a variable
        // that is gone.
        sql::setStatementObserver({});
        // Exactly three, so the import stops at the failure and does not go on with the two rows
        // left.
        QCOMPARE(inserts, 3);
        QCOMPARE(o.kind, Outcome::Failed);
        QVERIFY(o.message.startsWith(QStringLiteral("导入过程中处理表格时出现问题")));
        // The two inserts that went through must be undone as well, so the import writes either
        // all its rows or none.
        QCOMPARE(count(QStringLiteral("select count(*) from cqproduct")), 0);
        // Nothing half-written blocks a second attempt.
        QCOMPARE(ImportProducts(rows, 1, QStringLiteral("电缆")).count, 5);
    }

    void aCustomerFailureWhileWritingLeavesNoRow()
    {
        TestDb db;
        kit::addClass(QStringLiteral("picuslink"), 1, QStringLiteral("华南"));
        const int before = count(QStringLiteral("select count(*) from picuslink"));
        // Here the row to fail is picked by the value bound as n, the customer's name, so the test
        // depends on the import keeping that bind name. The first two customers are written before
        // the third one fails.
        sql::setStatementObserver([](const QString& statement, const Binds& b) {
            if (statement.startsWith(QLatin1String("insert into picuslink"))
                && b.value(QStringLiteral("n")) == QStringLiteral("丙"))
                throw DbError(QStringLiteral("失败"), statement);
        });
        const Outcome o = ImportCustomers({customer(QStringLiteral("甲"), QStringLiteral("客户")),
                                           customer(QStringLiteral("乙"), QStringLiteral("客户")),
                                           customer(QStringLiteral("丙"), QStringLiteral("客户"))},
                                          1, QStringLiteral("华南"));
        sql::setStatementObserver({});
        QCOMPARE(o.kind, Outcome::Failed);
        QCOMPARE(count(QStringLiteral("select count(*) from picuslink")), before);
    }

    void pricesChangeOnlyTheFilledColumns()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        fx::productClass(2, 0, QStringLiteral("电线"), 2);
        // Products 1 and 2 have the same key except for letter case and belong to different
        // classes, so one price row must reach both.
        fx::product({1, 1, QStringLiteral("甲"), QStringLiteral("YJV"), QStringLiteral("3*4")});
        fx::product({2, 2, QStringLiteral("乙"), QStringLiteral("yjv"), QStringLiteral("3*4")});
        fx::product({3, 1, QStringLiteral("丙"), QStringLiteral("YJV"), QStringLiteral("3*6")});
        fx::product({4, 1, QStringLiteral("丁"), QStringLiteral("BV"), QString()});
        // The same 9 everywhere makes it easy to see which prices were left alone. Product 4 then
        // gets a NULL specification, so the matching also meets a row without one.
        sql::exec(QStringLiteral("update cqproduct set FSalePrice1 = 9, FSalePrice2 = 9, FFactoryPrice = 9"));
        sql::exec(QStringLiteral("update cqproduct set FGuige = NULL where FModelID = 4"));
        // The first row changes products 1 and 2, the other two rows both change product 3. The
        // message is expected to say 3, not the four single changes.
        const Outcome o = UpdatePrices({priceRow(QStringLiteral("Yjv"), QStringLiteral("3*4"),
                                                 {{QStringLiteral("销售价2"), QStringLiteral("15.5")}}),
                                        priceRow(QStringLiteral("YJV"), QStringLiteral("3*6"),
                                                 {{QStringLiteral("存货价格"), QStringLiteral("12.50")},
                                                  {QStringLiteral("销售价1"), QStringLiteral("1")}}),
                                        priceRow(QStringLiteral("YJV"), QStringLiteral("3*6"),
                                                 {{QStringLiteral("销售价1"), QStringLiteral("2")}})});
        QCOMPARE(o.kind, Outcome::Done);
        QCOMPARE(o.message, QStringLiteral("批量更新成功完成！更新了【3】个物料的价格！"));
        QCOMPARE(productValue(QStringLiteral("FSalePrice2"), 1), QStringLiteral("15.5"));
        QCOMPARE(productValue(QStringLiteral("FSalePrice2"), 2), QStringLiteral("15.5"));
        QCOMPARE(productValue(QStringLiteral("FSalePrice1"), 1), QStringLiteral("9"));
        QCOMPARE(productValue(QStringLiteral("FFactoryPrice"), 2), QStringLiteral("9"));
        // The rows for product 3 leave this price empty. An empty cell means no change, so the 9
        // stays and is not cleared.
        QCOMPARE(productValue(QStringLiteral("FSalePrice2"), 3), QStringLiteral("9"));
        QCOMPARE(productValue(QStringLiteral("FStockPrice"), 3), QStringLiteral("12.50")); // kept as typed
        QCOMPARE(productValue(QStringLiteral("FSalePrice1"), 3), QStringLiteral("2"));     // the later row wins
    }

    void badPricesAreMarkedAndNotCounted()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        fx::product({1, 1, QStringLiteral("甲"), QStringLiteral("YJV"), QStringLiteral("3*4")});
        // This product has an empty specification. The second price row leaves its specification
        // out and must find it, and not the other BV with x.
        fx::product({2, 1, QStringLiteral("乙"), QStringLiteral("BV"), QStringLiteral("")});
        fx::product({3, 1, QStringLiteral("丙"), QStringLiteral("BV"), QStringLiteral("x")});
        sql::exec(QStringLiteral("update cqproduct set FSalePrice1 = 9, FFactoryPrice = 9"));
        // Only the second row takes effect. The first, fifth and sixth each have one bad price,
        // the third has no key and the fourth names an unknown product. The data rows are numbered
        // from 2 in the message, so those with bad prices appear as 2, 6 and 7.
        const Outcome o = UpdatePrices(
            {priceRow(QStringLiteral("YJV"), QStringLiteral("3*4"),
                      {{QStringLiteral("出厂价"), QStringLiteral("abc")},
                       {QStringLiteral("销售价1"), QStringLiteral("20")}}),
             priceRow(QStringLiteral("BV"), QString(), {{QStringLiteral("销售价1"), QStringLiteral("7")}}),
             priceRow(QString(), QString(), {{QStringLiteral("销售价1"), QStringLiteral("8")}}),
             priceRow(QStringLiteral("无此型号"), QStringLiteral("1"),
                      {{QStringLiteral("销售价1"), QStringLiteral("8")}}),
             priceRow(
                 QStringLiteral("BV"), QStringLiteral("x"),
                 {{QStringLiteral("销售价1"), QStringLiteral("5")}, {QStringLiteral("销售价2"), QStringLiteral("-2")}}),
             priceRow(QStringLiteral("BV"), QStringLiteral("x"),
                      {{QStringLiteral("销售价1"), QStringLiteral("5")},
                       {QStringLiteral("销售价5"), QStringLiteral("1e300")}})});
        // Bad rows do not refuse a price update as they do an import. The good rows are written
        // and the outcome is still Done, with the problems listed in the message.
        QCOMPARE(o.kind, Outcome::Done);
        QCOMPARE(o.message, QStringLiteral("成功更新了【1】个物料的价格！更新过程有问题的以红色标注，请检查！\n"
                                           "第2行【出厂价】：不是数字\n第6行【销售价2】：不能是负数\n"
                                           "第7行【销售价5】：数字太大（整数部分超过12位）\n"
                                           "另有【1】行没有找到对应的物料，已以蓝色标注。"));
        // A bad price marks its own cell red. A missing key marks both key cells red, here in row
        // 3, which has no line of its own in the message. An unknown product has both marked blue.
        QCOMPARE(markText(nonWhite(o)), QStringLiteral("3,1:red 1,3:red 2,3:red 1,4:blue 2,4:blue 8,5:red 11,6:red"));
        QCOMPARE(productValue(QStringLiteral("FFactoryPrice"), 1), QStringLiteral("9"));
        QCOMPARE(productValue(QStringLiteral("FSalePrice1"), 1), QStringLiteral("9")); // the row changed nothing
        QCOMPARE(productValue(QStringLiteral("FSalePrice1"), 2), QStringLiteral("7"));
        // Both rows for this product also hold a valid price of 5. It must not be written, because
        // one bad price holds back the whole row.
        QCOMPARE(productValue(QStringLiteral("FSalePrice1"), 3), QStringLiteral("9"));
    }

    void aQuotedModelMatchesOnlyItself()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        fx::product({1, 1, QStringLiteral("甲"), QStringLiteral("YJV"), QStringLiteral("3*4")});
        // Put into the text of a statement as it is, this model would end the quoted value and add
        // a condition that is true for each row. It has to be compared as plain text, so only
        // product 2 may change, and the price of product 1 stays NULL.
        fx::product({2, 1, QStringLiteral("乙"), QStringLiteral("x' or '1'='1"), QStringLiteral("1")});
        const Outcome o = UpdatePrices({priceRow(QStringLiteral("x' or '1'='1"), QStringLiteral("1"),
                                                 {{QStringLiteral("销售价1"), QStringLiteral("3")}})});
        QCOMPARE(o.count, 1);
        QCOMPARE(productValue(QStringLiteral("FSalePrice1"), 2), QStringLiteral("3"));
        QCOMPARE(productValue(QStringLiteral("FSalePrice1"), 1), QStringLiteral("<null>"));
    }

    // Each way a partner's name or a product's model is written leaves the
    // row with the reading its name gives, and the lists ordered by them
    // in name order; the upgrade gives rows written around the program
    // theirs (the names stay as stored).
    void readingsFollowEveryWriteOfAName()
    {
        TestDb db;
        // A new database must start without wrong readings, or the later checks would blame the
        // wrong step.
        QCOMPARE(wrongReadings(), QStringList());
        // Run after each kind of write, it names the step and the rows at fault. A failed QVERIFY2
        // leaves only this lambda, so the test is marked as failed but the steps after it still
        // run.
        const auto check = [](const char* step) {
            const QStringList wrong = wrongReadings();
            QVERIFY2(wrong.isEmpty(), qPrintable(QString::fromUtf8(step) + QLatin1Char(' ') + wrong.join(", ")));
        };
        const QDate today(2026, 12, 1);
        // The editor: a new customer, then renamed.
        const partners::SaveResult made = partners::SaveCustomer(
            {{QStringLiteral("fname"), QStringLiteral("单记五金")}, {QStringLiteral("ftype"), partners::Customer}},
            true, 0, 1, today);
        QVERIFY(made.itemId > 0);
        check("new customer");
        // With false and the id from the first save, the same row is written again. The reading of
        // the old name must not stay beside the new one.
        partners::SaveCustomer(
            {{QStringLiteral("fname"), QStringLiteral("长沙电缆")}, {QStringLiteral("ftype"), partners::Customer}},
            false, made.itemId, 1, today);
        check("renamed customer");
        // A class of partners, new and renamed.
        QCOMPARE(flatclasses::SaveClass(flatclasses::Table::Customer, true, 0, QStringLiteral("华南")).kind,
                 flatclasses::SaveResult::Saved);
        // The rename needs the id of the class, which is looked up by the name just saved.
        const qint32 cls = sql::scalar(QStringLiteral("SELECT FItemID FROM picuslink WHERE FName = '华南'")).toInt();
        flatclasses::SaveClass(flatclasses::Table::Customer, false, cls, QStringLiteral("华北"));
        check("class");
        // Quick master data from a bill.
        QVERIFY(SaveCustomerQuick(QStringLiteral("曾记线材"), {}, {}, {}, {}, {}));
        // The model is the third argument, and its reading is checked along with that of the
        // customer added just before.
        QVERIFY(SaveProductQuick({}, QStringLiteral("电线"), QStringLiteral("单芯线"), QStringLiteral("1.5"), {}));
        check("quick adds");
        // The imports.
        QCOMPARE(ImportCustomers({customer(QStringLiteral("重庆五金"), QStringLiteral("客户")),
                                  customer(QStringLiteral("厦门电器"), QStringLiteral("供应商"))},
                                 1, QStringLiteral("华北"))
                     .kind,
                 Outcome::Done);
        QCOMPARE(ImportProducts({productRow(QStringLiteral("长江线"), QStringLiteral("2.5")),
                                 productRow(QStringLiteral("BV"), QStringLiteral("4"))},
                                1, QStringLiteral("电缆"))
                     .kind,
                 Outcome::Done);
        check("imports");
        // The product editor: a new product, then its model changed.
        products::ProductEntry e;
        e.set(QStringLiteral("FXinghao"), QStringLiteral("单塑铜线"));
        e.set(QStringLiteral("FGuige"), QStringLiteral("6"));
        e.set(QStringLiteral("FUnit"), QStringLiteral("米"));
        // An id of 0 makes a new product, and the id returned is used to save it again below.
        const qint32 product = products::SaveProduct(e, 0, 1);
        check("new product");
        // Only the model changes and the rest of the entry is kept, so the second save is a pure
        // rename of the same product.
        e.set(QStringLiteral("FXinghao"), QStringLiteral("丹阳线"));
        products::SaveProduct(e, product, 1);
        check("product renamed");
        // Written around the program: a row without a reading, and a
        // rename that left the reading out. The lists still go by name.
        sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide) "
                                 "VALUES (990, 1, '阿里五金', '客户', 0)"));
        // This customer came in through the import with a reading. Setting the reading to NULL
        // with the new name leaves a second row without one, beside row 990.
        sql::exec(
            QStringLiteral("UPDATE picuslink SET FName = '翟家线缆', fnamereading = NULL WHERE FName = '重庆五金'"));
        QStringList customers;
        QSqlQuery q = sql::exec(sql::PartnerNamesStatement(), {{QStringLiteral("t"), QStringLiteral("客户")}});
        while (q.next())
            customers << q.value(0).toString();
        QStringList inOrder = customers;
        // The expected order is made from the list itself, sorted with CompareNames on the UTF-8
        // bytes, so the test need not spell out the whole list.
        std::sort(inOrder.begin(), inOrder.end(),
                  [](const QString& a, const QString& b) { return sql::CompareNames(a.toUtf8(), b.toUtf8()) < 0; });
        // Before the upgrade two customers have no reading. Only on SQLite is the list expected in
        // name order even so; on other databases it is enough here that the row without a reading
        // is listed at all.
        if (sql::dialectOf(db.db()) == Dialect::SQLite)
            QCOMPARE(customers, inOrder);
        QVERIFY(customers.contains(QStringLiteral("阿里五金")));
        // At least the two rows written by hand must be given a reading. The check after it makes
        // sure that no wrong one is left in any of the tables.
        QVERIFY(UpgradeDatabase().readings >= 2);
        check("upgrade");
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FName FROM picuslink WHERE FItemID = 990")).toString(),
                 QStringLiteral("阿里五金"));
        // Every list in name order, by the readings alone.
        customers.clear();
        q = sql::exec(sql::PartnerNamesStatement(), {{QStringLiteral("t"), QStringLiteral("客户")}});
        while (q.next())
            customers << q.value(0).toString();
        inOrder = customers;
        std::sort(inOrder.begin(), inOrder.end(),
                  [](const QString& a, const QString& b) { return sql::CompareNames(a.toUtf8(), b.toUtf8()) < 0; });
        // Now that each name has its reading, the order must hold on every database, not just on
        // SQLite.
        QCOMPARE(customers, inOrder);
        // A fixed pair that does not rest on CompareNames: 阿里 is read with a and 长沙 with chang, so
        // the first must stand before the second.
        QVERIFY(customers.indexOf(QStringLiteral("阿里五金")) < customers.indexOf(QStringLiteral("长沙电缆")));
    }
};

// The main function made here starts the tests without a graphical application, as they use only
// the database. The moc file has to be included below because the class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSheetImport)
#include "tst_db_sheetimport.moc"
