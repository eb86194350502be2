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
    // A person's or partner's name reads 单 at its start as the surname
    // shan; goods (a product's name or model) have no surname: there it
    // stays dan. The other readings are alike for both.
    void sortForms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("goods");
        QTest::addColumn<QString>("form");
        const auto row = [](const char* what, const char* name, bool goods, const char* form) {
            QTest::newRow(what) << QString::fromUtf8(name) << goods << QString::fromUtf8(form);
        };
        row("plain name", "阿里五金", false, "阿里五金");
        row("latin", "Abc 123", false, "Abc 123");
        QTest::newRow("empty") << QString() << false << QString();
        row("character anywhere", "长江长城", false, "常江常城");
        row("phrase", "厦门电器", false, "夏门电器");
        row("phrase's character alone", "大厦物业", false, "大厦物业");
        row("重 outside 重庆", "重工重庆", false, "重工崇庆");
        row("phrase inside a name", "工商银行长沙", false, "工商银航常沙");
        row("surname", "曾记", false, "增记");
        row("单 first: the surname", "单记五金店", false, "善记五金店");
        row("单县", "单县电缆", false, "善县电缆");
        row("单 inside a name", "简单订单", false, "简单订单");
        row("单芯 first: a cable's dan", "单芯线", false, "丹芯线");
        row("单 first, 长 inside", "单长", false, "善常");
        row("goods: 单 first", "单塑铜线", true, "单塑铜线");
        row("goods: 单芯 first", "单芯线", true, "丹芯线");
        row("goods: 单 first, 长 inside", "单长", true, "单常");
        row("goods: phrase", "重庆线", true, "崇庆线");
        row("goods: plain", "BV-2.5", true, "BV-2.5");
    }
    void sortForms()
    {
        QFETCH(QString, name);
        QFETCH(bool, goods);
        QFETCH(QString, form);
        QCOMPARE(names::SortForm(name, goods ? names::NameKind::Goods : names::NameKind::Person), form);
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
