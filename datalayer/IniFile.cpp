/*
 * Reads and updates single values of INI files by working on the file's list of lines, so comments
 * and unknown lines pass through a rewrite. A write first notes its value as pending, then reads
 * the file, applies all pending values of that file and replaces it; only success clears them.
 * Reads look at the pending values before the file. One mutex guards this shared state, and a file
 * that exists but cannot be used is never written.
 */
#include "IniFile.h"

#include "PrivateFiles.h"
#include "SmallFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

namespace {

struct PendingValue {
    QString section, key, value;
};

struct State {
    // Guards the fields below. It is not recursive, so no code holding it may call ReadIniString,
    // WriteIniString or the failure handler.
    QMutex mutex;
    // Values whose write failed, per file, kept until a write succeeds.
    QHash<QString, QList<PendingValue>> pending;
    // Files, by fileKey, whose failure was already reported; a successful write takes the file out
    // again.
    QSet<QString> reported;
    IniWriteFailureHandler handler;
};

State& state()
{
    static State s;
    return s;
}

// Makes relative and absolute spellings of one path share their pending values.
QString fileKey(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" with blanks around it: the name, else a null text.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    // The last bracket closes the name, so "[a]b]" names "a]b" and text after that bracket is
    // ignored. A line without one is no header.
    const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
    if (close < 1)
        return QString();
    const QString name = t.mid(1, close - 1).trimmed();
    // "[]" is a header with an empty name. It must not come back null, because callers take null
    // as "not a header" and would run on into the previous section.
    return name.isNull() ? QStringLiteral("") : name;
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// key=value: the trimmed key, or a null text when the line holds none.
QString keyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t) || t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QString();
    const QString key = t.left(eq).trimmed();
    return key.isNull() ? QStringLiteral("") : key;
}

// Expects a line in which keyOf found a key. The first "=" splits it, so "a=b=c" gives "b=c", and
// one pair of quotes is taken off.
QString decodeValue(const QString& line)
{
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

// Counterpart of decodeValue, which trims and then strips one pair of quotes: a value "x" that has
// its own quotes is stored as ""x"" and read back with one pair left.
QString encodeValue(QString v)
{
    // The pair goes first, so a Windows line break becomes one blank and not two.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Quotes keep blanks at either end, and a value that is itself quoted.
    if (!v.isEmpty()
        && (v.front().isSpace() || v.back().isSpace()
            || (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))))
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

enum class FileState { Missing, Read, Unusable };

// setting.ini is UTF-8 text. Bytes that are not (a NUL, a broken sequence)
// mean some other file took its name: it is neither read nor rewritten.
bool isText(const QByteArray& bytes)
{
    if (bytes.contains('\0'))
        return false;
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // being kept for a next call.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is assigned to a QString; hasError means nothing before
    // that.
    const QString decoded = decode(bytes);
    Q_UNUSED(decoded)
    return !decode.hasError();
}

// Reads the file when it is one we may use.
SmallFileResult readIni(const QString& path, QByteArray* bytes, bool* text)
{
    // `text` is also true when nothing could be read, so it is false only for bytes that were read
    // and are not text.
    const SmallFileResult r = ReadSmallFile(path, kMaxIniBytes, bytes, SmallFileOwner::User);
    *text = r != SmallFileResult::Ok || isText(*bytes);
    return r;
}

// The lines of the file. A file that is not ours to read (over the size any
// real setting file has, not a regular file, unreadable) gives no lines and
// the reason; it is never replaced.
QStringList readLines(const QString& path, FileState* state, QString* reason = nullptr)
{
    QByteArray bytes;
    bool text = true;
    const SmallFileResult r = readIni(path, &bytes, &text);
    if (r != SmallFileResult::Ok || !text) {
        *state = r == SmallFileResult::Missing ? FileState::Missing : FileState::Unusable;
        if (reason)
            *reason = IniFileProblem(path);
        return {};
    }
    *state = FileState::Read;
    // With the byte order mark left in, a header on the first line would not start with "[".
    // writeLines does not put the mark back.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // A final line break yields an empty last element, which would grow the file by one blank line
    // per write. An empty file ends up as no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The first match wins. Sections that occur twice are searched in file order, as if they were one.
bool findValue(const QStringList& lines, const QString& section, const QString& key, QString* value)
{
    bool inSection = false;
    for (const QString& line : lines) {
        const QString s = sectionOf(line);
        if (!s.isNull()) {
            inSection = sameName(s, section);
            continue;
        }
        if (!inSection)
            continue;
        const QString k = keyOf(line);
        if (!k.isNull() && sameName(k, key)) {
            *value = decodeValue(line);
            return true;
        }
    }
    return false;
}

// Only the first section of that name is changed. If the key stands in a later one of the same
// name, the new line in the first is still what findValue meets first.
void setValue(QStringList& lines, const QString& section, const QString& key, const QString& value)
{
    const QString encoded = encodeValue(value);
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString s = sectionOf(lines[i]);
        if (!s.isNull() && sameName(s, section)) {
            header = i;
            break;
        }
    }
    if (header < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + encoded;
        return;
    }
    // A new key goes after the last non-blank line of its section, keeping the gap before the next
    // header: for "[A]", "x=1", "", "[B]" lastFilled is 1 and the key is inserted at index 2.
    qsizetype lastFilled = header;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        if (!sectionOf(lines[i]).isNull())
            break;
        const QString k = keyOf(lines[i]);
        if (!k.isNull() && sameName(k, key)) {
            lines[i] = k + QLatin1Char('=') + encoded; // the key keeps its spelling
            return;
        }
        if (!lines[i].trimmed().isEmpty())
            lastFilled = i;
    }
    lines.insert(lastFilled + 1, key + QLatin1Char('=') + encoded);
}

