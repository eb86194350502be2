// Accounts, grants, announcements and the log without windows, on the engine
// the test runs on.
#include "AnnouncementStore.h"
#include "OperationLogStore.h"
#include "Password.h"
#include "PermissionStore.h"
#include "TestDb.h"
#include "UserStore.h"
#include "UserTestKit.h"

#include <QtTest>

#include <memory>

using namespace userkit;

// Runs the users:: functions for accounts, grants, announcements and the operation log against a
// real database and checks both what they return and what the tables hold afterwards. All test
// functions share one TestDb, so init() puts the user, grant, announcement and log tables back
// before each function and each data row. The global SysParas carries the logged-in user between
// the helpers and the functions under test, which is why several tests overwrite its UserName
// after logIn(). Functions that can refuse return the message for the user, and an empty string
// means the change was made.
class TestUserStore : public QObject {
    Q_OBJECT
private slots:
    // One database serves the whole class, so whatever init() does not clear stays visible to the
    // test functions that follow.
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    // Qt calls this before every test function and also before every row of a data-driven one, so
    // a row never sees the users or grants of the row before it.
    void init()
    {
        // Back to the new database's one administrator.
        sql::exec(QStringLiteral("DELETE FROM cq_user"));
        // The administrator has to exist again before logIn() below names him. Several tests also
        // count on him being the only valid administrator unless they add another.
        addUser(QStringLiteral("系统管理员"), true);
        // cq_ModulePermission is not in this list. The items the generator tests write for modules
        // 1102 and 1000 therefore remain for the later tests, which should not expect the initial
        // items of those two modules.
        for (const char* table : {"cq_UserPermission", "cq_gg", "cq_gg_user", "piOperation"})
            sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // Resetting comes before logIn(), as the other order would throw away whatever the login
        // had put into SysParas.
        SysParas = TSysParas();
        logIn(QStringLiteral("系统管理员"));
    }

    void newUserWithEmptyPasswordLogsInEmpty()
    {
        users::UserRow u;
        u.name = QStringLiteral("张三");
        const qint64 id = users::AddUser(u, QString());
        QVERIFY(id > 1);
        // An empty password is hashed like any other. The column gets an Argon2id string and not
        // an empty value, so a login with an empty box still goes through the normal check.
        QVERIFY(storedPassword(u.name).startsWith(QLatin1String("$argon2id$")));
        QVERIFY(Authenticate(QStringLiteral("张三"), QString()).ok);
        // A single blank is a different password from an empty one, so the login must not trim its
        // input.
        QVERIFY(!Authenticate(QStringLiteral("张三"), QStringLiteral(" ")).ok);
    }

    // Name and password follow different rules. The name is found in any letter case, here "li"
    // for the stored "Li", while the blanks around " pw " belong to the password and leaving them
    // out makes the login fail.
    void passwordIsTakenAsTyped()
    {
        users::UserRow u;
        u.name = QStringLiteral("Li");
        users::AddUser(u, QStringLiteral(" pw "));
        QVERIFY(Authenticate(QStringLiteral("li"), QStringLiteral(" pw ")).ok);
        QVERIFY(!Authenticate(QStringLiteral("li"), QStringLiteral("pw")).ok);
    }

