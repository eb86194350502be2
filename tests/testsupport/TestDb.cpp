#include "TestDb.h"

#include "BillParas.h"
#include "DatabaseCreator.h"
#include "Password.h"
#include "PermissionCatalog.h"
#include "Schema.h"
#include "SeedLayouts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

bool testOnPostgres()
{
    return !qEnvironmentVariableIsEmpty("MERLO_TEST_PG");
}

namespace {

// Password hashes in test processes, the template's administrator among them:
// the least limits libsodium takes (one pass over 8 KiB). At the program's own
// limits every user a test adds and every login it drives costs a tenth of a
// second of processor time, most of the time of the login and user tests.
constexpr PasswordHashCost kTestHashCost{1, 8192};

// A connection to the maintenance database that lives as long as the object.
class PgAdminSession {
public:
    PgAdminSession() : m_name(QStringLiteral("pgadmin-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QString error;
        if (!openConnection(m_name, qEnvironmentVariable("MERLO_TEST_PG"), false, &error))
            throw std::runtime_error(error.toStdString());
    }
    ~PgAdminSession()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    PgAdminSession(const PgAdminSession&) = delete;
    PgAdminSession& operator=(const PgAdminSession&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// The main thread's maintenance connection, kept for the whole process: every
// test database is made and dropped through it instead of through a new
// connection (a new server process) each time. It goes with the application.
class SharedPgAdmin {
public:
    static std::unique_ptr<PgAdminSession>& session()
    {
        static std::unique_ptr<PgAdminSession> s;
        return s;
    }
    static bool usable()
    {
        const QCoreApplication* app = QCoreApplication::instance();
        return app != nullptr && QThread::currentThread() == app->thread();
    }
    static QSqlDatabase db()
    {
        std::unique_ptr<PgAdminSession>& s = session();
        if (!s) {
            s = std::make_unique<PgAdminSession>();
            static bool registered = false;
            if (!registered) {
                qAddPostRoutine([] { session().reset(); });
                registered = true;
            }
        }
        return s->db();
    }
};

// A statement on the maintenance database: on the shared connection where
// this thread may use it, else on a connection of its own. A shared
// connection the server has dropped (a test stops and restarts it) is
// replaced, and the statement runs once more on a fresh connection.
template <typename Run>
auto onPgAdmin(Run&& run)
{
    if (SharedPgAdmin::usable()) {
        try {
            return run(SharedPgAdmin::db());
        } catch (const std::runtime_error&) {
            SharedPgAdmin::session().reset();
        }
    }
    PgAdminSession admin;
    return run(admin.db());
}

// Copies by files where the server can (from version 15): a copy written
// through the server's log cost two to five times as much for the template
// of some 10 MB, and more with several tests copying at once.
QString copyStrategy()
{
    static const bool fileCopy = onPgAdmin([](const QSqlDatabase& db) {
        return sql::scalar(db, QStringLiteral("SHOW server_version_num")).toInt() >= 150000;
    });
    return fileCopy ? QStringLiteral(" STRATEGY FILE_COPY") : QString();
}

QString pgAddressOf(const QString& database)
{
    QUrl url(qEnvironmentVariable("MERLO_TEST_PG"));
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

QByteArray fileIdentity(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return "missing " + path.toUtf8() + '\n';
    return fi.absoluteFilePath().toUtf8() + ' ' + QByteArray::number(fi.size()) + ' '
           + QByteArray::number(fi.lastModified().toMSecsSinceEpoch()) + ' '
           + QByteArray::number(fi.metadataChangeTime().toMSecsSinceEpoch()) + '\n';
}

// The file the creator's code was loaded from: the schema's shared
// library, or this program itself where the libraries are linked in.
QString creatorFile()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CreateDatabase), &info) != 0 && info.dli_fname != nullptr) {
        const QString name = QString::fromLocal8Bit(info.dli_fname);
        if (QFileInfo(name).isAbsolute())
            return name;
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// Full databases are copied, so the template must be what a creator writes:
// complete, and one file without a WAL or shared-memory file beside it.
void checkSingleFile(const QString& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (QFile::exists(path + QLatin1String(suffix)))
            throw std::runtime_error(("the template database has a leftover " + path + suffix).toStdString());
    }
}

// The folder of SQLite templates: in the build (ctest says where) so that
// every test process of a run copies the one file; a program started by hand
// without ctest keeps its own in a temporary folder.
QString templateFolder()
{
    const QString bin = qEnvironmentVariable("MERLO_TEST_BIN");
    if (!bin.isEmpty()) {
        const QString dir = bin + QStringLiteral("/testdb-templates");
        if (QDir().mkpath(dir))
            return dir;
    }
    static QTemporaryDir own;
    if (!own.isValid())
        throw std::runtime_error("no temporary folder for the template database");
    return own.path();
}

QString makeSqliteTemplate(const QString& key)
{
    const QString dir = templateFolder();
    const QString path = dir + QStringLiteral("/full-%1.db").arg(key);
    // Test processes starting together: one makes the file, the others wait
    // for it. A lock left by a process that died is taken over.
    QLockFile lock(dir + QStringLiteral("/full-%1.lock").arg(key));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(15 * 60 * 1000))
        throw std::runtime_error(("no lock on the template database " + path).toStdString());
    if (!QFileInfo::exists(path)) {
        QTemporaryDir work(dir + QStringLiteral("/making-XXXXXX"));
        if (!work.isValid())
            throw std::runtime_error("no folder to make the template database in");
        const QString made = work.filePath(QStringLiteral("merlo.db"));
        QString message;
        if (CreateDatabase(made, QString(), &message) != CreateResult::Created)
            throw std::runtime_error(message.toStdString());
        checkSingleFile(made);
        // Readers open the file only under its final name, complete.
        if (!QFile::rename(made, path))
            throw std::runtime_error(("the template database could not be put in place: " + path).toStdString());
        // Templates of earlier builds are of no more use; those of this build
        // made from other lists (a test's own kind) serve their tests.
        const QStringList old = QDir(dir).entryList({QStringLiteral("full-*.db")}, QDir::Files);
        for (const QString& name : old) {
            if (!name.contains(testdb::buildKey()))
                QFile::remove(dir + QLatin1Char('/') + name);
        }
    }
    checkSingleFile(path);
    return path;
}

bool pgDatabaseExists(const QSqlDatabase& db, const QString& name)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = :n"), {{"n", name}}).toInt()
           > 0;
}

