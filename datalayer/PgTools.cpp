/*
 * Runs pg_dump and pg_restore as child processes. dump and restore first have targetOf turn the
 * address into environment variables and a database name, then pass an argument list to run, which
 * finds the program, waits for it and turns its exit into true or false. checkDump needs no
 * server: it lists an archive and compares the table names in it with the schema. restore does not
 * call checkDump, so a caller who wants the file examined first does that itself. No state is kept
 * between calls.
 */
#include "PgTools.h"

#include "PgConnection.h"
#include "Schema.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace pgtools {

namespace {

// Long dumps are allowed; a tool that hangs for an hour is given up.
constexpr int kToolTimeoutMs = 60 * 60 * 1000;

struct Target {
    QProcessEnvironment env;
    QString database;
};

// Fills t from the parts of the address. Host db1, port 5433, user anna and path /shop become
// PGHOST=db1, PGPORT=5433, PGUSER=anna and PGDATABASE=shop. On false, error holds the reason and t
// must not be used.
bool targetOf(const QString& address, Target* t, QString* error)
{
    const QUrl url(address);
    // The path keeps its leading slash, so a size below 2 ("" or "/") means that no database is
    // named.
    if (!url.isValid() || url.path().size() < 2) {
        *error = QStringLiteral("数据库地址无效：%1").arg(address);
        return false;
    }
    if (!url.password().isEmpty()) {
        *error = QStringLiteral("数据库地址中不能含有密码。");
        return false;
    }
    // The copy keeps HOME and PGPASSFILE, through which libpq finds its password file.
    t->env = QProcessEnvironment::systemEnvironment();
    // Only the address decides where the tools connect.
    for (const char* name : {"PGPASSWORD", "PGSERVICE", "PGSERVICEFILE", "PGHOSTADDR", "PGOPTIONS"})
        t->env.remove(QString::fromLatin1(name));
    t->database = url.path().mid(1);
    t->env.insert(QStringLiteral("PGHOST"), url.host().isEmpty() ? QStringLiteral("localhost") : url.host());
    // port() is -1 when the address names none; removing an inherited PGPORT then lets libpq use
    // its default port.
    if (url.port() > 0)
        t->env.insert(QStringLiteral("PGPORT"), QString::number(url.port()));
    else
        t->env.remove(QStringLiteral("PGPORT"));
    if (!url.userName().isEmpty())
        t->env.insert(QStringLiteral("PGUSER"), url.userName());
    t->env.insert(QStringLiteral("PGDATABASE"), t->database);
    t->env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(sql::kConnectTimeoutS));
    const QUrlQuery query(url);
    // Read last, so these values replace the ones set above: a host given here wins over the host
    // part, which is how a socket directory can be named. Other keys are ignored.
    for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
        if (item.first == QLatin1String("host"))
            t->env.insert(QStringLiteral("PGHOST"), item.second);
        else if (item.first == QLatin1String("sslmode"))
            t->env.insert(QStringLiteral("PGSSLMODE"), item.second);
        else if (item.first == QLatin1String("connect_timeout"))
            t->env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), item.second);
        else if (item.first == QLatin1String("application_name"))
            t->env.insert(QStringLiteral("PGAPPNAME"), item.second);
    }
    return true;
}

// "dbname='...'" for the tools' --dbname, which reads a connection string,
// with the bound on a silent server that the program's connections carry.
QString dbnameOption(const QString& database)
{
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash put
    // before a quote would be doubled too. The name a'b\c becomes a\'b\\c.
    QString quoted = database;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QStringLiteral("dbname='") + quoted + QStringLiteral("' ") + sql::pgSilentPeerOptions().join(QLatin1Char(' '));
}

