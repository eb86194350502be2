#include "WorkbookWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "NumberText.h"
#include "XlsxWriterLib.h"

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Excel's own limits on a sheet.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;
constexpr int kMaxCellChars = 32767;

// The horizontal alignment a data cell's format takes from a column's.
lxw_format_alignments bodyAlignment(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return LXW_ALIGN_CENTER;
    if (a & Qt::AlignRight)
        return LXW_ALIGN_RIGHT;
    if (a & Qt::AlignLeft)
        return LXW_ALIGN_LEFT;
    return LXW_ALIGN_NONE;
}

lxw_format* alignedFormat(const XlsxWriterLib& x, lxw_workbook* wb, Qt::Alignment a, bool header, bool text = false)
{
    lxw_format* f = x.workbook_add_format(wb);
    // "@": the spreadsheet keeps what is typed into the cell later as text too.
    if (text)
        x.format_set_num_format(f, "@");
    x.format_set_border(f, LXW_BORDER_THIN);
    if (header) {
        x.format_set_bold(f);
        x.format_set_align(f, LXW_ALIGN_CENTER);
    } else if (const lxw_format_alignments h = bodyAlignment(a); h != LXW_ALIGN_NONE) {
        x.format_set_align(f, h);
    }
    x.format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    return f;
}

} // namespace

QString SafeSheetName(const QString& name)
{
    QString s = name;
    for (QChar c : QStringLiteral("[]:*?/\\"))
        s.replace(c, QLatin1Char('_'));
    s = s.left(31);
    if (s.startsWith(QLatin1Char('\'')))
        s[0] = QLatin1Char('_');
    if (s.endsWith(QLatin1Char('\'')))
        s[s.size() - 1] = QLatin1Char('_');
    return s;
}

bool IsPlainNumberText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,10})?$"));
    if (!re.match(text).hasMatch())
        return false;
    int digits = 0;
    for (QChar c : text)
        digits += c.isDigit() ? 1 : 0;
    return digits <= 15;
}

bool NumberOfCell(const QString& text, double* value)
{
    return numbertext::ParseAmount(text, value);
}

namespace {

// The cells of one sheet, written row by row into an open workbook.
class SheetWriter {
public:
    SheetWriter(const XlsxWriterLib& lib, lxw_workbook* wb, lxw_worksheet* ws, const WorkbookSheet& sheet,
                SheetRows& rows)
        : x(lib), m_ws(ws), m_sheet(sheet), m_rows(rows), m_rowCount(rows.rowCount())
    {
        m_cols = std::min(rows.columnCount(), kMaxCols);
        setColumns(wb);
        takeMerges();
    }