QString makePgTemplate(const QString& key)
{
    const QString name = QStringLiteral("merlo_tmpl_") + key;
    const QString part = name + QStringLiteral("_part");
    PgAdminSession admin;
    QSqlDatabase db = admin.db();
    // Test processes starting together: one makes the template, the others
    // wait on the lock. A process that dies takes its lock with it, and its
    // half-made database goes under its working name only.
    sql::exec(db, QStringLiteral("SELECT pg_advisory_lock(hashtext(:n))"), {{"n", name}});
    try {
        if (!pgDatabaseExists(db, name)) {
            sql::exec(db, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(part));
            sql::exec(db, QStringLiteral("CREATE DATABASE %1").arg(part));
            QString message;
            if (CreateDatabase(pgAddressOf(part), QString(), &message) != CreateResult::Created)
                throw std::runtime_error(message.toStdString());
            // A template is copied only while nobody is connected to it; it
            // takes no connections at all from here on.
            sql::exec(db, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(part, name));
            sql::exec(db, QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false IS_TEMPLATE true").arg(name));
        }
    } catch (...) {
        sql::exec(db, QStringLiteral("SELECT pg_advisory_unlock(hashtext(:n))"), {{"n", name}});
        throw;
    }
    sql::exec(db, QStringLiteral("SELECT pg_advisory_unlock(hashtext(:n))"), {{"n", name}});
    return name;
}

// A copy of the template under the given name; PostgreSQL refuses while a
// connection to the template is still closing, so that is waited out.
void copyPgTemplate(const QString& templateName, const QString& target)
{
    for (int attempt = 1;; ++attempt) {
        try {
            pgAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(target, templateName) + copyStrategy());
            return;
        } catch (const DbError& e) {
            if (attempt >= 30 || !e.message().contains(QLatin1String("being accessed by other users")))
                throw;
            QThread::msleep(200);
        }
    }
}

} // namespace

