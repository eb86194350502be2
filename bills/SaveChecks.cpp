/*
 * Judges the lines of a bill before a save: which rows count, which hold typing that would be
 * dropped, which required cells are blank, and what value a cell's text is bound as. The checks
 * share one number reader that tells a blank cell from a text that is no number. The search for a
 * dropped row combines the two row tests, while the required-column check judges each line it is
 * handed without filtering. Whether a code is a known product comes in through a callback.
 */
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
    // A blank cell passes as a number, so callers must look at *empty wherever blank and 0 differ.
    return ok || *empty;
}

} // namespace

// A row with a model but no specification is a line under rules 1 and 3 and none under rule 2.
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

bool holdsTyping(const LineValues& line)
{
    for (const QString& f : {fld::FBIANMA, fld::FXINGHAO, fld::FGUIGE}) {
        if (!line.trimmed(f).isEmpty())
            return true;
    }
    for (const QString& f : {fld::FQTY, fld::FQTY2, fld::FJIANQTY, fld::FPRICE, fld::FPRICE2, fld::FAMOUNT,
                             fld::FWEIGHT}) {
        double v = 0;
        bool empty = false;
        // A blank cell or "0.00" leaves the row empty, while "5" or "x" makes it count as typed.
        if (!number(line.text(f), &v, &empty) || (!empty && v != 0))
            return true;
    }
    return false;
}

std::optional<Refusal> unsavedLine(const QList<const LineValues*>& lines, const QString& savepanduan,
                                   const std::function<bool(const QString& code)>& knownCode)
{
    const QString rule = savepanduan.trimmed();
    // Under any other rule lineCounts accepts no row, so without this exit each typed row would be
    // refused.
    if (rule != QLatin1String("1") && rule != QLatin1String("2") && rule != QLatin1String("3"))
        return std::nullopt;
    for (int i = 0; i < lines.size(); ++i) {
        const LineValues& l = *lines[i];
        if (lineCounts(l, rule) || !holdsTyping(l))
            continue;
        const bool model = !l.trimmed(fld::FXINGHAO).isEmpty();
        // These defaults fit rule 1, where a refused row has neither text; the branches below
        // replace them for rules 2 and 3.
        QString lacks = QStringLiteral("【型号】或【规格】");
        QString focus = fld::FXINGHAO;
        if (rule == QLatin1String("2") && model) {
            lacks = QStringLiteral("【规格】");
            focus = fld::FGUIGE;
        } else if (rule == QLatin1String("2") && !l.trimmed(fld::FGUIGE).isEmpty()) {
            lacks = QStringLiteral("【型号】");
        } else if (rule == QLatin1String("2")) {
            lacks = QStringLiteral("【型号】和【规格】");
        } else if (rule == QLatin1String("3")) {
            lacks = QStringLiteral("【名称】、【型号】或【规格】");
        }
        QString text = QStringLiteral("第%1行没有%2，不能保存").arg(i + 1).arg(lacks);
        const QString code = l.trimmed(fld::FBIANMA);
        // Asked only for the row already being refused, so the callback runs at most once per
        // call.
        if (!code.isEmpty() && !knownCode(code))
            text += QStringLiteral("：编码“%1”不是产品库中的产品").arg(code);
        text += QStringLiteral("。请补全这一行，或删除它。");
        // The index counts from 0 while the text counts from 1: i = 2 is reported as row 3.
        return Refusal{text, focus, true, i};
    }
    return std::nullopt;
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
                // Replaces what an earlier column found. The break leaves only the line loop, so
                // the last failing column wins: if the second and fifth fail, the fifth is
                // returned.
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
        // The value means something only when *ok is true, so the caller has to test that first.
        return v;
    }
    case 'i': {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return qint64(0);
        // No commas are removed here, so "1,200" fails as a whole number although kind 'n' accepts
        // it.
        const qint64 v = t.toLongLong(ok);
        return v;
    }
    case 'd': {
        const QString t = text.trimmed();
        // A typed null, bound as NULL, with *ok still true.
        if (t.isEmpty())
            return QVariant(QMetaType::fromType<QDate>());
        // Only the first ten characters are read, so a time behind the date is ignored.
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        *ok = d.isValid();
        return d;
    }
    default:
        // A null QString would be bound as NULL; the empty literal keeps it an empty text.
        return text.isNull() ? QStringLiteral("") : text;
    }
}

} // namespace bills::savechecks
