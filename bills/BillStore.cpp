#include "BillStore.h"
#include "BillSave_p.h"

#include "BillController.h"
#include "BillFields.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "BillStates.h"
#include "CellNumbers.h"
#include "Lookups.h"
#include "Permissions.h"
#include "ProductLookup.h"
#include "ProductTexts.h"
#include "SaveChecks.h"
#include "SaveStamp.h"
#include "Schema.h"
#include "PgConnection.h"
#include "Sql.h"
#include "SysParas.h"

#include <QSqlQuery>

namespace bills {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Columns the save writes itself: the header, and the order figures.
bool isWrittenBySave(const BillKind& kind, const QString& field)
{
    for (const QString& h : BillStore::headerColumns(kind)) {
        if (sameName(h, field))
            return true;
    }
    return sameName(field, QStringLiteral("FOrderQty")) || sameName(field, QStringLiteral("FOrderOutQty"))
           || (kind.followUps.ownDeliveredQty
               && (sameName(field, QStringLiteral("FOutQty")) || sameName(field, QStringLiteral("FNoOutQty"))));
}

// How a column of the kind's table is bound: 'n' number, 'i' whole number,
// 'd' date, 't' text; 0 when the table has no such column.
char columnKind(const QString& table, const QString& column)
{
    const TableDef* t = schema::table(table);
    if (!t)
        return 0;
    for (const ColumnDef& c : t->columns) {
        if (!sameName(c.name, column))
            continue;
        switch (c.type) {
        case ColType::Number:
            return 'n';
        case ColType::Integer:
            return 'i';
        case ColType::Date:
            return 'd';
        case ColType::Blob:
            return 0;
        case ColType::Text:
            return 't';
        }
    }
    return 0;
}

// A figure with its sign turned; 0 stays 0, never -0.
QVariant signTurned(const QVariant& v)
{
    if (v.isNull())
        return v;
    const double d = v.toDouble();
    return d == 0 ? 0.0 : -d;
}

// The figures a stock-out bill stores negative.
bool isSignedColumn(const QString& field)
{
    for (const QString& f : BillStore::signedColumns()) {
        if (sameName(f, field))
            return true;
    }
    return false;
}

// The document with only the rows that are lines (the stored lines'
// places are judged on them).
BillDocument keptDocument(const BillDocument& doc, const QList<BillLine>& kept)
{
    BillDocument d(doc);
    d.lines() = kept;
    return d;
}

QString customerCode(const QString& customer)
{
    if (customer.trimmed().isEmpty())
        return QString();
    return sql::scalar(
               QStringLiteral("SELECT fbianma FROM picuslink WHERE FParentID <> 0 AND %1 ORDER BY FItemID LIMIT 1")
                   .arg(sql::ciEq(QStringLiteral("FName"), QStringLiteral("name"))),
               {{QStringLiteral("name"), customer.trimmed()}})
        .toString();
}

bool numberUsed(const QString& table, const QString& billNo, qint64 otherThan)
{
    Binds b{{QStringLiteral("no"), billNo}};
    QString where = QStringLiteral("fbillno = :no");
    if (otherThan > 0) {
        where += QStringLiteral(" AND FInterID <> :id");
        b.insert(QStringLiteral("id"), otherThan);
    }
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), b).toInt() > 0;
}

Kept keptOf(const QString& table, qint64 id)
{
    Kept k;
    // A table without the creation and printing columns keeps nothing.
    if (columnKind(table, QStringLiteral("fzhidantime")) == 0 || columnKind(table, QStringLiteral("fdayintime")) == 0)
        return k;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT fzhidantime, fdayin, fdayintime FROM %1 WHERE FInterID = :id "
                                           "ORDER BY FEntryID LIMIT 1")
                                .arg(table),
                            {{QStringLiteral("id"), id}});
    if (q.next()) {
        k.createdAt = q.value(0).toString();
        k.printedBy = q.value(1).toString();
        k.printedAt = q.value(2).toString();
    }
    return k;
}

// The refusal of saving a bill stored in a locked state ("...并保存！").
QString lockedText(const BillKind& kind, qint64 interId)
{
    const std::optional<Refusal> r = LockRefusal(storedState(kind.table, interId), QStringLiteral("并保存"));
    return r ? r->text : QString();
}

