// The drop-down lists of line cells and the product lookups behind the line
// arithmetic, on both engines: typed texts reach SQL only as bound values,
// and the wildcards of a typed name are taken literally.

#include "BillKinds.h"
#include "LineLists.h"
#include "ProductLookup.h"
#include "Sql.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

using namespace bills;

namespace {

// Inserts one product row. The caller chooses the texts, while price 6.5 and weight 0.25 are the
// same for all rows; lookups() compares both as text, so changing them here breaks that test.
void product(int id, const QString& code, const QString& name, const QString& model, const QString& spec,
             const QString& barcode = QString())
{
    sql::exec(
        QStringLiteral(
            "INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, ftiaoma, FCBPrice, FWeight, FHide) "
            "VALUES (:id, 1, :c, :n, :m, :s, :b, 6.5, 0.25, 0)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("c"), code},
         {QStringLiteral("n"), name},
         {QStringLiteral("m"), model},
         {QStringLiteral("s"), spec},
         {QStringLiteral("b"), barcode}});
}

// The common stock of rows. Products 1 and 2 share a name but not a model, products 1 and 5 have
// models differing only in case, and the names of 3 and 4 both fit O'Neil%_ if its last two
// characters act as wildcards. The expected lists below depend on these overlaps. Needs an open
// TestDb.
void rows()
{
    product(1, QStringLiteral("A"), QStringLiteral("铜芯线"), QStringLiteral("BV"), QStringLiteral("2.5"),
            QStringLiteral("111"));
    product(2, QStringLiteral("B"), QStringLiteral("铜芯线"), QStringLiteral("BVR"), QStringLiteral("4"));
    product(3, QStringLiteral("C"), QStringLiteral("O'Neil%_线"), QStringLiteral("ON"), QStringLiteral("1"));
    product(4, QStringLiteral("D"), QStringLiteral("O'Neilxx线"), QStringLiteral("OX"), QStringLiteral("1"));
    product(5, QStringLiteral("E"), QStringLiteral("护套线"), QStringLiteral("bv"), QStringLiteral("6"));
    // Three lines of one name whose model and specification are once filled, once empty and once
    // NULL, so a list read from bills has to drop both kinds of blank. The name exists in no
    // product, which shows which table a list came from.
    sql::exec(
        QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fname, fxinghao, fguige, fdescription2) "
                       "VALUES (1, 1, 1, '旧单线', 'OLD', '9', '上次备注'), (1, 2, 1, '旧单线', '', '', NULL), "
                       "(1, 3, 1, '旧单线', NULL, NULL, NULL)"));
}

// Leaves the other settings at their defaults, so memo lists stay off unless a test turns them on.
BillSettings withSwitch(const QString& sw)
{
    BillSettings s;
    s.listSwitch = sw;
    return s;
}

} // namespace

