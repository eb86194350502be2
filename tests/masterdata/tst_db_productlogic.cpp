// Product logic on the database: entry checks, duplicates, keys, stored
// texts, class actions and the search, on both engines.

#include "ProductClasses.h"
#include "ProductFixtures.h"
#include "ProductQueries.h"
#include "ProductStore.h"
#include "TestDb.h"

#include <QtTest>

using products::ProductEntry;

namespace {

// Builds the smallest entry that passes products::CheckEntry: a model or specification plus a
// unit. The unit defaults to 米, so a test is refused only for what it changes itself; passing
// QString() as the unit leaves it blank on purpose.
ProductEntry entry(const QString& model, const QString& spec, const QString& unit = QStringLiteral("米"))
{
    ProductEntry e;
    e.set(QStringLiteral("FXinghao"), model);
    e.set(QStringLiteral("FGuige"), spec);
    e.set(QStringLiteral("FUnit"), unit);
    return e;
}

// Runs the statement of products::SearchProducts with its bound values and collects the first
// result column, which is the id because only FModelID is asked for. Rows keep the order of the
// query, so comparing the returned list also checks the sorting.
QStringList searchIds(const QString& text)
{
    const products::Statement s = products::SearchProducts(QStringLiteral("FModelID"), text);
    QSqlQuery q = sql::exec(s.text, s.binds);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// The entry checks work on a ProductEntry alone and open no database. The other tests create a
// TestDb first, before any fixture or product call, and fill it with their own classes and
// products, so no test relies on rows left by another.
class TestProductLogic : public QObject {
    Q_OBJECT

private slots:
    // Each row puts one text into one column of an otherwise valid entry. An empty message means
    // that the text must be accepted.
    void entryChecks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The comma is refused, not skipped, so "1,000" never becomes 1000 or 1. For the same
        // column this message says 厂价, while the negative row further down says 出厂价: the two
        // checks name the column differently, and both wordings are pinned here.
        QTest::newRow("factory price with thousands separator") << "FFactoryPrice"
                                                                << "1,000"
                                                                << "【厂价】输入错误！";
        QTest::newRow("weight not a number") << "FWeight"
                                             << "abc"
                                             << "【重量】输入错误！";
        QTest::newRow("pieces") << "FJIANQTY"
                                << "2件"
                                << "【件数】输入错误！";
        QTest::newRow("sale price 3") << "FSalePrice3"
                                      << "1.2.3"
                                      << "【销售价3】输入错误！";
        QTest::newRow("purchase price") << "FProcurePrice"
                                        << "x"
                                        << "【采购进货价】输入错误！";
        QTest::newRow("stock price") << "FStockPrice"
                                     << "x"
                                     << "【存货价格】输入错误！";
        QTest::newRow("cost price") << "FCBPrice"
                                    << "x"
                                    << "【销售成本价】输入错误！";
        QTest::newRow("minimum stock") << "FMinStock"
                                       << "x"
                                       << "【最小库存】输入错误！";
        QTest::newRow("maximum stock") << "FMaxStock"
                                       << "x"
                                       << "【最大库存】输入错误！";
        // Blanks around a number do not make it invalid; newProductKeysAndStoredTexts saves " 3.25
        // " and reads back 3.25.
        QTest::newRow("price with blanks around") << "FSalePrice1"
                                                  << "  12.5 "
                                                  << "";
        QTest::newRow("commission rate takes any text") << "FTCL"
                                                        << "百分之三"
                                                        << "";
        // The imports' check: a price or weight below zero, or past 12
        // digits, is refused as the import names it; a stock limit of -1
        // (no limit) passes.
        QTest::newRow("negative factory price") << "FFactoryPrice"
                                                << "-5"
                                                << "【出厂价】不能是负数！";
        QTest::newRow("negative weight") << "FWeight"
                                         << "-0.5"
                                         << "【重量】不能是负数！";
        QTest::newRow("negative stock price") << "FStockPrice"
                                              << "-1"
                                              << "【存货价格】不能是负数！";
        // This is 1 followed by twelve zeros, so 13 digits before the point and the smallest whole
        // number to be refused.
        QTest::newRow("sale price past 12 digits") << "FSalePrice2"
                                                   << "1000000000000"
                                                   << "【销售价2】数字太大（整数部分超过12位）！";
        // Only the digits before the point count towards the limit: there are 12 here, and the two
        // decimals do not add to them.
        QTest::newRow("12 digits pass") << "FCBPrice"
                                        << "999999999999.99"
                                        << "";
        QTest::newRow("no minimum stock") << "FMinStock"
                                          << "-1"
                                          << "";
        QTest::newRow("zero price") << "FSalePrice1"
                                    << "0"
                                    << "";
    }
    void entryChecks()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Model, specification and unit are filled in, so the checks that come before the numbers
        // pass and the result depends only on the column set next.
        ProductEntry e = entry(QStringLiteral("BV"), QStringLiteral("2.5"));
        e.set(column, text);
        // CheckEntry also writes to the entry it is given: entry() never sets FJIANQTY, yet it
        // reads "0" afterwards, even when another number is refused.
        const products::Refusal r = products::CheckEntry(e);
        QCOMPARE(r.message, message);
        if (!message.isEmpty())
            QCOMPARE(r.column, column);
        // The pieces box was set to "0" before the numbers were tested.
        if (column != QLatin1String("FJIANQTY"))
            QCOMPARE(e.value(QStringLiteral("FJIANQTY")), QStringLiteral("0"));
    }