// The refusal of re-saving `doc` as the bill stands now: deleted, or saved
// by someone else since the editor loaded it (SaveStamp.h); else a locked
// state. Rows of another kind under the id are not the bill.
QString storedRefusal(const BillKind& kind, const BillDocument& doc)
{
    QString where = QStringLiteral("FInterID = :id");
    Binds b{{QStringLiteral("id"), doc.interId}};
    if (kind.ftype != 0) {
        where += QStringLiteral(" AND ftype = :ftype");
        b.insert(QStringLiteral("ftype"), kind.ftype);
    }
    const QString stale = savestamp::refusal(kind.table, where, b, doc.stamp);
    return stale.isEmpty() ? lockedText(kind, doc.interId) : stale;
}

} // namespace

const QStringList& BillStore::headerColumns()
{
    static const QStringList cols{QStringLiteral("FInterID"),
                                  QStringLiteral("FEntryID"),
                                  QStringLiteral("ftype"),
                                  QStringLiteral("fbillno"),
                                  QStringLiteral("fzbbillno"),
                                  QStringLiteral("FDate"),
                                  QStringLiteral("fcs"),
                                  QStringLiteral("faddress"),
                                  QStringLiteral("fzhidan"),
                                  QStringLiteral("fyewuyuan"),
                                  QStringLiteral("fmemo"),
                                  QStringLiteral("fcsaddress"),
                                  QStringLiteral("fcsphone"),
                                  QStringLiteral("fcsfax"),
                                  QStringLiteral("fcslinker"),
                                  QStringLiteral("forderno"),
                                  QStringLiteral("fcontractno"),
                                  QStringLiteral("finvoiceno"),
                                  QStringLiteral("fpaystyle"),
                                  QStringLiteral("fsiji"),
                                  QStringLiteral("fchepai"),
                                  QStringLiteral("fdayin"),
                                  QStringLiteral("FBillStatus"),
                                  QStringLiteral("fzhidantime"),
                                  QStringLiteral("fstock"),
                                  QStringLiteral("fcsbianma"),
                                  QStringLiteral("FMemo2"),
                                  QStringLiteral("FMemo3"),
                                  QStringLiteral("FMemo4"),
                                  QStringLiteral("FMemo5"),
                                  QStringLiteral("FSelfShoukuanStyle"),
                                  QStringLiteral("FSelfShoukuanAmount"),
                                  QStringLiteral("FSelfShoukuanDate")};
    return cols;
}

const QStringList& BillStore::signedColumns()
{
    static const QStringList cols = [] {
        QStringList c{QStringLiteral("FQTY"), QStringLiteral("FAMOUNT"), QStringLiteral("FWEIGHT"),
                      QStringLiteral("FJIANQTY")};
        for (int i = 1; i <= 10; ++i)
            c << QStringLiteral("FCQTY%1").arg(i);
        return c;
    }();
    return cols;
}

const QStringList& BillStore::headerColumns(const BillKind& kind)
{
    return kind.storedHeader.isEmpty() ? headerColumns() : kind.storedHeader;
}

bool BillStore::linesQuoted(const BillKind& kind, qint64 interId)
{
    if (!kind.quotedLinesFixed || interId <= 0)
        return false;
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill WHERE FQuoteInterID = :id"),
                       {{QStringLiteral("id"), interId}})
               .toInt()
           > 0;
}

QString BillStore::quotedLinesMoved(const BillKind& kind, const BillDocument& doc)
{
    if (!linesQuoted(kind, doc.interId))
        return QString();
    const int stored = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FInterID = :id").arg(kind.table),
                                   {{QStringLiteral("id"), doc.interId}})
                           .toInt();
    const QList<BillLine>& lines = doc.lines();
    int seen = 0;
    for (const BillLine& l : lines) {
        const QString entry = l.trimmed(fld::FENTRYID);
        if (seen < stored) {
            // The stored lines first, each in its own place.
            if (entry != QString::number(seen + 1))
                return QuotedLinesFixed;
            ++seen;
        } else if (!entry.isEmpty() && l.trimmed(fld::FINTERID) == QString::number(doc.interId)) {
            return QuotedLinesFixed;
        }
    }
    return seen < stored ? QuotedLinesFixed : QString();
}

