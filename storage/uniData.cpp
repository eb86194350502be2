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
    QPointer<dbfault::LateCheck> check;
    QString damage; // what it found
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

namespace {

// Records a refusal of openConnection: our sentence, the driver's text, and
// no connection left under the name.
bool refuseOpen(const QString& name, QString* error, QString* details, const QString& why,
                const QString& driverText = QString())
{
    if (error)
        *error = why;
    if (details)
        *details = driverText;
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    return false;
}

// libpq's settings of a postgresql:// address, in the order it names them;
// `refused` names the first option the program does not take.
struct PgSettings {
    QString host;
    QStringList options;
    QList<QPair<QString, QString>> named;
    QString refused;
};

PgSettings pgSettings(const QUrl& url)
{
    PgSettings s;
    s.host = url.host().isEmpty() ? QStringLiteral("localhost") : url.host();
    s.named = {{QStringLiteral("host"), s.host},
               {QStringLiteral("dbname"), url.path().mid(1)},
               {QStringLiteral("user"), url.userName()}};
    if (url.port() > 0)
        s.named.append({QStringLiteral("port"), QString::number(url.port())});
    static const QStringList allowed = {QStringLiteral("sslmode"), QStringLiteral("connect_timeout"),
                                        QStringLiteral("application_name"), QStringLiteral("host")};
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (!allowed.contains(item.first)) {
            s.refused = item.first;
            return s;
        }
        if (item.first == QLatin1String("host")) {
            s.host = item.second;
            s.named[0].second = item.second;
        } else {
            s.options << item.first + QLatin1Char('=') + item.second;
            s.named.append(item);
        }
    }
    // A password file that is no plain file or that others can read is not
    // handed to libpq, which would pass it over with a warning on the
    // terminal; the refusal says what is wrong with it.
    if (sql::pgPasswordFileUnusable()) {
        const QString none = QDir::tempPath() + QStringLiteral("/merlo-no-password-file");
        s.options << QStringLiteral("passfile=") + none;
        s.named.append({QStringLiteral("passfile"), none});
    }
    // A server gone silent ends the connection, or its making, within seconds.
    s.options << sql::pgSilentPeerOptions();
    if (!QUrlQuery(url).hasQueryItem(QStringLiteral("connect_timeout"))) {
        s.options << QStringLiteral("connect_timeout=%1").arg(sql::kConnectTimeoutS);
        s.named.append({QStringLiteral("connect_timeout"), QString::number(sql::kConnectTimeoutS)});
    }
    return s;
}

bool openPostgres(const QString& name, const QString& connectionString, QString* error, QString* details)
{
    const QUrl url(connectionString);
    if (!url.isValid())
        return refuseOpen(name, error, details, QStringLiteral("数据库地址无效：%1").arg(url.errorString()));
    if (!url.password().isEmpty())
        return refuseOpen(name, error, details,
                          QStringLiteral("数据库地址中不能含有密码，请把密码写入 PostgreSQL 的密码文件（~/.pgpass）。"));
    const PgSettings settings = pgSettings(url);
    if (!settings.refused.isEmpty())
        return refuseOpen(name, error, details,
                          QStringLiteral("数据库地址中的选项“%1”不受支持。").arg(settings.refused));
    QString driverText;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(settings.host);
        if (url.port() > 0)
            db.setPort(url.port());
        db.setDatabaseName(url.path().mid(1));
        db.setUserName(url.userName());
        db.setConnectOptions(settings.options.join(QLatin1Char(';')));
        if (db.open()) {
            sql::setUpSession(db);
            return true;
        }
        driverText = db.lastError().text();
    }
    const QString why = sql::pgWhyNotConnected(settings.named);
    return refuseOpen(name, error, details,
                      why.isEmpty() ? QStringLiteral("无法连接数据库服务器。请检查网络、数据库地址和 "
                                                     "PostgreSQL 的密码文件后再试。")
                                    : why,
                      driverText);
}

