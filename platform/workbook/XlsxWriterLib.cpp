/*
 * Opens libxlsxwriter with dlopen and fills one process-wide table of function pointers through
 * which callers write workbooks. The first call to get does the loading, and later calls reuse its
 * outcome, good or bad.
 */
#include "XlsxWriterLib.h"

#include <dlfcn.h>

namespace {

// T is the pointer type of the table's field, so the signature comes from xlsxwriter.h; the cast
// cannot check it against the library found at run time.
template <typename T>
bool resolve(void* handle, const char* name, T* out)
{
    *out = reinterpret_cast<T>(dlsym(handle, name));
    return *out != nullptr;
}

} // namespace

const XlsxWriterLib* XlsxWriterLib::get(QString* error)
{
    static XlsxWriterLib lib;
    static QString failure;
    // The initializer runs once, even when several threads make the first call together. A failed
    // load is not retried, so the message stays in a static for later callers.
    static const bool loaded = [] {
        void* h = dlopen(MERLO_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!h) {
            failure = QStringLiteral("无法加载EXCEL写入组件（%1）。").arg(QString::fromLocal8Bit(dlerror()));
            return false;
        }
        // The chain stops at the first name not found, and one missing name refuses the whole
        // library, so a caller never receives a table with a null entry.
        const bool ok = resolve(h, "workbook_new_opt", &lib.workbook_new_opt)
                        && resolve(h, "workbook_add_worksheet", &lib.workbook_add_worksheet)
                        && resolve(h, "workbook_add_format", &lib.workbook_add_format)
                        && resolve(h, "workbook_close", &lib.workbook_close)
                        && resolve(h, "lxw_workbook_free", &lib.lxw_workbook_free)
                        && resolve(h, "format_set_border", &lib.format_set_border)
                        && resolve(h, "format_set_bold", &lib.format_set_bold)
                        && resolve(h, "format_set_align", &lib.format_set_align)
                        && resolve(h, "format_set_num_format", &lib.format_set_num_format)
                        && resolve(h, "worksheet_set_column", &lib.worksheet_set_column)
                        && resolve(h, "worksheet_write_number", &lib.worksheet_write_number)
                        && resolve(h, "worksheet_write_string", &lib.worksheet_write_string)
                        && resolve(h, "worksheet_write_blank", &lib.worksheet_write_blank)
                        && resolve(h, "worksheet_merge_range", &lib.worksheet_merge_range)
                        && resolve(h, "lxw_strerror", &lib.lxw_strerror);
        if (!ok)
            failure = QStringLiteral("EXCEL写入组件版本不符。");
        // The library stays loaded for the run.
        return ok;
    }();
    if (!loaded && error)
        *error = failure;
    return loaded ? &lib : nullptr;
}
