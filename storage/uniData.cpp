#include "uniData.h"

#include "DbFaults.h"
#include "DbHealth.h"
#include "PrivateFiles.h"
#include "RowsFoundFirst.h"
#include "LateCheck.h"
#include "PgConnection.h"
#include "LogCheckpoints.h"
#include "SqlSession.h"
#include "SqliteConnection.h"
#include "WalLog.h"

#include <QAtomicInt>
#include <QHash>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

#include <sqlite3.h>

namespace {

// What the open left of a file's check, per data module: whether the rest
// is to be checked in the background, and the check doing it.
struct CheckState {
    bool left = false;  // the open's check stopped before the end of the file
    bool later = false; // dbfault::checkTheRestLater was asked
    QPointer<dbfault::LateCheck> check;
    QString damage;     // what it found
};

QHash<const TfrmData*, CheckState>& checkStates()
{
    static QHash<const TfrmData*, CheckState> states;
    return states;
}

void startLateCheck(TfrmData& data);

} // namespace

TfrmData* frmData = nullptr;
QString DatabasePath;
QString DataFolder;
QString ConnectionString;
bool LoginOK = false;

namespace sql {

QSqlDatabase programConnection()
{
    return frmData ? frmData->connection() : QSqlDatabase();
}

QSqlDatabase defaultDb()
{
    if (!frmData)
        throw DbError(QStringLiteral("数据库尚未连接。"), QString());
    return frmData->connection();
}

} // namespace sql

bool isPostgresAddress(const QString& connectionString)
{
    return connectionString.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || connectionString.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

bool openConnection(const QString& name, const QString& connectionString, bool createFile, QString* error,
                    QString* details)
{
    const auto fail = [&](const QString& msg, const QString& driverText = QString()) {
        if (error)
            *error = msg;
        if (details)
            *details = driverText;
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
        return false;
    };
    if (connectionString.trimmed().isEmpty())
        return fail(QStringLiteral("没有指定数据库。"));

    if (isPostgresAddress(connectionString)) {
        const QUrl url(connectionString);
        if (!url.isValid())
            return fail(QStringLiteral("数据库地址无效：%1").arg(url.errorString()));
        if (!url.password().isEmpty())
            return fail(QStringLiteral("数据库地址中不能含有密码，请把密码写入 PostgreSQL 的密码文件（~/.pgpass）。"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host().isEmpty() ? QStringLiteral("localhost") : url.host());
        if (url.port() > 0)
            db.setPort(url.port());
        db.setDatabaseName(url.path().mid(1));
        db.setUserName(url.userName());
        QStringList options;
        QList<QPair<QString, QString>> settings{{QStringLiteral("host"), db.hostName()},
                                                {QStringLiteral("dbname"), db.databaseName()},
                                                {QStringLiteral("user"), db.userName()}};
        if (url.port() > 0)
            settings.append({QStringLiteral("port"), QString::number(url.port())});
        const QUrlQuery query(url);
        for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
            static const QStringList allowed = {QStringLiteral("sslmode"), QStringLiteral("connect_timeout"),
                                                QStringLiteral("application_name"), QStringLiteral("host")};
            if (!allowed.contains(item.first)) {
                db = QSqlDatabase(); // the name is removed below
                return fail(QStringLiteral("数据库地址中的选项“%1”不受支持。").arg(item.first));
            }
            if (item.first == QLatin1String("host"))
                db.setHostName(item.second);
            else
                options << item.first + QLatin1Char('=') + item.second;
            if (item.first == QLatin1String("host"))
                settings[0].second = item.second;
            else
                settings.append(item);
        }
        // A password file others can read is not handed to libpq, which
        // would pass it over with a warning on the terminal; the refusal
        // below says what is wrong with it.
        if (sql::pgPasswordFileTooOpen()) {
            const QString none = QDir::tempPath() + QStringLiteral("/merlo-no-password-file");
            options << QStringLiteral("passfile=") + none;
            settings.append({QStringLiteral("passfile"), none});
        }
        db.setConnectOptions(options.join(QLatin1Char(';')));
        if (!db.open()) {
            const QString driverText = db.lastError().text();
            db = QSqlDatabase(); // the name is removed below
            const QString why = sql::pgWhyNotConnected(settings);
            return fail(why.isEmpty() ? QStringLiteral("无法连接数据库服务器。请检查网络、数据库地址和 "
                                                       "PostgreSQL 的密码文件后再试。")
                                      : why,
                        driverText);
        }
        sql::setUpSession(db);
        return true;
    }

    const QFileInfo file(connectionString);
    if (!createFile && !file.exists())
        return fail(QStringLiteral("数据库文件不存在：%1").arg(file.absoluteFilePath()));
    // A device, a pipe or a folder is no database (and a pipe would block the open).
    if (file.exists() && !file.isFile())
        return fail(QStringLiteral("不是数据库文件：%1").arg(file.absoluteFilePath()));
    sql::ConfigureSqlite();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // The URI form lets "mode=rw" refuse to create a missing file.
    db.setDatabaseName(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)
                       + (createFile ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw")));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=15000"));
    if (!db.open()) {
        const QString driverText = db.lastError().text();
        db = QSqlDatabase();
        return fail(
            QStringLiteral("无法打开数据库文件：%1。请检查这个位置是否存在、能否写入。").arg(file.absoluteFilePath()),
            driverText);
    }
    sql::setUpSession(db);
    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // Write-ahead log: readers never wait for a writer, and a commit costs one
    // flush of the log. FULL flushes it at every commit, so a saved bill
    // survives a power cut. The mode is kept in the file; a file that cannot
    // take it (a read-only folder) stays in its own mode. An empty or foreign
    // file is not ours to change: the login refuses it as it is.
    QSqlQuery ours(db);
    if (createFile
        || (ours.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'cq_user'"))
            && ours.next())) {
        ours.finish();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    }
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = FULL"));
    // The room for it was set aside when SQLite was set up (ConfigureSqlite).
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -%1").arg(sql::kPageCacheKiB));
    return true;
}

