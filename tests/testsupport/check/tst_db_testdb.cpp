// The test databases themselves: a Full database is copied from the build's
// template and must be what the creator writes, apart from every other test
// database, and made once when many test programs start together.

#include "Password.h"
#include "TestDb.h"
#include "ThisTest.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Turns each result row into one text such as "fusername=u1|fvalid=1". Field names are lowered
// because PostgreSQL folds unquoted names and SQLite keeps them as written; contentsOf relies on
// that to find the password cell.
QStringList rowsOf(const QSqlDatabase& db, const QString& statement)
{
    QStringList rows;
    QSqlQuery q = sql::exec(db, statement);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << q.record().fieldName(c).toLower() + QLatin1Char('=') + q.value(c).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // Without an ORDER BY neither engine promises a row order, so sorting makes the lists
    // comparable. Equal rows stay as separate entries, so a doubled row still shows as a
    // difference.
    rows.sort();
    return rows;
}

QStringList tablesOf(const QSqlDatabase& db)
{
    QStringList names;
    // Views are left out on both engines: their definitions are compared as text in contentsOf. On
    // SQLite the list also takes in internal tables such as sqlite_sequence, where there is one,
    // so AUTOINCREMENT counters are compared too.
    const QString statement = testOnPostgres() ? QStringLiteral(
                                  "SELECT table_name FROM information_schema.tables "
                                  "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'")
                                               : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'");
    QSqlQuery q = sql::exec(db, statement);
    while (q.next())
        names << q.value(0).toString();
    names.sort();
    return names;
}