    // Every row in order; `stopped` set when the progress said stop.
    lxw_error writeRows(const WriteProgress& progress, bool* stopped)
    {
        lxw_error err = LXW_NO_ERROR;
        for (int r = 0; r < m_rowCount && err == LXW_NO_ERROR; ++r) {
            if (progress && r % kRowsPerProgress == 0 && !progress(r, m_rowCount)) {
                *stopped = true;
                break;
            }
            err = writeRow(r, m_rows.row(r));
        }
        return err;
    }

private:
    // Each column's format, kind and width.
    void setColumns(lxw_workbook* wb)
    {
        const WorkbookSheet& sheet = m_sheet;
        m_header = alignedFormat(x, wb, {}, true);
        m_body.resize(m_cols);
        m_kinds = QVector<ColumnKind>(m_cols, ColumnKind::Auto);
        // Columns that look alike share one format: the writer looks a
        // format up again on every cell while another one like it exists.
        QHash<QPair<int, bool>, lxw_format*> made;
        for (int c = 0; c < m_cols; ++c) {
            if (c < sheet.columnKinds.size())
                m_kinds[c] = sheet.columnKinds[c];
            const Qt::Alignment a = c < sheet.columnAlignments.size() ? sheet.columnAlignments[c] : Qt::Alignment();
            const bool text = m_kinds[c] == ColumnKind::Text;
            const QPair<int, bool> key(int(bodyAlignment(a)), text);
            auto it = made.find(key);
            if (it == made.end())
                it = made.insert(key, alignedFormat(x, wb, a, false, text));
            m_body[c] = *it;
        }
        for (int c = 0; c < m_cols && c < sheet.columnWidths.size(); ++c) {
            if (sheet.columnWidths[c] > 0)
                x.worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), sheet.columnWidths[c] / 7.0, nullptr);
        }
    }

    // Rows are written one after the other and each leaves memory once the
    // next begins, so a merge is told while its last row is the current
    // one: a merge within one row before the row's cells (they then
    // overwrite its placeholder cells), a merge over several rows after the
    // cells of its last row (the cells of the rows before stay as written).
    // The text of its top-left cell is kept from its first row.
    void takeMerges()
    {
        for (const QRect& m : m_sheet.merges) {
            const QRect clipped = m.intersected(QRect(0, 0, m_cols, m_rowCount));
            if (clipped.width() * clipped.height() > 1)
                m_merges << clipped;
        }
        m_mergeTexts.resize(m_merges.size());
    }

    lxw_error merge(qsizetype i) const
    {
        const QRect& m = m_merges[i];
        const QByteArray utf8 = m_mergeTexts[i].left(kMaxCellChars).toUtf8();
        return x.worksheet_merge_range(m_ws, lxw_row_t(m.top()), lxw_col_t(m.left()), lxw_row_t(m.bottom()),
                                       lxw_col_t(m.right()), utf8.constData(),
                                       m.top() < m_sheet.headerRows ? m_header : m_body[m.left()]);
    }

    lxw_error writeRow(int r, const QStringList& row)
    {
        lxw_error err = LXW_NO_ERROR;
        for (qsizetype i = 0; i < m_merges.size(); ++i) {
            const QRect& m = m_merges[i];
            if (m.top() == r)
                m_mergeTexts[i] = row.value(m.left());
            if (m.top() == r && m.bottom() == r && err == LXW_NO_ERROR)
                err = merge(i);
        }
        for (int c = 0; c < m_cols && err == LXW_NO_ERROR; ++c)
            err = writeCell(r, c, c < row.size() ? row[c] : QString());
        for (qsizetype i = 0; i < m_merges.size(); ++i) {
            const QRect& m = m_merges[i];
            if (m.top() < r && m.bottom() == r && err == LXW_NO_ERROR)
                err = merge(i);
        }
        return err;
    }

    lxw_error writeCell(int r, int c, const QString& text) const
    {
        const bool isHeader = r < m_sheet.headerRows;
        lxw_format* f = isHeader ? m_header : m_body[c];
        double number = 0;
        bool asNumber = false;
        if (!isHeader) {
            switch (m_kinds[c]) {
            case ColumnKind::Text:
                break;
            case ColumnKind::Number:
                asNumber = NumberOfCell(text, &number);
                break;
            case ColumnKind::Auto:
                asNumber = m_sheet.numbersAsNumbers && IsPlainNumberText(text);
                if (asNumber)
                    number = numbertext::Parse(text);
                break;
            }
        }
        if (asNumber)
            return x.worksheet_write_number(m_ws, lxw_row_t(r), lxw_col_t(c), number, f);
        if (text.isEmpty())
            return x.worksheet_write_blank(m_ws, lxw_row_t(r), lxw_col_t(c), f);
        const QByteArray utf8 = text.left(kMaxCellChars).toUtf8();
        return x.worksheet_write_string(m_ws, lxw_row_t(r), lxw_col_t(c), utf8.constData(), f);
    }

    const XlsxWriterLib& x;
    lxw_worksheet* m_ws;
    const WorkbookSheet& m_sheet;
    SheetRows& m_rows;
    const int m_rowCount;
    int m_cols = 0;
    lxw_format* m_header = nullptr;
    QVector<lxw_format*> m_body;
    QVector<ColumnKind> m_kinds;
    QList<QRect> m_merges;
    QStringList m_mergeTexts; // per merge: its top-left cell's text, once its first row is written
};

