#include "PluginHost.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

namespace {

using CaptionFn = const char16_t* (*)(void*);
using ShowFn = int (*)(void*, const char16_t*, const char16_t*);

#if defined(Q_OS_WIN)
const QString kSuffix = QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
const QString kSuffix = QStringLiteral(".dylib");
#else
const QString kSuffix = QStringLiteral(".so");
#endif

void collect(const QString& folder, QStringList* files)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                             QDir::Name);
    QStringList subfolders;
    for (const QFileInfo& e : entries) {
        // Code that another user could have put or changed here is not run.
        if (e.fileName().startsWith(QLatin1Char('.')) || e.isSymLink()
            || (e.permissions() & (QFile::WriteGroup | QFile::WriteOther)))
            continue;
        if (e.isDir())
            subfolders << e.absoluteFilePath();
        else if (e.isFile() && e.fileName().endsWith(kSuffix, Qt::CaseInsensitive))
            files->append(e.absoluteFilePath());
    }
    for (const QString& sub : subfolders)
        collect(sub, files);
}

} // namespace

struct PluginHost::Loaded {
    QString caption;
    std::unique_ptr<QLibrary> library;
    ShowFn show = nullptr;
};

QStringList FindPluginFiles(const QString& folder)
{
    QStringList files;
    if (QFileInfo(folder).isDir())
        collect(folder, &files);
    return files;
}

QString PluginDatabaseLocation(const QString& connection)
{
    if (!connection.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive))
        return connection;
    QUrl url(connection);
    url.setPassword(QString());
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("password"));
    url.setQuery(query);
    return url.toString();
}

PluginHost::PluginHost() = default;

// The libraries stay loaded until the program ends: a window a plug-in made
// may outlive the host (children are deleted after their owner's members),
// and its code must still be there then.
PluginHost::~PluginHost() = default;

int PluginHost::LoadPlugins(const QString& folder, QWidget* window, QStringList* problems)
{
    int loaded = 0;
    for (const QString& file : FindPluginFiles(folder)) {
        auto lib = std::make_unique<QLibrary>(file);
        if (!lib->load()) {
            if (problems)
                *problems << lib->errorString();
            continue;
        }
        const auto caption = reinterpret_cast<CaptionFn>(lib->resolve("GetCaption"));
        const char16_t* text = caption ? caption(window) : nullptr;
        if (!text) {
            if (problems)
                *problems << QStringLiteral("%1：没有插件名称").arg(file);
            lib->unload();
            continue;
        }
        auto p = std::make_unique<Loaded>();
        p->caption = QString::fromUtf16(text);
        p->show = reinterpret_cast<ShowFn>(lib->resolve("ShowDLLForm"));
        p->library = std::move(lib);
        m_loaded.push_back(std::move(p));
        ++loaded;
    }
    return loaded;
}

QString PluginHost::caption(int i) const
{
    return i >= 0 && i < count() ? m_loaded[size_t(i)]->caption : QString();
}

QString PluginHost::file(int i) const
{
    return i >= 0 && i < count() ? m_loaded[size_t(i)]->library->fileName() : QString();
}

bool PluginHost::show(int i, QWidget* window, const QString& databaseLocation) const
{
    if (i < 0 || i >= count() || !m_loaded[size_t(i)]->show)
        return false;
    const Loaded& p = *m_loaded[size_t(i)];
    const QString location = PluginDatabaseLocation(databaseLocation);
    return p.show(window, reinterpret_cast<const char16_t*>(p.caption.utf16()),
                  reinterpret_cast<const char16_t*>(location.utf16()))
        == 0;
}
