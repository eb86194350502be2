// Proposed prices and the quick adds of customers and products.
#include "FuncLibFixtures.h"
#include "Prices.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

using namespace fixtures;

namespace {

// Checks the price proposed for a sale line and the quick adds that create customers and products
// while a bill is typed. The global SysParas.PriceSource decides where GetProductPrice() looks: in
// a column of the product, in the latest sale line, or in the column that the customer's price
// style names. init() resets it along with the tables, because it would otherwise carry over into
// the next test. The helpers store rows with a different value in each price column, so the
// returned text tells which column was read.
void product(qint64 id, const QString& model, const QString& spec, const QString& code = QString())
{
    // A null QString may be bound as SQL NULL, so a code left out is turned into an empty text
    // first.
    sql::exec("INSERT INTO cqproduct (FModelID, FClassID, FBianma, FXinghao, FGuige, FFactoryPrice, FSalePrice1, "
              "FSalePrice2, FSalePrice3, FSalePrice4, FSalePrice5, FCBPrice) "
              "VALUES (:id, 1, :code, :m, :g, 10, 11, 12, 13.5, 14, 15, 8.25)",
              {{"id", id}, {"code", code.isNull() ? QString("") : code}, {"m", model}, {"g", spec}});
}

// Parent 0 makes the row a class and any other parent a member of that class; FIndex is set to the
// id. The contact fields get fixed old values, so a test can tell which ones a quick add replaced.
void customer(qint64 id, qint64 parent, const QString& name, const QString& priceStyle = QString())
{
    sql::exec(
        "INSERT INTO picuslink (FItemID, FParentID, FName, FPRICESTYLE, FIndex, faddress, fphone, ffax, flinker) "
        "VALUES (:id, :p, :n, :s, :i, '旧地址', '旧电话', '旧传真', '旧联系人')",
        {{"id", id}, {"p", parent}, {"n", name}, {"s", priceStyle.isNull() ? QString("") : priceStyle}, {"i", id}});
}

} // namespace

class TestPrices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void init();
    void cleanupTestCase() { m_db.reset(); }

    void productColumns_data();
    void productColumns();
    void latestProductPrice();
    void latestCustomerPrice();
    void customerPriceStyle_data();
    void customerPriceStyle();
    void lastPrice2();
    void quickAddNewCustomer();
    void quickAddKnownCustomerKeepsStoredValues();
    void quickAddCustomerWithoutClass();
    void quickAddProductOnce();
    void quickAddProductCodeTaken();
    void quickAddProductWithoutClass();
    void quickAddJoinsCallersTransaction();
    void hostileTexts();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestPrices::init()
{
    clear({"cqproduct", "cqproductclass", "picuslink", "cqsalebill"});
    SysParas.PriceSource.clear();
}

void TestPrices::productColumns_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("price");
    QTest::newRow("出厂价") << "出厂价"
                            << "10";
    QTest::newRow("销售价1") << "销售价1"
                             << "11";
    QTest::newRow("销售价3") << "销售价3"
                             << "13.5";
    QTest::newRow("销售价5") << "销售价5"
                             << "15";
    // The product does hold a cost of 8.25, so an empty result means the source was refused, not
    // that the value was missing.
    QTest::newRow("cost is no price source") << "成本价"
                                             << "";
    QTest::newRow("unknown source") << "别的"
                                    << "";
    QTest::newRow("empty source") << ""
                                  << "";
}

void TestPrices::productColumns()
{
    QFETCH(QString, source);
    QFETCH(QString, price);
    product(1, "BV", "2.5");
    SysParas.PriceSource = source;
    QCOMPARE(GetProductPrice("bv", "2.5", "甲"), price); // models match without letter case
    // The specification has to match as well: the same model with "4" is another product.
    QCOMPARE(GetProductPrice("BV", "4", "甲"), QString());
}

