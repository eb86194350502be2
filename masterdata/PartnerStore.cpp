/*
 * Stores customers and suppliers in picuslink and keeps their names and codes unique. A save trims
 * the values, refuses a blank name, then locks the table, tests name and code, writes the record
 * and its reading, and commits. The lists and the search go through one helper, which adds the
 * customer condition when asked. Comparison folds a to z alone, in the statement and again in the
 * program.
 */
#include "PartnerStore.h"

#include "KeptReadings.h"
#include "FlatRecords.h"
#include "MasterListQuery.h"
#include "Sql.h"

namespace partners {

namespace {

const QString kTable = QStringLiteral("picuslink");

// Is `value` (compared by LatinUpper) the value of `column` in another record?
bool usedElsewhere(const QString& column, const QString& value, bool isNew, qint32 itemId)
{
    // The loop below has the last word: the statement narrows the rows, and LatinUpper then
    // confirms the match. No test on fhide, so hidden records count.
    Binds b{{QStringLiteral("v"), value}};
    QString statement = QStringLiteral("select %1 from picuslink where FParentID <> 0 and %2")
                            .arg(column, sql::ciEq(column, QStringLiteral("v")));
    // A record being edited must not collide with itself.
    if (!isNew) {
        statement += QStringLiteral(" and FItemID <> :id");
        b.insert(QStringLiteral("id"), itemId);
    }
    const QString wanted = LatinUpper(value);
    QSqlQuery q = sql::exec(statement, b);
    while (q.next()) {
        if (LatinUpper(q.value(0).toString()) == wanted)
            return true;
    }
    return false;
}

// `binds` is taken by value because the customer condition adds a parameter of its own.
QSqlQuery list(const QStringList& fields, const QString& where, Binds binds, const QString& order, bool customersOnly)
{
    if (!customersOnly)
        return flatrecords::Visible(kTable, fields, where, binds, order);
    binds.insert(QStringLiteral("kind"), Customer);
    return flatrecords::Visible(kTable, fields, QStringLiteral("FTYPE = :kind and ") + where, binds, order);
}

} // namespace

QStringList PriceStyles()
{
    return {QStringLiteral("出厂价"),  QStringLiteral("销售价1"), QStringLiteral("销售价2"), QStringLiteral("销售价3"),
            QStringLiteral("销售价4"), QStringLiteral("销售价5"), QStringLiteral("成本价")};
}

const QStringList& InsertColumns()
{
    static const QStringList cols = {
        "fparentid",      "fgroup",     "fbianma",    "fname",       "faddress", "fpostcode",    "fphone",
        "ffax",           "fcity",      "fprovince",  "fcountry",    "flinker",  "flinkerphone", "ffaren",
        "fyingyezhizhao", "fkaihuhang", "fzhanghao",  "fshuihao",    "femail",   "femployees",   "fregamount",
        "fannualsale",    "fhangye",    "ffirstdate", "fiso",        "fhttp",    "fmemo",        "fadddate",
        "fzhekou",        "fyewuyuan",  "ftype",      "fpricestyle", "fhide",    "findex"};
    return cols;
}

const QStringList& UpdateColumns()
{
    // Each value is bound by column name, so the order may differ from the insert's. What matters
    // is which columns are named: fadddate, fhide and findex are left out and keep their values.
    static const QStringList cols = {
        "fparentid",      "fgroup",     "fbianma",    "fname",    "faddress", "fpostcode",    "fphone",
        "ffax",           "fcity",      "fprovince",  "fcountry", "flinker",  "flinkerphone", "ffaren",
        "fyingyezhizhao", "fkaihuhang", "fzhanghao",  "fshuihao", "femail",   "femployees",   "fregamount",
        "fannualsale",    "fhangye",    "ffirstdate", "fiso",     "fhttp",    "fzhekou",      "fpricestyle",
        "fyewuyuan",      "ftype",      "fmemo"};
    return cols;
}

const QStringList& SearchColumns()
{
    static const QStringList cols = {"fname",     "fphone",   "FBianma", "faddress", "fcity",
                                     "fprovince", "fcountry", "flinker", "ffax",     "flinkerphone"};
    return cols;
}

QString LatinUpper(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        // "aBc" becomes "ABC" (97 - 32 = 65). Accented letters stay as they are, which toUpper
        // would change.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return out;
}

Values LoadCustomer(qint32 itemId)
{
    return flatrecords::Load(kTable, itemId);
}

QStringList GroupList()
{
    QStringList out;
    QSqlQuery q = sql::exec(QStringLiteral("select distinct fgroup from picuslink where fhide = 0"));
    while (q.next()) {
        const QString g = q.value(0).toString();
        // A NULL and an empty text are two values to "distinct" but equal as QString, so the list
        // is checked again.
        if (!out.contains(g))
            out << g;
    }
    out.sort();
    return out;
}

SaveResult SaveCustomer(const Values& input, bool isNew, qint32 itemId, qint32 parentId, const QDate& today)
{
    Values v = flatrecords::Normalised(input);
    SaveResult r;
    const QString name = v.value(QStringLiteral("fname"));
    const QString code = v.value(QStringLiteral("fbianma"));
    if (name.isEmpty()) {
        r.kind = SaveResult::BlankName;
        r.message = QStringLiteral("请输入【商户名称】。");
        return r;
    }
    // Filled in before the write, which would otherwise store an empty text.
    if (v.value(QStringLiteral("fzhekou")).isEmpty())
        v.insert(QStringLiteral("fzhekou"), QStringLiteral("0"));

    // The tests and the write share the table's write lock, so two machines
    // cannot both store one name.
    Transaction tx;
    tx.lock(kTable);
    if (usedElsewhere(QStringLiteral("FName"), name, isNew, itemId)) {
        r.kind = SaveResult::NameUsed;
        r.message = QStringLiteral("商户名称【%1】已经使用，系统不允许有重复的商户名称存在，请重新输入！").arg(name);
        return r;
    }
    // A blank code is not tested, so many records may go without one.
    if (!code.isEmpty() && usedElsewhere(QStringLiteral("fbianma"), code, isNew, itemId)) {
        r.kind = SaveResult::CodeUsed;
        r.message = QStringLiteral("商户编号【%1】已经使用，系统不允许有重复的商户编号存在，请重新输入！").arg(code);
        return r;
    }

    // For a new record the key is known only now, and the reading below is written for that row.
    r.itemId = flatrecords::Write(kTable, isNew ? InsertColumns() : UpdateColumns(), v, isNew, itemId, parentId, today);
    // Inside the transaction, so name and reading are committed together.
    readings::WriteRow(tx.db(), kTable, r.itemId);
    tx.commit();
    return r;
}

QSqlQuery ClassList(const QStringList& fields, qint32 classId, bool customersOnly)
{
    return list(fields, QStringLiteral("FParentID = :p"), {{QStringLiteral("p"), classId}},
                QStringLiteral("findex asc"), customersOnly);
}

QSqlQuery Search(const QStringList& fields, const QString& text, bool customersOnly)
{
    const masterlist::WordSearch s = masterlist::BuildWordSearch(text, SearchColumns());
    // Without words the condition matches no row.
    return list(fields, s.isEmpty() ? QStringLiteral("1 = 0") : s.condition, s.binds, QStringLiteral("FItemID asc"),
                customersOnly);
}

} // namespace partners
