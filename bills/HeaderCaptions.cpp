/*
 * Turns the stored caption rows of a bill header into styles a window can apply, and writes edited
 * rows back. ReadCaptionRows loads the raw texts, CaptionStyleOf replaces blank or unknown ones
 * with defaults, and CaptionStyles drops the rows no label can use. SaveCaptionRows normalises
 * with the same CaptionFontSize, so a saved size reads back as the same number.
 */
#include "HeaderCaptions.h"

#include "Lookups.h"
#include "Sql.h"

#include <QSqlQuery>

namespace bills {

namespace {

struct NamedColor {
    const char* name;
    quint32 rgb;
};

// The order here is the order in which StandardColorNames lists the names.
constexpr NamedColor kColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

const QString kDefaultFont = QStringLiteral("TAHOMA");

} // namespace

const QStringList& StandardColorNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList names = [] {
        QStringList n;
        for (const NamedColor& c : kColors)
            n << QString::fromLatin1(c.name);
        return n;
    }();
    return names;
}

std::optional<quint32> StandardColor(const QString& name)
{
    const QString n = name.trimmed();
    for (const NamedColor& c : kColors) {
        if (n.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.rgb;
    }
    return std::nullopt;
}

int CaptionFontSize(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // So "12" gives 12, while "1", "-3", "10.5" and an empty text all give 8.
    return ok && v >= 2 ? v : 8;
}

CaptionStyle CaptionStyleOf(const CaptionRow& r)
{
    CaptionStyle s;
    s.colId = r.colId;
    s.caption = r.showName.trimmed().isEmpty() ? r.defaultName : r.showName.trimmed();
    s.fontName = r.fontName.trimmed().isEmpty() ? kDefaultFont : r.fontName.trimmed();
    s.size = CaptionFontSize(r.fontSize);
    // The flags are found by substring, so their order, separators and letter case in the stored
    // text do not matter.
    const QString style = QStringLiteral("[") + r.fontStyle + QStringLiteral("]");
    s.bold = style.contains(QLatin1String("fsBold"), Qt::CaseInsensitive);
    s.italic = style.contains(QLatin1String("fsItalic"), Qt::CaseInsensitive);
    s.underline = style.contains(QLatin1String("fsUnderline"), Qt::CaseInsensitive);
    // A blank colour is looked up as BLACK, and a name outside the table falls to black through
    // value_or.
    s.rgb = StandardColor(r.fontColor.trimmed().isEmpty() ? QStringLiteral("BLACK") : r.fontColor).value_or(0x000000);
    return s;
}

QList<CaptionRow> ReadCaptionRows(const QString& layout, bool visibleOnly)
{
    QList<CaptionRow> rows;
    // The inserted condition begins with a blank, which keeps it apart from the placeholder :t.
    // The columns are read by position below, so the SELECT order must match.
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FItemID, FColID, fshowname, FStr1, FFONTSIZE, FFONTSTYLE, FFONTNAME, "
                       "FFONTCOLOR FROM picxGridsetting WHERE ftablename = :t%1 ORDER BY findex, FItemID")
            .arg(visibleOnly ? QStringLiteral(" AND fsethide = 0") : QString()),
        {{QStringLiteral("t"), layout}});
    while (q.next()) {
        CaptionRow r;
        r.itemId = q.value(0).toInt();
        r.colId = q.value(1).toInt();
        r.showName = FieldText(q.value(2));
        r.defaultName = FieldText(q.value(3));
        r.fontSize = FieldText(q.value(4));
        r.fontStyle = FieldText(q.value(5));
        r.fontName = FieldText(q.value(6));
        r.fontColor = FieldText(q.value(7));
        rows << r;
    }
    return rows;
}

QList<CaptionStyle> CaptionStyles(const QString& layout)
{
    QList<CaptionStyle> out;
    for (const CaptionRow& r : ReadCaptionRows(layout)) {
        const CaptionStyle s = CaptionStyleOf(r);
        // A row is skipped when both its own and its default caption are blank, or when its colId
        // is not one of the labels 1 to 24.
        if (s.caption.isEmpty() || s.colId < 1 || s.colId > 24)
            continue;
        out << s;
    }
    return out;
}

bool SaveCaptionRows(const QList<CaptionRow>& rows, int* badRow)
{
    // All sizes are checked before the transaction opens, so a refusal leaves the table untouched.
    // A blank size passes and is stored as "8", and so is "1".
    for (int i = 0; i < rows.size(); ++i) {
        const QString size = rows[i].fontSize.trimmed();
        bool ok = true;
        if (!size.isEmpty())
            size.toInt(&ok);
        if (!ok) {
            if (badRow)
                *badRow = i;
            return false;
        }
    }
    Transaction t;
    for (const CaptionRow& r : rows) {
        // Zero is the default of a row that was not read from the table, so there is no record to
        // update.
        if (r.itemId == 0)
            continue;
        const QString caption = r.showName.trimmed().isEmpty() ? r.defaultName.trimmed() : r.showName.trimmed();
        const QString font = r.fontName.trimmed().isEmpty() ? QStringLiteral("Tahoma") : r.fontName.trimmed();
        const QString color =
            (r.fontColor.trimmed().isEmpty() ? QStringLiteral("Black") : r.fontColor.trimmed()).toUpper();
        sql::exec(QStringLiteral("UPDATE picxGridsetting SET fshowname = :c, FFONTSIZE = :s, FFONTNAME = :f, "
                                 "FFONTCOLOR = :k, FFONTSTYLE = :y WHERE FItemID = :id"),
                  {{QStringLiteral("c"), caption},
                   {QStringLiteral("s"), QString::number(CaptionFontSize(r.fontSize))},
                   {QStringLiteral("f"), font},
                   {QStringLiteral("k"), color},
                   {QStringLiteral("y"), r.fontStyle.trimmed()},
                   {QStringLiteral("id"), r.itemId}});
    }
    // Reached only after all updates have run; an exception from one of them leaves the function
    // before the commit.
    t.commit();
    return true;
}

} // namespace bills