namespace testdb {

QString buildKey()
{
    static const QString key = [] {
        // Whatever the creator writes comes from these files, so a template
        // made by another build is never taken.
        QByteArray identity = "template 2 hash " + QByteArray::number(kTestHashCost.ops) + ' '
                              + QByteArray::number(quint64(kTestHashCost.memory)) + '\n' + fileIdentity(creatorFile());
        for (const QString& lib : QStringLiteral(MERLO_CREATOR_LIBS).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            identity += fileIdentity(lib);
        return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(20));
    }();
    return key;
}

QString shapeKey()
{
    // Every list a test's seam can add to and the creator writes from: the
    // numbering rows, the module tree and its rights, the seeded layouts.
    QByteArray shape;
    const auto line = [&shape](const QStringList& fields) { shape += fields.join(QLatin1Char('|')).toUtf8() + '\n'; };
    for (const BillKindDef& k : billKinds())
        line({QString::number(k.typeId), k.code, k.name, k.prefix, k.description, QString::number(k.index), k.table,
              k.idField, QString::number(k.ftype), QString::number(int(k.way)), QString::number(int(k.goods))});
    for (const ModuleDef& m : moduleTree())
        line({QStringLiteral("m"), QString::number(m.id), QString::number(m.parentId), m.name,
              QString::number(m.icon1), QString::number(m.icon2), QString::number(m.index)});
    for (const PermissionDef& p : permissionCatalogue())
        line({QStringLiteral("p"), QString::number(p.id), QString::number(p.moduleId), p.name,
              QString::number(p.index)});
    for (const SeedLayout& l : seedLayouts()) {
        QStringList columns{QStringLiteral("l"), l.name};
        for (const SeedColumn& c : l.columns)
            columns << c.field << c.caption << QString::number(c.width);
        line(columns);
    }
    return QString::fromLatin1(QCryptographicHash::hash(shape, QCryptographicHash::Sha256).toHex().left(12));
}

QString templateKey()
{
    return buildKey() + QLatin1Char('_') + shapeKey();
}

QString templateLocation()
{
    static std::mutex lock;
    static QString key;
    static QString sqlite;
    static QString pg;
    const std::lock_guard<std::mutex> guard(lock);
    // The lists as they were at the first use: a seam used since changes
    // nothing for this process, nor for any other.
    if (key.isEmpty())
        key = templateKey();
    if (testOnPostgres()) {
        if (pg.isEmpty())
            pg = makePgTemplate(key);
        return pg;
    }
    // Made again when a later build's run has swept it away.
    if (sqlite.isEmpty() || !QFileInfo::exists(sqlite))
        sqlite = makeSqliteTemplate(key);
    return sqlite;
}

} // namespace testdb

void pgAdmin(const QString& statement)
{
    onPgAdmin([&statement](const QSqlDatabase& db) { sql::exec(db, statement); });
}

TestDb::TestDb(Kind kind)
{
    SetPasswordHashCost(kTestHashCost);
    if (!m_home.isValid())
        throw std::runtime_error("no temporary folder");
    qputenv("MERLO_HOME", m_home.path().toUtf8());

    const bool copy = kind == Kind::Full;
    if (testOnPostgres()) {
        m_pgName = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        if (copy)
            copyPgTemplate(testdb::templateLocation(), m_pgName);
        else
            pgAdmin(QStringLiteral("CREATE DATABASE %1").arg(m_pgName) + copyStrategy());
        m_address = pgAddressOf(m_pgName);
    } else {
        m_address = m_home.filePath(QStringLiteral("data/merlo.db"));
        if (copy) {
            QDir().mkpath(m_home.filePath(QStringLiteral("data")));
            // A byte copy of a closed database: a file of its own, nothing
            // shared with the template or another test.
            const QString from = testdb::templateLocation();
            if (!QFile::copy(from, m_address))
                throw std::runtime_error(("the template database could not be copied: " + from).toStdString());
        }
    }

    if (kind == Kind::Created) {
        QString message;
        if (CreateDatabase(m_address, QString(), &message) != CreateResult::Created)
            throw std::runtime_error(message.toStdString());
    } else if (kind != Kind::Full) {
        const QString name = QStringLiteral("testdb-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString error;
        QDir().mkpath(m_home.filePath(QStringLiteral("data")));
        if (!openConnection(name, m_address, true, &error))
            throw std::runtime_error(error.toStdString());
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (kind == Kind::Bare) {
                for (const QString& s : schema::createStatements(sql::dialectOf(db), false))
                    sql::exec(db, s);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    m_data = std::make_unique<TfrmData>();
    QString error;
    if (!m_data->Open(m_address, &error))
        throw std::runtime_error(error.toStdString());
    frmData = m_data.get();
}

TestDb::~TestDb()
{
    m_data.reset();
    if (!m_pgName.isEmpty()) {
        try {
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        } catch (...) {
            // a cluster that is already gone takes the database with it
        }
    }
}
