#pragma once
// libxlsxwriter, loaded at run time into a symbol scope of its own.
// It packs through the system's minizip, and QuaZip (the .xlsx reader)
// carries a modified copy of minizip that exports the same C functions; both
// call those functions through the symbol table, so in one global scope each
// would end up in the other's copy and crash. Loaded with RTLD_LOCAL and
// RTLD_DEEPBIND, libxlsxwriter and its minizip resolve among themselves first
// and stay out of QuaZip's way.

#include <QString>

#include <xlsxwriter.h>

struct XlsxWriterLib {
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_close) workbook_close;
    decltype(&::lxw_workbook_free) lxw_workbook_free;
    decltype(&::format_set_border) format_set_border;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_align) format_set_align;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_blank) worksheet_write_blank;
    decltype(&::worksheet_merge_range) worksheet_merge_range;
    decltype(&::lxw_strerror) lxw_strerror;

    // The loaded library, or nullptr with a message.
    static const XlsxWriterLib* get(QString* error);
};