TfrmData::TfrmData(QObject* parent) : QObject(parent)
{
    static QAtomicInt counter;
    m_name = QStringLiteral("frmData%1").arg(counter.fetchAndAddRelaxed(1));
    if (!frmData)
        frmData = this;
}

TfrmData::~TfrmData()
{
    Close();
    checkStates().remove(this);
    if (frmData == this)
        frmData = nullptr;
}

namespace {

// Can the connection read the database at all? An open succeeds without
// touching the file; the first read is where SQLite finds it cannot work.
bool readable(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && q.next();
}

QString readError(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    return q.lastError().text();
}

// Opens the SQLite file for reading only. In write-ahead-log mode SQLite
// needs its shared-memory file beside the database; where it can neither
// find nor make one (a read-only folder), the file is opened as immutable:
// on storage that nobody can write it cannot change under us.
bool openSqliteReadOnly(const QString& name, const QString& path)
{
    const QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    for (const QString& mode : {QStringLiteral("?mode=ro"), QStringLiteral("?mode=ro&immutable=1")}) {
        {
            sql::ConfigureSqlite();
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(uri + mode);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"));
            if (db.open() && readable(db)) {
                sql::setUpSession(db);
                return true;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    return false;
}

} // namespace

namespace {

// Is the failure to read a SQLite file damage (rather than a lock or storage)?
bool damagedRead(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
        return false;
    return dbfault::classify(db, q.lastError()) == DbError::Kind::Damaged;
}

// Lets an ordinary open deal with a rollback journal left beside the file
// (a hot one is rolled back; an empty or finished one is passed over), so
// the check that follows reads the file as SQLite will use it. False when
// the file cannot be opened for writing this way.
bool settleJournal(const QString& name, const QString& file)
{
    bool settled = false;
    {
        sql::ConfigureSqlite();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=15000"));
        settled = db.open() && (readable(db) || damagedRead(db));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return settled;
}

struct FirstLook {
    QString damage;        // SQLite's account of what it found
    bool unreadable = false; // the file cannot be read at all
    bool foreign = false;  // a SQLite file that holds no data of this program
    bool finished = true;  // the whole file was checked
    QString details;
};

// Opens a SQLite file as it is, only to read it, and looks for damage, so a
// damaged file is never written to; the connection stays open only for a
// damaged one. Without a log beside the file it is opened "immutable",
// which makes no log or shared-memory file either; with a log, read-only
// with its log. A rollback journal is dealt with by an ordinary open first:
// read past a hot one, half-written pages would look damaged. The check
// runs within openCheckBudget(); what it cannot cover is left to LateCheck.
FirstLook firstLook(const QString& name, const QString& path)
{
    FirstLook look;
    const QString file = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(file + QStringLiteral("-journal")) && !settleJournal(name, file))
        return look;
    const bool log = QFileInfo::exists(file + QStringLiteral("-wal"));
    bool keep = false;
    {
        sql::ConfigureSqlite();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)
                           + (log ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=ro&immutable=1")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"));
        if (db.open()) {
            if (!readable(db)) {
                // SQLite may not know the file at all ("not a database").
                if (damagedRead(db)) {
                    look.unreadable = true;
                    look.details = readError(db);
                }
            } else {
                QSqlQuery ours(db);
                look.foreign = !ours.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                                         "AND name = 'cq_user'"))
                               || !ours.next();
                ours.finish();
                if (!look.foreign) {
                    look.damage = dbfault::QuickCheck(db, dbfault::openCheckBudget(QFileInfo(file).size()),
                                                      &look.finished);
                    keep = !look.damage.isEmpty();
                    if (keep)
                        sql::setUpSession(db);
                }
            }
        }
        if (!keep)
            db.close();
    }
    if (!keep)
        QSqlDatabase::removeDatabase(name);
    return look;
}

} // namespace