// A packing on its own thread, and what it ends with.
struct PackingJob {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    lxw_error closed = LXW_NO_ERROR;

    bool isDone()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return done;
    }
};

// Packings a stop left running: each is let go once a later stop finds it
// ended, and the program waits for the last ones as it ends, so none is cut
// off while it still holds its file.
class LeftPackings {
public:
    ~LeftPackings()
    {
        for (auto& [job, thread] : m_left)
            thread.join();
    }
    void add(std::shared_ptr<PackingJob> job, std::thread thread)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_left.emplace_back(std::move(job), std::move(thread));
        std::erase_if(m_left, [](auto& left) {
            if (!left.first->isDone())
                return false;
            left.second.join();
            return true;
        });
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::shared_ptr<PackingJob>, std::thread>> m_left;
};

LeftPackings& leftPackings()
{
    static LeftPackings left;
    return left;
}

// The file the packing writes, reached through a descriptor of its own: a
// stopped export takes the file's name away at once, and a packing left
// running writes on into a file no folder shows until it ends.
class PackTarget {
public:
    explicit PackTarget(QTemporaryFile& tmp) : m_path(tmp.fileName())
    {
        m_fd = ::fcntl(tmp.handle(), F_DUPFD_CLOEXEC, 0); // not handed to programs started meanwhile
        const QByteArray viaFd = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_fd);
        if (m_fd >= 0 && ::access(viaFd.constData(), W_OK) == 0) {
            m_name = viaFd;
        } else {
            m_name = QFile::encodeName(m_path);
            m_unnamed = false;
        }
    }
    ~PackTarget()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PackTarget(const PackTarget&) = delete;
    PackTarget& operator=(const PackTarget&) = delete;

    const char* name() const { return m_name.constData(); }
    // Takes the name away; a packing still running through the path itself
    // (no descriptor to reach it by) removes the file again once done.
    void abandon() { QFile::remove(m_path); }
    void abandonedPackingEnded()
    {
        if (!m_unnamed)
            QFile::remove(m_path);
    }

private:
    QString m_path;
    QByteArray m_name;
    int m_fd = -1;
    bool m_unnamed = true;
};

// Closes the workbook, which packs the rows into the file. Told `packing`,
// the packing runs beside while `packing` is asked now and then; when it says
// stop, `stopped` is set, the file loses its name and the packing is left to
// finish.
lxw_error pack(const XlsxWriterLib& x, lxw_workbook* wb, const std::shared_ptr<PackTarget>& target,
               const PackProgress& packing, bool* stopped)
{
    if (!packing)
        return x.workbook_close(wb);
    auto job = std::make_shared<PackingJob>();
    const XlsxWriterLib* lib = &x; // loaded for the run
    std::thread packer([job, lib, wb, target] {
        const lxw_error closed = lib->workbook_close(wb);
        const std::lock_guard<std::mutex> lock(job->mutex);
        job->closed = closed;
        job->done = true;
        if (job->abandoned)
            target->abandonedPackingEnded();
        job->finished.notify_all();
    });
    std::unique_lock<std::mutex> lock(job->mutex);
    // Asked at once and then every 50 ms: a stop is obeyed however soon the
    // packing ends, and leaves no file.
    do {
        lock.unlock();
        const bool goOn = packing();
        lock.lock();
        if (!goOn) {
            *stopped = true;
            job->abandoned = true;
            lock.unlock();
            target->abandon();
            leftPackings().add(job, std::move(packer));
            return LXW_NO_ERROR;
        }
    } while (!job->finished.wait_for(lock, std::chrono::milliseconds(50), [&job] { return job->done; }));
    lock.unlock();
    packer.join();
    return job->closed;
}

} // namespace