    // The second argument of NameTaken is the id of the user being edited, whose own row does not
    // count; 0 skips nobody. With Bob's id "alice" is taken, with Alice's own id it is free, so a
    // user can be saved under an unchanged name.
    void nameCheckSkipsOnlyTheEditedUser()
    {
        const qint64 alice = addUser(QStringLiteral("Alice"), false);
        const qint64 bob = addUser(QStringLiteral("Bob"), false);
        QVERIFY(users::NameTaken(QStringLiteral("ALICE"), 0));
        QVERIFY(users::NameTaken(QStringLiteral("alice"), bob));
        QVERIFY(!users::NameTaken(QStringLiteral("alice"), alice));
        QVERIFY(!users::NameTaken(QStringLiteral("Carol"), 0));
        // "%" is no wildcard in a name.
        QVERIFY(!users::NameTaken(QStringLiteral("A%"), 0));

        // The edit starts from the stored row, because UpdateUser takes a whole UserRow. Fields
        // the test does not touch, such as the name, go back with the value they had, and the last
        // comparison checks that.
        users::UserRow edit = *users::FindUser(alice);
        edit.description = QStringLiteral("仓库");
        edit.code = QStringLiteral("A01");
        QCOMPARE(users::UpdateUser(edit), QString());
        const users::UserRow stored = *users::FindUser(alice);
        QCOMPARE(stored.description, QStringLiteral("仓库"));
        QCOMPARE(stored.code, QStringLiteral("A01"));
        QCOMPARE(stored.name, QStringLiteral("Alice"));
    }

    // Each row sets whether the second administrator Root2 is valid, the name as typed at the
    // login, the user to delete and the expected message. An empty message means the deletion has
    // to succeed.
    void deletionRefusals_data()
    {
        QTest::addColumn<bool>("otherAdminValid");
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<QString>("victim");
        QTest::addColumn<QString>("refusal");
        // The session says "boss" and the table says "Boss", so the comparison with the logged-in
        // user has to ignore letter case.
        QTest::newRow("logged-in user, other letter case")
            << true << QStringLiteral("boss") << QStringLiteral("Boss") << QStringLiteral("当前登录用户不能删除！");
        // Root2 is invalid here and does not count, which leaves 系统管理员 as the last valid
        // administrator. In the next row Root2 himself goes, as one valid administrator remains
        // without him.
        QTest::newRow("last valid administrator, an invalid one beside")
            << false << QStringLiteral("Boss") << QStringLiteral("系统管理员")
            << QStringLiteral("系统管理员不能删除！");
        QTest::newRow("an invalid administrator goes")
            << false << QStringLiteral("Boss") << QStringLiteral("Root2") << QString();
        QTest::newRow("one of two valid administrators goes")
            << true << QStringLiteral("Boss") << QStringLiteral("系统管理员") << QString();
    }

    void deletionRefusals()
    {
        QFETCH(bool, otherAdminValid);
        QFETCH(QString, loggedIn);
        QFETCH(QString, victim);
        QFETCH(QString, refusal);
        addUser(QStringLiteral("Boss"), false);
        addUser(QStringLiteral("Root2"), true, otherAdminValid);
        logIn(QStringLiteral("Boss"));
        // Set after logIn(), so that the session holds the spelling from the data row and not the
        // one passed to the login.
        SysParas.UserName = loggedIn; // as typed at the login
        const qint64 id = userId(victim);
        // The two grants show whether the deletion takes dependent rows along: none may be left
        // after a success, and both must still be there after a refusal.
        grant(id, {110210, 110211});
        QCOMPARE(users::DeleteUser(id), refusal);
        const bool gone = refusal.isEmpty();
        QCOMPARE(users::FindUser(id).has_value(), !gone);
        QCOMPARE(grants(id).size(), gone ? 0 : 2);
    }