bool TfrmData::Open(const QString& connectionString, QString* error, QString* details)
{
    Close();
    m_damage.clear();
    if (details)
        details->clear();
    // A SQLite file on storage that cannot be written (read-only file,
    // folder or file system, a full disk) is opened for reading, as is a
    // read-only server: the data can be looked at, and every save says why
    // it cannot be made (sql::readOnlyReason, DbHealth.h).
    const QFileInfo file(connectionString);
    const bool sqliteFile = !isPostgresAddress(connectionString) && file.isFile();
    const auto refuse = [&](const QString& why, const QString& said = QString()) {
        if (error)
            *error = why;
        if (details)
            *details = said;
        return false;
    };
    if (sqliteFile && file.size() == 0)
        return refuse(dbfault::emptyFileReason(file.absoluteFilePath()));
    m_madePrivate = sqliteFile && privatefiles::tightenDatabase(file.absoluteFilePath());
    QString readOnly = sqliteFile ? SqliteStorageProblem(file.absoluteFilePath()) : QString();
    bool opened = false;
    CheckState& state = checkStates()[this];
    state.left = false;
    if (sqliteFile) {
        // The log is kept aside before anything can copy it into the file.
        wallog::Scan log;
        QString logCopy;
        if (wallog::copyAndScan(file.absoluteFilePath(), &log, &logCopy) && log.damaged()) {
            m_damage = QStringLiteral("write-ahead log: frame %1 of %2 breaks the log; %3 later commits are lost")
                           .arg(log.readable + 1)
                           .arg(log.frames)
                           .arg(log.lostCommits);
            if (!openSqliteReadOnly(m_name, connectionString))
                return refuse(dbfault::damagedReason(false, logCopy), m_damage);
            dbfault::markDamaged(connection(), dbfault::damagedReason(true, logCopy));
            opened = true;
            readOnly = sql::readOnlyReason(connection());
        }
    }
    if (sqliteFile && !opened) {
        const FirstLook look = firstLook(m_name, connectionString);
        if (look.unreadable)
            return refuse(dbfault::notADatabaseReason(file.absoluteFilePath()), look.details);
        if (look.foreign)
            return refuse(dbfault::notADatabaseReason(file.absoluteFilePath()));
        m_damage = look.damage;
        // Damage found is enough: the file is only read from now on, and a
        // check of the rest would open it the ordinary way, making its log
        // beside it (the budget can run out just after the damage is found).
        state.left = !look.finished && m_damage.isEmpty();
        if (!m_damage.isEmpty()) {
            opened = true;
            readOnly = dbfault::damagedReason();
            dbfault::markDamaged(connection());
        }
    }
    if (!opened && !readOnly.isEmpty()) {
        opened = openSqliteReadOnly(m_name, connectionString);
        if (!opened)
            readOnly.clear(); // opened as before below; the login says what fails
    }
    if (!opened) {
        if (!openConnection(m_name, connectionString, false, error, details))
            return false;
        opened = true;
        if (sqliteFile && !readable(connection())) {
            // The write-ahead log cannot be set up, or the disk is full:
            // reading still works on a connection that writes nothing.
            const QString why = readError(connection());
            Close();
            if (openSqliteReadOnly(m_name, connectionString)) {
                readOnly = QStringLiteral("数据库不能写入：不能在数据库所在的文件夹建立日志文件，或磁盘已满。");
                qWarning("%s", qPrintable(why));
            } else if (!openConnection(m_name, connectionString, false, error, details)) {
                return false;
            }
        }
    }
    QSqlDatabase db = connection();
    if (!m_damage.isEmpty()) {
        // markDamaged has set the reason already.
    } else if (readOnly.isEmpty() && sqliteFile) {
        if (sqlite3* lite = sql::SqliteHandle(db); lite && sqlite3_db_readonly(lite, "main") == 1)
            readOnly = QStringLiteral("数据库文件不允许写入。");
    } else if (readOnly.isEmpty() && sql::dialectOf(db) == Dialect::PostgreSQL) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SHOW transaction_read_only")) && q.next()
            && q.value(0).toString() == QLatin1String("on"))
            readOnly = QStringLiteral("数据库服务器只允许读取。");
    }
    if (m_damage.isEmpty())
        sql::setReadOnly(db, readOnly);
    // A save does not wait for the log to be copied into the file.
    if (readOnly.isEmpty() && sqliteFile)
        new sql::LogCheckpoints(db, {}, this);
    ConnectionString = connectionString;
    if (isPostgresAddress(connectionString)) {
        DatabasePath = connectionString;
        DataFolder.clear();
    } else {
        const QFileInfo fi(connectionString);
        DatabasePath = fi.absoluteFilePath();
        DataFolder = fi.absolutePath() + QLatin1Char('/');
    }
    if (state.left && state.later)
        startLateCheck(*this);
    return true;
}