// Everything a database holds: its tables, views, indexes and sequences and
// every row, except the administrator's stored password, whose salt differs
// from one creation to the next (checked on its own).
QMap<QString, QStringList> contentsOf(const QSqlDatabase& db)
{
    // Keys that start with # hold descriptions of the schema, the others are table names, so the
    // two kinds cannot collide.
    QMap<QString, QStringList> all;
    if (testOnPostgres()) {
        all[QStringLiteral("#columns")] = rowsOf(
            db, QStringLiteral("SELECT table_name, column_name, data_type, column_default, is_nullable "
                               "FROM information_schema.columns WHERE table_schema = current_schema()"));
        all[QStringLiteral("#views")] = rowsOf(
            db,
            QStringLiteral(
                "SELECT table_name, view_definition FROM information_schema.views WHERE table_schema = current_schema()"));
        all[QStringLiteral("#indexes")] = rowsOf(
            db, QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema()"));
        // The position of a sequence is no part of any table's rows: a copy with the right rows
        // but a sequence set back would hand out ids already in use.
        all[QStringLiteral("#sequences")] = rowsOf(
            db,
            QStringLiteral("SELECT sequencename, last_value FROM pg_sequences WHERE schemaname = current_schema()"));
        // The prokind filter is needed: pg_get_functiondef raises an error on an aggregate, which
        // would end the whole query.
        all[QStringLiteral("#functions")] = rowsOf(
            db,
            QStringLiteral(
                "SELECT p.proname, pg_get_functiondef(p.oid) FROM pg_proc p "
                "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = current_schema() AND p.prokind = 'f'"));
    } else {
        all[QStringLiteral("#schema")] = rowsOf(db,
                                                QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
        all[QStringLiteral("#pragmas")] = rowsOf(
            db, QStringLiteral("SELECT * FROM pragma_journal_mode, pragma_user_version, "
                               "pragma_application_id, pragma_page_size"));
    }
    for (const QString& table : tablesOf(db)) {
        QStringList rows = rowsOf(db, QStringLiteral("SELECT * FROM %1").arg(table));
        if (table.compare(QLatin1String("cq_user"), Qt::CaseInsensitive) == 0) {
            for (QString& row : rows) {
                // A value that itself holds a bar is split here too, but the join below puts it
                // back as it was; only cells that begin with the password's field name are lost.
                QStringList cells = row.split(QLatin1Char('|'));
                cells.removeIf([](const QString& c) { return c.startsWith(QLatin1String("fpassword=")); });
                row = cells.join(QLatin1Char('|'));
            }
        }
        all[table] = rows;
    }
    return all;
}

int userCount(const QSqlDatabase& db)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM cq_user")).toInt();
}

// Adds one ordinary user; the code serves as the user name as well, through the one bound value.
void addUser(const QSqlDatabase& db, const QString& code)
{
    sql::exec(db,
              QStringLiteral("INSERT INTO cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin, FDescription) "
                             "VALUES (:c, :c, '', 1, '0', '')"),
              {{QStringLiteral("c"), code}});
}

QString storedAdminPassword(const QSqlDatabase& db)
{
    return sql::scalar(db, QStringLiteral("SELECT FPassword FROM cq_user WHERE FUserName = :n"),
                       {{QStringLiteral("n"), QStringLiteral("系统管理员")}})
        .toString();
}

// Gives an empty array when the file cannot be opened. A caller must rule that out first, or two
// failed reads would pass for an unchanged file.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// Gives 0 when stat fails, which callers check before comparing. stat follows symbolic links, so a
// link to the template, hard or symbolic, shows the template's own inode.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// Each slot makes the databases it needs, so any one can be run alone by its name.
class TestTestDb : public QObject {
    Q_OBJECT

private slots:
    // Also what the programs started by processesStartingTogether run.
    void oneFullDatabase()
    {
        TestDb db;
        QCOMPARE(userCount(db.db()), 1);
        QVERIFY(CheckPassword(QString(), storedAdminPassword(db.db())));
    }

    void copyHoldsWhatTheCreatorWrites()
    {
        // Both databases are open at once, and frmData points to the one made last; the helpers
        // are therefore handed a connection instead of using the global.
        TestDb created(TestDb::Kind::Created);
        TestDb copied;
        const QMap<QString, QStringList> want = contentsOf(created.db());
        const QMap<QString, QStringList> got = contentsOf(copied.db());
        // Guards against comparing next to nothing: the # keys alone are five on PostgreSQL and
        // two on SQLite, so passing 10 takes at least six or nine tables.
        QVERIFY(want.size() > 10);
        // With the key sets equal, the loop over one map below covers both.
        QCOMPARE(got.keys(), want.keys());
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            QVERIFY2(got.value(it.key()) == it.value(), qPrintable(it.key()));
        QVERIFY(CheckPassword(QString(), storedAdminPassword(created.db())));
        QVERIFY(CheckPassword(QString(), storedAdminPassword(copied.db())));
    }

    // Rows written into one copy are in no other copy and not in the template.
    void copiesAreApart()
    {
        TestDb first;
        TestDb second;
        QVERIFY(first.address() != second.address());
        addUser(first.db(), QStringLiteral("u1"));
        addUser(first.db(), QStringLiteral("u2"));
        // The administrator from the template plus the two users just added.
        QCOMPARE(userCount(first.db()), 3);
        QCOMPARE(userCount(second.db()), 1);
        // Made after the writes, so it would hold three users had they reached the template.
        TestDb third;
        QCOMPARE(userCount(third.db()), 1);
    }

    void copyIsAFileOfItsOwn()
    {
        if (testOnPostgres()) {
            // The template takes no connections, so nobody can write into it.
            const QString name = testdb::templateLocation();
            TestDb db;
            // pg_database is shared by the whole cluster, so the template's entry can be read from
            // the copy's connection. The cast turns the boolean into 0 or 1 for toInt.
            QCOMPARE(sql::scalar(db.db(),
                                 QStringLiteral("SELECT datallowconn::int FROM pg_database WHERE datname = :n"),
                                 {{QStringLiteral("n"), name}})
                         .toInt(),
                     0);
            QVERIFY(sql::scalar(db.db(), QStringLiteral("SELECT current_database()")).toString() != name);
            return;
        }
        const QString tmpl = testdb::templateLocation();
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            QVERIFY2(!QFileInfo::exists(tmpl + QLatin1String(suffix)), suffix);
        const QByteArray before = fileHash(tmpl);
        QVERIFY(!before.isEmpty());
        {
            // The scope closes the copy before the template is hashed again, so the check also
            // covers what closing writes.
            TestDb db;
            QVERIFY(inodeOf(db.address()) != 0);
            QVERIFY(inodeOf(db.address()) != inodeOf(tmpl));
            QVERIFY(!QFileInfo(db.address()).absoluteFilePath().startsWith(QFileInfo(tmpl).absolutePath()));
            addUser(db.db(), QStringLiteral("u1"));
            // Shows that the write did land in the copy; otherwise the unchanged hash below would
            // prove nothing.
            QCOMPARE(userCount(db.db()), 2);
        }
        QCOMPARE(fileHash(tmpl), before);
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            QVERIFY2(!QFileInfo::exists(tmpl + QLatin1String(suffix)), suffix);
    }

    // Test programs started together make one template between them; each
    // gets a full database of its own. On SQLite the programs get a template
    // folder of their own, so the template is made while they run.
    void processesStartingTogether()
    {
        // Declared before the processes, so it is destroyed after them: when a check fails and
        // returns early, QProcess's destructor kills a child still running before its folder is
        // removed.
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MERLO_TEST_BIN"), bin.path());
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 4; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            // Naming the one function keeps a child from reaching this slot and starting children
            // itself. start does not wait, so all four are under way before the first wait below
            // and compete for the template's lock.
            testmain::startThisTest(*p, {QStringLiteral("oneFullDatabase")});
            runs.push_back(std::move(p));
        }
        for (auto& p : runs) {
            QVERIFY(p->waitForFinished(10 * 60 * 1000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAll().constData());
        }
        if (!testOnPostgres()) {
            const QDir folder(bin.filePath(QStringLiteral("testdb-templates")));
            // The key is worked out here, in the parent, and matches the children's because they
            // run the same program file with the same lists. A second name would mean that they
            // disagreed on the key.
            QCOMPARE(folder.entryList({QStringLiteral("full-*.db")}, QDir::Files),
                     QStringList{QStringLiteral("full-%1.db").arg(testdb::templateKey())});
            // The working folder goes when its QTemporaryDir does, after the finished file has
            // been renamed out of it.
            QCOMPARE(folder.entryList({QStringLiteral("making-*")}, QDir::Dirs), QStringList());
        }
    }
};

// Makes a QCoreApplication, not a QApplication, so the watcher for unanswered message boxes in
// TestMain.cpp returns without starting its timer.
QTEST_GUILESS_MAIN(TestTestDb)
#include "tst_db_testdb.moc"