// Each test declares its own TestDb before it inserts anything, because the helpers write to
// whatever database is open. The expected values assume that no rows remain from another test.
class TestLineLists : public QObject {
    Q_OBJECT

private slots:
    // Rows for lists(): the switch, the column asked for, and the name and model already typed on
    // the line. Items of the name, model and specification columns must be written here in
    // character-code order, because lists() sorts the result before comparing; other columns are
    // compared in the order returned.
    void lists_data()
    {
        QTest::addColumn<QString>("sw");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("items");
        // The column name is given in lower case here and in upper case below, so its case must
        // not matter. Five products give four names because products 1 and 2 share one.
        QTest::newRow("names from products") << "1"
                                             << "fname"
                                             << ""
                                             << "" << QStringList{"O'Neil%_线", "O'Neilxx线", "护套线", "铜芯线"};
        QTest::newRow("names from bills") << "2"
                                          << "FNAME"
                                          << ""
                                          << "" << QStringList{"旧单线"};
        // Both tables hold names at this point, so the empty list comes from the switch alone.
        QTest::newRow("no source") << "0"
                                   << "FNAME"
                                   << ""
                                   << "" << QStringList{};
        // Part of the name is enough: 铜芯 finds both products called 铜芯线.
        QTest::newRow("models of a name") << "1"
                                          << "FXINGHAO"
                                          << "铜芯"
                                          << "" << QStringList{"BV", "BVR"};
        // If % and _ acted as wildcards, O'Neilxx线 would match too and OX would join the list.
        QTest::newRow("wildcards are literal") << "1"
                                               << "FXINGHAO"
                                               << "O'Neil%_"
                                               << "" << QStringList{"ON"};
        // A name of one blank counts as no name. No product name contains a blank, so searching
        // for it literally would give an empty list. BV and bv remain two separate items.
        QTest::newRow("every model without a name") << "1"
                                                    << "FXINGHAO"
                                                    << " "
                                                    << "" << QStringList{"BV", "BVR", "ON", "OX", "bv"};
        // The model is compared whole but without regard to case: BV finds products 1 (2.5) and 5
        // (6), while BVR with specification 4 stays out.
        QTest::newRow("specifications of a model, any case") << "1"
                                                             << "FGUIGE"
                                                             << ""
                                                             << "BV" << QStringList{"2.5", "6"};
        // Of the three stored models, OLD, empty text and NULL, only the first may appear.
        QTest::newRow("every model from bills, none empty") << "2"
                                                            << "FXINGHAO"
                                                            << ""
                                                            << "" << QStringList{"OLD"};
        QTest::newRow("every specification from bills, none empty") << "2"
                                                                    << "FGUIGE"
                                                                    << ""
                                                                    << "" << QStringList{"9"};
        QTest::newRow("specifications from bills") << "2"
                                                   << "FGUIGE"
                                                   << ""
                                                   << "old" << QStringList{"9"};
        // Units do not depend on the switch, which is "0" here. This list is not sorted before the
        // comparison, so its order is checked as well.
        QTest::newRow("units") << "0"
                               << "FUNIT2"
                               << ""
                               << "" << QStringList{"米", "卷", "盘", "箱", "千克", "个"};
        QTest::newRow("a column without a list") << "1"
                                                 << "FQTY"
                                                 << ""
                                                 << "" << QStringList{};
    }

    // Runs once for each row of lists_data(), each time on a new database.
    void lists()
    {
        QFETCH(QString, sw);
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(QString, model);
        QFETCH(QStringList, items);
        TestDb db;
        rows();
        QStringList got = LineListItems(*bills::billKind(DeliveryNote), withSwitch(sw), field, name, model);
        const QString f = field.toUpper();
        // The column is folded to upper case first because one row passes it in lower case.
        // Sorting is limited to these three columns so that the fixed order of the units is still
        // tested.
        if (f == QLatin1String("FNAME") || f == QLatin1String("FXINGHAO") || f == QLatin1String("FGUIGE"))
            got.sort(Qt::CaseSensitive); // the engines' collations order these differently
        QCOMPARE(got, items);
    }

