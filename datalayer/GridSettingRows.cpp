/*
 * Loads one layout's picxGridsetting rows for an editor and writes the edited rows back, both
 * through sql::exec. AlignmentText and AlignmentCode translate between falign and the text shown
 * for it; saving relies on the second. Loading filters by layout and fsethide, while saving finds
 * a row by FItemID alone, so the id has to come back unchanged from the row that was loaded.
 */
#include "GridSettingRows.h"

#include "Sql.h"

#include <QSqlRecord>

QList<GridSettingRow> LoadGridSettingRows(const QString& layout)
{
    // The values are read below by position, so the select list and the indexes 0 to 8 must change
    // together. FItemID settles the order of rows that share a findex.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FItemID, fshowname, fwidth, FReadOnly, falign, FNULL, FEDITORTYPE, "
                                           "FSTR1, FCOLID FROM picxGridsetting WHERE ftablename = :layout AND "
                                           "fsethide = 0 ORDER BY findex, FItemID"),
                            {{QStringLiteral("layout"), layout}});
    QList<GridSettingRow> out;
    while (q.next()) {
        GridSettingRow r;
        r.FItemID = q.value(0).toInt();
        r.fshowname = q.value(1).toString();
        r.fwidth = q.value(2).toInt();
        r.FReadOnly = q.value(3).toInt();
        r.falign = q.value(4).toInt();
        r.FNULL = q.value(5).toInt();
        r.FEDITORTYPE = q.value(6).toString();
        r.FStr1 = q.value(7).toString();
        r.FCOLID = q.value(8).toInt();
        out.append(r);
    }
    return out;
}

QString AlignmentText(qint32 falign)
{
    switch (falign) {
    case -1:
        return QStringLiteral("靠左");
    case 0:
        return QStringLiteral("居中");
    case 1:
        return QStringLiteral("靠右");
    default:
        return {};
    }
}

// Compares with AlignmentText for each code, so both directions share one table. `*code` stays
// untouched when the result is false.
bool AlignmentCode(const QString& text, qint32* code)
{
    const QString t = text.trimmed();
    for (qint32 c : {-1, 0, 1}) {
        if (t == AlignmentText(c)) {
            *code = c;
            return true;
        }
    }
    return false;
}

// Each field has its own UPDATE, so a text that cannot be used leaves just that column as stored:
// width "abc" or "-5" skips fwidth, while FReadOnly and FNULL are still written.
void SaveGridSettingRows(const QList<GridSettingEdit>& rows)
{
    Transaction t;
    auto run = [&t](const QString& statement, const Binds& binds) { sql::exec(t.db(), statement, binds); };
    for (const GridSettingEdit& e : rows) {
        bool idOk = false;
        const qint32 id = e.id.trimmed().toInt(&idOk);
        if (e.id.trimmed().isEmpty() || !idOk)
            continue;
        const QString widthText = e.width.trimmed();
        bool widthOk = true;
        const qint32 width = widthText.isEmpty() ? 0 : widthText.toInt(&widthOk);
        const Binds key{{QStringLiteral("id"), id}};
        auto with = [&key](const QString& name, const QVariant& v) {
            Binds b = key;
            b.insert(name, v);
            return b;
        };
        if (widthOk && width >= 0)
            run(QStringLiteral("UPDATE picxGridsetting SET fwidth = :v WHERE FItemID = :id"),
                with(QStringLiteral("v"), width));
        if (!e.caption.trimmed().isEmpty())
            run(QStringLiteral("UPDATE picxGridsetting SET fshowname = :v WHERE FItemID = :id"),
                with(QStringLiteral("v"), e.caption.trimmed()));
        // A column that grids do not show cannot be typed in: it is read-only.
        const bool readOnly = e.readOnly || widthText == QLatin1String("0") || widthText.isEmpty();
        // Width "120" on an editable row stores -1 here; an empty width stores fwidth 0 and
        // FReadOnly 0, whatever e.readOnly says.
        run(QStringLiteral("UPDATE picxGridsetting SET FReadOnly = :v WHERE FItemID = :id"),
            with(QStringLiteral("v"), readOnly ? 0 : -1));
        qint32 align = 0;
        if (AlignmentCode(e.alignment, &align))
            run(QStringLiteral("UPDATE picxGridsetting SET falign = :v WHERE FItemID = :id"),
                with(QStringLiteral("v"), align));
        run(QStringLiteral("UPDATE picxGridsetting SET FNULL = :v WHERE FItemID = :id"),
            with(QStringLiteral("v"), e.required ? -1 : 0));
    }
    t.commit();
}