void TestPrices::latestProductPrice()
{
    SysParas.PriceSource = "最近该产品售价";
    QCOMPARE(GetProductPrice("BV", "2.5", "甲"), QString()); // never sold
    // Bill 1 is the answer although it is the oldest: 2 has price 0, 3 is void, and 4 is a
    // different model that merely starts with BV. This yields 12.5.
    addSaleLine({.interId = 1, .price = 12.5});
    addSaleLine({.interId = 2, .price = 0});                   // last sold at 0: passed over
    addSaleLine({.interId = 3, .price = 99, .status = kVoid}); // a void bill is no sale
    addSaleLine({.interId = 4, .price = 77, .model = "BVR"});
    QCOMPARE(GetProductPrice("bv", "2.5", "乙"), QString("12.5"));
    // Within the same bill the later entry wins, so 13 replaces 12.5. The customer asked for plays
    // no part with this source.
    addSaleLine({.interId = 1, .entryId = 2, .price = 13});
    QCOMPARE(GetProductPrice("BV", "2.5", "乙"), QString("13"));
}

void TestPrices::latestCustomerPrice()
{
    SysParas.PriceSource = "最近该客户售价";
    addSaleLine({.interId = 1, .customer = "甲公司", .price = 12.5});
    // This sale is newer but belongs to another customer, so 甲公司 still gets 12.5.
    addSaleLine({.interId = 2, .customer = "乙公司", .price = 20});
    QCOMPARE(GetProductPrice("BV", "2.5", "甲公司"), QString("12.5"));
    QCOMPARE(GetProductPrice("BV", "2.5", "丙公司"), QString());
}

void TestPrices::customerPriceStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("customerName");
    QTest::addColumn<QString>("price");
    QTest::newRow("销售价3") << "销售价3"
                             << "甲公司"
                             << "13.5";
    // Cost is accepted as a customer's price style, although productColumns() expects it to be
    // refused as a general price source.
    QTest::newRow("成本价") << "成本价"
                            << "甲公司"
                            << "8.25";
    QTest::newRow("出厂价") << "出厂价"
                            << "甲公司"
                            << "10";
    QTest::newRow("empty style") << ""
                                 << "甲公司"
                                 << "";
    QTest::newRow("unknown customer") << "销售价3"
                                      << "无名"
                                      << "";
    // The customer is stored as "acme", so the name has to match without regard to letter case.
    QTest::newRow("name without case") << "销售价2"
                                       << "ACME"
                                       << "12";
}

void TestPrices::customerPriceStyle()
{
    QFETCH(QString, style);
    QFETCH(QString, customerName);
    QFETCH(QString, price);
    SysParas.PriceSource = "客户关联产品价格";
    product(1, "BV", "2.5");
    customer(1, 0, "客户");
    // Both customers get the style of the data row, so one set of rows serves each customerName
    // tried.
    customer(2, 1, "甲公司", style);
    customer(3, 1, "acme", style);
    QCOMPARE(GetProductPrice("BV", "2.5", customerName), price);
}

void TestPrices::lastPrice2()
{
    QCOMPARE(GetLastPrice2("BV", "2.5"), QString());
    addSaleLine({.interId = 1, .price2 = 3.5});
    // The newer line has a second price of 0 and is passed over, as with the sale price, which
    // leaves 3.5.
    addSaleLine({.interId = 2, .price2 = 0});
    QCOMPARE(GetLastPrice2("bv", "2.5"), QString("3.5"));
}