    // Names, product names and makers read as a Chinese reader expects, by
    // pinyin (阿, 北, 东, 张), on both engines, Latin names after them; in
    // character-code order they would read 东, 北, 张, 阿.
    void namesComeInPinyinOrder()
    {
        TestDb db;
        // Inserted in neither pinyin nor character-code order, so a list that merely kept the
        // order of insertion would fail.
        const QStringList names{QStringLiteral("张记"), QStringLiteral("阿里"), QStringLiteral("东方"),
                                QStringLiteral("北方"), QStringLiteral("A")};
        // The id serves both as product id and as bill id, so each round of the loop adds one
        // product and one bill line under a number of its own.
        int id = 10;
        for (const QString& n : names) {
            // The product name is the text plus 线 and the model is the bare text. On the bill line
            // both are the bare text and the maker ends in 厂, so the suffix of an item tells which
            // column it was read from.
            product(id, QStringLiteral("P%1").arg(id), n + QStringLiteral("线"), n, QStringLiteral("1"));
            sql::exec(
                QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fname, fxinghao, fcompany) "
                               "VALUES (:i, 1, 1, :n, :n, :c)"),
                {{QStringLiteral("i"), id}, {QStringLiteral("n"), n}, {QStringLiteral("c"), n + QStringLiteral("厂")}});
            ++id;
        }
        const BillKind& note = *bills::billKind(DeliveryNote);
        QCOMPARE(LineListItems(note, withSwitch(QStringLiteral("1")), QStringLiteral("FNAME"), {}, {}),
                 (QStringList{"阿里线", "北方线", "东方线", "张记线", "A线"}));
        QCOMPARE(LineListItems(note, withSwitch(QStringLiteral("1")), QStringLiteral("FXINGHAO"), {}, {}),
                 (QStringList{"阿里", "北方", "东方", "张记", "A"}));
        // 线 stands at the end of each product name, so the typed name is found anywhere in the
        // text and not just at its start. All five models come back, which checks the order when a
        // name narrows the list too.
        QCOMPARE(
            LineListItems(note, withSwitch(QStringLiteral("1")), QStringLiteral("FXINGHAO"), QStringLiteral("线"), {}),
            (QStringList{"阿里", "北方", "东方", "张记", "A"}));
        QCOMPARE(LineListItems(note, withSwitch(QStringLiteral("2")), QStringLiteral("FXINGHAO"), {}, {}),
                 (QStringList{"阿里", "北方", "东方", "张记", "A"}));
        // Makers are listed although the switch is "0", so this column reads the bill lines
        // whatever the switch says.
        QCOMPARE(LineListItems(note, withSwitch(QStringLiteral("0")), QStringLiteral("FCOMPANY"), {}, {}),
                 (QStringList{"阿里厂", "北方厂", "东方厂", "张记厂", "A厂"}));
    }

    // The lists of earlier lines are walked off indexes now: each gives what
    // the statement over every line gave (its empty values left out), in the
    // program's order, over lines with NULL, empty, Chinese, mixed-case and
    // wildcard texts.
    void linesListsAsTheWholeReadGave_data()
    {
        // The first three columns are what LineListItems() receives. The next two are a plain
        // statement over all lines and the value for its :v, empty when it has none. The last is
        // the expected list in its exact order.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QStringList>("items");
        const QString names = QStringLiteral("SELECT DISTINCT fname FROM cqsalebill");
        const QString models = QStringLiteral("SELECT DISTINCT fxinghao FROM cqsalebill");
        // The statement escapes with '!', so a bound value needs % at both ends and '!' before
        // each wildcard that is part of the name.
        const QString modelsOf = QStringLiteral(
            "SELECT DISTINCT fxinghao FROM cqsalebill WHERE UPPER(fname) LIKE UPPER(:v) ESCAPE '!'");
        // Equality and not LIKE: a specification belongs to the whole model, ignoring case, so
        // nothing in the bound model needs escaping.
        const QString specsOf =
            QStringLiteral("SELECT DISTINCT fguige FROM cqsalebill WHERE UPPER(fxinghao) = UPPER(:v)");
        // 铜芯线 is on four lines and appears once; the lines with a NULL and an empty name add
        // nothing. The Chinese names run by pinyin (chang, hu, tong, zu), with the Latin ones
        // behind them.
        QTest::newRow("names") << "FNAME"
                               << ""
                               << "" << names << ""
                               << QStringList{"长沙线", "护套线", "铜芯电缆", "铜芯线", "阻燃线", "Abc线", "O%_线"};
        // Letters sort without regard to case, and of two spellings of one model the lower-case
        // one comes first, as in bv, BV, BVR. Both spellings must be kept, so duplicates may not
        // be removed ignoring case.
        QTest::newRow("every model") << "FXINGHAO"
                                     << ""
                                     << "" << models << ""
                                     << QStringList{"abc", "bv", "BV", "BVR", "RVV", "X_1", "YJV", "ZR-BV", "ZR-YJV-AB", "ZR-YJV-ABCD"};
        // Five lines have such a name, but one has a NULL model and one an empty model, which
        // leaves three items.
        QTest::newRow("models of names holding 铜芯")
            << "FXINGHAO"
            << "铜芯"
            << "" << modelsOf << "%铜芯%" << QStringList{"bv", "BV", "YJV"};
        QTest::newRow("models of a name in any case") << "FXINGHAO"
                                                      << "aBC"
                                                      << "" << modelsOf << "%aBC%" << QStringList{"abc"};
        // In the bound text !% and !_ are the two literal characters and the outer % signs match
        // whatever surrounds them. That fits only O%_线, whose model is X_1.
        QTest::newRow("wildcards of a name are literal") << "FXINGHAO"
                                                         << "%_"
                                                         << "" << modelsOf << "%!%!_%" << QStringList{"X_1"};
        QTest::newRow("models of no line's name") << "FXINGHAO"
                                                  << "铝"
                                                  << "" << modelsOf << "%铝%" << QStringList{};
        // Specifications sort as text, not as numbers: 10 and 11 come before 2.5, and 3*4 before
        // 4.
        QTest::newRow("every specification")
            << "FGUIGE"
            << ""
            << "" << QStringLiteral("SELECT DISTINCT fguige FROM cqsalebill") << ""
            << QStringList{"1", "10", "11", "2.5", "3*4", "4", "5", "6", "7", "8", "9"};
        // Finds the lines of BV and bv, including the BV line without a name (6). BVR and ZR-BV
        // only contain the letters and stay out.
        QTest::newRow("specifications of a model in any case")
            << "FGUIGE"
            << ""
            << "Bv" << specsOf << "Bv" << QStringList{"2.5", "4", "6"};
        // The stored spelling is ZR-YJV-AB, so no letter matches without folding case. ZR-YJV-ABCD
        // begins with the same text, and its specification 5 must not appear.
        QTest::newRow("specifications of a model of eight letters, each spelling sought")
            << "FGUIGE"
            << ""
            << "zr-yjv-ab" << specsOf << "zr-yjv-ab" << QStringList{"11"};
        // The reverse of the row before: the longer model is sought in mixed case, and
        // specification 11 of the shorter ZR-YJV-AB must stay out.
        QTest::newRow("specifications of a model of more letters, the models walked")
            << "FGUIGE"
            << ""
            << "zr-Yjv-abcd" << specsOf << "zr-Yjv-abcd" << QStringList{"5"};
        // 3 has no upper or lower case, so there is one spelling to look for. It occurs at the
        // start of the specification 3*4 but is no line's model.
        QTest::newRow("specifications of a model with letters of none")
            << "FGUIGE"
            << ""
            << "3" << specsOf << "3" << QStringList{};
        QTest::newRow("makers") << "FCOMPANY"
                                << ""
                                << "" << QStringLiteral("SELECT DISTINCT fcompany FROM cqsalebill") << ""
                                << QStringList{"阿里厂", "远东厂", "Z厂"};
        // This row needs the memoMemory setting, which the test turns on for all rows.
        QTest::newRow("remembered memos") << "FDESCRIPTION3"
                                          << ""
                                          << "" << QStringLiteral("SELECT DISTINCT fdescription3 FROM cqsalebill")
                                          << "" << QStringList{"二号", "加急"};
    }

    // Checks the same result twice: against the written list, order included, and against the
    // plain statement run on the same lines, values only. The second check shows that the written
    // list was not itself mistaken.
    void linesListsAsTheWholeReadGave()
    {
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(QString, model);
        QFETCH(QString, whole);
        QFETCH(QString, bound);
        QFETCH(QStringList, items);
        TestDb db;
        // A nullptr is stored as NULL and "" as empty text; both occur because a list has to leave
        // out either. The initialisers below depend on the order of these members.
        struct Line {
            const char *name, *model, *spec, *maker, *memo;
        };
        // Apart from the two blank ones, no two lines share a specification, so a specification in
        // a result points to exactly one line.
        const Line lines[] = {
            {"铜芯线", "BV", "2.5", "远东厂", "加急"}, {"铜芯线", "bv", "4", "", ""},
            {"铜芯电缆", "YJV", "3*4", nullptr, nullptr}, {"护套线", "RVV", "", "阿里厂", "二号"},
            {nullptr, "BV", "6", "Z厂", nullptr},     {"", "ZR-BV", nullptr, "", "加急"},
            {"O%_线", "X_1", "1", nullptr, nullptr},   {"长沙线", "BVR", "7", "远东厂", nullptr},
            {"Abc线", "abc", "10", nullptr, nullptr},  {"铜芯线", nullptr, "9", nullptr, nullptr},
            {"铜芯线", "", "8", nullptr, nullptr},      {"阻燃线", "ZR-YJV-AB", "11", nullptr, nullptr},
            {"阻燃线", "ZR-YJV-ABCD", "5", nullptr, nullptr},
        };
        int entry = 0;
        // All lines belong to bill 1 and are told apart by the entry number, which runs from 1 to
        // 13.
        for (const Line& l : lines) {
            // A null pointer must become an invalid QVariant so that NULL is bound. The texts are
            // UTF-8 in the source, hence fromUtf8().
            const auto text = [](const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
            sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fname, fxinghao, fguige, "
                                     "fcompany, fdescription3) VALUES (1, :e, 1, :n, :m, :s, :c, :d)"),
                      {{QStringLiteral("e"), ++entry},
                       {QStringLiteral("n"), text(l.name)},
                       {QStringLiteral("m"), text(l.model)},
                       {QStringLiteral("s"), text(l.spec)},
                       {QStringLiteral("c"), text(l.maker)},
                       {QStringLiteral("d"), text(l.memo)}});
        }
        // The switch "2" sends names, models and specifications to the bill lines; the memo
        // setting is needed for the FDESCRIPTION3 row.
        BillSettings s = withSwitch(QStringLiteral("2"));
        s.memoMemory = true;
        const QStringList got = LineListItems(*bills::billKind(DeliveryNote), s, field, name, model);
        QCOMPARE(got, items);
        // The statement over every line the list read before, its empty
        // values left out: the same values (its order was the engine's).
        QSqlQuery q = bound.isEmpty() ? sql::exec(whole) : sql::exec(whole, {{QStringLiteral("v"), bound}});
        // A NULL also reads as an empty string here, so one test drops both, as the list does.
        QStringList before;
        while (q.next())
            if (!q.value(0).toString().isEmpty())
                before << q.value(0).toString();
        // Both sides get the same code-order sort, which takes the engine's order out of the
        // comparison. A missing, extra or repeated value still shows.
        QStringList sorted = got;
        sorted.sort();
        before.sort();
        QCOMPARE(sorted, before);
    }

    // rows() puts lines into cqsalebill as well, so getting 订单线 alone shows that a sales order
    // reads its own table and does not mix in delivery notes.
    void orderListsReadOrders()
    {
        TestDb db;
        rows();
        sql::exec(QStringLiteral("INSERT INTO cqorderbill (FInterID, FEntryID, fname, fxinghao, fguige) "
                                 "VALUES (1, 1, '订单线', 'ORD', '10')"));
        const BillKind& order = *bills::billKind(SalesOrder);
        QCOMPARE(LineListItems(order, withSwitch(QStringLiteral("2")), QStringLiteral("FNAME"), {}, {}),
                 QStringList{"订单线"});
        // The model is typed as ord and stored as ORD: orders ignore case as delivery notes do.
        QCOMPARE(
            LineListItems(order, withSwitch(QStringLiteral("2")), QStringLiteral("FGUIGE"), {}, QStringLiteral("ord")),
            QStringList{"10"});
        // With the switch at "1" the kind's own table plays no part; the model comes from product
        // 5.
        QCOMPARE(LineListItems(order, withSwitch(QStringLiteral("1")), QStringLiteral("FXINGHAO"),
                               QStringLiteral("护套"), {}),
                 QStringList{"bv"});
    }

    void aFailingListIsReportedWhereTheKindSaysSo()
    {
        TestDb db;
        rows();
        // The same kinds reading a table the database does not have.
        BillKind note = *bills::billKind(DeliveryNote);
        // These are copies, so renaming the table here leaves the kinds that billKind() hands out
        // as they were for the other tests.
        BillKind order = *bills::billKind(SalesOrder);
        note.listTable = order.listTable = QStringLiteral("no_such_bills");
        // One and the same failure has two outcomes: a delivery note shows an empty list, while a
        // sales order lets the DbError through to the caller.
        QCOMPARE(LineListItems(note, withSwitch(QStringLiteral("2")), QStringLiteral("FNAME"), {}, {}), QStringList{});
        QVERIFY_THROWS_EXCEPTION(
            DbError, LineListItems(order, withSwitch(QStringLiteral("2")), QStringLiteral("FNAME"), {}, {}));
        // Lists that do not read the kind's table are unchanged.
        QVERIFY(LineListItems(order, withSwitch(QStringLiteral("2")), QStringLiteral("FUNIT"), {}, {})
                    .contains(QStringLiteral("米")));
    }

    // Memo columns offer earlier texts only when the setting is on, and it is off by default.
    void memoMemory()
    {
        TestDb db;
        rows();
        BillSettings s;
        QVERIFY(!HasMemoList(s, QStringLiteral("fdescription2")));
        s.memoMemory = true;
        QVERIFY(HasMemoList(s, QStringLiteral("fdescription2")));
        // The number must be matched in full. Testing for the beginning fdescription1 would
        // wrongly accept fdescription10.
        QVERIFY(!HasMemoList(s, QStringLiteral("fdescription10")));
        // The list switch is left at its default, yet the memo of the stored line is found. The
        // other two lines hold NULL there and add no empty item.
        QCOMPARE(LineListItems(*bills::billKind(DeliveryNote), s, QStringLiteral("FDescription2"), {}, {}),
                 QStringList{"上次备注"});
    }

    // Goes through the product lookups one after another on a single database. The rows inserted
    // along the way build on each other, so the order of the blocks matters for the averages.
    void lookups()
    {
        TestDb db;
        rows();
        sql::exec(
            QStringLiteral(
                "INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, FZHEKOU, fhide) VALUES (9, 1, :n, '客户', '0.95', 0)"),
            {{QStringLiteral("n"), QStringLiteral("O'Neil")}});
        DbProductLookup l;
        QCOMPARE(l.countByCode(QStringLiteral("A")), 1);
        // Pasted into the statement, this text would make the condition true for all five
        // products. As a bound value it is just a code that no product has.
        QCOMPARE(l.countByCode(QStringLiteral("A' OR '1'='1")), 0);
        QCOMPARE(l.byCode(QStringLiteral("B"))->xinghao, QStringLiteral("BVR"));
        // Both model and specification must fit. Ignoring case, bv alone would also find product
        // 5, but its specification is 6, so 2.5 settles on product 1.
        const auto p = l.byModel(QStringLiteral("bv"), QStringLiteral("2.5"));
        QVERIFY(p);
        QCOMPARE(p->modelId, 1);
        // Numbers come back as text without padding zeros: 6.5 and 0.25, just as product() stored
        // them.
        QCOMPARE(p->cbPrice, QStringLiteral("6.5"));
        QCOMPARE(p->weight, QStringLiteral("0.25"));
        QVERIFY(!l.byModel(QStringLiteral("BV"), QStringLiteral("9")));
        QCOMPARE(*l.byBarcode(QStringLiteral("111")), 1);
        // Barcodes are compared whole; 11 is merely the beginning of the stored 111.
        QVERIFY(!l.byBarcode(QStringLiteral("11")));
        // The customer is stored as O'Neil, so the name is matched ignoring case and its quote
        // does no harm.
        QCOMPARE(l.customerFactor(QStringLiteral("o'neil")), QStringLiteral("0.95"));
        QVERIFY(!l.byId(99));
        // The average of the latest purchase receipts; none gives "".
        QCOMPARE(l.averageCost(CostSource::Purchases, QStringLiteral("BV"), QStringLiteral("2.5"), 3), QString());
        // Three receipts of quantity 10 with amounts 10, 20 and 30, so that the number of receipts
        // averaged changes the result.
        for (int id = 1; id <= 3; ++id)
            sql::exec(
                QStringLiteral("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fxinghao, fguige, fqty, famount) "
                               "VALUES (:id, 1, 1, 'BV', '2.5', 10, :a)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("a"), id * 10}});
        // The latest two are ids 2 and 3: (20 + 30) / (10 + 10) = 2.5. All three would give 2, and
        // the oldest two 1.5.
        QCOMPARE(l.averageCost(CostSource::Purchases, QStringLiteral("BV"), QStringLiteral("2.5"), 2),
                 QStringLiteral("2.5"));
        // Asking for zero receipts gives the empty text although matching rows exist now.
        QCOMPARE(l.averageCost(CostSource::Purchases, QStringLiteral("BV"), QStringLiteral("2.5"), 0), QString());
        // Stock-in rows: exact sums divided once, a repeating quotient in its
        // 15 digits on both engines; quantities that cancel give "".
        const auto stockIn = [](int id, const char* model, double qty, double amount) {
            sql::exec(QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fxinghao, fguige, fqty, "
                                     "famount) VALUES (:id, 1, 1, :m, '2.5', :q, :a)"),
                      {{QStringLiteral("id"), id},
                       {QStringLiteral("m"), QString::fromLatin1(model)},
                       {QStringLiteral("q"), qty},
                       {QStringLiteral("a"), amount}});
        };
        // Quantities add up to 3 and amounts to 10, so the average is 10 / 3. None of 2.7, 0.1 and
        // 0.2 is exact in binary floating point, so a careless sum could show in the last digits.
        stockIn(11, "BV", 2.7, 9.7);
        stockIn(12, "BV", 0.1, 0.1);
        stockIn(13, "BV", 0.2, 0.2);
        QCOMPARE(l.averageCost(CostSource::StockIn, QStringLiteral("BV"), QStringLiteral("2.5"), 3),
                 QStringLiteral("3.33333333333333"));
        // Only ids 12 and 13 count now: 0.3 / 0.3 = 1, printed without decimals.
        QCOMPARE(l.averageCost(CostSource::StockIn, QStringLiteral("BV"), QStringLiteral("2.5"), 2),
                 QStringLiteral("1"));
        // The quantities 1 and -1 cancel while the amounts add up to 10, so dividing would mean
        // dividing by zero; the answer is the empty text. Asking for 5 rows when there are 2 is
        // allowed.
        stockIn(14, "RV", 1, 5);
        stockIn(15, "RV", -1, 5);
        QCOMPARE(l.averageCost(CostSource::StockIn, QStringLiteral("RV"), QStringLiteral("2.5"), 5), QString());
    }
};

// Generates a main() with a QCoreApplication, so the test runs without a display. The moc include
// must follow the class because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestLineLists)
#include "tst_db_linelists.moc"
