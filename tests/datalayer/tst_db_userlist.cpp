// SaveUserListToIni writes the names of the valid users to setting.ini.

#include "IniFile.h"
#include "Settings.h"
#include "TestDb.h"

#include <QtTest>

// Fills the user table from each data row, runs SaveUserListToIni and reads the list back from the
// same settings file. The rows fix the form of the list: the names of users whose FValid is 1,
// joined by commas, and an empty text when there are none.
class TestDbUserList : public QObject {
    Q_OBJECT
private slots:
    void validUsersOnly_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("valid");
        QTest::addColumn<QString>("expected");
        QTest::newRow("A, C valid, B not") << QStringList{"A", "B", "C"} << QList<int>{1, 0, 1} << "A,C";
        QTest::newRow("one") << QStringList{"张三"} << QList<int>{1} << "张三";
        QTest::newRow("none valid") << QStringList{"A", "B"} << QList<int>{0, 0} << "";
        QTest::newRow("no users") << QStringList{} << QList<int>{} << "";
    }
    void validUsersOnly()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, valid);
        QFETCH(QString, expected);
        TestDb db;
        // Users already in the table could otherwise turn up in the list.
        sql::exec(QStringLiteral("DELETE FROM cq_user"));
        // The two lists run in parallel: in the first row "B" is stored with 0 and must be left
        // out of "A,C".
        for (int i = 0; i < names.size(); ++i)
            sql::exec(QStringLiteral("INSERT INTO cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin) "
                                     "VALUES (:n, :n, '', :v, 0)"),
                      {{QStringLiteral("n"), names[i]}, {QStringLiteral("v"), valid[i]}});

        // An older list is replaced, not added to.
        QVERIFY(settings::Write(settings::SystemUserList, QStringLiteral("旧,名单")));
        QVERIFY(SaveUserListToIni(settings::File()));
        // The fallback matches no expected value, so a missing entry is not taken for an empty
        // list.
        QCOMPARE(ReadIniString(settings::File(), QStringLiteral("SYSTEM"), QStringLiteral("USERLIST"),
                               QStringLiteral("missing")),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestDbUserList)
#include "tst_db_userlist.moc"
