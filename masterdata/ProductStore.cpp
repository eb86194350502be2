/*
 * Reads, checks and writes single rows of cqproduct, with texts keyed by column name in between.
 * EditorColumns is the one list behind the select, the insert and the update, so names, binds and
 * positions stay in step. SaveProduct only normalises and refuses nothing, so CheckEntry,
 * ModelTaken and CheckUnique have to be run before it. Texts turn into numbers in bound, just
 * before they are written. The photo is not an editor column: it has its own functions, and saving
 * a product leaves it as it is.
 */
#include "ProductStore.h"

#include "KeptReadings.h"
#include "Lookups.h"
#include "NumberText.h"
#include "ProductFigures.h"
#include "Sql.h"

#include <QSet>

namespace products {

namespace {

// Both ends are included: stem FMemo from 1 to 20 gives FMemo1 up to FMemo20. A `from` above `to`
// gives an empty list.
QStringList numbered(const QString& stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << stem + QString::number(i);
    return out;
}

// Decides how bound stores a column, not which boxes are checked: FStockPrice has a row in
// kNumberChecks but is bound as text.
const QStringList& numberColumns()
{
    static const QStringList cols = QStringList{QStringLiteral("FFactoryPrice"), QStringLiteral("FWeight")}
                                    + numbered(QStringLiteral("FSalePrice"), 1, 5)
                                    + QStringList{QStringLiteral("FProcurePrice"), QStringLiteral("FCBPrice"),
                                                  QStringLiteral("FMinStock"), QStringLiteral("FMaxStock"),
                                                  QStringLiteral("FJIANQTY")};
    return cols;
}

// One box and its wording. CheckEntry walks the table from the top and stops at the first refusal,
// so the order of the rows decides which message the clerk sees. `message` is a complete sentence,
// while `title` is put between brackets and followed by the fault's own text.
struct NumberCheck {
    const char* column;
    const char* message; // not a number
    const char* title;   // the box, as a fault past that names it
    bool mayBeNegative;  // the stock limits (-1: no limit) and the pieces
};

// The boxes whose text must be a number, in the order they are tested.
const NumberCheck kNumberChecks[] = {
    {"FWeight", "【重量】输入错误！", "重量", false},
    {"FJIANQTY", "【件数】输入错误！", "件数", true},
    {"FFactoryPrice", "【厂价】输入错误！", "出厂价", false},
    {"FSalePrice1", "【销售价1】输入错误！", "销售价1", false},
    {"FSalePrice2", "【销售价2】输入错误！", "销售价2", false},
    {"FSalePrice3", "【销售价3】输入错误！", "销售价3", false},
    {"FSalePrice4", "【销售价4】输入错误！", "销售价4", false},
    {"FSalePrice5", "【销售价5】输入错误！", "销售价5", false},
    {"FProcurePrice", "【采购进货价】输入错误！", "采购进货价", false},
    {"FStockPrice", "【存货价格】输入错误！", "存货价格", false},
    {"FCBPrice", "【销售成本价】输入错误！", "销售成本价", false},
    {"FMinStock", "【最小库存】输入错误！", "最小库存", true},
    {"FMaxStock", "【最大库存】输入错误！", "最大库存", true},
};

// Turns an editor text into the value to bind for its column. The text must have passed
// CheckEntry, because a failed parse is not handled here.
QVariant bound(const QString& column, const QString& text)
{
    if (IsNumberColumn(column)) {
        // A blank figure becomes a NULL that still carries the type double, so "no price" stays
        // distinct from a price of 0.
        if (text.isEmpty())
            return QVariant(QMetaType::fromType<double>());
        return numbertext::Parse(text);
    }
    // QtSql writes a null QString as NULL; the non-null empty text keeps text columns at ''.
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

// A column added here is loaded, inserted and updated without further changes; one that holds
// numbers must also be added to numberColumns to be bound as a number. The position counts too,
// since LoadProduct matches result fields to names by index.
const QStringList& EditorColumns()
{
    static const QStringList cols =
        QStringList{QStringLiteral("FBianma"),       QStringLiteral("FName"),   QStringLiteral("FXinghao"),
                    QStringLiteral("FGuige"),        QStringLiteral("FUnit"),   QStringLiteral("FUnit2"),
                    QStringLiteral("FFactoryPrice"), QStringLiteral("FWeight"), QStringLiteral("ftiaoma")}
        + numbered(QStringLiteral("FSalePrice"), 1, 5)
        + QStringList{QStringLiteral("FProcurePrice"), QStringLiteral("FCBPrice"), QStringLiteral("FMinStock"),
                      QStringLiteral("FMaxStock"), QStringLiteral("FJIANQTY")}
        + numbered(QStringLiteral("FMemo"), 1, 20) + QStringList{QStringLiteral("FTCL")}
        + numbered(QStringLiteral("FLinkProperty"), 1, 5) + QStringList{QStringLiteral("FStockPrice")};
    return cols;
}

// Letter case is ignored, so FWEIGHT is recognised as FWeight.
bool IsNumberColumn(const QString& column)
{
    for (const QString& c : numberColumns()) {
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Returns at the first refusal; an empty Refusal means the entry passed. A figure equal to the
// stored text is skipped: with "-5" stored in FSalePrice1, "-5" passes untested, while "-6" goes
// through CheckFigure and is refused as a price below zero.
Refusal CheckEntry(ProductEntry& entry, const ProductEntry& stored)
{
    // A column missing from the entry reads as an empty text, so it counts as a blank box here.
    if (entry.value(QStringLiteral("FXinghao")).isEmpty() && entry.value(QStringLiteral("FGuige")).isEmpty())
        return {QStringLiteral("【物料型号】和 【规格】必须录入一个！"), QStringLiteral("FXinghao")};
    if (entry.value(QStringLiteral("FUnit")).isEmpty())
        return {QStringLiteral("必须输入【单位】！"), QStringLiteral("FUnit")};
    if (entry.value(QStringLiteral("FJIANQTY")).isEmpty())
        entry.set(QStringLiteral("FJIANQTY"), QStringLiteral("0"));
    for (const NumberCheck& c : kNumberChecks) {
        const QString column = QString::fromLatin1(c.column);
        const QString text = entry.value(column);
        // A figure stored before these checks (a negative price of an older
        // database) does not stop the product's other changes.
        if (text.isEmpty() || (stored.values.contains(column) && text == stored.value(column).trimmed()))
            continue;
        // The import's check: a price below zero or past 12 digits is
        // refused here too, named as the import names it.
        const FigureFault fault = CheckFigure(text, c.mayBeNegative);
        // Text that is no number gets the ready message of the table. Other faults are put
        // together from the title: for FWeight, 【重量】 followed by the fault's text and ！.
        if (fault == FigureFault::NotNumber)
            return {QString::fromUtf8(c.message), column};
        if (fault != FigureFault::None)
            return {QStringLiteral("【%1】%2！").arg(QString::fromUtf8(c.title), FigureFaultText(fault)), column};
    }
    return {};
}

// CheckEntry has to come first: with model and specification both empty, the key would match any
// other product where both are blank. COALESCE is needed because NULL joined by || gives NULL,
// which equals nothing, so a stored model AB with a NULL specification would never be found.
bool ModelTaken(const ProductEntry& entry, qint32 modelId)
{
    const QString key = entry.value(QStringLiteral("FXinghao")) + entry.value(QStringLiteral("FGuige"));
    // The joined texts are compared, so model AB with specification C is the
    // same product as model A with specification BC.
    return GetRecordCountOf(
               QStringLiteral("cqproduct"), QStringLiteral("FModelID"),
               QStringLiteral(" where FModelID<>:id and UPPER(COALESCE(FXinghao,'') || COALESCE(FGuige,'')) "
                              "= UPPER(:key)"),
               {{QStringLiteral("id"), modelId}, {QStringLiteral("key"), key}})
           > 0;
}

// The barcode is tested before the code, so when both are taken the clerk hears about the barcode.
// Blank values are skipped because several products may lack one, and they would otherwise collide
// with each other.
Refusal CheckUnique(const ProductEntry& entry, qint32 modelId)
{
    const QString barcode = entry.value(QStringLiteral("ftiaoma"));
    if (!barcode.isEmpty()
        && GetRecordCountOf(QStringLiteral("cqproduct"), QStringLiteral("FModelID"),
                            QStringLiteral(" where FModelID<>:id and ")
                                + sql::ciEq(QStringLiteral("ftiaoma"), QStringLiteral("code")),
                            {{QStringLiteral("id"), modelId}, {QStringLiteral("code"), barcode}})
               > 0)
        return {QStringLiteral("【条形码】已经使用，系统不允许有重复的条形码存在，请重新输入！"),
                QStringLiteral("ftiaoma")};
    const QString code = entry.value(QStringLiteral("FBianma"));
    if (!code.isEmpty()
        && GetRecordCountOf(QStringLiteral("cqproduct"), QStringLiteral("FModelID"),
                            QStringLiteral(" where FModelID<>:id and FBianma=:code"),
                            {{QStringLiteral("id"), modelId}, {QStringLiteral("code"), code}})
               > 0)
        return {QStringLiteral("【物料编码】已经使用，请重新输入！"), QStringLiteral("FBianma")};
    return {};
}

// Works on a copy, so the caller's entry keeps what the clerk typed. The limits are compared as
// text: "0" becomes "-1" (no limit), but "0.0" stays as it is.
ProductEntry Normalised(const ProductEntry& entry)
{
    ProductEntry out = entry;
    for (const QString& col : {QStringLiteral("FMinStock"), QStringLiteral("FMaxStock")}) {
        const QString v = out.value(col);
        if (v.isEmpty() || v == QLatin1String("0"))
            out.set(col, QStringLiteral("-1"));
    }
    if (out.value(QStringLiteral("FJIANQTY")).isEmpty())
        out.set(QStringLiteral("FJIANQTY"), QStringLiteral("0"));
    // Gives each editor column a key. The null text added here is stored as NULL in a number
    // column and as '' in a text column.
    for (const QString& col : EditorColumns()) {
        if (!out.values.contains(col))
            out.values.insert(col, QString());
    }
    return out;
}

// A `modelId` of 0 inserts, any other value updates, and then `classId` is not used. An update
// writes all the editor columns, so the entry must hold each value that is to survive: one without
// FMemo3 empties that memo.
qint32 SaveProduct(const ProductEntry& entry, qint32 modelId, qint32 classId)
{
    const ProductEntry e = Normalised(entry);
    // The key, the largest FIndex, the row and its reading all go through this transaction's
    // connection. If a step throws, the commit below is not reached.
    Transaction t;
    Binds b;
    for (const QString& col : EditorColumns())
        b.insert(col, bound(col, e.value(col)));
    if (modelId == 0) {
        modelId = qint32(t.nextKey(QStringLiteral("cqproduct"), QStringLiteral("FModelID")));
        const QVariant largest = sql::scalar(t.db(),
                                             QStringLiteral("select max(FIndex) from cqproduct where FClassID=:class"),
                                             {{QStringLiteral("class"), classId}});
        // Each placeholder is named after its column and built in the same order, so the two lists
        // of the insert match item by item and fit the binds filled above.
        QStringList placeholders;
        for (const QString& col : EditorColumns())
            placeholders << QLatin1Char(':') + col;
        b.insert(QStringLiteral("FModelID"), modelId);
        b.insert(QStringLiteral("FClassID"), classId);
        // max gives NULL for a class without products, so its first product gets 1; with a largest
        // of 7 the next one gets 8.
        b.insert(QStringLiteral("FIndex"), largest.isNull() ? 1 : largest.toInt() + 1);
        sql::exec(
            t.db(),
            QStringLiteral(
                "insert into cqproduct(FModelID,FClassID,%1,FHide,FIndex) values(:FModelID,:FClassID,%2,0,:FIndex)")
                .arg(EditorColumns().join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))),
            b);
    } else {
        QStringList sets;
        for (const QString& col : EditorColumns())
            sets << col + QStringLiteral("=:") + col;
        b.insert(QStringLiteral("FModelID"), modelId);
        sql::exec(t.db(),
                  QStringLiteral("update cqproduct set %1 where FModelID=:FModelID").arg(sets.join(QLatin1Char(','))),
                  b);
    }
    // Comes after the insert or update because the row must exist with its new texts, and before
    // the commit so that row and reading land together. SearchProducts sorts by this reading.
    readings::WriteRow(t.db(), QStringLiteral("cqproduct"), modelId);
    t.commit();
    return modelId;
}

// An entry without any keys, not one with blank values, tells the caller that the product does not
// exist.
ProductEntry LoadProduct(qint32 modelId)
{
    QSqlQuery q = sql::exec(
        QStringLiteral("select %1 from cqproduct where FModelID=:id").arg(EditorColumns().join(QLatin1Char(','))),
        {{QStringLiteral("id"), modelId}});
    ProductEntry e;
    if (!q.next())
        return e;
    // Field i of the result is EditorColumns()[i] because the select was joined from that list.
    // The texts go in without `set`, hence untrimmed, which is why CheckEntry trims the stored
    // side before comparing.
    for (int i = 0; i < EditorColumns().size(); ++i)
        e.values.insert(EditorColumns()[i], FieldText(q.value(i)));
    return e;
}

// An id without a row deletes nothing and is not reported.
void DeleteProduct(qint32 modelId)
{
    sql::exec(QStringLiteral("delete from cqproduct where FModelID=:id"), {{QStringLiteral("id"), modelId}});
}

ProductClassRef ProductClassOf(qint32 modelId)
{
    // The left join keeps the product's row when its class is gone; the name is then NULL and
    // reads as "".
    QSqlQuery q = sql::exec(QStringLiteral("select p.FClassID, c.FName from cqproduct p left join cqproductclass c "
                                           "on c.FClassID = p.FClassID where p.FModelID=:id"),
                            {{QStringLiteral("id"), modelId}});
    ProductClassRef r;
    if (q.next()) {
        r.classId = q.value(0).toInt();
        r.name = q.value(1).toString();
    }
    return r;
}

QString ProductDisplayName(qint32 modelId)
{
    QSqlQuery q = sql::exec(QStringLiteral("select FName,FXinghao,FGuige from cqproduct where FModelID=:id"),
                            {{QStringLiteral("id"), modelId}});
    if (!q.next())
        return QString();
    // Blank parts keep their separators: name A, no model and specification B give "A  B" with two
    // blanks.
    return q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
}

QByteArray LoadProductPhoto(qint32 modelId)
{
    const QVariant v = sql::scalar(QStringLiteral("select FPhoto from cqproduct where FModelID=:id"),
                                   {{QStringLiteral("id"), modelId}});
    if (!v.isValid() || v.isNull())
        return QByteArray();
    return v.toByteArray();
}

// Success means exactly one updated row. A DbError is turned into false here, whereas
// ClearProductPhoto lets it through to its caller.
bool SaveProductPhoto(qint32 modelId, const QByteArray& bytes)
{
    try {
        return sql::execAffected(QStringLiteral("update cqproduct set FPhoto=:photo where FModelID=:id"),
                                 {{QStringLiteral("photo"), bytes}, {QStringLiteral("id"), modelId}})
               == 1;
    } catch (const DbError&) {
        return false;
    }
}

void ClearProductPhoto(qint32 modelId)
{
    sql::exec(QStringLiteral("update cqproduct set FPhoto=NULL where FModelID=:id"), {{QStringLiteral("id"), modelId}});
}

QStringList UnitNames()
{
    QSqlQuery q = sql::exec(QStringLiteral("select FName from cqunit order by FItemID"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QMap<QString, QString> FieldCaptions()
{
    // Built once, in upper case, to match the upper-cased field names below: a row for fmemo7 is
    // found as FMEMO7.
    static const QSet<QString> boxes = [] {
        QSet<QString> s;
        for (const QString& c :
             numbered(QStringLiteral("FLINKPROPERTY"), 1, 5) + numbered(QStringLiteral("FMEMO"), 1, 20))
            s.insert(c);
        return s;
    }();
    QSqlQuery q = sql::exec(QStringLiteral("select fshowname,ffieldname from picxGridsetting where ftablename=:layout "
                                           "order by FItemID"),
                            {{QStringLiteral("layout"), QStringLiteral("cqproduct")}});
    // When several rows name the same field, the one with the highest FItemID wins, because a
    // later insert replaces the earlier caption.
    QMap<QString, QString> out;
    while (q.next()) {
        const QString caption = q.value(0).toString().trimmed();
        const QString field = q.value(1).toString().trimmed().toUpper();
        if (!caption.isEmpty() && boxes.contains(field))
            out.insert(field, caption);
    }
    return out;
}

} // namespace products