namespace {

// The damage the check after the login found: the connection takes no more
// writes, its log is copied into the file no more (not even at close), and
// the user is told as of a failed statement.
void damageFoundLate(TfrmData& data, const QString& account)
{
    QSqlDatabase db = data.connection();
    if (!data.isOpen() || dbfault::isDamaged(db))
        return;
    checkStates()[&data].damage = account;
    qDeleteAll(data.findChildren<sql::LogCheckpoints*>(Qt::FindDirectChildrenOnly));
    sql::setReadOnly(db, QString());
    dbfault::markDamaged(db);
    qWarning("%s", qPrintable(account));
    dbfault::tellReadOnly(dbfault::refusal(sql::readOnlyReason(db)), account);
}

void startLateCheck(TfrmData& data)
{
    CheckState& state = checkStates()[&data];
    state.left = false;
    delete state.check;
    state.check = new dbfault::LateCheck(DatabasePath, &data);
    // Delivered through the check itself: a check stopped by Close() says nothing.
    QObject::connect(state.check, &dbfault::LateCheck::damageFound, state.check,
                     [&data](const QString& account) { damageFoundLate(data, account); });
}

} // namespace

namespace dbfault {

void checkTheRestLater(TfrmData& data)
{
    CheckState& state = checkStates()[&data];
    state.later = true;
    if (state.left && data.isOpen())
        startLateCheck(data);
}

bool stillChecking(const TfrmData& data)
{
    const CheckState state = checkStates().value(&data);
    return state.check && state.check->running();
}

QString lateDamage(const TfrmData& data)
{
    return checkStates().value(&data).damage;
}

} // namespace dbfault

void TfrmData::Close()
{
    if (const auto found = checkStates().find(this); found != checkStates().end()) {
        delete found->check;
        found->damage.clear();
    }
    if (!QSqlDatabase::contains(m_name))
        return;
    // Before the connection goes: it holds the connection's handle.
    qDeleteAll(findChildren<sql::LogCheckpoints*>(Qt::FindDirectChildrenOnly));
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        // Statements prepared on this connection go with it; a reopened
        // connection prepares its own.
        sql::forgetStatements(db);
        // So does the connection kept aside to read beside it.
        sql::ForgetAside(db);
        sql::setReadOnly(db, QString());
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool TfrmData::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TfrmData::connection() const
{
    return QSqlDatabase::database(m_name, false);
}

Dialect TfrmData::dialect() const
{
    return sql::dialectOf(connection());
}
