/*
 * Builds a report's field list through chained calls. The adding methods append fields in call
 * order, which is the column order of the list; the marking methods then look fields up by name
 * and change them in place, so a field must be added before it is marked.
 */
#include "FieldList.h"

#include "SelectBuilder.h"

#include <stdexcept>

namespace report {

FieldList& FieldList::add(const QString& spec, CellKind kind, Pattern p)
{
    for (const QString& name : Columns(spec))
        m_fields << makeField(name, kind, p);
    return *this;
}

FieldList& FieldList::texts(const QString& spec)
{
    return add(spec, CellKind::Text);
}
FieldList& FieldList::dates(const QString& spec)
{
    return add(spec, CellKind::Date);
}
FieldList& FieldList::formatted(const QString& spec, Pattern p)
{
    return add(spec, CellKind::Formatted, p);
}
FieldList& FieldList::plain(const QString& spec)
{
    return add(spec, CellKind::Plain);
}
// The name is taken as it stands, not expanded by Columns, and the function is kept to be run
// later by the table that reads the rows.
FieldList& FieldList::late(const QString& name, std::function<QString(const std::function<QString(const QString&)>&)> f)
{
    Field field = makeField(name, CellKind::Text);
    field.late = std::move(f);
    m_fields << field;
    return *this;
}

FieldList& FieldList::numbers(const QString& spec, Pattern p)
{
    return add(spec, CellKind::Number, p);
}
FieldList& FieldList::given(const QString& spec, Pattern p)
{
    return add(spec, CellKind::Given, p);
}

FieldList& FieldList::computed(const QString& name, Pattern p, std::function<QVariant(const ResultRow&)> f,
                               CellKind kind)
{
    Field field = makeField(name, kind, p);
    field.compute = std::move(f);
    m_fields << field;
    return *this;
}

// Case is ignored and the first match wins, so of two fields with the same name only the earlier
// can be marked. The reference points into m_fields and must not be held across a later add.
Field& FieldList::find(const QString& name)
{
    for (Field& f : m_fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    // A definition naming a field it never listed is a programming error
    // that its own test finds at once.
    throw std::logic_error("field not in the list: " + name.toStdString());
}

FieldList& FieldList::footer(const QString& spec)
{
    for (const QString& name : Columns(spec))
        find(name).footer = true;
    return *this;
}

FieldList& FieldList::subtotal(const QString& spec, Pattern p)
{
    // The stored pattern is itself the mark: LazyBuild sums a field whose subtotal is set and
    // writes the sum with that pattern.
    for (const QString& name : Columns(spec))
        find(name).subtotal = p;
    return *this;
}

FieldList& FieldList::header(const QString& spec)
{
    for (const QString& name : Columns(spec))
        find(name).header = true;
    return *this;
}

FieldList& FieldList::bold(const QString& spec)
{
    for (const QString& name : Columns(spec))
        find(name).bold = true;
    return *this;
}

FieldList& FieldList::reads(const QString& name, const QString& spec)
{
    // Replaces any earlier list. LazyTable::peekUnread selects just these columns for a computed
    // field, and reads the whole row when the list is empty.
    find(name).reads = Columns(spec);
    return *this;
}

FieldList& FieldList::sumsAs(const QString& name, std::function<QString(Dialect)> expression)
{
    find(name).sumsAs = std::move(expression);
    return *this;
}

} // namespace report
