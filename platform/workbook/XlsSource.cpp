// .xls workbooks (BIFF in an OLE2 container) through FreeXL.

#include "WorkbookReader_p.h"

#include <QFile>

#include <freexl.h>

namespace {

// Reads a workbook in two FreeXL passes: open() first takes an info handle, on which checkSizes()
// turns down encrypted or oversized workbooks and collects the sheet names, and only then loads
// the cells into m_handle. read() needs a successful open() before it, and its index is a position
// in the list of names. It walks the declared range row by row, makes each value a string with
// text() and passes it to the collector, stopping at the first failure.
class XlsSource : public WorkbookReader::Source {
public:
    XlsSource(const QString& path, const WorkbookLimits& limits) : m_path(path), m_limits(limits) {}
    ~XlsSource() override
    {
        // Null if open() never ran or failed, as open() closes a failed handle itself.
        if (m_handle)
            freexl_close(m_handle);
    }

    bool open(QStringList* names, QString* error) override
    {
        // Both passes hand FreeXL a pointer into this array, so it has to outlive them.
        const QByteArray file = QFile::encodeName(m_path);
        // A first, abbreviated pass reads the sheets and their declared sizes
        // before FreeXL allocates cells for them.
        {
            const void* info = nullptr;
            const int rc = freexl_open_info(file.constData(), &info);
            const bool ok = rc == FREEXL_OK && checkSizes(info, names, error);
            if (info)
                freexl_close(info);
            if (!ok) {
                // checkSizes() has set a message for an encrypted or oversized workbook; its other
                // failures leave the text empty and count as damage. So *error must be empty when
                // open() is called.
                if (error->isEmpty())
                    *error = ReaderMessages::damaged(m_path);
                return false;
            }
        }
        if (freexl_open(file.constData(), &m_handle) != FREEXL_OK) {
            if (m_handle)
                freexl_close(m_handle);
            // Keeps the destructor from closing the same handle twice.
            m_handle = nullptr;
            *error = ReaderMessages::damaged(m_path);
            return false;
        }
        return true;
    }

    bool read(int index, CellCollector* cells, QString* error) override
    {
        unsigned int rows = 0;
        unsigned short cols = 0;
        // FreeXL's size and cell calls refer to the active sheet, so the selection comes first.
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &rows, &cols) != FREEXL_OK) {
            *error = ReaderMessages::damaged(m_path);
            return false;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK) {
                    *error = ReaderMessages::damaged(m_path);
                    return false;
                }
                if (!cells->add(r, c, text(v))) {
                    *error = ReaderMessages::tooLarge(m_path);
                    return false;
                }
            }
        }
        return true;
    }

private:
    bool checkSizes(const void* info, QStringList* names, QString* error)
    {
        unsigned int password = 0;
        if (freexl_get_info(info, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
            *error = ReaderMessages::encrypted(m_path);
            return false;
        }
        unsigned int count = 0;
        if (freexl_get_info(info, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
            return false;
        // Summed over all sheets in 64 bits: 256 sheets of 65536 x 256 cells make 4,294,967,296,
        // one more than 32 bits can hold.
        qint64 total = 0;
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            unsigned int rows = 0;
            unsigned short cols = 0;
            if (freexl_get_worksheet_name(info, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
                return false;
            // One name per index, without gaps, because read() is given the position in this list.
            names->append(QString::fromUtf8(name));
            if (freexl_select_active_worksheet(info, static_cast<unsigned short>(i)) == FREEXL_OK
                && freexl_worksheet_dimensions(info, &rows, &cols) == FREEXL_OK)
                total += qint64(rows) * cols;
        }
        if (total > m_limits.maxRangeCells) {
            *error = ReaderMessages::tooLarge(m_path);
            return false;
        }
        return true;
    }

    static QString text(const FreeXL_CellValue& v)
    {
        switch (v.type) {
        case FREEXL_CELL_INT:
            return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return WorkbookReader::numberText(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        // FreeXL delivers dates and times as text already, so they need no conversion from a
        // serial number.
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
        default:
            return {};
        }
    }

    QString m_path;
    // Held by reference: the caller's limits must outlive this source.
    const WorkbookLimits& m_limits;
    const void* m_handle = nullptr;
};

} // namespace

std::unique_ptr<WorkbookReader::Source> makeXlsSource(const QString& path, const WorkbookLimits& limits)
{
    return std::make_unique<XlsSource>(path, limits);
}
