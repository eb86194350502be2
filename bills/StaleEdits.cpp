#include "StaleEdits.h"

#include <QHash>

#include <algorithm>

namespace bills {

namespace {

// `fields` with `field` appended, an earlier edit of the same field dropped.
QStringList appended(QStringList fields, const QString& field)
{
    fields.removeIf([&](const QString& f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
    fields << field;
    return fields;
}

} // namespace

EditOutcome StaleEdits::replay(LineValues& line, const QStringList& fields, const Run& run, QStringList* left)
{
    // The cells as they stand: each edit's field as the clerk left it.
    QHash<QString, QString> typed;
    for (const QString& f : fields)
        typed.insert(f.toUpper(), line.text(f));
    const auto keepTyped = [&](qsizetype from) {
        for (qsizetype j = from; j < fields.size(); ++j)
            line.setText(fields[j], typed.value(fields[j].toUpper()));
    };
    EditOutcome out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // An earlier edit's fills never stand over what was typed after it.
        keepTyped(i);
        try {
            out = run(line, fields[i]);
        } catch (...) {
            keepTyped(i + 1);
            *left = fields.mid(i);
            throw;
        }
    }
    left->clear();
    // Figures written by the edits run again reach the totals too.
    out.totals = out.totals || fields.size() > 1;
    return out;
}

void StaleEdits::dropGone()
{
    m_lines.removeIf([](const Line& l) { return !l.at.isValid(); });
}

EditOutcome StaleEdits::edit(const QPersistentModelIndex& at, LineValues& line, const QString& field, const Run& run)
{
    dropGone();
    QStringList fields;
    const auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.at == at; });
    if (it != m_lines.end()) {
        fields = it->fields;
        m_lines.erase(it);
    }
    fields = appended(fields, field);
    QStringList left;
    try {
        return replay(line, fields, run, &left);
    } catch (...) {
        m_lines.append({at, left});
        throw;
    }
}

void StaleEdits::settle(const LineAt& lineAt, const Run& run, int* failedRow)
{
    dropGone();
    std::sort(m_lines.begin(), m_lines.end(), [](const Line& a, const Line& b) { return a.at.row() < b.at.row(); });
    while (!m_lines.isEmpty()) {
        Line& l = m_lines.front();
        QStringList left;
        try {
            replay(lineAt(l.at.row()), l.fields, run, &left);
        } catch (...) {
            l.fields = left;
            *failedRow = l.at.row();
            throw;
        }
        m_lines.removeFirst();
    }
}

void StaleEdits::forget(int row)
{
    m_lines.removeIf([&](const Line& l) { return !l.at.isValid() || l.at.row() == row; });
}

bool StaleEdits::isEmpty() const
{
    return std::none_of(m_lines.begin(), m_lines.end(), [](const Line& l) { return l.at.isValid(); });
}

} // namespace bills