    // Each row asks for one switch to the given validity. The function below first makes 系统管理员
    // invalid, so Root2 is the only valid administrator whenever a switch is tried.
    void validitySwitchRefusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("refusal");
        // Asks for valid = true on a user who is invalid at that moment. The switch could only add
        // a valid administrator and is refused all the same, so this rule goes by the name and not
        // by the number left.
        QTest::newRow("the user named 系统管理员")
            << QStringLiteral("系统管理员") << true << QStringLiteral("系统管理员不允许进行此设置！");
        QTest::newRow("the logged-in user")
            << QStringLiteral("Boss") << false << QStringLiteral("当前登录用户不能设置为失效！");
        QTest::newRow("the last valid administrator")
            << QStringLiteral("Root2") << false << QStringLiteral("系统中至少要保留一个有效的系统管理员！");
        QTest::newRow("an ordinary user") << QStringLiteral("Clerk") << false << QString();
        QTest::newRow("an ordinary user back") << QStringLiteral("Clerk") << true << QString();
    }

    void validitySwitchRefusals()
    {
        QFETCH(QString, user);
        QFETCH(bool, valid);
        QFETCH(QString, refusal);
        addUser(QStringLiteral("Boss"), false);
        addUser(QStringLiteral("Root2"), true);
        // Clerk starts in the opposite state to the one asked for, so a SetValid that did nothing
        // would be caught.
        addUser(QStringLiteral("Clerk"), false, !valid);
        sql::exec(QStringLiteral("UPDATE cq_user SET FValid = 0 WHERE FUserName = '系统管理员'"));
        logIn(QStringLiteral("Boss"));
        const qint64 id = userId(user);
        // Read before the call, because a refused switch must leave exactly this value, whichever
        // it was.
        const bool before = users::FindUser(id)->valid;
        QCOMPARE(users::SetValid(id, valid), refusal);
        QCOMPARE(users::FindUser(id)->valid, refusal.isEmpty() ? valid : before);
    }

    // Taking the administrator flag off in the editor would leave the system without an
    // administrator just as a deletion would. The same row u is saved twice: refused while he is
    // the only one, accepted once Root2 exists, so only the other users in the table decide.
    void anEditCannotTakeTheLastAdministratorAway()
    {
        const qint64 admin = userId(QStringLiteral("系统管理员"));
        users::UserRow u = *users::FindUser(admin);
        u.admin = false;
        QCOMPARE(users::UpdateUser(u), QStringLiteral("系统中至少要保留一个有效的系统管理员！"));
        QVERIFY(users::FindUser(admin)->admin);
        addUser(QStringLiteral("Root2"), true);
        QCOMPARE(users::UpdateUser(u), QString());
        QVERIFY(!users::FindUser(admin)->admin);
    }

    void clearedPasswordLogsInEmpty()
    {
        const qint64 id = addUser(QStringLiteral("Clerk"), false, true, QStringLiteral("secret"));
        // The empty password has to fail first. Otherwise the successful login after ClearPassword
        // would prove nothing.
        QVERIFY(!Authenticate(QStringLiteral("Clerk"), QString()).ok);
        users::ClearPassword(id);
        QVERIFY(storedPassword(QStringLiteral("Clerk")).startsWith(QLatin1String("$argon2id$")));
        QVERIFY(Authenticate(QStringLiteral("Clerk"), QString()).ok);
        QVERIFY(!Authenticate(QStringLiteral("Clerk"), QStringLiteral("secret")).ok);
    }

    // Walks through the checks in turn: wrong old password, repeated password that differs,
    // success, then a second change. The arguments are the old password, the new one and its
    // repetition, and the user is taken from the session.
    void ownPasswordChange()
    {
        addUser(QStringLiteral("Clerk"), false, true, QStringLiteral("old"));
        logIn(QStringLiteral("Clerk"));
        // The session name differs from the stored "Clerk" in letter case only, and the change
        // must still reach that user's row.
        SysParas.UserName = QStringLiteral("CLERK");
        QCOMPARE(users::ChangeOwnPassword(QStringLiteral("wrong"), QStringLiteral("n"), QStringLiteral("n")),
                 QStringLiteral("原密码有误，请正确输入原来的密码。"));
        QCOMPARE(users::ChangeOwnPassword(QStringLiteral("old"), QStringLiteral("n1"), QStringLiteral("n2")),
                 QStringLiteral("两次输入的密码不相同，请重新输入。"));
        // After both refusals the old password still works, so nothing was written before the
        // checks had passed.
        QVERIFY(Authenticate(QStringLiteral("Clerk"), QStringLiteral("old")).ok);
        QCOMPARE(users::ChangeOwnPassword(QStringLiteral("old"), QStringLiteral("new pw"), QStringLiteral("new pw")),
                 QString());
        QVERIFY(storedPassword(QStringLiteral("Clerk")).startsWith(QLatin1String("$argon2id$")));
        // The session copy of the password has to follow the table. If it kept the former hash,
        // the session and the row would disagree for the rest of the run.
        QCOMPARE(SysParas.Password, storedPassword(QStringLiteral("Clerk")));
        QVERIFY(Authenticate(QStringLiteral("Clerk"), QStringLiteral("new pw")).ok);
        QVERIFY(!Authenticate(QStringLiteral("Clerk"), QStringLiteral("old")).ok);
        // A second change in the same run asks for the new one.
        QCOMPARE(users::ChangeOwnPassword(QStringLiteral("old"), QString(), QString()),
                 QStringLiteral("原密码有误，请正确输入原来的密码。"));
        // An empty new password is accepted when the old one is right, and the login with an empty
        // box then works.
        QCOMPARE(users::ChangeOwnPassword(QStringLiteral("new pw"), QString(), QString()), QString());
        QVERIFY(Authenticate(QStringLiteral("Clerk"), QString()).ok);
    }

    void legacyDigestServesAsOldPassword()
    {
        addUser(QStringLiteral("Clerk"), false);
        // Writes an MD5 digest straight into the column, as addUser() would store the password its
        // own way. logIn() follows only afterwards, so the session begins with the digest already
        // in place. One successful change then turns the entry into an Argon2id hash.
        sql::exec(QStringLiteral("UPDATE cq_user SET FPassword = :p WHERE FUserName = 'Clerk'"),
                  {{QStringLiteral("p"), MD5DigestToStr(MD5String(QStringLiteral("abcd")))}});
        logIn(QStringLiteral("Clerk"));
        QCOMPARE(users::ChangeOwnPassword(QStringLiteral("abcd"), QStringLiteral("x"), QStringLiteral("x")), QString());
        QVERIFY(storedPassword(QStringLiteral("Clerk")).startsWith(QLatin1String("$argon2id$")));
    }

    // Checks which items the generator writes and how it numbers them. The id is the module number
    // times 100 plus the action, so module 1102 and action 12 give 110212, and FIndex is the
    // action minus 9, here 3.
    void generatorWritesTheTickedActions()
    {
        const qint64 clerk = addUser(QStringLiteral("Clerk"), false);
        grant(clerk, {110212, 110299});
        QList<users::GeneratorAction> actions;
        // Actions 10, 12 and 14 are ticked, but 14 has only blanks for a name. It is left out, so
        // the call returns 2 and not 3.
        for (int a = 10; a <= 18; ++a)
            actions << users::GeneratorAction{a, a == 10 || a == 12 || a == 14,
                                              a == 14 ? QStringLiteral("  ") : actionText(a)};
        QCOMPARE(users::GenerateModuleItems(1102, QStringLiteral("开送货单"), actions), 2);
        QSqlQuery q = sql::exec(QStringLiteral(
            "SELECT FPerssionID, FName, FIndex FROM cq_ModulePermission WHERE FModuleID = 1102 ORDER BY FIndex"));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        QCOMPARE(rows,
                 (QStringList{QStringLiteral("110210 开送货单-查看 1"), QStringLiteral("110212 开送货单-删除 3")}));
        // Grants stay as they were.
        QCOMPARE(grants(clerk), (QList<qint64>{110212, 110299}));
        // Other modules keep their items.
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM cq_ModulePermission WHERE FModuleID = 1101")) > 0);
    }

    // Actions 10 to 13 are written even without a name: 11 becomes "物料资料-" with nothing after the
    // hyphen, where the blank action 14 of the test above was skipped. Names are trimmed, so " 导出
    // " is stored as "导出", and action 18 gets index 9.
    void generatorWritesEmptyNamesOfTheFirstFour()
    {
        QList<users::GeneratorAction> actions{
            {11, true, QString()}, {13, true, QStringLiteral(" 导出 ")}, {18, true, QStringLiteral("特价")}};
        QCOMPARE(users::GenerateModuleItems(1000, QStringLiteral("物料资料"), actions), 3);
        QSqlQuery q = sql::exec(QStringLiteral(
            "SELECT FPerssionID, FName, FIndex FROM cq_ModulePermission WHERE FModuleID = 1000 ORDER BY FIndex"));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        QCOMPARE(rows, (QStringList{QStringLiteral("100011 物料资料- 2"), QStringLiteral("100013 物料资料-导出 4"),
                                    QStringLiteral("100018 物料资料-特价 9")}));
    }

    void groupListsItsChildrenOnly()
    {
        const QList<int> children = users::ChildModules(2);
        QVERIFY(children.contains(1102));
        QVERIFY(!children.contains(1000));
        const QList<users::PermissionItem> items = users::ModuleItems(children);
        QVERIFY(!items.isEmpty());
        // Starts below every module number, so the loop can check that the items come sorted by
        // module, with equal numbers allowed for several items of one module.
        int lastModule = 0;
        for (const users::PermissionItem& i : items) {
            QVERIFY(children.contains(i.moduleId));
            QVERIFY(i.moduleId >= lastModule);
            lastModule = i.moduleId;
        }
        // 110110 is action 10 of module 1101, which the generator tests above leave alone, so this
        // holds whether or not they ran before.
        QCOMPARE(items.first().id, qint64(110110));
    }

    // The list gives the wanted state of each item. 110210 is taken away, 110211 is already held
    // and must not be doubled, 110212 is added and id 0 is ignored. 100010 is not listed and
    // survives both calls.
    void grantsRewriteExactlyTheListedItems()
    {
        const qint64 clerk = addUser(QStringLiteral("Clerk"), false);
        grant(clerk, {110210, 110211, 100010});
        users::WriteGrants(clerk, {{110210, false}, {110211, true}, {110212, true}, {0, true}});
        QCOMPARE(grants(clerk), (QList<qint64>{100010, 110211, 110212}));
        users::WriteGrants(clerk, {{110211, false}, {110212, false}});
        QCOMPARE(grants(clerk), (QList<qint64>{100010}));
    }

    // A copy replaces the target's grants and does not add to them: 100010 and 110299 are gone
    // afterwards, and copying from a user without grants empties the target. Id 0 in the source is
    // not passed on. An administrator as target is refused and gets no rows.
    void copyLeavesTheTargetWithTheSourceGrants()
    {
        const qint64 src = addUser(QStringLiteral("Src"), false);
        // Dst is not valid but must still be offered as a target. The source itself and both
        // administrators must not be.
        const qint64 dst = addUser(QStringLiteral("Dst"), false, false);
        const qint64 empty = addUser(QStringLiteral("Empty"), false);
        const qint64 admin = addUser(QStringLiteral("Root2"), true);
        grant(src, {110210, 110212, 0});
        grant(dst, {100010, 110299});
        QList<qint64> offered;
        for (const users::CopyTarget& t : users::CopyTargets(src))
            offered << t.id;
        QCOMPARE(offered, (QList<qint64>{dst, empty}));

        QVERIFY(users::CopyPermissions(src, dst));
        QCOMPARE(grants(dst), (QList<qint64>{110210, 110212}));
        QVERIFY(users::CopyPermissions(empty, dst));
        QCOMPARE(grants(dst), QList<qint64>());
        QVERIFY(!users::CopyPermissions(src, admin));
        QCOMPARE(grants(admin), QList<qint64>());
    }

    void announcementForNobodyGoesToAll()
    {
        users::Announcement a;
        // The caption is stored without its surrounding blanks, while the content must come back
        // exactly as given, quotes included.
        a.caption = QStringLiteral("  盘点 ");
        a.content = QStringLiteral("周五下午盘点'仓库'");
        a.begDate = QStringLiteral("2026-12-14");
        a.endDate = QStringLiteral("2026-12-16");
        const qint64 id = users::SaveAnnouncement(a, QDate(2026, 12, 14));
        // With no recipients chosen, one row with user id 0 stands for everybody. The count comes
        // first because a missing row would also read as 0 in the next comparison.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM cq_gg_user WHERE FItemID = :id"), {{QStringLiteral("id"), id}}),
            1);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FUserID FROM cq_gg_user WHERE FItemID = :id"),
                             {{QStringLiteral("id"), id}})
                     .toInt(),
                 0);
        const users::Announcement back = *users::LoadAnnouncement(id);
        QCOMPARE(back.caption, QStringLiteral("盘点"));
        QCOMPARE(back.content, a.content);
        QCOMPARE(back.recipientText, QStringLiteral("[所有用户]"));
        QCOMPARE(back.createMan, QStringLiteral("系统管理员"));
        QCOMPARE(back.createDate, QStringLiteral("2026-12-14"));
        QCOMPARE(back.begDate, QStringLiteral("2026-12-14"));
        QCOMPARE(back.endDate, QStringLiteral("2026-12-16"));
    }

    // A new Announcement without an id is inserted, while one that was loaded keeps its id and is
    // updated in place, so two rows remain after the edit.
    void announcementEditKeepsItsIdAndNamesRecipients()
    {
        const qint64 li = addUser(QStringLiteral("Li"), false);
        const qint64 wang = addUser(QStringLiteral("Wang"), false);
        users::Announcement a;
        a.caption = QStringLiteral("一");
        const qint64 first = users::SaveAnnouncement(a);
        a.caption = QStringLiteral("二");
        const qint64 second = users::SaveAnnouncement(a);
        QCOMPARE(second, first + 1);
        users::Announcement edit = *users::LoadAnnouncement(first);
        edit.caption = QStringLiteral("一改");
        edit.valid = false;
        // Given as Wang, Li but shown as "Li,Wang", so the text does not follow the order in which
        // the recipients were chosen.
        edit.recipients = {wang, li};
        QCOMPARE(users::SaveAnnouncement(edit), first);
        const users::Announcement back = *users::LoadAnnouncement(first);
        QCOMPARE(back.caption, QStringLiteral("一改"));
        QCOMPARE(back.recipientText, QStringLiteral("Li,Wang"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_gg")), 2);

        QCOMPARE(users::LoadAnnouncements(users::AnnouncementFilter::All).size(), 2);
        QCOMPARE(users::LoadAnnouncements(users::AnnouncementFilter::Valid).size(), 1);
        QCOMPARE(users::LoadAnnouncements(users::AnnouncementFilter::Invalid).first().id, first);

        // Deleting has to remove the recipient rows as well, or they would be left pointing at an
        // announcement that no longer exists.
        users::DeleteAnnouncement(first);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_gg_user WHERE FItemID = :id"),
                       {{QStringLiteral("id"), first}}),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_gg")), 1);
    }

    void logShowsTheNewestTwoThousand()
    {
        const QDate today = QDate::currentDate();
        {
            // All 2,101 rows go in with a single commit. The rows of today run from 08:00:00 to
            // 08:34:59, one second apart.
            Transaction t;
            for (int i = 0; i < 2100; ++i)
                logRow(QDateTime(today, QTime(8, 0)).addSecs(i), QStringLiteral("Li"));
            // The last second of yesterday tests the upper end of the day range. It is inserted
            // last and so has the highest id although it is the oldest entry.
            logRow(QDateTime(today.addDays(-1), QTime(23, 59, 59)), QStringLiteral("Li"));
            t.commit();
        }
        const QList<users::LogEntry> rows = users::LoadOperationLog(today, today, QString());
        QCOMPARE(rows.size(), 2000);
        // top is the id of yesterday's row. Today's newest entry is therefore top - 1, and 2,000
        // rows down from there end at top - 2000, leaving the 100 oldest of today out.
        const qint64 top = sql::scalar(QStringLiteral("SELECT MAX(FItemID) FROM piOperation")).toLongLong();
        QCOMPARE(rows.first().id, top - 1); // the row of yesterday came last
        QCOMPARE(rows.last().id, top - 2000);
        QVERIFY(rows.first().time.startsWith(today.toString(QStringLiteral("yyyy-MM-dd"))));
        // Yesterday alone: both ends of the day count.
        QCOMPARE(users::LoadOperationLog(today.addDays(-1), today.addDays(-1), QString()).size(), 1);

        // Deleting with the filter removes every match, also beyond the 2,000 shown.
        logRow(QDateTime(today, QTime(9, 0)), QStringLiteral("Wang"));
        // "l" finds "Li" in the other letter case but not "Wang". The two rows left are Wang's of
        // today and Li's of yesterday, which lies outside the dates.
        QCOMPARE(users::DeleteOperationLog(today, today, QStringLiteral("l")), 2100);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM piOperation")), 2);
    }

    // The text is searched as a part of the user name, in any letter case, and each character
    // stands for itself. "%" finds only "100%" and "_" only "a_b"; as wildcards they would find
    // all four names. Blanks alone mean no filter.
    void logUserTextIsLiteral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("quote") << QStringLiteral("'") << QStringList{QStringLiteral("O'Neil")};
        QTest::newRow("injection") << QStringLiteral("' OR '1'='1") << QStringList();
        QTest::newRow("percent") << QStringLiteral("%") << QStringList{QStringLiteral("100%")};
        QTest::newRow("underscore") << QStringLiteral("_") << QStringList{QStringLiteral("a_b")};
        QTest::newRow("letter case") << QStringLiteral("o'n") << QStringList{QStringLiteral("O'Neil")};
        QTest::newRow("one character") << QStringLiteral("a")
                                       << QStringList{QStringLiteral("a_b"), QStringLiteral("ab")};
        QTest::newRow("blank") << QStringLiteral("  ")
                               << QStringList{QStringLiteral("ab"), QStringLiteral("a_b"), QStringLiteral("100%"),
                                              QStringLiteral("O'Neil")};
    }

    void logUserTextIsLiteral()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        const QDateTime now(QDate::currentDate(), QTime(10, 0));
        for (const char* u : {"O'Neil", "100%", "a_b", "ab"})
            logRow(now, QString::fromUtf8(u));
        QStringList names;
        for (const users::LogEntry& e : users::LoadOperationLog(now.date(), now.date(), text))
            names << e.userName;
        // All four rows have the same time, so their order says nothing here and both lists are
        // sorted before comparing.
        names.sort();
        found.sort();
        QCOMPARE(names, found);
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM piOperation"));
        // The deletion must pick the same rows as the display does for the same text. For "a" it
        // removes two of the four.
        QCOMPARE(users::DeleteOperationLog(now.date(), now.date(), text), int(found.size()));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM piOperation")), before - int(found.size()));
    }

private:
    // Gives names for actions 10 to 13 only. Every other number gets an empty string, so 15 to 18
    // reach the generator without a name.
    static QString actionText(int a)
    {
        switch (a) {
        case 10:
            return QStringLiteral("查看");
        case 11:
            return QStringLiteral("编辑");
        case 12:
            return QStringLiteral("删除");
        case 13:
            return QStringLiteral("打印(导出)");
        }
        return QString();
    }

    // Created in initTestCase() and dropped in cleanupTestCase(), so the database is closed inside
    // the test run and not with the test object.
    std::unique_ptr<TestDb> m_db;
};

// Runs under a QCoreApplication, so no widget can be created in these tests. The moc file is
// included below because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestUserStore)
#include "tst_db_userstore.moc"
