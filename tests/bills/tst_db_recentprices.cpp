// The recent-price text of a product: the latest five dates and prices, and
// the ratio of the current price to the latest one.
#include "RecentPrices.h"
#include "Sql.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

using namespace bills;

namespace {

// Checks the text that RecentPricesText builds from rows of cqsalebill. Each case writes its sales
// with sold, describes the question with query, and compares the returned lines, newest first,
// with a ratio line after a blank one when a ratio can be formed. init gives every case and every
// data row a new TestDb and sets g_id back to 0, so no sale is carried into the next case. The
// sales must be written before RecentPricesText is called, since it reads what is stored.
int g_id = 0;

// The default model holds a quote and a percent sign, and query asks for it in lower case. A match
// therefore shows that the text is compared literally but without regard to case.
void sold(const QDate& day, double price, const QString& model = QStringLiteral("BV'2%"),
          const QString& spec = QStringLiteral("1.5"), const QString& cs = QStringLiteral("甲公司"), int ftype = 1,
          const QString& status = QStringLiteral("未审核"))
{
    // Counting up before the insert gives each row its own FInterID and bill number, so two sales
    // of the same day and price are still separate rows.
    ++g_id;
    sql::exec(
        QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fdate, fcs, fxinghao, fguige, "
                       "fprice, FBillStatus) VALUES (:id, 1, :t, :no, :d, :cs, :m, :s, :p, :st)"),
        {{QStringLiteral("id"), g_id},
         {QStringLiteral("t"), ftype},
         {QStringLiteral("no"), QStringLiteral("N%1").arg(g_id)},
         {QStringLiteral("d"), day},
         {QStringLiteral("cs"), cs},
         {QStringLiteral("m"), model},
         {QStringLiteral("s"), spec},
         {QStringLiteral("p"), price},
         {QStringLiteral("st"), status}});
}

// An empty price asks for the list without a ratio line. Mode "0" takes the sales of every
// customer, so the customer may stay null.
RecentPriceQuery query(const QString& price, const QString& mode = QStringLiteral("0"),
                       const QString& customer = QString())
{
    RecentPriceQuery q;
    q.model = QStringLiteral("bv'2%");
    q.spec = QStringLiteral("1.5");
    q.currentPrice = price;
    q.customerMode = mode;
    q.customer = customer;
    return q;
}

} // namespace

