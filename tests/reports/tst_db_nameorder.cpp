// Names in the order a Chinese reader expects (by pinyin), on both engines:
// the partner lists the windows offer list 阿, 北, 陈, 成, 东, 张 rather than
// by character code (东 4E1C, 北 5317, 张 5F20, 成 6210, 阿 963F, 陈 9648).

#include "NameOrder.h"
#include "NameSamples.h"
#include "Sql.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QCollator>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

using sql::NameKind;

namespace {

const QStringList kInPinyinOrder{QStringLiteral("阿里五金"), QStringLiteral("北方电线"), QStringLiteral("陈记线材"),
                                 QStringLiteral("成都电缆"), QStringLiteral("东方线缆"), QStringLiteral("张三电缆")};

// The names in character-code order, as they are stored one after another.
QStringList inCodeOrder()
{
    QStringList names = kInPinyinOrder;
    std::sort(names.begin(), names.end());
    return names;
}

QStringList column(QSqlQuery& q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class TestNameOrder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        testusers::loginAdmin();
        // A server built without ICU keeps its own order.
        if (!sql::byName(QStringLiteral("fname")).contains(QLatin1String("COLLATE")))
            QSKIP("PostgreSQL without ICU");
        QVERIFY(inCodeOrder() != kInPinyinOrder);
        Transaction t;
        int id = 100;
        for (const QString& name : inCodeOrder()) {
            for (const char* type : {"供应商", "客户"})
                sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide) "
                                         "VALUES (:i, 1, :n, :t, 0)"),
                          {{QStringLiteral("i"), ++id},
                           {QStringLiteral("n"), name},
                           {QStringLiteral("t"), QString::fromUtf8(type)}});
        }
        // Left out of the lists: hidden, or without a name.
        sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide) "
                                 "VALUES (900, 1, '赵隐藏', '供应商', 1), (901, 1, NULL, '供应商', 0)"));
        t.commit();
    }
    void cleanupTestCase() { m_db.reset(); }

    void orderByNameIsPinyin()
    {
        QSqlQuery q = sql::exec(QStringLiteral("SELECT fname FROM picuslink WHERE FTYPE = '客户' ORDER BY ")
                                + sql::byName(QStringLiteral("fname")));
        QCOMPARE(column(q), kInPinyinOrder);
        // Descending too, and a repeated name once per row.
        sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide) "
                                 "VALUES (902, 1, '北方电线', '客户', 0)"));
        q = sql::exec(QStringLiteral("SELECT fname FROM picuslink WHERE FTYPE = '客户' ORDER BY ")
                      + sql::Descending(sql::byName(QStringLiteral("fname"))));
        QStringList descending = kInPinyinOrder;
        descending.insert(1, QStringLiteral("北方电线"));
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(column(q), descending);
        sql::exec(QStringLiteral("DELETE FROM picuslink WHERE FItemID = 902"));
    }

    // A sort over many rows that repeat a few names (a year's lines grouped
    // by customer and product): each name's key is kept between comparisons,
    // equal names compare equal at once; the order is the collator's all the
    // same, name by name and then by the second term.
    void repeatedNamesSortAsTheCollatorOrders()
    {
        const QStringList names = kInPinyinOrder
                                  + QStringList{QStringLiteral("Abc"), QStringLiteral("电缆"), QStringLiteral("铝线"),
                                                QStringLiteral("铜线")};
        Transaction t;
        QList<QPair<QString, int>> rows;
        for (int i = 0; i < 200; ++i) {
            const QString name = names[(i * 7) % names.size()];
            rows << qMakePair(name, i % 13);
            sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fcs, fqty) "
                                     "VALUES (:i, 1, 1, :n, :q)"),
                      {{QStringLiteral("i"), 5000 + i}, {QStringLiteral("n"), name}, {QStringLiteral("q"), i % 13}});
        }
        t.commit();
        QSqlQuery q = sql::exec(QStringLiteral("SELECT fcs, fqty FROM cqsalebill WHERE FInterID >= 5000 ORDER BY ")
                                + sql::byName(QStringLiteral("fcs")) + QStringLiteral(", fqty"));
        QList<QPair<QString, int>> got;
        while (q.next())
            got << qMakePair(q.value(0).toString(), q.value(1).toInt());
        const QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        std::sort(rows.begin(), rows.end(), [&c](const auto& a, const auto& b) {
            const int byName = c.compare(a.first, b.first);
            return byName != 0 ? byName < 0 : a.second < b.second;
        });
        QCOMPARE(got, rows);
        QCOMPARE(got.first().first, QStringLiteral("阿里五金"));
        QCOMPARE(got.last().first, QStringLiteral("Abc")); // Latin names after Chinese ones
        sql::exec(QStringLiteral("DELETE FROM cqsalebill WHERE FInterID >= 5000"));
    }

    // Characters of several readings as names read them, the same on both
    // engines: the names stored in code order come back as read, ascending
    // and descending, and agree with the program's own comparison.
    void namesOfSeveralReadingsSortAsRead()
    {
        const QStringList asRead = testkit::NamesAsRead();
        QStringList stored = asRead;
        std::sort(stored.begin(), stored.end());
        QVERIFY(stored != asRead);
        Transaction t;
        int id = 3000;
        for (const QString& name : std::as_const(stored))
            sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide) "
                                     "VALUES (:i, 1, :n, '读音', 0)"),
                      {{QStringLiteral("i"), ++id}, {QStringLiteral("n"), name}});
        t.commit();
        const auto cleanUp = qScopeGuard(
            [] { sql::exec(QStringLiteral("DELETE FROM picuslink WHERE FTYPE = '读音'")); });
        QSqlQuery q = sql::exec(sql::PartnerNamesStatement(), {{QStringLiteral("t"), QStringLiteral("读音")}});
        QCOMPARE(column(q), asRead);
        q = sql::exec(QStringLiteral("SELECT fname FROM picuslink WHERE FTYPE = '读音' ORDER BY ")
                      + sql::Descending(sql::byName(QStringLiteral("COALESCE(fname, '')"))));
        QStringList descending = asRead;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(column(q), descending);
        QStringList byProgram = stored;
        std::sort(byProgram.begin(), byProgram.end(),
                  [](const QString& a, const QString& b) { return sql::CompareNames(a.toUtf8(), b.toUtf8()) < 0; });
        QCOMPARE(byProgram, asRead);
    }

    // Product names and models read 单 at their start as dan on both
    // engines (单塑铜线 beside 丹阳线), where a partner's reads shan; the
    // program's comparison of goods agrees.
    void goodsSortAsGoodsRead()
    {
        const QStringList asRead = testkit::GoodsAsRead();
        QStringList stored = asRead;
        std::sort(stored.begin(), stored.end());
        QVERIFY(stored != asRead);
        Transaction t;
        int id = 7000;
        for (const QString& name : std::as_const(stored))
            sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID, FClassID, FName, FXinghao, FGuige, FHide) "
                                     "VALUES (:i, 1, :n, :n, '', 0)"),
                      {{QStringLiteral("i"), ++id}, {QStringLiteral("n"), name}});
        t.commit();
        const auto cleanUp = qScopeGuard(
            [] { sql::exec(QStringLiteral("DELETE FROM cqproduct WHERE FModelID > 7000 AND FModelID < 7100")); });
        for (const char* c : {"fname", "fxinghao"}) {
            QSqlQuery q = sql::exec(QStringLiteral("SELECT %1 FROM cqproduct WHERE FModelID > 7000 AND FModelID < 7100 "
                                                   "ORDER BY %2")
                                        .arg(QLatin1String(c), sql::byGoodsName(QLatin1String(c))));
            QCOMPARE(column(q), asRead);
        }
        QSqlQuery q = sql::exec(QStringLiteral("SELECT fname FROM cqproduct WHERE FModelID > 7000 AND FModelID < 7100 "
                                               "ORDER BY %1")
                                    .arg(sql::byName(QStringLiteral("fname"))));
        QVERIFY(column(q) != asRead);
        QStringList byProgram = stored;
        std::sort(byProgram.begin(), byProgram.end(), [](const QString& a, const QString& b) {
            return sql::CompareNames(a.toUtf8(), b.toUtf8(), sql::NameKind::Goods) < 0;
        });
        QCOMPARE(byProgram, asRead);
        QCOMPARE(sql::withoutSortForm(sql::byGoodsName(QStringLiteral("p.fname"))).section(QLatin1Char(' '), 0, 0),
                 QStringLiteral("p.fname"));
    }

    // The order term keeps its column for the readers of an order: the
    // sort form around it is taken off again, other terms stay.
    void orderTermsGiveTheirColumnBack_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("bare");
        // One term of the order: byName's first.
        const QString pg = sql::bySortForm(sql::defaultDb(), QStringLiteral("p.fcs"), NameKind::Person);
        QTest::newRow("name order") << pg
                                    << QStringLiteral("p.fcs") + pg.mid(pg.lastIndexOf(QLatin1String(" COLLATE")));
        QTest::newRow("name order, descending")
            << pg + QStringLiteral(" DESC")
            << QStringLiteral("p.fcs") + pg.mid(pg.lastIndexOf(QLatin1String(" COLLATE"))) + QStringLiteral(" DESC");
        QTest::newRow("plain column") << QStringLiteral("FInterID DESC") << QStringLiteral("FInterID DESC");
        QTest::newRow("other function") << QStringLiteral("replace(fcs, 'a', 'b')")
                                        << QStringLiteral("replace(fcs, 'a', 'b')");
    }
    void orderTermsGiveTheirColumnBack()
    {
        QFETCH(QString, term);
        QFETCH(QString, bare);
        QCOMPARE(sql::withoutSortForm(term), bare);
    }

    void partnerListsArePinyin()
    {
        QSqlQuery q = sql::exec(sql::PartnerNamesStatement(), {{QStringLiteral("t"), QStringLiteral("供应商")}});
        QCOMPARE(column(q), kInPinyinOrder);
    }

    // A grouped list put in name order by ranks of its distinct names gives
    // its rows exactly as the order by each row's names does: names of
    // several readings, two names of one sort form (长沙 reads as 常沙:
    // each name's rows together, by the names' code), an empty and a NULL
    // customer, products without a name.
    void rankedOrderIsTheNamesOrder()
    {
        const QStringList customers = testkit::NamesAsRead() + QStringList{QStringLiteral("常沙电缆"), QString(),
                                                                           QStringLiteral(""), QStringLiteral("Abc")};
        const QStringList goods = testkit::GoodsAsRead() + QStringList{QString(), QStringLiteral("Bv")};
        const QStringList specs{QStringLiteral("2.5"), QStringLiteral("1.5"), QStringLiteral("10")};
        const auto text = [](const QString& s) { return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : s; };
        Transaction t;
        for (int i = 0; i < 240; ++i)
            sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fcs, fname, fxinghao, fguige, "
                                     "funit, fqty) VALUES (:i, 1, 1, :c, :n, :x, :g, :u, 1)"),
                      {{QStringLiteral("i"), 6000 + i},
                       {QStringLiteral("c"), text(customers[(i * 7) % customers.size()])},
                       {QStringLiteral("n"), text(goods[(i * 5) % goods.size()])},
                       {QStringLiteral("x"), text(goods[(i * 3) % goods.size()])},
                       {QStringLiteral("g"), specs[i % specs.size()]},
                       {QStringLiteral("u"), i % 4 == 0 ? QStringLiteral("卷") : QStringLiteral("米")}});
        t.commit();
        const auto cleanUp =
            qScopeGuard([] { sql::exec(QStringLiteral("DELETE FROM cqsalebill WHERE FInterID >= 6000")); });
        const QString grouped =
            QStringLiteral("SELECT fcs, fname, fxinghao, fguige, funit, SUM(fqty) AS fqty FROM cqsalebill "
                           "WHERE FInterID >= 6000 GROUP BY fcs, fname, fxinghao, fguige, funit");
        const auto rowsOf = [](const QString& statement) {
            QList<QStringList> rows;
            QSqlQuery q = sql::exec(statement);
            while (q.next()) {
                QStringList r;
                for (int c = 0; c < 6; ++c)
                    r << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
                rows << r;
            }
            return rows;
        };
        for (const bool customerFirst : {true, false}) {
            const sql::OrderTerm customer{QStringLiteral("COALESCE(fcs, '')"), NameKind::Person};
            const QList<sql::OrderTerm> products{{QStringLiteral("fname"), NameKind::Goods},
                                                 {QStringLiteral("fxinghao"), NameKind::Goods},
                                                 {QStringLiteral("fguige"), std::nullopt},
                                                 {QStringLiteral("funit"), std::nullopt}};
            // The NULL customer's rows and the empty one's tie in every
            // term but the column as it is.
            const QList<sql::OrderTerm> terms =
                (customerFirst ? QList<sql::OrderTerm>{customer} + products : products + QList<sql::OrderTerm>{customer})
                + QList<sql::OrderTerm>{{QStringLiteral("fcs"), std::nullopt}};
            const QList<QStringList> byRows = rowsOf(grouped + QStringLiteral("\nORDER BY ") + sql::OrderList(terms));
            QCOMPARE(rowsOf(sql::InNameOrder(grouped, terms)), byRows);
            if (!customerFirst)
                continue;
            // The customers come as read, the empty and the NULL one first
            // (the two as one), Latin after Chinese.
            QStringList seen;
            for (const QStringList& r : byRows) {
                const QString c = r[0] == QLatin1String("<null>") ? QStringLiteral("") : r[0];
                if (!seen.contains(c) && c != QStringLiteral("常沙电缆"))
                    seen << c;
            }
            QCOMPARE(seen, QStringList{QStringLiteral("")} + testkit::NamesAsRead() + QStringList{QStringLiteral("Abc")});
        }
    }

    // The program's own comparison, which puts lists read in code order in
    // name order, agrees with SQLite's sort by the collation: names the
    // collator holds equal (é as one character or as e and its accent)
    // fall back to code order alike, and no name ties with another.
    void compareNamesAgreesWithTheCollation()
    {
        if (sql::dialectOf(m_db->db()) != Dialect::SQLite)
            QSKIP("the collation is SQLite's");
        const QString precomposed = QStringLiteral("Caf\u00e9");
        const QString decomposed = QStringLiteral("Cafe\u0301");
        const QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        QCOMPARE(c.compare(precomposed, decomposed), 0);
        const QStringList names = kInPinyinOrder + QStringList{precomposed,
                                                               decomposed,
                                                               QStringLiteral("cafe"),
                                                               QStringLiteral("Abc"),
                                                               QStringLiteral("abc"),
                                                               QStringLiteral("123"),
                                                               QStringLiteral(""),
                                                               QStringLiteral("北京"),
                                                               QStringLiteral("北京 "),
                                                               QStringLiteral("北方")};
        sql::exec(QStringLiteral("CREATE TEMP TABLE merlo_names (n TEXT)"));
        const auto dropTable = qScopeGuard([] { sql::exec(QStringLiteral("DROP TABLE temp.merlo_names")); });
        // Inserted in reverse code order, so neither order is the input's.
        QStringList reversed = names;
        std::sort(reversed.begin(), reversed.end(), std::greater<>());
        for (const QString& n : std::as_const(reversed))
            sql::exec(QStringLiteral("INSERT INTO merlo_names (n) VALUES (:n)"), {{QStringLiteral("n"), n}});
        QSqlQuery q = sql::exec(QStringLiteral("SELECT n FROM merlo_names ORDER BY ")
                                + sql::byName(QStringLiteral("n")));
        const QStringList bySql = column(q);
        QStringList byProgram = reversed;
        std::sort(byProgram.begin(), byProgram.end(),
                  [](const QString& a, const QString& b) { return sql::CompareNames(a.toUtf8(), b.toUtf8()) < 0; });
        QCOMPARE(byProgram, bySql);
        QVERIFY(bySql != reversed);
        for (qsizetype i = 1; i < bySql.size(); ++i)
            QVERIFY2(sql::CompareNames(bySql[i - 1].toUtf8(), bySql[i].toUtf8()) < 0, qPrintable(bySql[i]));
        // The tie goes by code: e (0065) before é (00E9).
        QVERIFY(bySql.indexOf(decomposed) < bySql.indexOf(precomposed));
    }

    // The readings kept beside names order them byte by byte exactly as
    // the program's comparison does, ties and readings of several kinds
    // included, for people's names and for goods.
    void readingsOrderAsTheComparison()
    {
        const QStringList names = testkit::NamesAsRead() + testkit::GoodsAsRead() + kInPinyinOrder
                                  + QStringList{QStringLiteral("Caf\u00e9"), QStringLiteral("Cafe\u0301"),
                                                QStringLiteral("cafe"),      QStringLiteral("Abc"),
                                                QStringLiteral("abc"),       QStringLiteral("123"),
                                                QStringLiteral(""),          QStringLiteral("北京"),
                                                QStringLiteral("北京 "),     QStringLiteral("善记五金"),
                                                QStringLiteral("单记五金")};
        for (const NameKind kind : {NameKind::Person, NameKind::Goods}) {
            QStringList byReading = names, byComparison = names;
            std::sort(byReading.begin(), byReading.end(), [kind](const QString& a, const QString& b) {
                return sql::NameReading(a, kind) < sql::NameReading(b, kind);
            });
            std::sort(byComparison.begin(), byComparison.end(), [kind](const QString& a, const QString& b) {
                return sql::CompareNames(a.toUtf8(), b.toUtf8(), kind) < 0;
            });
            QCOMPARE(byReading, byComparison);
        }
        QVERIFY(sql::NameReading(QString(), NameKind::Person).isNull());
    }

private:
    std::unique_ptr<TestDb> m_db;
};

QTEST_MAIN(TestNameOrder)
#include "tst_db_nameorder.moc"