// Blocks the calling thread until the tool ends or the time limit passes. details and output may
// be null, error may not; output is written only on success.
bool run(const QString& name, const QStringList& args, const QProcessEnvironment& env, QString* error,
         QString* details, QByteArray* output = nullptr)
{
    const QString exe = program(name);
    if (exe.isEmpty()) {
        *error = QStringLiteral("没有找到 PostgreSQL 客户端程序 %1（请安装 postgresql-client）。").arg(name);
        return false;
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(exe);
    p.setArguments(args);
    p.start();
    if (!p.waitForStarted()) {
        *error = QStringLiteral("%1 无法启动。").arg(name);
        if (details)
            *details = p.errorString();
        return false;
    }
    // While waiting, QProcess collects both output channels, so a tool that writes much does not
    // stall on a full pipe. After kill, the second wait lets the child end before p is destroyed.
    if (!p.waitForFinished(kToolTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        *error = QStringLiteral("%1 没有按时结束。").arg(name);
        return false;
    }
    const QByteArray out = p.readAllStandardOutput();
    // The exit code means something only after a normal exit, so a crash is tested for separately.
    // If the tool wrote nothing to stderr, QProcess's own error text fills details.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        *error = QStringLiteral("%1 没有成功。").arg(name);
        if (details)
            *details = err.isEmpty() ? p.errorString() : err;
        return false;
    }
    if (output)
        *output = out;
    return true;
}

} // namespace

QString program(const QString& name)
{
    // Debian keeps each major version's tools apart; the newest reads dumps
    // of every older server.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric order puts 16 before 9; plain text order would put 9 first.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(),
              [&](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
    // A version's folder may lack this tool, so the search goes on to the next older one and at
    // last to the PATH.
    for (const QString& v : versions) {
        const QString exe = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
        if (QFileInfo(exe).isExecutable())
            return exe;
    }
    return QStandardPaths::findExecutable(name);
}

bool dump(const QString& address, const QString& file, QString* error, QString* details)
{
    Target t;
    if (!targetOf(address, &t, error))
        return false;
    // With --no-password the tool fails instead of waiting for a prompt that nobody would answer.
    return run(QStringLiteral("pg_dump"),
               {QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file=") + file,
                QStringLiteral("--dbname=") + dbnameOption(t.database)},
               t.env, error, details);
}

bool checkDump(const QString& file, QString* error, QString* details)
{
    if (!QFileInfo(file).isFile()) {
        *error = QStringLiteral("文件不存在：%1").arg(file);
        return false;
    }
    QByteArray toc;
    // With --list pg_restore only reads the archive and connects nowhere, so the plain system
    // environment is enough.
    if (!run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, QProcessEnvironment::systemEnvironment(),
             error, details, &toc))
        return false;
    // Every table of our schema must be in the archive, not just a few names.
    static const QRegularExpression tableLine(QStringLiteral("^\\d+; \\d+ \\d+ TABLE \\S+ (\\S+) "),
                                              QRegularExpression::MultilineOption);
    QSet<QString> tables;
    // A line such as "215; 1259 16386 TABLE public cqproduct owner" yields cqproduct. Names are
    // lower-cased here and in the comparison below, so letter case does not count.
    for (auto it = tableLine.globalMatch(QString::fromUtf8(toc)); it.hasNext();)
        tables.insert(it.next().captured(1).toLower());
    QStringList missing;
    for (const TableDef& t : schema::tables()) {
        if (!tables.contains(t.name.toLower()))
            missing << t.name;
    }
    // Must come before the test for single missing tables, or a foreign archive would be reported
    // as an incomplete backup of ours.
    if (missing.size() == schema::tables().size()) {
        *error = QStringLiteral("文件不是本系统数据库的备份。");
        return false;
    }
    if (!missing.isEmpty()) {
        *error = QStringLiteral("文件不是完整的本系统数据库备份，缺少：%1")
                     .arg(missing.mid(0, 5).join(QStringLiteral("、")));
        return false;
    }
    return true;
}

bool restore(const QString& file, const QString& address, QString* error, QString* details)
{
    Target t;
    if (!targetOf(address, &t, error))
        return false;
    // --single-transaction with --exit-on-error rolls everything back at the first error,
    // including the drops that --clean makes. --no-owner leaves the restored objects to the
    // connecting user.
    return run(QStringLiteral("pg_restore"),
               {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                QStringLiteral("--no-privileges"), QStringLiteral("--single-transaction"),
                QStringLiteral("--exit-on-error"), QStringLiteral("--no-password"),
                QStringLiteral("--dbname=") + dbnameOption(t.database), file},
               t.env, error, details);
}

} // namespace pgtools