// Write-ahead log: readers never wait for a writer, and a commit costs one
// flush of the log. FULL flushes it at every commit, so a saved bill
// survives a power cut. The mode is kept in the file; a file that cannot
// take it (a read-only folder) stays in its own mode. An empty or foreign
// file is not ours to change: the login refuses it as it is.
void configureSqliteSession(const QSqlDatabase& db, bool created)
{
    sql::setUpSession(db);
    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    QSqlQuery ours(db);
    if (created
        || (ours.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'cq_user'"))
            && ours.next())) {
        ours.finish();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    }
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = FULL"));
    // The room for it was set aside when SQLite was set up (ConfigureSqlite).
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -%1").arg(sql::kPageCacheKiB));
}

bool openSqlite(const QString& name, const QString& path, bool createFile, QString* error, QString* details)
{
    const QFileInfo file(path);
    if (!createFile && !file.exists())
        return refuseOpen(name, error, details, dbfault::missingFileReason(file.absoluteFilePath()));
    // A device, a pipe or a folder is no database (and a pipe would block the open).
    if (file.exists() && !file.isFile())
        return refuseOpen(name, error, details, QStringLiteral("不是数据库文件：%1").arg(file.absoluteFilePath()));
    sql::ConfigureSqlite();
    QString driverText;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // The URI form lets "mode=rw" refuse to create a missing file.
        db.setDatabaseName(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + (createFile ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=15000"));
        if (db.open()) {
            configureSqliteSession(db, createFile);
            return true;
        }
        driverText = db.lastError().text();
    }
    return refuseOpen(
        name, error, details,
        QStringLiteral("无法打开数据库文件：%1。请检查这个位置是否存在、能否写入。").arg(file.absoluteFilePath()),
        driverText);
}

} // namespace

