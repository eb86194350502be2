// merlo: the wire-trade management program.
//   merlo                                      start the program
//   merlo --init-db [PATH|URI] [--admin-password -]
//                                              create a new database; the administrator's first
//                                              password is read from standard input

#include "AppHome.h"
#include "DatabaseCreator.h"
#include "RegisterWindows.h"
#include "GuardedApplication.h"
#include "MsgBox.h"
#include "WindowRegistry.h"
#include "uniData.h"
#include "uniMain.h"
#include "QtChinese.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>

namespace {

int initDb(const QStringList& args)
{
    QString target;
    QString password;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--admin-password")) {
            if (i + 1 >= args.size()) {
                std::cerr << "--admin-password needs a value\n";
                return 2;
            }
            // A password on the command line is visible to every user in the
            // process list: it is only taken from standard input.
            if (args[++i] != QLatin1String("-")) {
                std::cerr << "--admin-password 只接受 \"-\"：密码从标准输入读取，"
                             "写在命令行上的密码会出现在进程列表中。\n"
                             "--admin-password takes only \"-\" (the password is read from standard input).\n";
                return 2;
            }
            QTextStream in(stdin);
            password = in.readLine();
        } else if (target.isEmpty()) {
            target = args[i];
        } else {
            std::cerr << "unexpected argument: " << args[i].toStdString() << "\n";
            return 2;
        }
    }
    if (target.isEmpty())
        target = AppHome::defaultDatabase();
    QString message;
    const CreateResult r = CreateDatabase(target, password, &message);
    (r == CreateResult::Created ? std::cout : std::cerr) << message.toStdString() << std::endl;
    switch (r) {
    case CreateResult::Created: return 0;
    case CreateResult::AlreadyExists: return 3;
    case CreateResult::Failed: break;
    }
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);

    if (!raw.isEmpty() && raw.first() == QLatin1String("--init-db")) {
        QCoreApplication app(argc, argv);
        return initDb(raw.mid(1));
    }

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::cerr << "没有图形显示。可以这样在虚拟显示上运行：xvfb-run -a merlo\n"
                     "No display: run it under Xvfb, for example: xvfb-run -a build/app/merlo\n";
        return 1;
    }
    GuardedApplication app(argc, argv);
    InstallQtChinese(app);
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