void TestPrices::quickAddNewCustomer()
{
    // Class 5 is inserted first and class 2 second, so parent 2 is found by the lowest id, not by
    // insertion order.
    customer(5, 0, "客户");
    customer(2, 0, "供应商");
    customer(7, 2, "别的", QString());
    // customer() set this index to 7. Lowered to 4, it leaves 6 as the highest in class 2, so the
    // new customer must get 6 + 1 = 7.
    sql::exec("UPDATE picuslink SET FIndex = 4 WHERE FItemID = 7");
    sql::exec("INSERT INTO picuslink (FItemID, FParentID, FName, FIndex) VALUES (8, 2, '乙', 6)");
    QVERIFY(SaveCustomerQuick("新客户", "XK", "地址", "电话", "传真", "联系人"));
    QSqlQuery q = sql::exec("SELECT FParentID, fbianma, faddress, fphone, ffax, flinker, FTYPE, fhide, findex, FItemID "
                            "FROM picuslink WHERE FName = '新客户'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2); // the class with the lowest id
    QCOMPARE(q.value(1).toString(), QString("XK"));
    QCOMPARE(q.value(2).toString(), QString("地址"));
    QCOMPARE(q.value(3).toString(), QString("电话"));
    QCOMPARE(q.value(4).toString(), QString("传真"));
    QCOMPARE(q.value(5).toString(), QString("联系人"));
    // The type is the customer type even though the class chosen is named 供应商.
    QCOMPARE(q.value(6).toString(), QString("客户"));
    QCOMPARE(q.value(7).toInt(), 0);
    QCOMPARE(q.value(8).toInt(), 7); // last in the class
    QVERIFY(q.value(9).toLongLong() > 8);
    QVERIFY(!q.next());
}

void TestPrices::quickAddKnownCustomerKeepsStoredValues()
{
    customer(1, 0, "客户");
    customer(2, 1, "甲公司");
    // Address and contact carry new texts and replace the stored ones; the empty phone and the
    // blank fax do not.
    QVERIFY(SaveCustomerQuick("甲公司", "NEW", "新地址", "", "  ", "新联系人"));
    QSqlQuery q = sql::exec("SELECT fbianma, faddress, fphone, ffax, flinker FROM picuslink WHERE FItemID = 2");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("")); // the code of a known record stays
    QCOMPARE(q.value(1).toString(), QString("新地址"));
    QCOMPARE(q.value(2).toString(), QString("旧电话")); // an empty value never wipes a stored one
    QCOMPARE(q.value(3).toString(), QString("旧传真"));
    QCOMPARE(q.value(4).toString(), QString("新联系人"));
    // Saving with nothing but the name still succeeds and must not add a second row.
    QVERIFY(SaveCustomerQuick("甲公司", "", "", "", "", ""));
    QCOMPARE(count("picuslink"), 2);
    // a supplier of that name is the known record too, in any letter case
    customer(3, 1, "Supplier Co");
    QVERIFY(SaveCustomerQuick("SUPPLIER CO", "", "", "电话2", "", ""));
    QCOMPARE(sql::scalar("SELECT fphone FROM picuslink WHERE FItemID = 3").toString(), QString("电话2"));
    QCOMPARE(count("picuslink"), 3);
}

void TestPrices::quickAddCustomerWithoutClass()
{
    // A new customer needs a class to belong to; without one the call returns false and stores
    // nothing.
    QVERIFY(!SaveCustomerQuick("新客户", "", "", "", "", ""));
    QCOMPARE(count("picuslink"), 0);
}

void TestPrices::quickAddProductOnce()
{
    sql::exec("INSERT INTO cqproductclass (FClassID, FParentID, FName) VALUES (4, 0, '电线'), (9, 0, '电缆')");
    // The existing id 41 makes the new product 42. Of the classes 4 and 9 the lower one is taken.
    product(41, "RVV", "3*1.5");
    // Model and specification are passed with outer spaces and must be stored trimmed, or the
    // repeat below would not be recognised.
    QVERIFY(SaveProductQuick("P1", "铜线", " BV ", " 2.5 ", "米"));
    QSqlQuery q = sql::exec("SELECT FModelID, FClassID, FBianma, FName, FXinghao, FGuige, FHide, FUnit, FSalePrice1 "
                            "FROM cqproduct WHERE FModelID <> 41");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), 42LL);
    QCOMPARE(q.value(1).toInt(), 4);
    QCOMPARE(q.value(2).toString(), QString("P1"));
    QCOMPARE(q.value(3).toString(), QString("铜线"));
    QCOMPARE(q.value(4).toString(), QString("BV"));
    QCOMPARE(q.value(5).toString(), QString("2.5"));
    QCOMPARE(q.value(6).toInt(), 0);
    QCOMPARE(q.value(7).toString(), QString("米"));
    QVERIFY(q.value(8).isNull()); // no prices
    QVERIFY(!q.next());
    // A new code does not help: the same model and specification, compared without letter case,
    // already exist.
    QVERIFY(!SaveProductQuick("P2", "铜线", "bv", "2.5", "米"));
    QVERIFY(!SaveProductQuick("", "", "", "", "米")); // nothing to know it by
    QCOMPARE(count("cqproduct"), 2);
}

