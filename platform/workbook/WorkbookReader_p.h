#pragma once
// Private parts of WorkbookReader: the two file kinds and the collector that
// keeps a sheet's cells within the limits.

#include "WorkbookReader.h"

#include <QHash>
#include <vector>

struct ReaderMessages {
    static QString notWorkbook(const QString& path);
    static QString damaged(const QString& path);
    static QString tooLarge(const QString& path);
    static QString cannotOpen(const QString& path);
    static QString encrypted(const QString& path);
};

// Cells of one sheet as they are read, in any order.
class CellCollector {
public:
    explicit CellCollector(const WorkbookLimits& limits) : m_limits(limits) {}

    // False when a limit is passed.
    bool add(qint64 row, qint64 col, const QString& text);
    bool toMatrix(TextMatrix* out) const;
    // The first row of the range (0 for the workbook's first), -1 when empty.
    qint64 firstRow() const { return m_minRow; }

private:
    struct Cell {
        qint64 row;
        qint64 col;
        QString text;
    };
    const WorkbookLimits& m_limits;
    std::vector<Cell> m_cells;
    qint64 m_chars = 0;
    qint64 m_minRow = -1, m_maxRow = -1, m_minCol = -1, m_maxCol = -1;
};

struct WorkbookReader::Source {
    virtual ~Source() = default;
    virtual bool open(QStringList* sheetNames, QString* error) = 0;
    virtual bool read(int index, CellCollector* cells, QString* error) = 0;
};

std::unique_ptr<WorkbookReader::Source> makeXlsSource(const QString& path, const WorkbookLimits& limits);
std::unique_ptr<WorkbookReader::Source> makeXlsxSource(const QString& path, const WorkbookLimits& limits);
