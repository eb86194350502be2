// merlo: the wire-trade management program.
//   merlo                                      start the program
//   merlo --init-db [PATH|URI] [--admin-password TEXT|-]
//                                              create a new database ("-" reads the password from stdin)

#include "AppHome.h"
#include "DatabaseCreator.h"
#include "RegisterWindows.h"
#include "WindowRegistry.h"
#include "uniData.h"
#include "uniMain.h"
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
            password = args[++i];
            if (password == QLatin1String("-")) {
                QTextStream in(stdin);
                password = in.readLine();
            }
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
    QApplication app(argc, argv);
    // One instance per user and installation: a second start raises the
    // running window and ends before any window of its own is made.
    SingleInstance guard(AppHome::path());
    if (guard.CheckSingleInstance() != SingleInstance::Outcome::First)
        return 0;
    QApplication::setApplicationName(QStringLiteral("禾岚电线管理系统"));
    TfrmData data;
    RegisterBuiltWindows();
    TfrmMain w;
    QObject::connect(&guard, &SingleInstance::raiseRequested, &w, [&w] { RaiseWindow(&w); });
    w.show();
    return app.exec();
}
