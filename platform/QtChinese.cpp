#include "QtChinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtChinese(QCoreApplication& app)
{
    // One translator for the whole run, owned by the application.
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* t = new QTranslator(&app);
    // "qt_zh_CN" pulls in qtbase_zh_CN, where the dialogs' texts live.
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    app.installTranslator(t);
    installed = t;
    QObject::connect(t, &QObject::destroyed, [] { installed = nullptr; });
    return true;
}
