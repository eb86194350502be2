// The name the login's user box starts with.

#include "LoginUsers.h"

#include <QtTest>

// Hands a stored name and a list of users to OfferedLoginName and compares the name it returns. A
// stored name that matches a user is kept; otherwise the first administrator is offered, then the
// first user, and with no users the stored name.
class TestLoginUsers : public QObject {
    Q_OBJECT
private slots:
    void offeredName_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QStringList>("names"); // "*" marks an administrator
        QTest::addColumn<QString>("offered");
        QTest::newRow("valid user stays") << "张三" << QStringList{"*系统管理员", "张三"} << "张三";
        // The match ignores blanks and case, but the result is the stored text unchanged, not the
        // spelling in the user list.
        QTest::newRow("letter case and blanks aside") << " abc " << QStringList{"*系统管理员", "ABC"} << " abc ";
        QTest::newRow("default name of a new database") << "禾岚科技" << QStringList{"*系统管理员"} << "系统管理员";
        QTest::newRow("first administrator, not first user")
            << "旧名" << QStringList{"张三", "*李四", "*王五"} << "李四";
        QTest::newRow("no administrator: first user") << "旧名" << QStringList{"张三", "李四"} << "张三";
        QTest::newRow("no valid user: as stored") << "旧名" << QStringList{} << "旧名";
        QTest::newRow("blank stored name") << "" << QStringList{"*系统管理员"} << "系统管理员";
    }
    void offeredName()
    {
        QFETCH(QString, wanted);
        QFETCH(QStringList, names);
        QFETCH(QString, offered);
        QList<LoginUser> users;
        // The star is stripped from the name and becomes the administrator flag.
        for (const QString& n : names)
            users.append({n.startsWith(QLatin1Char('*')) ? n.mid(1) : n, n.startsWith(QLatin1Char('*'))});
        QCOMPARE(OfferedLoginName(wanted, users), offered);
    }
};

QTEST_GUILESS_MAIN(TestLoginUsers)
#include "tst_loginusers.moc"
