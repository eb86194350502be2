/*
 * Turns the sheets of a workbook into text matrices within fixed limits. open() picks a source by
 * the file's first bytes and gets the sheet names from it. readSheet() then has that source fill a
 * CellCollector, which checks the cells against the limits and cuts the matrix to the used range.
 * A sheet can therefore be read only after a successful open().
 */
#include "WorkbookReader.h"

#include "WorkbookReader_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

QString ReaderMessages::notWorkbook(const QString& path)
{
    return QStringLiteral("文件 %1 不是EXCEL工作簿（.xls或.xlsx），无法读取。").arg(QDir::toNativeSeparators(path));
}

QString ReaderMessages::damaged(const QString& path)
{
    return QStringLiteral("EXCEL文件 %1 已损坏，无法读取。").arg(QDir::toNativeSeparators(path));
}

QString ReaderMessages::tooLarge(const QString& path)
{
    return QStringLiteral("EXCEL文件 %1 过大或内容异常，已拒绝读取。").arg(QDir::toNativeSeparators(path));
}

QString ReaderMessages::cannotOpen(const QString& path)
{
    return QStringLiteral("无法打开文件 %1。").arg(QDir::toNativeSeparators(path));
}

QString ReaderMessages::encrypted(const QString& path)
{
    return QStringLiteral("EXCEL文件 %1 已加密，无法读取。").arg(QDir::toNativeSeparators(path));
}

bool CellCollector::add(qint64 row, qint64 col, const QString& text)
{
    // Empty texts are dropped before any counting, so blank cells neither use up a limit nor widen
    // the range.
    if (text.isEmpty())
        return true;
    if (qint64(m_cells.size()) >= m_limits.maxCells)
        return false;
    // Added before the check, so a refused text stays in the sum and later non-empty texts are
    // refused too.
    m_chars += text.size();
    if (m_chars > m_limits.maxTextChars)
        return false;
    m_cells.push_back({row, col, text});
    // -1 means no cell yet. The minimum has to test for it, while the maximum rises above it by
    // itself.
    if (m_minRow < 0 || row < m_minRow)
        m_minRow = row;
    if (row > m_maxRow)
        m_maxRow = row;
    if (m_minCol < 0 || col < m_minCol)
        m_minCol = col;
    if (col > m_maxCol)
        m_maxCol = col;
    return true;
}

bool CellCollector::toMatrix(TextMatrix* out) const
{
    out->clear();
    if (m_cells.empty())
        return true;
    const qint64 rows = m_maxRow - m_minRow + 1;
    const qint64 cols = m_maxCol - m_minCol + 1;
    // Few cells can span a huge area: two at (0,0) and (9999,999) give 10,000 x 1,000 =
    // 10,000,000, above the default 8,000,000. The check comes before the matrix is allocated.
    if (rows * cols > m_limits.maxRangeCells)
        return false;
    out->resize(rows);
    // The rows share this one blank list until a cell is written into them, so empty rows cost
    // little.
    QStringList blank;
    blank.reserve(cols);
    for (qint64 c = 0; c < cols; ++c)
        blank.append(QString());
    for (QStringList& r : *out)
        r = blank;
    // Positions shift by the range's corner: with minimum row 2 and column 1, cell (4,3) lands at
    // [2][2]. If a position was added twice, the later text wins.
    for (const Cell& c : m_cells)
        (*out)[c.row - m_minRow][c.col - m_minCol] = c.text;
    return true;
}

WorkbookReader::WorkbookReader() = default;
// Source is complete only through WorkbookReader_p.h, and unique_ptr needs the full type to delete
// it.
WorkbookReader::~WorkbookReader() = default;

bool WorkbookReader::open(const QString& path)
{
    m_source.reset();
    m_sheets.clear();
    m_error.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = ReaderMessages::cannotOpen(path);
        return false;
    }
    if (f.size() > m_limits.maxFileBytes) {
        m_error = ReaderMessages::tooLarge(path);
        return false;
    }
    // These bytes only tell the container, OLE2 or zip; whether it holds a readable workbook is
    // left to the source's open().
    const QByteArray head = f.read(8);
    f.close();
    static const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head == ole2) {
        m_source = makeXlsSource(path, m_limits);
    } else if (head.startsWith("PK\x03\x04")) {
        m_source = makeXlsxSource(path, m_limits);
    } else {
        m_error = ReaderMessages::notWorkbook(path);
        return false;
    }
    if (!m_source->open(&m_sheets, &m_error)) {
        m_source.reset();
        m_sheets.clear();
        return false;
    }
    return true;
}

bool WorkbookReader::readSheet(int index, TextMatrix* out)
{
    out->clear();
    m_error.clear();
    m_firstRow = 0;
    if (!m_source || index < 0 || index >= m_sheets.size()) {
        m_error = QStringLiteral("工作表不存在。");
        return false;
    }
    CellCollector cells(m_limits);
    if (!m_source->read(index, &cells, &m_error))
        return false;
    if (!cells.toMatrix(out)) {
        m_error = QStringLiteral("工作表 %1 的数据范围过大，已拒绝读取。").arg(m_sheets[index]);
        return false;
    }
    // Turns the 0-based row into the workbook's numbering; an empty sheet gives -1 + 1 = 0.
    m_firstRow = cells.firstRow() + 1;
    return true;
}

bool WorkbookReader::readSheet(const QString& name, TextMatrix* out)
{
    const int i = m_sheets.indexOf(name);
    if (i < 0) {
        out->clear();
        m_error = QStringLiteral("工作表 %1 不存在。").arg(name);
        return false;
    }
    return readSheet(i, out);
}

QString WorkbookReader::numberText(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    // The bound keeps the cast within qint64; 1e15 itself goes on to the line below and prints as
    // "1e+15".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as "0.3".
    return QString::number(v, 'g', 15);
}