bool openConnection(const QString& name, const QString& connectionString, bool createFile, QString* error,
                    QString* details)
{
    if (connectionString.trimmed().isEmpty())
        return refuseOpen(name, error, details, QStringLiteral("没有指定数据库。"));
    if (isPostgresAddress(connectionString))
        return openPostgres(name, connectionString, error, details);
    return openSqlite(name, connectionString, createFile, error, details);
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
// the check that follows reads the file as SQLite will use it. Its close
// copies no log there is into the file: the log is read and kept aside
// first. Where it cannot (the file or its folder cannot be written), the
// check finds a hot journal still there (firstLook).
void settleJournal(const QString& name, const QString& file)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=15000"));
        if (db.open()) {
            sqlite3* lite = sql::SqliteHandle(db);
            if (lite && QFileInfo(file + QStringLiteral("-wal")).size() > 0)
                sqlite3_db_config(lite, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            readable(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

struct FirstLook {
    QString damage;          // SQLite's account of what it found
    bool unreadable = false; // the file cannot be read at all
    bool journalStuck = false; // a journal beside it must be rolled back first, and cannot be
    bool foreign = false;    // a SQLite file that holds no data of this program
    bool finished = true;    // the whole file was checked
    QString details;
};

// Opens a SQLite file as it is, only to read it, and looks for damage, so a
// damaged file is never written to; the connection stays open only for a
// damaged one. Without a log or a journal beside the file, or told to pass
// the log over, it is opened "immutable", which reads no log and makes no
// log or shared-memory file either; with a log, read-only with its log;
// with a journal that may be hot, read-only, so one that was not rolled
// back is seen (read past it, the pages the cut-off save wrote would be
// read). The check
// runs within openCheckBudget(); what it cannot cover is left to LateCheck.
enum class TheLog { Read, PassedOver };

// A journal beside the file that SQLite would roll back: one that holds
// something, its first byte not zero (an emptied or zeroed one is done with).
bool journalMayBeHot(const QString& file)
{
    QFile journal(file + QStringLiteral("-journal"));
    char first = 0;
    return journal.open(QIODevice::ReadOnly) && journal.getChar(&first) && first != 0;
}

FirstLook firstLook(const QString& name, const QString& file, TheLog withLog = TheLog::Read)
{
    FirstLook look;
    const bool log = withLog == TheLog::Read && QFileInfo::exists(file + QStringLiteral("-wal"));
    const bool journal = journalMayBeHot(file);
    bool keep = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)
                           + (log || journal ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=ro&immutable=1")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"));
        if (db.open() && !readable(db)) {
            // SQLite may not know the file at all ("not a database"), or
            // finds a journal it must roll back and cannot.
            if (damagedRead(db)) {
                look.unreadable = true;
                look.details = readError(db);
            } else if (journal) {
                look.journalStuck = true;
                look.details = readError(db);
            }
        } else if (db.isOpen()) {
            QSqlQuery ours(db);
            look.foreign = !ours.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                                     "AND name = 'cq_user'"))
                           || !ours.next();
            ours.finish();
            if (!look.foreign) {
                look.damage =
                    dbfault::QuickCheck(db, dbfault::openCheckBudget(QFileInfo(file).size()), &look.finished);
                keep = !look.damage.isEmpty();
                if (keep)
                    sql::setUpSession(db);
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

// The open of a database, stage by stage; TfrmData::Open lists the stages
// in their order. A stage that refuses the database says why and ends the
// open; the stages before `connect` only read a SQLite file.
class OpenStages {
public:
    OpenStages(TfrmData& data, const QString& connectionString, QString* error, QString* details)
        : m_data(data), m_location(connectionString), m_file(QFileInfo(connectionString).absoluteFilePath()),
          m_sqlite(!isPostgresAddress(connectionString) && QFileInfo(connectionString).isFile()), m_error(error),
          m_details(details)
    {
    }

    // An empty file is no database; storage that cannot be written is
    // noted (nothing of it is written to find out).
    bool lookAtTheFile()
    {
        if (!m_sqlite)
            return true;
        if (QFileInfo(m_file).size() == 0)
            return refuseRestorable(dbfault::emptyFileReason(m_file));
        m_readOnly = SqliteStorageProblem(m_file);
        return true;
    }

    // SQLite is set up before its first connection.
    bool configureEngine()
    {
        if (m_sqlite)
            sql::ConfigureSqlite();
        return true;
    }

    // A rollback journal beside the file is dealt with by an ordinary open:
    // read past a hot one, half-written pages would look damaged. One that
    // cannot be dealt with is met by the check, as any open's.
    bool dealWithJournal()
    {
        if (m_sqlite && QFileInfo::exists(m_file + QStringLiteral("-journal")))
            settleJournal(m_data.m_name, m_file);
        return true;
    }

    // The log is kept aside before anything can copy it into the file, and
    // read frame by frame. Saves a damaged frame cuts off leave the file
    // read-only; the one save a power cut can cut off is told, its copy
    // kept; a log of another file is moved aside.
    bool readTheLog()
    {
        wallog::Scan log;
        QString copy;
        if (!m_sqlite || !wallog::copyAndScan(m_file, &log, &copy))
            return true;
        if (!wallog::belongsTo(log, m_file)) {
            if (!copy.isEmpty())
                QFile::remove(copy); // the log itself is kept aside whole
            return setTheLogAside();
        }
        if (log.lastSaveCut())
            m_data.m_logNotice = dbfault::lastSaveCutText(copy);
        if (!log.damaged())
            return true;
        m_data.m_damage = QStringLiteral("write-ahead log: frame %1 of %2 breaks the log; %3 saves are lost")
                              .arg(log.readable + 1)
                              .arg(log.frames)
                              .arg(log.lostCommits);
        if (!openSqliteReadOnly(m_data.m_name, m_location))
            return refuseRestorable(dbfault::damagedReason(false, copy), m_data.m_damage);
        dbfault::markDamaged(m_data.connection(), dbfault::damagedReason(true, copy));
        m_opened = true;
        return true;
    }

    // SQLite's quick check, within the open's budget; damage found keeps
    // the file for reading only, and what the budget did not reach is
    // checked after the open (checkTheRest).
    bool check()
    {
        if (!m_sqlite || m_opened)
            return true;
        FirstLook look = firstLook(m_data.m_name, m_file);
        if (look.unreadable)
            return refuseRestorable(dbfault::notADatabaseReason(m_file), look.details);
        // Not the file's fault: its storage must take the rollback first.
        if (look.journalStuck)
            return refuse(dbfault::stuckJournalReason(m_file), look.details);
        if (look.foreign)
            return refuse(dbfault::notADatabaseReason(m_file));
        if (!look.damage.isEmpty() && QFileInfo::exists(m_file + QStringLiteral("-wal"))
            && !logsDamage(&look))
            return false;
        m_data.m_damage = look.damage;
        // A database of this program, whose files others could read: made
        // the owner's alone (a file that is none stays as it is).
        m_data.m_madePrivate = privatefiles::tightenDatabase(m_file);
        // Damage found is enough: the file is only read from now on.
        m_rest = !look.finished && look.damage.isEmpty();
        if (!look.damage.isEmpty()) {
            m_opened = true;
            dbfault::markDamaged(m_data.connection());
        }
        return true;
    }

    // The connection the program works on: read-only where the storage
    // cannot be written, otherwise the ordinary one (the first that may
    // write: the log's mode and its flushes are set here).
    bool connect()
    {
        if (!m_opened && !m_readOnly.isEmpty()) {
            m_opened = openSqliteReadOnly(m_data.m_name, m_location);
            if (!m_opened)
                m_readOnly.clear(); // opened as before below; the login says what fails
        }
        if (m_opened)
            return true;
        if (!openConnection(m_data.m_name, m_location, false, m_error, m_details)) {
            // A file that is not there: a backup may take its place.
            m_data.m_restorable = !isPostgresAddress(m_location) && !m_location.trimmed().isEmpty()
                                  && !QFileInfo::exists(m_file);
            return false;
        }
        m_opened = true;
        if (!m_sqlite || readable(m_data.connection()))
            return true;
        // The write-ahead log cannot be set up, or the disk is full: reading
        // still works on a connection that writes nothing.
        const QString why = readError(m_data.connection());
        m_data.Close();
        if (openSqliteReadOnly(m_data.m_name, m_location)) {
            m_readOnly = QStringLiteral("数据库不能写入：不能在数据库所在的文件夹建立日志文件，或磁盘已满。");
            qWarning("%s", qPrintable(why));
            return true;
        }
        return openConnection(m_data.m_name, m_location, false, m_error, m_details);
    }

    // A connection that cannot write says why at every save; one that can
    // copies its log into the file after the save has returned.
    bool turnReadOnly()
    {
        QSqlDatabase db = m_data.connection();
        if (dbfault::isDamaged(db))
            return true; // markDamaged has set the reason
        if (m_readOnly.isEmpty())
            m_readOnly = readOnlyServerOrFile(db);
        sql::setReadOnly(db, m_readOnly);
        if (m_readOnly.isEmpty() && m_sqlite)
            new sql::LogCheckpoints(db, {}, &m_data);
        return true;
    }

    // The database of the run, as the rest of the program names it.
    bool nameTheDatabase()
    {
        ConnectionString = m_location;
        const bool pg = isPostgresAddress(m_location);
        DatabasePath = pg ? m_location : QFileInfo(m_location).absoluteFilePath();
        DataFolder = pg ? QString() : QFileInfo(m_location).absolutePath() + QLatin1Char('/');
        return true;
    }

    // What the check could not reach is checked now, in the background;
    // every write waits until it has passed.
    bool checkTheRest()
    {
        if (m_rest)
            startLateCheck(m_data);
        return true;
    }

private:
    // Damage found with the log beside the file: when the file is whole
    // without it, the log is another file's (a backup copied over the file
    // by hand), moved aside, and `look` becomes the file's own; otherwise
    // the damage is the file's, kept open for reading with its log.
    bool logsDamage(FirstLook* look)
    {
        m_data.Close();
        const FirstLook alone = firstLook(m_data.m_name, m_file, TheLog::PassedOver);
        if (!alone.unreadable && !alone.foreign && alone.damage.isEmpty()) {
            qWarning("%s", qPrintable(look->damage));
            *look = alone;
            return setTheLogAside();
        }
        m_data.Close();
        if (!openSqliteReadOnly(m_data.m_name, m_location))
            return refuseRestorable(dbfault::damagedReason(false), look->damage);
        return true;
    }

    // The log beside the file is not the file's: moved aside as it is, and
    // told; the file opens as it is without it.
    bool setTheLogAside()
    {
        QString aside;
        if (!wallog::moveAside(m_file, &aside))
            return refuse(dbfault::foreignLogStuckText(m_file + QStringLiteral("-wal")));
        m_data.m_logNotice = dbfault::foreignLogText(aside);
        return true;
    }

    // A refusal of a file that cannot be opened at all, which a backup may replace.
    bool refuseRestorable(const QString& why, const QString& said = QString())
    {
        m_data.m_restorable = true;
        return refuse(why, said);
    }

    bool refuse(const QString& why, const QString& said = QString())
    {
        if (m_error)
            *m_error = why;
        if (m_details)
            *m_details = said;
        return false;
    }

    QString readOnlyServerOrFile(const QSqlDatabase& db) const
    {
        if (m_sqlite) {
            sqlite3* lite = sql::SqliteHandle(db);
            return lite && sqlite3_db_readonly(lite, "main") == 1 ? QStringLiteral("数据库文件不允许写入。") : QString();
        }
        QSqlQuery q(db);
        if (sql::dialectOf(db) == Dialect::PostgreSQL && q.exec(QStringLiteral("SHOW transaction_read_only"))
            && q.next() && q.value(0).toString() == QLatin1String("on"))
            return QStringLiteral("数据库服务器只允许读取。");
        return QString();
    }

    TfrmData& m_data;
    const QString m_location; // as given: a SQLite file or a postgresql:// address
    const QString m_file;     // the SQLite file's absolute path
    const bool m_sqlite;      // a SQLite file that exists
    QString* m_error;
    QString* m_details;
    QString m_readOnly;       // why the connection takes no write
    bool m_opened = false;    // the program's connection is open
    bool m_rest = false;      // the check stopped before the end of the file
};

bool TfrmData::Open(const QString& connectionString, QString* error, QString* details)
{
    Close();
    m_damage.clear();
    m_logNotice.clear();
    m_madePrivate = false;
    m_restorable = false;
    if (details)
        details->clear();
    // Nothing is written into a SQLite file before `check` has passed, and
    // nothing after it before `checkTheRest` has, where the check had to
    // stop (every change waits for it; the login's own writes run after it:
    // LateCheck).
    OpenStages open(*this, connectionString, error, details);
    return open.lookAtTheFile() && open.configureEngine() && open.dealWithJournal() && open.readTheLog()
           && open.check() && open.connect() && open.turnReadOnly() && open.nameTheDatabase()
           && open.checkTheRest();
}

namespace {

// The damage the check after the open found: the connection takes no more
// writes, its log is copied into the file no more (not even at close), and
// the user is told as of a failed statement (a write that waited for the
// check tells it in its own refusal).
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
    delete state.check;
    state.check = new dbfault::LateCheck(
        DatabasePath, data.connection(), [&data](const QString& account) { damageFoundLate(data, account); }, &data);
    // Delivered through the check itself: a check stopped by Close() says nothing.
    dbfault::LateCheck* check = state.check;
    QObject::connect(check, &dbfault::LateCheck::damageFound, check,
                     [check](const QString& account) { check->applyDamage(account); });
}

} // namespace

namespace dbfault {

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
    bool unchecked = false;
    if (const auto found = checkStates().find(this); found != checkStates().end()) {
        unchecked = found->check && found->check->running();
        delete found->check;
        found->damage.clear();
    }
    if (!QSqlDatabase::contains(m_name))
        return;
    // A file closed before its check has passed gets nothing of its log
    // either: the log stays beside it for the next open to read.
    if (sqlite3* lite = sql::SqliteHandle(QSqlDatabase::database(m_name, false)); lite && unchecked)
        sqlite3_db_config(lite, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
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
