// merlo: the wire-trade management program.
//   merlo                                      start the program
//   merlo --help | --version
//   merlo --init-db [PATH|URI] [--admin-password -] [--use]
//                                              create a new database; the administrator's first
//                                              password is read from standard input; --use points
//                                              this machine at it
//   merlo --use-db PATH|URI                    point this machine at an existing database

#include "AppHome.h"
#include "DatabaseCreator.h"
#include "RegisterWindows.h"
#include "GuardedApplication.h"
#include "MsgBox.h"
#include "Settings.h"
#include "WindowRegistry.h"
#include "uniData.h"
#include "uniMain.h"
#include "QtChinese.h"
#include "SingleInstance.h"
#include "SqliteLibrary.h"
#include "SysParas.h"
#include "UNILOGIN.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>

namespace {

int useDb(const QString& target)
{
    QString message;
    const bool ok = UseDatabase(target, &message);
    (ok ? std::cout : std::cerr) << message.toStdString() << std::endl;
    return ok ? 0 : 1;
}

int initDb(QString target, const QStringList& passwordValues, bool use)
{
    QString password;
    if (!passwordValues.isEmpty()) {
        // A password on the command line is visible to every user in the
        // process list: it is only taken from standard input.
        if (passwordValues.size() != 1 || passwordValues.first() != QLatin1String("-")) {
            std::cerr << "--admin-password 只接受 \"-\"：密码从标准输入读取，"
                         "写在命令行上的密码会出现在进程列表中。\n"
                         "--admin-password takes only \"-\" (the password is read from standard input).\n";
            return 2;
        }
        QTextStream in(stdin);
        password = in.readLine();
        // Asked for a password and given none (an empty line, nothing at
        // all): an administrator without one is not what was meant.
        if (password.isEmpty()) {
            std::cerr << "没有从标准输入读到密码，数据库没有建立。系统管理员的密码不能为空；"
                         "不用 --admin-password 时，系统管理员初次登录无需密码。\n";
            return 2;
        }
    }
    if (target.isEmpty()) {
        // The home's own database, made only for a machine that opens it (or
        // is to, --use): one whose setting names another database, such as
        // the company's PostgreSQL database, gets no file it never opens.
        const QString used = LoginDatabaseLocation();
        if (!use && used != AppHome::defaultDatabase()) {
            std::cerr << QStringLiteral("本机的设置使用另一个数据库（%1），没有建立 %2。\n"
                                        "要建立它，请写明位置：merlo --init-db %2")
                             .arg(used.isEmpty() ? QStringLiteral("未填写位置") : used, AppHome::defaultDatabase())
                             .toStdString()
                      << std::endl;
            return 3;
        }
        target = AppHome::defaultDatabase();
    }
    QString message;
    QString details;
    const CreateResult r = CreateDatabase(target, password, &message, &details);
    (r == CreateResult::Created ? std::cout : std::cerr) << message.toStdString() << std::endl;
    if (!details.isEmpty())
        std::cerr << "详细信息：" << details.toStdString() << std::endl;
    switch (r) {
    case CreateResult::Created:
        return use ? useDb(target) : 0;
    case CreateResult::AlreadyExists:
        return 3;
    case CreateResult::Failed:
        break;
    }
    return 1;
}

int refuse(const QCommandLineParser& parser, const QString& why)
{
    std::cerr << why.toStdString() << "\n\n" << parser.helpText().toStdString();
    return 2;
}

// The program's options. Help, the version and an option we do not know end
// the program before any window, file or database is touched.
struct CommandLine {
    QCommandLineParser parser;
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("显示本说明 / show this help")};
    const QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("显示版本 / show the version")};
    const QCommandLineOption initDbOption{
        QStringLiteral("init-db"),
        QStringLiteral("建立新数据库（SQLite 文件或 postgresql:// 地址，默认为应用主目录下的 data/merlo.db，"
                       "本机设置使用另一个数据库时不写位置则不建立）；已有的数据库不作改动 / create a new database")};
    const QCommandLineOption adminPassword{
        QStringLiteral("admin-password"),
        QStringLiteral("与 --init-db 同用，只接受 \"-\"：系统管理员的密码从标准输入读取 / "
                       "with --init-db: read the administrator's password from standard input"),
        QStringLiteral("-")};
    const QCommandLineOption use{QStringLiteral("use"),
                                 QStringLiteral("与 --init-db 同用：建好后本机即使用这个数据库（写入设置文件） / "
                                                "with --init-db: point this machine at the new database")};
    const QCommandLineOption useDb{
        QStringLiteral("use-db"),
        QStringLiteral("本机改用已有的数据库（SQLite 文件或 postgresql:// 地址），写入设置文件 / "
                       "point this machine at an existing database"),
        QStringLiteral("PATH|URI")};

    CommandLine()
    {
        parser.setApplicationDescription(QStringLiteral("禾岚电线管理系统 / wire-trade management"));
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(initDbOption);
        parser.addOption(adminPassword);
        parser.addOption(use);
        parser.addOption(useDb);
        parser.addPositionalArgument(QStringLiteral("PATH|URI"),
                                     QStringLiteral("与 --init-db 同用：新数据库的位置 / "
                                                    "with --init-db: where the new database goes"),
                                     QStringLiteral("[PATH|URI]"));
    }

    // Parses `args`; what is wrong with them, or "".
    QString parse(const QStringList& args)
    {
        const bool parsed = parser.parse(args);
        const QStringList positional = parser.positionalArguments();
        if (!parsed)
            return parser.errorText();
        if (parser.isSet(initDbOption) && positional.size() > 1)
            return QStringLiteral("多余的参数 / unexpected argument: %1").arg(positional.at(1));
        if (!parser.isSet(initDbOption) && parser.isSet(adminPassword))
            return QStringLiteral("--admin-password 只能与 --init-db 同用 / --admin-password needs --init-db");
        if (!parser.isSet(initDbOption) && parser.isSet(use))
            return QStringLiteral("--use 只能与 --init-db 同用 / --use needs --init-db");
        if (parser.isSet(initDbOption) && parser.isSet(useDb))
            return QStringLiteral("--use-db 不能与 --init-db 同用，请用 --init-db 地址 --use / "
                                  "use --init-db ADDRESS --use");
        if (!parser.isSet(initDbOption) && !positional.isEmpty())
            return QStringLiteral("多余的参数 / unexpected argument: %1").arg(positional.first());
        return QString();
    }

    // The line asks for no window: help, the version, a new database.
    bool windowless() const
    {
        return parser.isSet(help) || parser.isSet(version) || parser.isSet(initDbOption) || parser.isSet(useDb);
    }
};

