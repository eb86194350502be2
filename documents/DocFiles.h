#pragma once
// The files of the document store on disk: the private staging folder the
// preview reads from, the bare names files are staged under, and writing a
// download so that an existing file is replaced only by a complete one.

#include <QByteArray>
#include <QString>

#include <functional>

namespace docs {

// The last part of a stored file name: a name with a folder part ("..\..\x.doc",
// "C:\a\x.doc", "/etc/x") is reduced to "x.doc"/"x". Empty when nothing usable
// is left: "", ".", "..", a control character, or longer than a file system takes.
QString SafeFileName(const QString& stored);

// The staging folder: "tmp/docview" in the application home, readable by
// its owner only. Created when missing.
QString StagingFolder();

// Deletes every file of the staging folder (and nothing outside it).
void ClearStaging();

// Writes `content` into the staging folder under SafeFileName(`storedName`)
// and returns its path. FileError when the name is unusable or writing fails.
// `progress` (may be empty) is told the bytes written so far.
QString StageFile(const QString& storedName, const QByteArray& content,
                  const std::function<void(qint64 done, qint64 total)>& progress = {});

// Writes `content` to `path` through a temporary file beside it that is
// renamed over the target only after it was written completely. False (with
// the reason in `error`) when anything failed; the target is then unchanged.
bool WriteFileReplacing(const QString& path, const QByteArray& content, QString* error = nullptr,
                        const std::function<void(qint64 done, qint64 total)>& progress = {});

// How the window shows a file, by its extension.
enum class PreviewKind {
    Pdf,      // in the window's PDF view
    Picture,  // as a picture
    Html,     // as static rich text: no scripts, nothing loaded
    Text,     // as plain text
    External, // handed to the desktop's default application after a question
    Refused,  // never opened (programs, scripts, launchers, unknown kinds)
};
PreviewKind PreviewKindOf(const QString& fileName);

// Files above this size are written with a progress dialog.
inline constexpr qint64 kProgressAbove = 4 * 1024 * 1024;

} // namespace docs