MatrixRows::MatrixRows(const QVector<QStringList>& rows) : m_rows(rows)
{
    for (const QStringList& r : rows)
        m_cols = std::max(m_cols, int(r.size()));
}

bool WriteXlsx(const QString& path, const WorkbookSheet& sheet, QString* error, const WriteProgress& progress)
{
    MatrixRows rows(sheet.rows);
    return WriteXlsx(path, sheet, rows, error, progress);
}

bool WriteXlsx(const QString& path, const WorkbookSheet& sheet, SheetRows& rows, QString* error,
               const WriteProgress& progress, const PackProgress& packing)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    if (rows.rowCount() > kMaxRows)
        return fail(QStringLiteral("行数超过EXCEL的上限。"));
    QString loadError;
    const XlsxWriterLib* lib = XlsxWriterLib::get(&loadError);
    if (!lib)
        return fail(loadError);
    const XlsxWriterLib& x = *lib;

    const QFileInfo target(path);
    const QDir dir = target.absoluteDir();
    if (!dir.exists())
        return fail(QStringLiteral("文件夹不存在。"));
    // A name of our own in the target's folder, so the rename stays on one file system.
    QTemporaryFile tmp(dir.filePath(QStringLiteral(".%1.XXXXXX.tmp").arg(target.fileName())));
    // The system's own words (in English) go inside a sentence of ours.
    if (!tmp.open())
        return fail(
            QStringLiteral("无法在该文件夹中创建文件，请检查是否有写入权限（系统提示：%1）。").arg(tmp.errorString()));
    const QString tmpPath = tmp.fileName();
    tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                       | QFileDevice::ReadOther);
    const auto packTarget = std::make_shared<PackTarget>(tmp);
    tmp.close();

    const QByteArray tmpName = QFile::encodeName(tmpPath);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = nullptr;
    lxw_workbook* wb = x.workbook_new_opt(packTarget->name(), &options);
    if (!wb)
        return fail(QStringLiteral("无法创建工作簿。"));

    const QString sheetName = SafeSheetName(sheet.name.trimmed());
    const QByteArray sheetUtf8 = sheetName.toUtf8();
    lxw_worksheet* ws = x.workbook_add_worksheet(wb, sheetName.isEmpty() ? nullptr : sheetUtf8.constData());
    if (!ws) {
        x.workbook_close(wb);
        return fail(QStringLiteral("工作表名称无效。"));
    }

    bool stopped = false;
    lxw_error err = LXW_NO_ERROR;
    std::optional<QString> failure; // a source that could not read its rows
    try {
        err = SheetWriter(x, wb, ws, sheet, rows).writeRows(progress, &stopped);
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    if (stopped || failure) {
        // Let go without packing the rows written so far: a cancel of a long
        // export is obeyed at once. The rows wait in an unnamed file of the
        // worksheet's, closed here since freeing the workbook leaves it open.
        if (ws->optimize_tmpfile) {
            std::fclose(ws->optimize_tmpfile);
            ws->optimize_tmpfile = nullptr;
        }
        x.lxw_workbook_free(wb);
        QFile::remove(tmpPath);
        if (failure)
            return fail(QStringLiteral("读取要导出的行时出错（系统提示：%1）。").arg(*failure));
        if (error)
            error->clear();
        return false;
    }
    const lxw_error closed = pack(x, wb, packTarget, packing, &stopped);
    if (stopped) {
        if (error)
            error->clear();
        return false;
    }
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR) {
        QFile::remove(tmpPath);
        return fail(QStringLiteral("写入工作簿时出错，磁盘可能已满（系统提示：%1）。")
                        .arg(QString::fromUtf8(x.lxw_strerror(err))));
    }
    // rename(2) replaces the old file in one step.
    if (std::rename(tmpName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(tmpPath);
        return fail(QStringLiteral("无法替换原文件，它可能正被其他程序打开（系统提示：%1）。")
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    return true;
}