class TestRecentPrices : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        g_id = 0;
    }
    void cleanup() { m_db.reset(); }

    // The older sale is stored first, yet the later date must lead. The ratio is (13 - 12.5) /
    // 12.5 = 4.00%, taken against the newest price and not against 12.
    void theExample()
    {
        sold(QDate(2013, 5, 1), 12);
        sold(QDate(2013, 5, 7), 12.5);
        QCOMPARE(RecentPricesText(query(QStringLiteral("13"))),
                 QStringLiteral("2013-05-07【12.5】\n2013-05-01【12】\n\n价格比率【4.00%】"));
        // The four parts are two price lines, the blank line and the ratio line; there is no
        // newline at the end.
        QCOMPARE(RecentPricesText(query(QStringLiteral("13"))).split(QLatin1Char('\n')).size(), 4);
    }

    void ratio_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<double>("latest");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("ratio"); // "" no ratio line
        QTest::newRow("higher") << "13" << 12.5 << "#0.00"
                                << "4.00";
        // The comma is read as a thousands separator: (1000 - 1250) / 1250 = -20.00%.
        QTest::newRow("lower with comma") << "1,000" << 1250.0 << "#0.00"
                                          << "-20.00";
        QTest::newRow("three decimals") << "10" << 3.0 << "#0.000"
                                        << "233.333";
        // 0.0001 / 2 is 0.005%, which rounds away from zero to 0.01; the next row does the same on
        // the negative side.
        QTest::newRow("half a hundredth of a percent") << "2.0001" << 2.0 << "#0.00"
                                                       << "0.01";
        QTest::newRow("half a hundredth lower") << "1.9999" << 2.0 << "#0.00"
                                                << "-0.01";
        QTest::newRow("current empty") << "" << 12.5 << "#0.00"
                                       << "";
        QTest::newRow("current 0") << "0" << 12.5 << "#0.00"
                                   << "";
        // A latest price of 0 cannot be divided by, so the ratio is dropped while the price line
        // itself stays.
        QTest::newRow("latest 0") << "13" << 0.0 << "#0.00"
                                  << "";
    }

    void ratio()
    {
        QFETCH(QString, current);
        QFETCH(double, latest);
        QFETCH(QString, pattern);
        QFETCH(QString, ratio);
        sold(QDate(2013, 5, 7), latest);
        RecentPriceQuery q = query(current);
        q.priceround = pattern;
        const QString text = RecentPricesText(q);
        QVERIFY(text.startsWith(QStringLiteral("2013-05-07【")));
        if (ratio.isEmpty())
            QVERIFY(!text.contains(QStringLiteral("价格比率")));
        else
            QVERIFY2(text.endsWith(QStringLiteral("\n\n价格比率【%1%】").arg(ratio)), qPrintable(text));
    }

    // Without any sale the whole text is empty, even though a current price is given.
    void neverSold() { QCOMPARE(RecentPricesText(query(QStringLiteral("13"))), QString()); }

    void fiveNewestOfEveryKindAndState()
    {
        // Price equals day, so the expected lines can be read off. Day 7 has another ftype and day
        // 6 another status, and both must still be listed.
        for (int d = 1; d <= 7; ++d)
            sold(QDate(2013, 5, d), d, QStringLiteral("BV'2%"), QStringLiteral("1.5"), QStringLiteral("甲公司"),
                 d == 7 ? 2 : 1, d == 6 ? QStringLiteral("已作废") : QStringLiteral("未审核"));
        // A repeated date and price is listed once.
        sold(QDate(2013, 5, 7), 7);
        // The repeated 7 is merged before the five are counted; otherwise day 3 would be pushed
        // out.
        const QStringList lines = RecentPricesText(query(QString())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines, QStringList({"2013-05-07【7】", "2013-05-06【6】", "2013-05-05【5】", "2013-05-04【4】",
                                     "2013-05-03【3】"}));
    }

    // Both prices stay because a line is merged only when date and price are both the same. The
    // 12.5, stored second and also the higher, comes first.
    void twoPricesOfOneDay()
    {
        sold(QDate(2013, 5, 7), 12);
        sold(QDate(2013, 5, 7), 12.5);
        const QStringList lines = RecentPricesText(query(QString())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines, QStringList({"2013-05-07【12.5】", "2013-05-07【12】"}));
    }

    void otherProductsDoNotCount()
    {
        sold(QDate(2013, 5, 7), 12, QStringLiteral("BV'2X")); // a LIKE pattern would take it
        sold(QDate(2013, 5, 6), 11, QStringLiteral("BV'2%"), QStringLiteral("2.5"));
        QCOMPARE(RecentPricesText(query(QString())), QString());
    }

    void customers_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QStringList>("lines");
        // Mode 0 ignores the customer name, so 乙公司, who bought nothing here, still gets all three
        // lines.
        QTest::newRow("every customer") << "0"
                                        << "乙公司"
                                        << QStringList{"2013-05-07【12】", "2013-05-06【11】", "2013-05-05【10】"};
        QTest::newRow("only this one, any case") << "1"
                                                 << "o'neil%" << QStringList{"2013-05-06【11】"};
        // A blank name in mode 1 is a real filter: it finds the sale stored with an empty
        // customer, not all sales.
        QTest::newRow("only this one, blank") << "1"
                                              << "" << QStringList{"2013-05-05【10】"};
        QTest::newRow("another mode lists nothing") << "2"
                                                    << "甲公司" << QStringList{};
    }

    void customers()
    {
        QFETCH(QString, mode);
        QFETCH(QString, customer);
        QFETCH(QStringList, lines);
        sold(QDate(2013, 5, 7), 12, QStringLiteral("BV'2%"), QStringLiteral("1.5"), QStringLiteral("甲公司"));
        sold(QDate(2013, 5, 6), 11, QStringLiteral("BV'2%"), QStringLiteral("1.5"), QStringLiteral("O'Neil%"));
        // QString("") is empty but not null, unlike QString().
        sold(QDate(2013, 5, 5), 10, QStringLiteral("BV'2%"), QStringLiteral("1.5"), QString(""));
        QCOMPARE(RecentPricesText(query(QString(), mode, customer)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 lines);
    }

private:
    std::unique_ptr<TestDb> m_db;
};

QTEST_GUILESS_MAIN(TestRecentPrices)
#include "tst_db_recentprices.moc"
