// The old password digest and the checks around it, without a database.

#include "Password.h"

#include <QCryptographicHash>
#include <QtTest>

#include <stdexcept>

namespace {

QString latin(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'A' + i % 26);
    return s;
}

QString cjk(int n)
{
    static const QString chars = QStringLiteral("禾岚电线管理");
    QString s;
    for (int i = 0; i < n; ++i)
        s += chars[i % chars.size()];
    return s;
}

QByteArray utf16le(const QString& s)
{
    QByteArray b;
    for (const QChar c : s) {
        b.append(char(c.unicode() & 0xff));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

QString plainMd5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString digest(const QString& s)
{
    return MD5DigestToStr(MD5String(s));
}

} // namespace

class TestMd5 : public QObject {
    Q_OBJECT
private slots:
    void knownValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("abc") << "abc"
                             << "70350f6027bce3713f6b76473084309b";
        QTest::newRow("abcd") << "abcd"
                              << "aa3a791e273bce9cf4a2a7caa9028b36";
        QTest::newRow("abXY, same first half") << "abXY"
                                               << "aa3a791e273bce9cf4a2a7caa9028b36";
        QTest::newRow("123456") << "123456"
                                << "5fa285e1bebe0a6623e33afc04a1fbd5";
        QTest::newRow("123abc") << "123abc"
                                << "5fa285e1bebe0a6623e33afc04a1fbd5";
        // Digests of the old routine as it ran (a model of its doubled block
        // offsets and its padding read from the digit table), for the
        // lengths where the result is not a plain digest of the text's bytes.
        const struct {
            int n;
            const char* latin;
            const char* cjk;
        } rows[] = {
            {55, "632f691f796a95a113944a7348482eaf", "405b383d0b78c48751f0ba89148673fa"},
            {56, "747d83c990d139d3e4bd245a0c4d94ac", "98c9b36ec22c4c450965e069ca30eb1a"},
            {57, "a5348a17f9c7bf999ffcf31e3c185d19", "4fe5768ae68c84c526aea77e04616025"},
            {58, "3e18c295f7f04d583eb2e91045d53f1d", "129865b3f5813e840b366f279a9de536"},
            {59, "46445314d65fbe12f1d553ec31d1dbb1", "00fedc4e3a2bcc3400d7cec3513b1821"},
            {60, "9921184754638c87aa6ddd2f9df32670", "e50b64ea2f76d7962dc89cb55bd0725d"},
            {63, "1bedd70f19821e9994e26c318b7de070", "c525e5d54fb5e62c183bcd4e2e45600a"},
            {64, "14b67399c464b558a4e1616458f720f8", "23e37fe71c4c62fde1b0d5e9dd4b3f20"},
            {65, "498ba61d31dfa139a7ea5f39b86c8417", "723bac41312c8ec40a77e0979eaaabbb"},
            {120, "75d8f3eb85e79911853770cdc0d6e3f4", "40226a904ffce65d22b88ae77811d3b4"},
            {121, "e80b8e1739c9c710d254cfb68cdea58a", "146d14f8dfc68eb3cedb0bb95c8916fa"},
            {123, "444a79d1f8f1ee72588f28d07686746a", "f964ca9a1e985abbebf84ade7aa86ed7"},
            {124, "9b99f00581bd65180f3775ce5b5bb2ef", "d568b6025da307df6a51cc513a84c385"},
            {127, "4e2a23d0a88a6bb42b2072bb06ab0d70", "605b6287206dab33d4940180101efc60"},
            {128, "78b7d6544b8d6455693bf4939545f5f9", "d00ee73378381356d68d6dfff7fbb81f"},
            {130, "51d4d9d4760c0009821e2df70e669468", "b9e617f181f33127022145a1cfae8922"},
            {200, "ffdb01e59fd03520365b9d3e6cbc42cf", "032170f6050582d53529c4fb5207994c"},
        };
        for (const auto& r : rows) {
            QTest::addRow("latin %d", r.n) << latin(r.n) << QString::fromLatin1(r.latin);
            QTest::addRow("cjk %d", r.n) << cjk(r.n) << QString::fromLatin1(r.cjk);
        }
    }
    void knownValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString got = digest(text);
        QCOMPARE(got, expected);
        QCOMPARE(got.size(), 32);
        QCOMPARE(got, got.toLower());
    }

    // Up to 55 code units and 60 to 63: the plain digest of the first N
    // bytes; 56 to 59: something else.
    void plainOrNot_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("plain");
        for (int n : {0, 1, 2, 31, 54, 55, 60, 61, 62, 63})
            QTest::addRow("%d", n) << n << true;
        for (int n : {56, 57, 58, 59})
            QTest::addRow("%d", n) << n << false;
    }
    void plainOrNot()
    {
        QFETCH(int, n);
        QFETCH(bool, plain);
        for (const QString& text : {latin(n), cjk(n)}) {
            const QString reference = plainMd5(utf16le(text).left(n));
            QCOMPARE(digest(text) == reference, plain);
        }
    }

    // From 64 code units on only the first 64 bytes of every 128 count, and
    // with no deviation in the padding the result is the plain digest of
    // exactly those bytes.
    void longTextsUseHalfOfEveryStretch_data()
    {
        QTest::addColumn<int>("n");
        for (int n : {64, 65, 100, 128, 129, 200, 255})
            QTest::addRow("%d", n) << n;
    }
    void longTextsUseHalfOfEveryStretch()
    {
        QFETCH(int, n);
        const QString text = cjk(n);
        const QByteArray b = utf16le(text);
        QByteArray used;
        const int m = n / 64;
        used += b.mid(0, 64);
        for (int k = 1; k < m; ++k)
            used += b.mid(128 * k, 64);
        used += b.mid(128 * m, n - 64 * m);
        QCOMPARE(used.size(), n);
        QCOMPARE(digest(text), plainMd5(used));

        // A change in a byte that is never read changes nothing; one in a
        // read byte changes the digest.
        QString unread = text;
        unread[40] = QChar(u'X'); // bytes 80..81: inside the unread half of the first stretch
        QCOMPARE(digest(unread), digest(text));
        QString read = text;
        read[10] = QChar(u'X');
        QVERIFY(digest(read) != digest(text));
    }

    void legacyCheck()
    {
        const QString stored = digest(QStringLiteral("abcd"));
        QVERIFY(IsLegacyPasswordValue(stored));
        QVERIFY(IsLegacyPasswordValue(stored.toUpper()));
        QVERIFY(CheckPassword(QStringLiteral("abcd"), stored));
        QVERIFY(CheckPassword(QStringLiteral("abcd"), stored.toUpper()));
        // The flaw that makes the old form unfit for storing.
        QVERIFY(CheckPassword(QStringLiteral("abXY"), stored));
        QVERIFY(!CheckPassword(QStringLiteral("abc"), stored));
        QVERIFY(!CheckPassword(QStringLiteral("abcde"), stored));
        QVERIFY(CheckPassword(QString(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")));
    }

    void argonCheck_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << QString();
        QTest::newRow("abcd") << "abcd";
        QTest::newRow("blanks kept") << " 密码 ";
        QTest::newRow("32 hex digits") << "0123456789abcdef0123456789abcdef";
    }
    void argonCheck()
    {
        QFETCH(QString, password);
        const QString stored = MakeStoredPassword(password);
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!IsLegacyPasswordValue(stored));
        QVERIFY(CheckPassword(password, stored));
        QVERIFY(!CheckPassword(password + QLatin1Char('x'), stored));
        QVERIFY(!CheckPassword(password.trimmed() + QStringLiteral("  "), stored));
        // Salted: the same password never gives the same stored value twice.
        QVERIFY(MakeStoredPassword(password) != stored);
    }

    void unrecognisedStoredValues()
    {
        for (const QString& stored :
             {QString(), QStringLiteral("abcd"), QStringLiteral("$2y$10$abc"),
              QStringLiteral("d41d8cd98f00b204e9800998ecf8427"), QStringLiteral("g41d8cd98f00b204e9800998ecf8427e")}) {
            QVERIFY2(!CheckPassword(QString(), stored), qPrintable(stored));
            QVERIFY2(!CheckPassword(stored, stored), qPrintable(stored));
        }
    }

    // The program hashes with libsodium's interactive limits unless told
    // otherwise (only test programs lower them), and refuses limits below the
    // least Argon2id takes.
    void programHashLimits()
    {
        QCOMPARE(CurrentPasswordHashCost().ops, 2ULL);
        QCOMPARE(CurrentPasswordHashCost().memory, std::size_t(64) << 20);
        QCOMPARE(DefaultPasswordHashCost().ops, 2ULL);
        QCOMPARE(DefaultPasswordHashCost().memory, std::size_t(64) << 20);
        QVERIFY(
            MakeStoredPassword(QStringLiteral("abcd")).startsWith(QLatin1String("$argon2id$v=19$m=65536,t=2,p=1$")));

        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SetPasswordHashCost({0, 8192}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SetPasswordHashCost({1, 4096}));
        QCOMPARE(CurrentPasswordHashCost().ops, 2ULL);

        SetPasswordHashCost({1, 8192});
        const QString light = MakeStoredPassword(QStringLiteral("abcd"));
        SetPasswordHashCost(DefaultPasswordHashCost());
        QVERIFY(light.startsWith(QLatin1String("$argon2id$v=19$m=8,t=1,p=1$")));
        QVERIFY(CheckPassword(QStringLiteral("abcd"), light));
        QVERIFY(!CheckPassword(QStringLiteral("abcD"), light));
    }
};

QTEST_GUILESS_MAIN(TestMd5)
#include "tst_md5.moc"
