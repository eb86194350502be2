#pragma once
// Reads the sheets of a workbook as text, for the import windows: the sheet
// names in workbook order and a sheet's used range (from its first to its
// last cell that holds text) as a matrix. .xls goes through FreeXL, .xlsx
// through QuaZip and QXmlStreamReader; the kind is told by the file's
// content, not its name. A damaged or hostile file is refused with a Chinese
// message, and memory stays bounded by the limits below.

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

using TextMatrix = QVector<QStringList>;

struct WorkbookLimits {
    qint64 maxFileBytes = 64ll << 20;      // the file itself
    qint64 maxPartBytes = 128ll << 20;     // one unpacked part of an .xlsx
    qint64 maxUnpackedBytes = 256ll << 20; // all unpacked parts read together
    qint64 maxCells = 2'000'000;           // cells with text in one sheet
    qint64 maxRangeCells = 8'000'000;      // rows x columns of the used range
    qint64 maxSharedStrings = 1'000'000;
    qint64 maxTextChars = 64ll << 20; // characters of all texts
};

class WorkbookReader {
public:
    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    void setLimits(const WorkbookLimits& limits) { m_limits = limits; }

    // Opens the workbook and reads its sheet names. False with errorText().
    bool open(const QString& path);
    QStringList sheetNames() const { return m_sheets; }

    // The used range of a sheet; false with errorText().
    bool readSheet(int index, TextMatrix* out);
    bool readSheet(const QString& name, TextMatrix* out);
    // The workbook's number of the last sheet read's first row (1 for the
    // sheet's first row), so a row of the range is named as the workbook
    // shows it; 0 for an empty sheet.
    qint64 firstRowNumber() const { return m_firstRow; }

    QString errorText() const { return m_error; }

    // Numbers as the import sees them: whole numbers without decimals, others
    // with up to 15 significant digits ("1200.5", "3", "0.1").
    static QString numberText(double v);

    struct Source;

private:
    WorkbookLimits m_limits;
    std::unique_ptr<Source> m_source;
    QStringList m_sheets;
    QString m_error;
    qint64 m_firstRow = 0;
};