SaveOptions SaveOptions::fromSysParas(const BillKind& kind)
{
    const auto on = [](const QString& v) { return v.trimmed() == QLatin1String("1"); };
    SaveOptions o;
    o.savepanduan = SysParas.savepanduan;
    o.costFromPrice = on(SysParas.GRCBZERO);
    o.quickProducts = kind.followUps.quickMasterData && on(SysParas.AUTOSAVEMODEL);
    o.quickCustomer = kind.followUps.quickMasterData && on(SysParas.AUTOSAVECSINFO);
    o.keepCost = kind.followUps.costUpdate && on(SysParas.AutoSaveCB);
    o.autoStock = kind.autoStock.enabled && on(SysParas.*kind.autoStock.enabled);
    o.autoStockPrice = !kind.autoStock.withPrices || SysParas.*kind.autoStock.withPrices != QLatin1String("0");
    o.orderByOwnNumber = on(SysParas.GENERALORDERNO);
    o.saveHint = on(SysParas.savehint);
    o.purchasePrice = kind.followUps.purchasePrice && on(SysParas.AutoSaveJH);
    o.userName = SysParas.UserName;
    return o;
}

QString BillStore::provisionalNumber(const BillKind& kind, const QString& customer)
{
    return kind.numberWithCustomerCode ? GetNewBillNo(kind.typeId, customerCode(customer)) : GetNewBillNo(kind.typeId);
}

