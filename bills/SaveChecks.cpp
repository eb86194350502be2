#include "SaveChecks.h"

#include "BillFields.h"
#include "NumberText.h"

#include <QDate>

#include <cmath>

namespace bills::savechecks {

namespace {

// A cell's number: trimmed, every "," removed; an empty cell is `empty`.
bool number(const QString& text, double* value, bool* empty)
{
    bool ok = false;
    *value = numbertext::Parse(text, &ok);
    *empty = !ok && QString(text).remove(QLatin1Char(',')).trimmed().isEmpty();
    return ok || *empty;
}

} // namespace

bool lineCounts(const LineValues& line, const QString& savepanduan)
{
    const bool model = !line.trimmed(fld::FXINGHAO).isEmpty();
    const bool spec = !line.trimmed(fld::FGUIGE).isEmpty();
    const QString rule = savepanduan.trimmed();
    if (rule == QLatin1String("1"))
        return model || spec;
    if (rule == QLatin1String("2"))
        return model && spec;
    if (rule == QLatin1String("3"))
        return model || spec || !line.trimmed(fld::FNAME).isEmpty();
    return false;
}

QString incompleteColumn(const QString& caption)
{
    return QStringLiteral("【") + caption + QStringLiteral("】列数据录入不完整，请检查！");
}

Refusal requiredColumns(const QList<const LineValues*>& lines, const GridColumns& columns)
{
    Refusal found;
    for (const TCols& c : columns) {
        if (c.FNULL == 0)
            continue;
        const bool numeric = c.FEDITORTYPE.trimmed().compare(QLatin1String("edFloat"), Qt::CaseInsensitive) == 0;
        for (const LineValues* line : lines) {
            const QString cell = line->text(c.ffieldname);
            bool failed = false;
            if (numeric) {
                double v = 0;
                bool empty = false;
                if (!number(cell, &v, &empty))
                    return found; // not a number: the number check names it
                failed = empty || v == 0;
            } else {
                failed = cell.trimmed().isEmpty();
            }
            if (failed) {
                found = {incompleteColumn(c.fshowname), c.ffieldname, true};
                break;
            }
        }
    }
    return found;
}

QVariant cellValue(const QString& text, char kind, bool* ok)
{
    *ok = true;
    switch (kind) {
    case 'n': {
        double v = 0;
        bool empty = false;
        *ok = number(text, &v, &empty);
        return v;
    }
    case 'i': {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return qint64(0);
        const qint64 v = t.toLongLong(ok);
        return v;
    }
    case 'd': {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return QVariant(QMetaType::fromType<QDate>());
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        *ok = d.isValid();
        return d;
    }
    default:
        return text.isNull() ? QStringLiteral("") : text;
    }
}

} // namespace bills::savechecks
