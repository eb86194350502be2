/*
 * Reads the visible rows of a grid layout, writes back where the columns stand, and turns cell
 * values into texts and footer sums. LoadLayout looks up each field's position once and then
 * copies row by row; LayoutValues fetches a single column after checking its names against the
 * schema and takes its texts from CellText. PatternOfKind picks a pattern from SysParas, and
 * SumTexts parses, adds and formats with such a pattern.
 */
#include "LayoutColumns.h"

#include "ExactDecimal.h"
#include "NumberFormat.h"
#include "Schema.h"
#include "Sql.h"
#include "SysParas.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// FItemID settles the order of rows that share a findex, so a layout loads the same way every
// time.
const QString kSelectLayout = QStringLiteral(
    "SELECT * FROM picxGridsetting WHERE ftablename = :layout AND fhide = 0 ORDER BY findex ASC, FItemID ASC");

// A field of -1 is a column the result does not have; it reads as empty here and as 0 in
// integer().
QString text(const QSqlQuery& q, int field)
{
    return field < 0 ? QString() : q.value(field).toString();
}

qint32 integer(const QSqlQuery& q, int field)
{
    return field < 0 ? 0 : q.value(field).toInt();
}

} // namespace

namespace gridlayouts {

QList<TCols> LoadLayout(const QString& layout)
{
    QSqlQuery q = sql::exec(kSelectLayout, {{QStringLiteral("layout"), layout}});
    const QSqlRecord rec = q.record();
    // Field positions by name, case-blind: PostgreSQL hands names in lower case.
    auto f = [&rec](const char* name) { return rec.indexOf(QString::fromLatin1(name)); };
    const int fItemID = f("FItemID"), fCOLID = f("FCOLID"), findex = f("findex"), ftablename = f("ftablename"),
              fshowname = f("fshowname"), ffieldname = f("ffieldname"), fwidth = f("fwidth"), ftype = f("ftype"),
              falign = f("falign"), fIsSave = f("FIsSave"), fReadOnly = f("FReadOnly"), fCalc = f("FCalc"),
              fHint = f("FHint"), fEditor = f("FEDITORTYPE"), fNull = f("FNULL"), s1 = f("FSTR1"), s2 = f("FSTR2"),
              s3 = f("FSTR3"), s4 = f("FSTR4"), s5 = f("FSTR5");
    QList<TCols> out;
    while (q.next()) {
        TCols c;
        c.FItemID = integer(q, fItemID);
        c.FCOLID = integer(q, fCOLID);
        c.findex = integer(q, findex);
        c.ftablename = text(q, ftablename);
        c.fshowname = text(q, fshowname);
        c.ffieldname = text(q, ffieldname);
        c.fwidth = integer(q, fwidth);
        c.ftype = text(q, ftype);
        c.falign = integer(q, falign);
        c.FIsSave = integer(q, fIsSave);
        c.FReadOnly = integer(q, fReadOnly);
        c.FCalc = text(q, fCalc);
        c.FHint = text(q, fHint);
        c.FEDITORTYPE = text(q, fEditor);
        c.FNULL = integer(q, fNull);
        c.FSTR1 = text(q, s1);
        c.FSTR2 = text(q, s2);
        c.FSTR3 = text(q, s3);
        c.FSTR4 = text(q, s4);
        c.FSTR5 = text(q, s5);
        out.append(c);
    }
    return out;
}

void SaveLayoutPlaces(const QList<ColumnPlace>& places)
{
    // One transaction for all rows: an exec that throws leaves before the commit, so no half-moved
    // layout is committed.
    Transaction t;
    for (const ColumnPlace& p : places) {
        sql::exec(t.db(), QStringLiteral("UPDATE picxGridsetting SET FIndex = :i, FWidth = :w WHERE FItemID = :id"),
                  {{QStringLiteral("i"), p.index}, {QStringLiteral("w"), p.width}, {QStringLiteral("id"), p.itemId}});
    }
    t.commit();
}

QStringList LayoutValues(const QString& layout, const QString& table, const QString& column)
{
    // Identifiers come from the caller's code; only a layout table of the
    // schema and one of its columns pass.
    if (!schema::isKnownColumn(table, column) || !schema::isKnownColumn(table, QStringLiteral("ftablename"))
        || !schema::isKnownColumn(table, QStringLiteral("fhide")) || !schema::isKnownColumn(table, QStringLiteral("findex")))
        throw DbError(QStringLiteral("未知的表或字段：%1.%2").arg(table, column), QString());
    // Placeholders can only stand for values, so the checked names are put into the text and just
    // the layout is bound.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT %1 FROM %2 WHERE ftablename = :layout AND fhide = 0 "
                                           "ORDER BY findex ASC")
                                .arg(column, table),
                            {{QStringLiteral("layout"), layout}});
    QStringList out;
    while (q.next())
        out << CellText(q.value(0));
    return out;
}

QString PatternOfKind(int kind)
{
    switch (kind) {
    case 1:
        return SysParas.qtyround;
    case 2:
        return SysParas.priceround;
    case 3:
        return SysParas.jineround;
    case 4:
        return SysParas.weighrround;
    // An empty pattern is not among those FormatNumber knows, so a sum formatted with it falls
    // back to "#0.00".
    default:
        return {};
    }
}

QString SumTexts(const QStringList& cells, const QString& pattern)
{
    // Not added up as double, which drifts: 0.1 added ten times gives 0.9999999999999999 there.
    // Cells "1.5", "abc" and "2" sum to 3.5.
    numbertext::ExactDecimal sum;
    for (const QString& cell : cells) {
        bool ok = false;
        const double v = ParseNumber(cell, &ok);
        // A cell that is not a number counts 0, like an empty one: one odd
        // cell must not turn the whole total into a wrong figure.
        if (ok)
            sum += numbertext::ExactDecimal::FromFigure(v);
    }
    return FormatNumber(sum.toDouble(), pattern);
}

bool NamesSomething(const QString& field)
{
    static const QStringList names{
        QStringLiteral("fbillno"),     QStringLiteral("fzbbillno"),   QStringLiteral("forderno"),
        QStringLiteral("fcontractno"), QStringLiteral("finvoiceno"),  QStringLiteral("foutstockno"),
        QStringLiteral("finstockno"),  QStringLiteral("fbianma"),     QStringLiteral("fcsbianma"),
        QStringLiteral("fbatchno"),    QStringLiteral("fchepai"),     QStringLiteral("fcsphone"),
        QStringLiteral("fcsfax"),      QStringLiteral("fzhidantime"), QStringLiteral("fdayintime"),
        QStringLiteral("fxinghao"),    QStringLiteral("fguige"),      QStringLiteral("ftiaoma"),
    };
    // The whole name must match, letter case aside: "FBillNo" counts, "fbillno2" does not.
    return names.contains(field, Qt::CaseInsensitive);
}

QString CellText(const QVariant& v)
{
    // Comes before the switch: a null of a floating type would otherwise show as 0.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Fifteen significant digits hide the binary tail: 0.1 + 0.2 shows as 0.3, not
        // 0.30000000000000004. From 1e15 on the text takes an exponent, as in "1e+15".
        return QString::number(d, 'g', 15);
    }
    default:
        return v.toString();
    }
}

} // namespace gridlayouts

QString GetGridSettingList(const QString& layout, const QString& table, const QString& column)
{
    return gridlayouts::LayoutValues(layout, table, column).join(QLatin1Char(','));
}