namespace {

Refusal refusal(const QString& text, const QString& field = QString(), bool warning = false)
{
    return {text, field, warning};
}

Refusal unchangedRefusal(const DbError& e)
{
    return refusal(sql::saveFailureText(e, QStringLiteral("保存失败，单据没有任何改动：")), QString(), true);
}

// The refusal of a save that failed in its transaction; when the connection
// broke at the COMMIT and the bill could not be looked up, it says so and
// where to look before saving again.
Refusal failedSaveRefusal(const BillKind& kind, const DbError& e)
{
    const QString finder = kind.finder.layout.section(QLatin1Char('-'), 0, 0);
    const QString unknown = sql::unknownOutcomeText(QStringLiteral("这张单据"),
                                                    finder.isEmpty() ? QStringLiteral("查单") : finder);
    return refusal(sql::saveFailureText(e, QStringLiteral("保存失败，单据没有任何改动："), unknown), QString(), true);
}

// Whether a bill of the kind is stored under `interId` with `stamp`.
bool storedWithStamp(const BillKind& kind, qint64 interId, const QString& stamp)
{
    QString where = QStringLiteral("FInterID = :id");
    Binds b{{QStringLiteral("id"), interId}};
    if (kind.ftype != 0) {
        where += QStringLiteral(" AND ftype = :ftype");
        b.insert(QStringLiteral("ftype"), kind.ftype);
    }
    return savestamp::storedWith(kind.table, where, b, stamp);
}

// Whether the bill `w` wrote is stored: its rows under its key with the
// stamp of this save.
bool savedWhole(const SaveWork& w)
{
    return storedWithStamp(w.kind, w.work.interId, w.work.stamp);
}

// --- check -----------------------------------------------------------------

Refusal checkAllowed(const BillKind& kind, bool editing)
{
    if (!HasPermission(kind.permission(action::Edit)))
        return refusal(NoPermission);
    if (!editing)
        return refusal(QStringLiteral("本单不在编辑状态，不能保存！"));
    if (!schema::isKnownTable(kind.table))
        return refusal(QStringLiteral("未知的单据表：") + kind.table, QString(), true);
    return {};
}

// A stored bill still as loaded, and the header the kind requires.
Refusal checkHeader(const SaveWork& w)
{
    const BillKind& kind = w.kind;
    if (!w.isNew) {
        const QString stored = storedRefusal(kind, w.work);
        if (!stored.isEmpty())
            return refusal(stored);
    }
    if (w.work.header(kind.requiredColumn).trimmed().isEmpty())
        return refusal(kind.requiredText, kind.requiredFocus.isEmpty() ? kind.requiredColumn : kind.requiredFocus);
    for (const auto& [column, text] : kind.alsoRequired) {
        if (w.work.header(column).trimmed().isEmpty())
            return refusal(text, column);
    }
    if (w.work.billNo.trimmed().isEmpty())
        return refusal(QStringLiteral("必须输入【单号】！"), fld::FBILLNO);
    return {};
}

// The saved line columns, in grid order, checked against the table.
Refusal takeLineColumns(SaveWork& w, const GridColumns& columns)
{
    for (const TCols& c : columns) {
        if (c.FIsSave != 0 || c.ffieldname.trimmed().isEmpty() || isWrittenBySave(w.kind, c.ffieldname))
            continue;
        const char k = columnKind(w.kind.table, c.ffieldname.trimmed());
        if (k == 0)
            return refusal(QStringLiteral("表格列【%1】(%2)不是本单据的字段，请在表格属性设置中更正！")
                               .arg(c.fshowname, c.ffieldname),
                           QString(), true);
        w.lineColumns.append({c.ffieldname.trimmed(), c.fshowname, k});
    }
    return {};
}

// Lines: the rows that count, in order; the empty rows are dropped. A row
// that holds typing yet does not count refuses the save: dropping it would
// lose what the clerk typed.
Refusal takeLines(SaveWork& w, const GridColumns& columns)
{
    QList<const LineValues*> rows;
    for (const BillLine& l : w.work.lines())
        rows << &l;
    try {
        DbProductLookup products;
        if (const auto r = savechecks::unsavedLine(rows, w.options.savepanduan,
                                                   [&](const QString& code) { return products.countByCode(code) > 0; }))
            return *r;
    } catch (const DbError& e) {
        return unchangedRefusal(e);
    }
    for (const BillLine& l : w.work.lines()) {
        if (savechecks::lineCounts(l, w.options.savepanduan))
            w.kept.append(l);
    }
    if (w.kept.isEmpty())
        return refusal(QStringLiteral("必须在表格至少录入一个产品！"));
    // A line of a known product is stored with the product's own model and
    // specification, and its name where the clerk left the name empty.
    try {
        TakeProductTexts(w.kept);
    } catch (const DbError& e) {
        return unchangedRefusal(e);
    }
    QList<const LineValues*> keptView;
    for (const BillLine& l : w.kept)
        keptView << &l;
    return savechecks::requiredColumns(keptView, columns);
}

// --- parse -----------------------------------------------------------------

// Every value the statements carry, parsed before any of them runs.
Refusal parseValues(SaveWork& w)
{
    bool ok = true;
    w.amount = savechecks::cellValue(w.work.header(kAmountColumn), 'n', &ok).toDouble();
    if (!ok)
        return refusal(QStringLiteral("【收款金额】输入错误！"), kAmountColumn);
    w.receiptDay = savechecks::cellValue(w.work.header(kReceiptDate), 'd', &ok);
    if (!ok)
        return refusal(QStringLiteral("【收款日期】输入错误！"), kReceiptDate);
    for (BillLine& l : w.kept) {
        if (w.options.costFromPrice && l.has(fld::FGRCB)) {
            // An empty or "0" cost takes the unit price, on screen too.
            const QString cost = l.text(fld::FGRCB).trimmed();
            if (cost.isEmpty() || cost == QLatin1String("0"))
                l.setText(fld::FGRCB, l.text(fld::FPRICE));
        }
        QVariantList v;
        for (const SavedColumn& c : w.lineColumns) {
            v << savechecks::cellValue(l.text(c.field), c.kind, &ok);
            if (!ok)
                return refusal(savechecks::incompleteColumn(c.caption), c.field, true);
            if (c.kind == 'n' && w.kind.storedNegatedField(c.field))
                v.last() = signTurned(v.last());
            if (w.kind.storedSign < 0 && isSignedColumn(c.field)) {
                const double d = -v.last().toDouble();
                v.last() = d == 0 ? 0.0 : d;
            }
        }
        w.lineValues << v;
    }
    return {};
}

// --- write -----------------------------------------------------------------

// A new bill: its id, number and creation time, drawn inside the transaction.
Refusal placeNewBill(SaveWork& w, Transaction& t)
{
    const BillKind& kind = w.kind;
    BillDocument& work = w.work;
    work.interId = t.nextKey(kind.table, QStringLiteral("FInterID"));
    work.billNo = BillStore::provisionalNumber(kind, work.header(fld::FCS));
    work.setHeader(QStringLiteral("fzhidantime"), w.now.toString(kTimeFormat));
    work.status = fld::StateOpen;
    // Each kind numbers from its own bills, yet a number is unique in
    // the table that several kinds share (the delivery note and the
    // return, stock-in and stock-out): a number another kind holds
    // already is passed over. One of the kind's own stays refused.
    work.billNo = PassNumbersOfOtherKinds(kind.typeId, work.billNo);
    if (numberUsed(kind.table, work.billNo, 0))
        return refusal(QStringLiteral("单号已被使用。单号不允许重复，请更改！"), QStringLiteral("fzbbillno"));
    return {};
}

// A stored bill: checked again under the table's lock, what it keeps and
// what the follow-ups need read, then its old rows deleted.
Refusal replaceStoredBill(SaveWork& w, Transaction& t, const QList<FollowUp>& followUps)
{
    const BillKind& kind = w.kind;
    BillDocument& work = w.work;
    t.lock(kind.table);
    // Read again under the lock: nobody deletes, saves or audits it
    // between here and the commit.
    const QString refused = storedRefusal(kind, work);
    if (!refused.isEmpty())
        return refusal(refused);
    w.stored = keptOf(kind.table, work.interId);
    work.setHeader(QStringLiteral("fzhidantime"), w.stored.createdAt);
    if (numberUsed(kind.table, work.billNo.trimmed(), work.interId))
        return refusal(QStringLiteral("单号已被使用。单号不允许重复，请更改！"), QStringLiteral("fzbbillno"));
    for (const FollowUp& f : followUps) {
        if (f.before)
            f.before(w);
    }
    const QString moved = BillStore::quotedLinesMoved(kind, keptDocument(work, w.kept));
    if (!moved.isEmpty())
        return refusal(moved);
    sql::exec(QStringLiteral("DELETE FROM %1 WHERE FInterID = :id").arg(kind.table),
              {{QStringLiteral("id"), work.interId}});
    return {};
}

} // namespace