bool writeLines(const QString& path, const QStringList& lines, bool existed, QString* reason)
{
    const QFileInfo info(path);
    if (!privatefiles::makeFolder(info.absolutePath())) {
        *reason = QStringLiteral("无法建立文件夹 %1").arg(info.absolutePath());
        return false;
    }
    // Taken before commit replaces the file, since the old permissions could not be read
    // afterwards. A new file is readable and writable by its owner only.
    const QFileDevice::Permissions keep = existed ? QFile::permissions(path)
                                                  : (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *reason = f.errorString();
        return false;
    }
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += l.toUtf8() + '\n';
    // QSaveFile writes to a temporary file and commit renames it over the target; returning before
    // that discards the temporary file.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        *reason = f.errorString();
        return false;
    }
    QFile::setPermissions(path, keep);
    return true;
}

} // namespace

QString ReadIniString(const QString& path, const QString& section, const QString& key, const QString& defaultValue)
{
    State& s = state();
    {
        // A value that could not be written outranks the file, which still holds the older one.
        // The lock ends with this block, before the file is read.
        QMutexLocker lock(&s.mutex);
        const auto it = s.pending.constFind(fileKey(path));
        if (it != s.pending.constEnd()) {
            for (const PendingValue& p : *it)
                if (sameName(p.section, section) && sameName(p.key, key))
                    return p.value;
        }
    }
    FileState fileState = FileState::Missing;
    const QStringList lines = readLines(path, &fileState);
    QString value;
    return findValue(lines, section, key, &value) ? value : defaultValue;
}

bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value)
{
    State& s = state();
    // Held from reading the file to replacing it, so two threads writing different keys cannot
    // overwrite each other's change.
    QMutexLocker lock(&s.mutex);
    const QString id = fileKey(path);
    QList<PendingValue>& pending = s.pending[id];
    bool replaced = false;
    for (PendingValue& p : pending) {
        if (sameName(p.section, section) && sameName(p.key, key)) {
            p.value = value;
            replaced = true;
        }
    }
    if (!replaced)
        pending.append({section, key, value});

    QString reason;
    FileState fileState = FileState::Missing;
    QStringList lines = readLines(path, &fileState, &reason);
    // Earlier values that failed are written along with the new one. For an unusable file this
    // changes only the local list, as the next condition stops the write.
    for (const PendingValue& p : pending)
        setValue(lines, p.section, p.key, p.value);
    if (fileState != FileState::Unusable && writeLines(path, lines, fileState == FileState::Read, &reason)) {
        // Destroys the list that `pending` refers to, so it must not be used after this.
        s.pending.remove(id);
        s.reported.remove(id);
        return true;
    }
    if (!s.reported.contains(id)) {
        s.reported.insert(id);
        // Copied under the lock, then called without it: a handler may read or write settings
        // itself, which would otherwise deadlock.
        const IniWriteFailureHandler handler = s.handler;
        lock.unlock();
        if (handler)
            handler(path, reason);
        else
            qWarning("%s", qPrintable(QStringLiteral("设置文件 %1 无法写入：%2").arg(path, reason)));
    }
    return false;
}

// An empty handler brings back the warning in the log.
void SetIniWriteFailureHandler(IniWriteFailureHandler handler)
{
    QMutexLocker lock(&state().mutex);
    state().handler = std::move(handler);
}

// Takes no lock, so readLines can call it while WriteIniString holds the mutex. It reads the file
// again to find the reason.
QString IniFileProblem(const QString& path)
{
    QByteArray bytes;
    bool text = true;
    switch (readIni(path, &bytes, &text)) {
    case SmallFileResult::Ok:
        if (!text)
            return QStringLiteral("设置文件 %1 不是文本文件（含有无法识别的字节），不是本系统的设置文件。").arg(path);
        return QString();
    // No problem to report, because the first write creates the file.
    case SmallFileResult::Missing:
        return QString();
    case SmallFileResult::TooLarge:
        return QStringLiteral("设置文件 %1 过大（超过 %2 KB），不是本系统的设置文件。")
            .arg(path)
            .arg(kMaxIniBytes >> 10);
    case SmallFileResult::NotRegular:
        return QStringLiteral("设置文件 %1 不是普通文件。").arg(path);
    case SmallFileResult::Link:
        return QStringLiteral("设置文件 %1 是一个符号链接，程序不会通过它读取或改写它指向的文件。").arg(path);
    case SmallFileResult::NotMine:
        return QStringLiteral("设置文件 %1 不属于当前用户。").arg(path);
    case SmallFileResult::Unreadable:
        break;
    }
    return QStringLiteral("设置文件 %1 无法读取。").arg(path);
}
