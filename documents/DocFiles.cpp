/*
 * Puts the bytes of documents on disk and decides by extension how a file may be shown. StageFile
 * reduces the stored name with SafeFileName and writes into the staging folder, which ClearStaging
 * empties; WriteFileReplacing writes to a path the caller names. Both send their bytes through
 * writeChunks, which reports progress after each piece.
 */
#include "DocFiles.h"

#include "AppHome.h"
#include "DocStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace docs {

namespace {

constexpr qint64 kChunk = 1024 * 1024;

bool writeChunks(QFileDevice& f, const QByteArray& content, const std::function<void(qint64, qint64)>& progress)
{
    const qint64 total = content.size();
    qint64 done = 0;
    // Content of 2.5 MB goes out as 1, 1 and 0.5 MB. Empty content writes nothing, reports nothing
    // and counts as success.
    while (done < total) {
        const qint64 n = std::min(kChunk, total - done);
        if (f.write(content.constData() + done, n) != n)
            return false;
        done += n;
        if (progress)
            progress(done, total);
    }
    return true;
}

} // namespace

QString SafeFileName(const QString& stored)
{
    QString name = stored.trimmed();
    // Windows and Unix folder parts, and a drive ("C:x.doc"), are cut away.
    const qsizetype cut = std::max(
        {name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':'))});
    if (cut >= 0)
        name = name.mid(cut + 1);
    name = name.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    for (const QChar ch : name) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return QString();
    }
    // Counted in UTF-8 bytes, not characters: 100 Chinese characters of three bytes each make 300
    // and are refused.
    if (name.toUtf8().size() > 255)
        return QString();
    return name;
}

QString StagingFolder()
{
    const QString folder = AppHome::file(QStringLiteral("tmp/docview"));
    QDir().mkpath(folder);
    // Staged documents are the company's files: other accounts of the machine may not read them.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

void ClearStaging()
{
    const QString folder = AppHome::file(QStringLiteral("tmp/docview"));
    // System is included so that links whose target is gone are listed and removed as well.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System
                                                             | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        // Only files of the folder itself; a link is removed, never what it points to.
        if (e.isDir() && !e.isSymLink())
            continue;
        QFile::remove(e.absoluteFilePath());
    }
}

QString StageFile(const QString& storedName, const QByteArray& content,
                  const std::function<void(qint64, qint64)>& progress)
{
    const QString name = SafeFileName(storedName);
    if (name.isEmpty())
        throw FileError(QStringLiteral("文档的文件名【%1】无效，不能显示。").arg(storedName));
    const QString path = QDir(StagingFolder()).filePath(name);
    // NewOnly below fails on an existing file, so an earlier copy has to go first. Two documents
    // with the same bare name share this path, and the later one replaces the earlier.
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !writeChunks(f, content, progress)) {
        // Taken before close(), which can clear the error text.
        const QString why = f.errorString();
        f.close();
        QFile::remove(path);
        throw FileError(QStringLiteral("文档不能写入临时文件夹：%1").arg(why));
    }
    f.close();
    return path;
}

bool WriteFileReplacing(const QString& path, const QByteArray& content, QString* error,
                        const std::function<void(qint64, qint64)>& progress)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !writeChunks(f, content, progress) || !f.commit()) {
        if (error)
            *error = f.errorString();
        // Drops the temporary file. The error text is read before this, while it still tells why
        // the write failed.
        f.cancelWriting();
        return false;
    }
    return true;
}

PreviewKind PreviewKindOf(const QString& fileName)
{
    // Only the part after the last dot counts: "x.pdf.exe" is judged as exe and refused, and so is
    // a name without an extension.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return PreviewKind::Pdf;
    if (ext == QLatin1String("png") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")
        || ext == QLatin1String("gif") || ext == QLatin1String("bmp"))
        return PreviewKind::Picture;
    if (ext == QLatin1String("htm") || ext == QLatin1String("html"))
        return PreviewKind::Html;
    if (ext == QLatin1String("txt"))
        return PreviewKind::Text;
    // Office documents only: programs, scripts and launchers are never handed on.
    static const QStringList office = {QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"),
                                       QStringLiteral("xlsx")};
    if (office.contains(ext))
        return PreviewKind::External;
    return PreviewKind::Refused;
}

} // namespace docs