SaveOutcome BillStore::saveBill(const BillKind& kind, BillDocument& doc, const GridColumns& columns,
                                const SaveOptions& options, bool editing)
{
    SaveOutcome out;
    const auto refused = [&](const Refusal& r) {
        out.refusal = r;
        return !r.text.isEmpty();
    };
    if (refused(checkAllowed(kind, editing)))
        return out;

    // Check and parse: everything is refused or ready before a statement writes.
    SaveWork w(kind, options, doc);
    if (refused(checkHeader(w)) || refused(takeLineColumns(w, columns)) || refused(takeLines(w, columns))
        || refused(parseValues(w)))
        return out;

    // Write and follow up, in one transaction.
    const QList<FollowUp> followUps = followUpsOf(kind, options);
    w.now = QDateTime::currentDateTime();
    sql::PgSession session;
    try {
        Transaction t;
        session = sql::pgKnownSession(t.db());
        if (refused(w.isNew ? placeNewBill(w, t) : replaceStoredBill(w, t, followUps)))
            return out;
        writeRows(w);
        for (const FollowUp& f : followUps)
            f.after(w);
        AddOperationLog(kind.displayNameText(), QStringLiteral("保存"), w.work.billNo);
        t.commit([&w] { return savedWhole(w); });
    } catch (const DbError& e) {
        refused(failedSaveRefusal(kind, e));
        if (e.outcomeUnknown())
            out.lost = savestamp::LostSave{w.work.interId, w.work.billNo, w.work.stamp, session, w.isNew};
        return out;
    }

    out.saved = true;
    out.firstSave = w.isNew;
    if (options.saveHint)
        out.hint = kind.displayNameText() + QStringLiteral("保存成功。");
    w.work.lines() = w.kept;
    doc = w.work;
    return out;
}

savestamp::LostState BillStore::lookUpLostSave(const BillKind& kind, const savestamp::LostSave& lost)
{
    return savestamp::lookUp(lost, [&] { return storedWithStamp(kind, lost.id, lost.stamp); });
}

Refusal BillStore::copyBill(const BillKind& kind, BillDocument& doc, const QString& user, const QDateTime& now)
{
    if (!HasPermission(kind.permission(action::Edit)))
        return {NoPermission, QString(), false};
    BillDocument copy(doc);
    copy.interId = 0;
    copy.status = fld::StateOpen;
    copy.stamp.clear();
    copy.date = now.date();
    copy.setHeader(fld::FZHIDAN, user);
    copy.setHeader(QStringLiteral("fzhidantime"), now.toString(kTimeFormat));
    copy.setHeader(QStringLiteral("fdayin"), QString());
    copy.setHeader(QStringLiteral("fdayintime"), QString());
    try {
        copy.billNo = provisionalNumber(kind, copy.header(fld::FCS));
    } catch (const DbError& e) {
        return {sql::saveFailureText(e, QStringLiteral("拷贝失败：")), QString(), true};
    }
    doc = copy;
    return {};
}

std::optional<BillDocument> BillStore::load(const BillKind& kind, qint64 interId)
{
    LoadOutcome r = loadBill(kind, interId, m_settings);
    if (!r.found)
        return std::nullopt;
    return r.document;
}

SaveResult BillStore::save(const BillKind& kind, BillDocument& doc)
{
    m_last = saveBill(kind, doc, m_columns, m_options);
    SaveResult r;
    if (!m_last.saved)
        r.refusal = m_last.refusal;
    r.interId = doc.interId;
    r.billNo = doc.billNo;
    return r;
}

} // namespace bills
