/*
 * Finds plug-in libraries under a folder, checks and loads them, and calls them later by index.
 * LoadPlugins drives the first part: FindPluginFiles yields paths, SharedLibraryProblem screens
 * each before the loader maps it, and a library that also gives a caption is appended to m_loaded.
 * The methods caption, file and show read that list by position, and nothing here removes an
 * entry, so an index stays good for the host's life.
 */
#include "PluginHost.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

#if defined(Q_OS_LINUX)
#include <elf.h>
#include <cstring>
#endif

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
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    // Sub-folders wait until the loop is done, so with b.so and a/c.so present the list is b.so,
    // then a/c.so.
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

#if defined(Q_OS_LINUX)
#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kMachine = EM_386;
#elif defined(__arm__)
constexpr int kMachine = EM_ARM;
#elif defined(__riscv)
constexpr int kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr int kMachine = EM_PPC64;
#else
#error "the plug-in check needs this machine's ELF machine number"
#endif

#if Q_PROCESSOR_WORDSIZE == 8
using Ehdr = Elf64_Ehdr;
using Phdr = Elf64_Phdr;
constexpr unsigned char kClass = ELFCLASS64;
#else
using Ehdr = Elf32_Ehdr;
using Phdr = Elf32_Phdr;
constexpr unsigned char kClass = ELFCLASS32;
#endif
constexpr unsigned char kData = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB;

// Does the table of `count` entries of `size` bytes at `offset` lie within a
// file of `fileSize` bytes?
bool within(quint64 offset, quint64 count, quint64 size, quint64 fileSize)
{
    if (offset > fileSize)
        return false;
    // Dividing avoids a product that could overflow, and the check above keeps the subtraction
    // from wrapping. With 1000 bytes, offset 64 and size 56, 936 / 56 gives 16, so 16 entries pass
    // and 17 fail.
    if (size != 0 && count > (fileSize - offset) / size)
        return false;
    return true;
}
#endif

} // namespace

QString SharedLibraryProblem(const QString& path)
{
#if defined(Q_OS_LINUX)
    // The loader maps the file as its headers describe it; a page it maps
    // beyond the end of a cut file faults (SIGBUS) on first use, long after
    // the load said yes.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取：%1").arg(f.errorString());
    const quint64 fileSize = quint64(f.size());
    Ehdr eh{};
    if (f.read(reinterpret_cast<char*>(&eh), sizeof eh) != qint64(sizeof eh)
        || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0)
        return QStringLiteral("不是共享库文件");
    // Class and byte order must match this build before the later fields can be read correctly
    // through Ehdr.
    if (eh.e_ident[EI_CLASS] != kClass || eh.e_ident[EI_DATA] != kData || eh.e_machine != kMachine)
        return QStringLiteral("不是本机可用的共享库（为其他处理器编译）");
    if (eh.e_type != ET_DYN)
        return QStringLiteral("不是共享库文件");
    // The loop below reads entries back to back as Phdr, so any other entry size would misread
    // them.
    if (eh.e_phentsize != sizeof(Phdr) || eh.e_phnum == 0 || !within(eh.e_phoff, eh.e_phnum, eh.e_phentsize, fileSize))
        return QStringLiteral("文件不完整（程序头表超出文件末尾）");
    if (eh.e_shnum != 0 && !within(eh.e_shoff, eh.e_shnum, eh.e_shentsize, fileSize))
        return QStringLiteral("文件不完整（节头表超出文件末尾）");
    if (!f.seek(qint64(eh.e_phoff)))
        return QStringLiteral("无法读取：%1").arg(f.errorString());
    for (int i = 0; i < eh.e_phnum; ++i) {
        Phdr ph{};
        if (f.read(reinterpret_cast<char*>(&ph), sizeof ph) != qint64(sizeof ph))
            return QStringLiteral("文件不完整（程序头表超出文件末尾）");
        // Only the bytes stored in the file count; a segment may be larger in memory, the rest
        // being zero-filled. Offset 4096 with 8192 bytes in a 10000-byte file fails: 5904 / 8192
        // is 0, less than the one entry asked for.
        if (ph.p_type == PT_LOAD && !within(ph.p_offset, 1, ph.p_filesz, fileSize))
            return QStringLiteral("文件不完整（第 %1 段超出文件末尾）").arg(i + 1);
    }
#else
    // With no ELF headers to read, every path passes here and QLibrary::load decides.
    Q_UNUSED(path);
#endif
    return QString();
}

struct PluginHost::Loaded {
    QString caption;
    std::unique_ptr<QLibrary> library;
    // Null when the library exports no ShowDLLForm; the entry is still kept, and PluginHost::show
    // returns false for it.
    ShowFn show = nullptr;
};

QStringList FindPluginFiles(const QString& folder)
{
    QStringList files;
    if (QFileInfo(folder).isDir())
        collect(folder, &files);
    return files;
}

// A password can sit in the user part or in the query, so both are cleared: user:pw@ becomes
// user@, and ?password=pw&sslmode=require becomes ?sslmode=require.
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
    // Counts this call only; a second call appends to m_loaded, so count() can be larger.
    int loaded = 0;
    for (const QString& file : FindPluginFiles(folder)) {
        const QString damaged = SharedLibraryProblem(file);
        if (!damaged.isEmpty()) {
            if (problems)
                *problems << QStringLiteral("%1：%2").arg(file, damaged);
            continue;
        }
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
            // Destroying a QLibrary does not unload it, so a rejected library is released
            // explicitly.
            lib->unload();
            continue;
        }
        auto p = std::make_unique<Loaded>();
        p->caption = QString::fromUtf16(text);
        // Resolved before the move below, which leaves lib empty.
        p->show = reinterpret_cast<ShowFn>(lib->resolve("ShowDLLForm"));
        p->library = std::move(lib);
        m_loaded.push_back(std::move(p));
        ++loaded;
    }
    return loaded;
}

QString PluginHost::caption(int i) const
{
    // The range is tested while i is still signed; -1 cast to size_t would become a huge index.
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
    // Held in a local because utf16() points into the string, which must live until the plug-in
    // returns.
    const QString location = PluginDatabaseLocation(databaseLocation);
    return p.show(window, reinterpret_cast<const char16_t*>(p.caption.utf16()),
                  reinterpret_cast<const char16_t*>(location.utf16()))
           == 0;
}
