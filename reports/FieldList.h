#pragma once
// The field table of a definition written the way the tables of a report's
// description read: which fields are text, which formatted with which
// pattern, which summed in the footer, subtotalled, or shown on a block's
// first line only. Names use the "a{1-3}" shorthand of Columns().

#include "ReportDef.h"

namespace report {

class FieldList {
public:
    FieldList& texts(const QString& spec);
    FieldList& dates(const QString& spec);
    FieldList& formatted(const QString& spec, Pattern p);
    FieldList& plain(const QString& spec);
    // Written with the pattern also when 0.
    FieldList& numbers(const QString& spec, Pattern p);
    // Written with the pattern, 0 included, when the row has a value.
    FieldList& given(const QString& spec, Pattern p);
    // A field worked out from the row (not selected by the statement).
    FieldList& computed(const QString& name, Pattern p, std::function<QVariant(const ResultRow&)> f,
                        CellKind kind = CellKind::Formatted);

    // A field worked out after the rows are read (see Field::late).
    FieldList& late(const QString& name, std::function<QString(const std::function<QString(const QString&)>&)> f);

    // Marks fields added before.
    FieldList& footer(const QString& spec);
    FieldList& subtotal(const QString& spec, Pattern p);
    FieldList& header(const QString& spec);
    FieldList& bold(const QString& spec);
    // The result fields a computed field reads (see Field::reads).
    FieldList& reads(const QString& name, const QString& spec);
    // The computed field's figure in SQL (see Field::sumsAs).
    FieldList& sumsAs(const QString& name, std::function<QString(Dialect)> expression);

    QList<Field> fields() const { return m_fields; }

private:
    FieldList& add(const QString& spec, CellKind kind, Pattern p = Pattern::None);
    Field& find(const QString& name);

    QList<Field> m_fields;
};

} // namespace report