// A refused line, help, the version or --init-db: no window, so the usage
// (which names the program) and --init-db need only the core application.
int runWithoutWindows(int& argc, char* argv[], const CommandLine& line, const QString& wrong)
{
    const QCommandLineParser& parser = line.parser;
    QCoreApplication app(argc, argv);
    if (!wrong.isEmpty())
        return refuse(parser, wrong);
    if (parser.isSet(line.help)) {
        std::cout << parser.helpText().toStdString();
        return 0;
    }
    if (parser.isSet(line.version)) {
        std::cout << "merlo " << InternalVersion().toStdString() << "\n";
        return 0;
    }
    if (const QString problem = sql::SqliteLibraryProblem(); !problem.isEmpty()) {
        std::cerr << problem.toStdString() << std::endl;
        return 1;
    }
    if (parser.isSet(line.useDb))
        return useDb(parser.value(line.useDb));
    return initDb(parser.positionalArguments().value(0), parser.values(line.adminPassword), parser.isSet(line.use));
}

// The program with its main window.
int runProgram(int& argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::cerr << "没有图形显示。可以这样在虚拟显示上运行：xvfb-run -a merlo\n"
                     "No display: run it under Xvfb, for example: xvfb-run -a build/app/merlo\n";
        return 1;
    }
    GuardedApplication app(argc, argv);
    InstallQtChinese(app);
    if (const QString problem = sql::SqliteLibraryProblem(); !problem.isEmpty()) {
        MsgBox::error(nullptr, problem);
        return 1;
    }
    // One instance per user and installation: a second start raises the
    // running window and ends before any window of its own is made. When no
    // guard can be set up, the program starts without one and says so.
    SingleInstance guard(AppHome::path());
    switch (guard.CheckSingleInstance()) {
    case SingleInstance::Outcome::First:
        break;
    case SingleInstance::Outcome::HandedOver:
        std::cerr << "程序已经在运行，已切换到正在运行的窗口。\n";
        return 0;
    case SingleInstance::Outcome::GaveUp:
        MsgBox::warning(nullptr, QStringLiteral("程序已经在运行，但没有响应。请等它结束或关闭它后再启动。"));
        return 1;
    case SingleInstance::Outcome::Unguarded:
        std::cerr << "无法建立单实例保护，程序在没有保护的情况下启动：" << guard.problem().toStdString() << "\n";
        break;
    }
    QApplication::setApplicationName(QStringLiteral("禾岚电线管理系统"));
    TfrmData data;
    RegisterBuiltWindows();
    TfrmMain w;
    QObject::connect(&guard, &SingleInstance::raiseRequested, &w, [&w] { RaiseWindow(&w); });
    w.show();
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList args{QStringLiteral("merlo")};
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // The command line is read before anything else happens.
    QCoreApplication::setApplicationName(QStringLiteral("merlo"));
    QCoreApplication::setApplicationVersion(InternalVersion());
    CommandLine line;
    const QString wrong = line.parse(args);
    if (!wrong.isEmpty() || line.windowless())
        return runWithoutWindows(argc, argv, line, wrong);
    return runProgram(argc, argv);
}