    // A figure stored before the checks (a negative price of an older
    // database) is saved again untouched; what the clerk typed is checked.
    void onlyTypedFiguresAreChecked_data()
    {
        QTest::addColumn<QString>("stored"); // FSalePrice1 as loaded; "-" a new product
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString negative = QStringLiteral("【销售价1】不能是负数！");
        // The typed text equals the stored text, so the figure is not checked although -5 would be
        // refused in a new product.
        QTest::newRow("stored negative, untouched") << "-5" << "-5" << "";
        // 1e+15 has 16 digits before the point and would break the 12-digit limit if it were
        // checked.
        QTest::newRow("stored past 12 digits, untouched") << "1e+15" << "1e+15" << "";
        QTest::newRow("stored negative, another typed") << "-5" << "-6" << negative;
        // The comparison is by text, not by value: "-5.0" equals -5 as a number but differs from
        // the stored "-5", so it counts as typed and is refused.
        QTest::newRow("stored negative, retyped otherwise") << "-5" << "-5.0" << negative;
        QTest::newRow("stored sane, negative typed") << "5" << "-5" << negative;
        // The "-" is only a marker for the test function, which then compares against an empty
        // ProductEntry. There is no stored figure to match, so -5 is checked.
        QTest::newRow("a new product") << "-" << "-5" << negative;
    }
    void onlyTypedFiguresAreChecked()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ProductEntry before = entry(QStringLiteral("BV"), QStringLiteral("2.5"));
        before.set(QStringLiteral("FSalePrice1"), stored);
        // Starting from a copy keeps every other field equal to the stored entry, so FSalePrice1
        // is the only one that can count as typed.
        ProductEntry e = before;
        e.set(QStringLiteral("FSalePrice1"), typed);
        const products::Refusal r = products::CheckEntry(e, stored == QLatin1String("-") ? ProductEntry() : before);
        QCOMPARE(r.message, message);
    }

    void modelOrSpecificationAndUnitFirst()
    {
        // A null model and a specification of blanks both count as not entered.
        ProductEntry e = entry(QString(), QStringLiteral("  "));
        // This price would be refused too. It is set to prove the order: the message about model
        // and specification has to come first.
        e.set(QStringLiteral("FFactoryPrice"), QStringLiteral("1,000"));
        products::Refusal r = products::CheckEntry(e);
        QCOMPARE(r.message, QStringLiteral("【物料型号】和 【规格】必须录入一个！"));
        QCOMPARE(r.column, QStringLiteral("FXinghao"));
        QVERIFY(e.value(QStringLiteral("FJIANQTY")).isEmpty()); // refused before the numbers
        // The specification alone satisfies the first rule, so the check gets as far as the blank
        // unit.
        e = entry(QString(), QStringLiteral("4mm²"), QString());
        r = products::CheckEntry(e);
        QCOMPARE(r.message, QStringLiteral("必须输入【单位】！"));
        // The reverse case: a model without a specification is enough, since the default unit is
        // there.
        e = entry(QStringLiteral("BVR"), QString());
        QVERIFY(!products::CheckEntry(e).refused());
    }

    void joinedModelAndSpecificationAreDuplicates()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        fx::product({1, 1, QStringLiteral("线"), QStringLiteral("A"), QStringLiteral("BC")});
        // Model and specification are compared as one joined text: the stored "A" + "BC" and the
        // new "AB" + "C" both give "ABC". The 0 stands for a product not saved yet, so no stored
        // row is left out of the comparison.
        QVERIFY(products::ModelTaken(entry(QStringLiteral("AB"), QStringLiteral("C")), 0));
        QVERIFY(products::ModelTaken(entry(QStringLiteral("ab"), QStringLiteral("c")), 0)); // letter case
        QVERIFY(!products::ModelTaken(entry(QStringLiteral("AB"), QStringLiteral("D")), 0));
        // The second argument is the id of the product being edited. Its own row is left out;
        // otherwise no product could be saved again under an unchanged model.
        QVERIFY(!products::ModelTaken(entry(QStringLiteral("A"), QStringLiteral("BC")), 1)); // itself
        // A stored model that is NULL (not empty) still counts.
        sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID, FClassID, FGuige) VALUES (2, 1, 'RVV')"));
        // In SQL, joining NULL with a text normally gives NULL, which equals nothing. The match on
        // "rvv" holds only if the NULL model is treated as an empty text.
        QVERIFY(products::ModelTaken(entry(QString(), QStringLiteral("rvv")), 0));
    }

    void barcodeIgnoresCaseCodeDoesNot()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        // The fixture values go by position: id, class, name, model, specification, code, barcode,
        // then the hidden flag and the order number where given. Here "bm01" is the code and
        // "ab123" the barcode.
        fx::product({1, 1, QStringLiteral("线"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("bm01"),
                     QStringLiteral("ab123")});
        ProductEntry e = entry(QStringLiteral("X"), QStringLiteral("Y"));
        e.set(QStringLiteral("ftiaoma"), QStringLiteral("AB123"));
        products::Refusal r = products::CheckUnique(e, 0);
        QCOMPARE(r.message, QStringLiteral("【条形码】已经使用，系统不允许有重复的条形码存在，请重新输入！"));
        QCOMPARE(r.column, QStringLiteral("ftiaoma"));
        QVERIFY(!products::CheckUnique(e, 1).refused()); // the product itself
        // The barcode is cleared so that only the code can clash from here on; it would otherwise
        // still be refused first.
        e.set(QStringLiteral("ftiaoma"), QString());
        e.set(QStringLiteral("FBianma"), QStringLiteral("BM01"));
        QVERIFY(!products::CheckUnique(e, 0).refused()); // other letter case: another code
        e.set(QStringLiteral("FBianma"), QStringLiteral("bm01"));
        QCOMPARE(products::CheckUnique(e, 0).message, QStringLiteral("【物料编码】已经使用，请重新输入！"));
    }

    void newProductKeysAndStoredTexts()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        fx::productClass(2, 0, QStringLiteral("电缆"), 2);
        // The ids and order numbers are chosen to tell the two numberings apart. The new id
        // follows the highest of the whole table, 7 + 1 = 8. The order number follows the highest
        // within class 1, 4 + 1 = 5; counting over all classes would give 9 + 1 = 10.
        fx::product({7, 1, QStringLiteral("线"), QStringLiteral("A"), QStringLiteral("1"), {}, {}, 0, 4});
        fx::product({3, 2, QStringLiteral("缆"), QStringLiteral("B"), QStringLiteral("1"), {}, {}, 0, 9});
        ProductEntry e = entry(QStringLiteral("BV"), QStringLiteral("2.5"));
        e.set(QStringLiteral("FSalePrice2"), QStringLiteral(" 3.25 "));
        // A maximum of exactly "0" is stored as -1, meaning no limit, and so is the minimum that
        // this entry leaves blank.
        e.set(QStringLiteral("FMaxStock"), QStringLiteral("0"));
        e.set(QStringLiteral("FMemo20"), QStringLiteral("it's \"quoted\""));
        e.set(QStringLiteral("FTCL"), QStringLiteral("3%"));
        // An id of 0 asks for a new product, placed in the class given last; the return value is
        // the id it received. CheckEntry is not called before, so the defaults verified below come
        // from saving itself.
        const qint32 id = products::SaveProduct(e, 0, 1);
        QCOMPARE(id, 8);
        const Binds b{{QStringLiteral("id"), id}};
        QCOMPARE(fx::value(QStringLiteral("SELECT FIndex FROM cqproduct WHERE FModelID=:id"), b), QStringLiteral("5"));
        QCOMPARE(fx::value(QStringLiteral("SELECT FClassID FROM cqproduct WHERE FModelID=:id"), b),
                 QStringLiteral("1"));
        // Number columns are read as doubles, so the result does not depend on whether an engine
        // returns -1 or -1.0 as text.
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FMinStock FROM cqproduct WHERE FModelID=:id"), b).toDouble(), -1.0);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FMaxStock FROM cqproduct WHERE FModelID=:id"), b).toDouble(), -1.0);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FJIANQTY FROM cqproduct WHERE FModelID=:id"), b).toDouble(), 0.0);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FSalePrice2 FROM cqproduct WHERE FModelID=:id"), b).toDouble(),
                 3.25);
        // A blank number box stores no number.
        QCOMPARE(fx::value(QStringLiteral("SELECT FFactoryPrice FROM cqproduct WHERE FModelID=:id"), b),
                 QStringLiteral("<null>"));
        // Both kinds of quotes must come back unchanged, which shows that the text does not
        // disturb the SQL statement.
        QCOMPARE(fx::value(QStringLiteral("SELECT FMemo20 FROM cqproduct WHERE FModelID=:id"), b),
                 QStringLiteral("it's \"quoted\""));
        QCOMPARE(fx::value(QStringLiteral("SELECT FHide FROM cqproduct WHERE FModelID=:id"), b), QStringLiteral("0"));

        // Loaded again: numbers as stored, "-1" for the minimum left blank.
        ProductEntry loaded = products::LoadProduct(id);
        QCOMPARE(loaded.value(QStringLiteral("FMinStock")), QStringLiteral("-1"));
        QCOMPARE(loaded.value(QStringLiteral("FSalePrice2")), QStringLiteral("3.25"));
        QCOMPARE(loaded.value(QStringLiteral("FTCL")), QStringLiteral("3%"));
        // The NULL price loads as an empty text, not as "0", so a blank box stays blank through
        // saving and loading.
        QCOMPARE(loaded.value(QStringLiteral("FFactoryPrice")), QString());

        // A first product of an empty class is first in it.
        fx::productClass(3, 0, QStringLiteral("空类"), 3);
        // The id goes on over the whole table, 8 + 1 = 9, while the order number starts again at 1
        // because class 3 holds no product.
        const qint32 other = products::SaveProduct(entry(QStringLiteral("C"), QStringLiteral("1")), 0, 3);
        QCOMPARE(other, 9);
        QCOMPARE(fx::value(QStringLiteral("SELECT FIndex FROM cqproduct WHERE FModelID=9")), QStringLiteral("1"));
    }

    void editKeepsClassHiddenFlagAndOrder()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        // Hidden flag 1 and order number 6 differ from the 0 and the 1 that a first new product
        // would get, so a reset during the edit would show.
        fx::product({5, 1, QStringLiteral("线"), QStringLiteral("A"), QStringLiteral("1"), {}, {}, 1, 6});
        ProductEntry e = products::LoadProduct(5);
        e.set(QStringLiteral("FName"), QStringLiteral("新名字"));
        e.set(QStringLiteral("FMinStock"), QStringLiteral("0.0"));
        // With an id other than 0 the row is updated and the class argument is ignored. Class 99
        // does not exist here, and the product has to stay in class 1.
        QCOMPARE(products::SaveProduct(e, 5, 99), 5);
        QCOMPARE(fx::value(QStringLiteral("SELECT FName FROM cqproduct WHERE FModelID=5")), QStringLiteral("新名字"));
        QCOMPARE(fx::value(QStringLiteral("SELECT FClassID FROM cqproduct WHERE FModelID=5")), QStringLiteral("1"));
        QCOMPARE(fx::value(QStringLiteral("SELECT FHide FROM cqproduct WHERE FModelID=5")), QStringLiteral("1"));
        QCOMPARE(fx::value(QStringLiteral("SELECT FIndex FROM cqproduct WHERE FModelID=5")), QStringLiteral("6"));
        // "0.0" is not "0": stored as typed, a zero.
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FMinStock FROM cqproduct WHERE FModelID=5")).toDouble(), 0.0);
    }

    void classDeleteRefusals()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        fx::productClass(2, 0, QStringLiteral("电缆"), 2);
        fx::productClass(11, 1, QStringLiteral("BV线"), 1);
        fx::productClass(12, 1, QStringLiteral("空分类"), 2);
        // The only product of class 11 is hidden. It must still block the delete, because the
        // class is not empty even if its list looks so.
        fx::product({1, 11, QStringLiteral("隐藏的"), QStringLiteral("A"), QStringLiteral("1"), {}, {}, 1});
        const auto& w = productclasses::BrowserDeleteWords();
        // DeleteClass returns the text of the refusal, or an empty string once the class is
        // deleted. The id selects the class; the name passed along appears in the message.
        QCOMPARE(productclasses::DeleteClass(1, QStringLiteral("电线"), w),
                 QStringLiteral("物料大类【电线】下存在物料分类，不能删除此物料大类！"));
        QCOMPARE(productclasses::DeleteClass(11, QStringLiteral("BV线"), w),
                 QStringLiteral("物料分类【BV线】下存在物料规格，不能删除此物料分类！"));
        // The rule is the same as in the call before; only the wording changes with the set of
        // words passed in.
        QCOMPARE(productclasses::DeleteClass(11, QStringLiteral("BV线"), productclasses::PickerDeleteWords()),
                 QStringLiteral("产品分类【BV线】下存在产品规格，不能删除此产品分类！"));
        QCOMPARE(productclasses::DeleteClass(12, QStringLiteral("空分类"), w), QString());
        // With class 2 gone, class 1 is the last top class, which the refusal further down depends
        // on.
        QCOMPARE(productclasses::DeleteClass(2, QStringLiteral("电缆"), w), QString());
        // The last top class stays in the browser (its sub-class went first).
        sql::exec(QStringLiteral("DELETE FROM cqproduct"));
        // Class 11 has to go before class 1 is tried again. While a sub-class exists, the refusal
        // would be the one about sub-classes and the rule on the last top class would not be
        // reached.
        QCOMPARE(productclasses::DeleteClass(11, QStringLiteral("BV线"), w), QString());
        QCOMPARE(productclasses::DeleteClass(1, QStringLiteral("电线"), w),
                 QStringLiteral("物料大类必须至少有一个，不能删除最后一个物料大类！"));
        // One row is left, so the refusal really kept the class and did not just return a message.
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproductclass")), QStringLiteral("1"));
        // The picker lets it go.
        QCOMPARE(productclasses::DeleteClass(1, QStringLiteral("电线"), productclasses::PickerDeleteWords()),
                 QString());
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproductclass")), QStringLiteral("0"));
    }

    void classNames()
    {
        TestDb db;
        // Numbering from an empty class table: the starting class goes.
        sql::exec(QStringLiteral("DELETE FROM cqproductclass"));
        using productclasses::SaveResult;
        qint32 id = 0;
        QCOMPARE(productclasses::SaveTopClass(true, 0, QStringLiteral("  "), &id), SaveResult::BlankName);
        // The name is stored without the blanks around it, so the next attempt with the plain name
        // counts as used.
        QCOMPARE(productclasses::SaveTopClass(true, 0, QStringLiteral(" 电线 "), &id), SaveResult::Saved);
        QCOMPARE(id, 1);
        QCOMPARE(fx::value(QStringLiteral("SELECT FName FROM cqproductclass WHERE FClassID=1")),
                 QStringLiteral("电线"));
        QCOMPARE(productclasses::SaveTopClass(true, 0, QStringLiteral("电线"), &id), SaveResult::NameUsed);
        QCOMPARE(productclasses::SaveTopClass(true, 0, QStringLiteral("Cable"), &id), SaveResult::Saved);
        QCOMPARE(productclasses::SaveTopClass(true, 0, QStringLiteral("CABLE"), &id),
                 SaveResult::Saved); // exact compare
        // "电线", "Cable" and "CABLE" are the top classes so far, so the last one gets order number
        // 3. The query uses the id that SaveTopClass wrote back.
        QCOMPARE(fx::value(QStringLiteral("SELECT FIndex FROM cqproductclass WHERE FClassID=:id"),
                           {{QStringLiteral("id"), id}}),
                 QStringLiteral("3"));
        // Renaming to its own name is accepted.
        QCOMPARE(productclasses::SaveTopClass(false, 1, QStringLiteral("电线"), nullptr), SaveResult::Saved);

        // A parent of 0 means that no top class is chosen; this is reported as a result of its own
        // and not as a name problem.
        QCOMPARE(productclasses::SaveSubClass(true, 0, QStringLiteral("BV"), 0, &id), SaveResult::NoTopClass);
        QCOMPARE(productclasses::SaveSubClass(true, 0, QStringLiteral("BV"), 1, &id), SaveResult::Saved);
        // Kept apart because id is handed to further calls below, while this sub-class is edited
        // and read again later.
        const qint32 bv = id;
        QCOMPARE(fx::value(QStringLiteral("SELECT FIndex FROM cqproductclass WHERE FClassID=:id"),
                           {{QStringLiteral("id"), bv}}),
                 QStringLiteral("1"));
        // Unique over the whole tree, not only under one top class.
        QCOMPARE(productclasses::SaveSubClass(true, 0, QStringLiteral("BV"), 2, &id), SaveResult::NameUsed);
        // A sub-class may bear a top class's name.
        QCOMPARE(productclasses::SaveSubClass(true, 0, QStringLiteral("电线"), 2, &id), SaveResult::Saved);
        // Editing moves it under another top class and keeps its order.
        QCOMPARE(productclasses::SaveSubClass(false, bv, QStringLiteral("BV线"), 2, nullptr), SaveResult::Saved);
        QCOMPARE(fx::value(QStringLiteral("SELECT FParentID FROM cqproductclass WHERE FClassID=:id"),
                           {{QStringLiteral("id"), bv}}),
                 QStringLiteral("2"));
        QCOMPARE(fx::value(QStringLiteral("SELECT FIndex FROM cqproductclass WHERE FClassID=:id"),
                           {{QStringLiteral("id"), bv}}),
                 QStringLiteral("1"));
    }

    // Products 1 and 2 lie directly in class 1, product 3 in its sub-class 11. Each bulk action
    // returns the number of products it touched: 2 every time, which includes the hidden product 2
    // and leaves out product 3.
    void bulkActionsTouchOnlyTheClassItself()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        fx::productClass(11, 1, QStringLiteral("BV线"), 1);
        fx::product({1, 1, QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("1")});
        fx::product({2, 1, QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("1"), {}, {}, 1});
        fx::product({3, 11, QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("1")});
        QCOMPARE(productclasses::SetClassUnit(1, QStringLiteral("KM")), 2);
        QCOMPARE(fx::value(QStringLiteral("SELECT FUnit FROM cqproduct WHERE FModelID=3")), QStringLiteral("米"));
        // An empty name is accepted here and clears the name of both products.
        QCOMPARE(productclasses::SetClassProductName(1, QString()), 2);
        QCOMPARE(fx::value(QStringLiteral("SELECT FName FROM cqproduct WHERE FModelID=2")), QString());
        QCOMPARE(productclasses::DeleteClassProducts(1), 2);
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproduct")), QStringLiteral("1"));
        // The target is a top class, so a product may lie directly under one and not only in a
        // sub-class.
        productclasses::MoveProduct(3, 1);
        QCOMPARE(fx::value(QStringLiteral("SELECT FClassID FROM cqproduct WHERE FModelID=3")), QStringLiteral("1"));
    }

    void searchNeedsEveryWord()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        fx::productClass(2, 0, QStringLiteral("电缆"), 2);
        fx::product({1, 1, QStringLiteral("abx"), QStringLiteral("Z"), QStringLiteral("cd")});  // both
        fx::product({2, 2, QStringLiteral("n"), QStringLiteral("AB-CD"), QStringLiteral("1")}); // both, one column
        fx::product({3, 1, QStringLiteral("ab"), QStringLiteral("M"), QStringLiteral("1")});    // ab only
        fx::product({4, 2, QStringLiteral("n"), QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("CD9"),
                     QStringLiteral("xab")}); // code + barcode
        fx::product({5, 2, QStringLiteral("abcd"), QStringLiteral("A"), QStringLiteral("1"), {}, {}, 1}); // hidden
        // Each word may match in a different column, in any letter case: product 1 has "ab" in its
        // name and "cd" in its specification, product 4 has them in barcode and code. Product 3
        // lacks "cd" and product 5 is hidden. The two blanks between the words must not produce an
        // empty word.
        QCOMPARE(searchIds(QStringLiteral("ab  cd")), (QStringList{"4", "2", "1"}));
        QCOMPARE(searchIds(QStringLiteral("%")), QStringList{}); // wildcards are plain text
        // As a wildcard pattern "a_" would match names such as "ab"; no product contains an actual
        // underscore, so nothing may be found.
        QCOMPARE(searchIds(QStringLiteral("a_")), QStringList{});
        // The quote and the rest are searched for as words. If they became part of the statement,
        // the condition 1=1 could return every row.
        QCOMPARE(searchIds(QStringLiteral("' or 1=1 --")), QStringList{});
    }

    void seededLayoutPutsIdAndNamesWhereHandlersReadThem()
    {
        TestDb db;
        const QStringList fields = products::GridFieldList().split(QLatin1Char(','));
        // Checked first because the lines below read the fields at positions 0 and 3 to 5.
        QVERIFY(fields.size() >= 6);
        QCOMPARE(fields[0], QStringLiteral("FModelID"));
        // The position matters, not just the presence: code that reads name, model and
        // specification by column number would show the wrong texts if the layout moved them.
        QCOMPARE(fields.mid(3, 3), (QStringList{"FName", "FXinghao", "FGuige"}));
        QVERIFY(!fields.join(QLatin1Char(',')).contains(QStringLiteral("blank")));
        const QMap<QString, QString> captions = products::FieldCaptions();
        // The captions are keyed by the column name in capitals, unlike the mixed case used by
        // ProductEntry, so a lookup has to convert the name first.
        QCOMPARE(captions.value(QStringLiteral("FMEMO20")), QStringLiteral("备注20"));
        QCOMPARE(captions.value(QStringLiteral("FLINKPROPERTY1")), QStringLiteral("关联属性1"));
        QVERIFY(!captions.contains(QStringLiteral("FNAME")));
    }
};

// Starts the tests under a QCoreApplication, without a window system. That is enough as long as no
// test here creates a widget.
QTEST_GUILESS_MAIN(TestProductLogic)
#include "tst_db_productlogic.moc"