void TestPrices::quickAddProductCodeTaken()
{
    sql::exec("INSERT INTO cqproductclass (FClassID, FParentID, FName) VALUES (1, 0, '电线')");
    product(1, "RVV", "3*1.5", "P1");
    // Model and specification are new here, but the code matches "P1" without regard to case, and
    // that alone refuses the add.
    QVERIFY(!SaveProductQuick("p1", "铜线", "BV", "2.5", "米"));
    QCOMPARE(count("cqproduct"), 1);
}

void TestPrices::quickAddProductWithoutClass()
{
    QVERIFY(!SaveProductQuick("P1", "铜线", "BV", "2.5", "米"));
    QCOMPARE(count("cqproduct"), 0);
}

void TestPrices::quickAddJoinsCallersTransaction()
{
    sql::exec("INSERT INTO cqproductclass (FClassID, FParentID, FName) VALUES (1, 0, '电线')");
    customer(1, 0, "客户");
    {
        // Both adds return true inside this transaction, yet their rows last only if it commits.
        // It ends without one, so just the class row of picuslink is left.
        Transaction save;
        QVERIFY(SaveProductQuick("P1", "铜线", "BV", "2.5", "米"));
        QVERIFY(SaveCustomerQuick("新客户", "", "", "", "", ""));
        // the bill save fails afterwards: nothing of it stays
    }
    QCOMPARE(count("cqproduct"), 0);
    QCOMPARE(count("picuslink"), 1);
}

void TestPrices::hostileTexts()
{
    sql::exec("INSERT INTO cqproductclass (FClassID, FParentID, FName) VALUES (1, 0, '电线')");
    customer(1, 0, "客户");
    // This customer and the product BV are bystanders: the checks at the end of the loop and of
    // the test show that no text matched or changed them.
    customer(2, 1, "JS");
    product(1, "BV", "2.5");
    int n = 0;
    // The fixtures:: prefix is needed, since inside the class the plain name means this test
    // method.
    for (const QString& text : fixtures::hostileTexts()) {
        ++n;
        QVERIFY(SaveCustomerQuick(text, text, text, text, text, text));
        QVERIFY(SaveProductQuick(text, text, text, text, text));
        // The same text is bound for every :n, so a count of 1 requires all six columns to hold it
        // unchanged.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM picuslink WHERE FName = :n AND fbianma = :n AND faddress = :n "
                             "AND fphone = :n AND ffax = :n AND flinker = :n",
                             {{"n", text}})
                     .toInt(),
                 1);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqproduct WHERE FBianma = :n AND FName = :n AND FXinghao = :n "
                             "AND FGuige = :n AND FUnit = :n",
                             {{"n", text}})
                     .toInt(),
                 1);
        SysParas.PriceSource = "出厂价";
        // Products from a quick add have no prices, so the factory price source proposes nothing.
        QCOMPARE(GetProductPrice(text, text, text), QString());
        SysParas.PriceSource = "最近该客户售价";
        // The line carries the text as customer, model and specification, so its price 5 is found
        // only if all three are matched as plain values.
        addSaleLine({.interId = n, .customer = text, .price = 5, .model = text, .spec = text});
        QCOMPARE(GetProductPrice(text, text, text), QString("5"));
        // This customer has not bought BV, so no price may be proposed.
        QCOMPARE(GetProductPrice("BV", "2.5", text), QString());
    }
    // The class and "JS" were there before the loop, and each text added one customer.
    QCOMPARE(count("picuslink"), 2 + n);
    QCOMPARE(count("cqproduct"), 1 + n);
    QCOMPARE(sql::scalar("SELECT faddress FROM picuslink WHERE FItemID = 2").toString(), QString("旧地址"));
}

QTEST_GUILESS_MAIN(TestPrices)
#include "tst_db_prices.moc"
