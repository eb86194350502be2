// Characters of several readings sort as they are read in names, by the
// sort form alone and by the grid's own sort of a column.

#include "NameReadings.h"
#include "NameSamples.h"

#include <QCollator>
#include <QtTest>

#include <algorithm>

class TestNameReadings : public QObject {
    Q_OBJECT
private slots:
    void sortForms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("form");
        QTest::newRow("plain name") << QStringLiteral("阿里五金") << QStringLiteral("阿里五金");
        QTest::newRow("latin") << QStringLiteral("Abc 123") << QStringLiteral("Abc 123");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("character anywhere") << QStringLiteral("长江长城") << QStringLiteral("常江常城");
        QTest::newRow("phrase") << QStringLiteral("厦门电器") << QStringLiteral("夏门电器");
        QTest::newRow("phrase's character alone") << QStringLiteral("大厦物业") << QStringLiteral("大厦物业");
        QTest::newRow("重 outside 重庆") << QStringLiteral("重工重庆") << QStringLiteral("重工崇庆");
        QTest::newRow("phrase inside a name") << QStringLiteral("工商银行长沙") << QStringLiteral("工商银航常沙");
        QTest::newRow("surname") << QStringLiteral("曾记") << QStringLiteral("增记");
        QTest::newRow("单 first: the surname") << QStringLiteral("单记五金店") << QStringLiteral("善记五金店");
        QTest::newRow("单县") << QStringLiteral("单县电缆") << QStringLiteral("善县电缆");
        QTest::newRow("单 inside a name") << QStringLiteral("简单订单") << QStringLiteral("简单订单");
        QTest::newRow("单芯 first: a cable's dan") << QStringLiteral("单芯线") << QStringLiteral("丹芯线");
        QTest::newRow("单 first, 长 inside") << QStringLiteral("单长") << QStringLiteral("善常");
    }
    void sortForms()
    {
        QFETCH(QString, name);
        QFETCH(QString, form);
        QCOMPARE(names::SortForm(name), form);
    }

    // Goods have no surname: 单 at the start of a product's name or model
    // stays dan; the other readings are a person's.
    void goodsForms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("form");
        QTest::newRow("单 first") << QStringLiteral("单塑铜线") << QStringLiteral("单塑铜线");
        QTest::newRow("单芯 first") << QStringLiteral("单芯线") << QStringLiteral("丹芯线");
        QTest::newRow("单 first, 长 inside") << QStringLiteral("单长") << QStringLiteral("单常");
        QTest::newRow("phrase") << QStringLiteral("重庆线") << QStringLiteral("崇庆线");
        QTest::newRow("plain") << QStringLiteral("BV-2.5") << QStringLiteral("BV-2.5");
    }
    void goodsForms()
    {
        QFETCH(QString, name);
        QFETCH(QString, form);
        QCOMPARE(names::SortForm(name, names::NameKind::Goods), form);
    }

    // The server replaces the same texts one for one: a stand-in is as long
    // as what it stands for, and no stand-in is replaced again.
    void standInsAreOneForOne()
    {
        QStringList written;
        for (const auto table : {names::InitialReadings(), names::CharacterReadings()}) {
            for (const names::Reading& r : table)
                written << QString::fromUtf16(r.written);
        }
        for (const auto table : {names::PhraseReadings(), names::InitialReadings(), names::CharacterReadings()}) {
            for (const names::Reading& r : table) {
                const QString w = QString::fromUtf16(r.written);
                const QString read = QString::fromUtf16(r.read);
                QCOMPARE(read.size(), w.size());
                QCOMPARE(names::SortForm(w), read);
                for (const QString& c : std::as_const(written))
                    QVERIFY2(!read.contains(c), qPrintable(read));
            }
        }
    }

    void collatorOrderOfTheSortForms()
    {
        const QStringList expected = testkit::NamesAsRead();
        QStringList names = expected;
        std::reverse(names.begin(), names.end());
        const QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        // The collator alone files them otherwise (长沙 after 张三).
        QStringList raw = names;
        std::sort(raw.begin(), raw.end(), [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
        QVERIFY(raw.indexOf(QStringLiteral("长沙电缆")) > raw.indexOf(QStringLiteral("张三")));
        std::sort(names.begin(), names.end(), [&c](const QString& a, const QString& b) {
            return c.compare(names::SortForm(a), names::SortForm(b)) < 0;
        });
        QCOMPARE(names, expected);
        // A product's 单 is dan: beside 丹阳, before 工商.
        QStringList goods = testkit::GoodsAsRead();
        std::reverse(goods.begin(), goods.end());
        std::sort(goods.begin(), goods.end(), [&c](const QString& a, const QString& b) {
            return c.compare(names::SortForm(a, names::NameKind::Goods), names::SortForm(b, names::NameKind::Goods))
                   < 0;
        });
        QCOMPARE(goods, testkit::GoodsAsRead());
        // Read as a person's name, 单塑铜线 would go under shan.
        std::sort(goods.begin(), goods.end(), [&c](const QString& a, const QString& b) {
            return c.compare(names::SortForm(a), names::SortForm(b)) < 0;
        });
        QVERIFY(goods != testkit::GoodsAsRead());
    }
};

QTEST_MAIN(TestNameReadings)
#include "tst_namereadings.moc"
