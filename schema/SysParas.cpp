/*
 * Keeps the table of system parameters and moves their values between the pisysparameter rows and
 * the global SysParas record. One list, kDefs, ties a row's caption to a field of the record, its
 * starting value and its numeric fallback. LoadSysParas finds the field by the row's caption,
 * copies the text in, then replaces numeric texts that hold no number. SysParaWhole and
 * SysParaNumber convert a field only when asked, so they check it again and use the same fallback.
 * SaveSysParameter writes the database alone, so the record and the table differ until the field
 * is set too or a load follows.
 */
#include "SysParas.h"

#include "AppHome.h"
#include "BillParas.h"
#include "NumberFormat.h"
#include "PrivateFiles.h"
#include "ShortDate.h"
#include "Sql.h"

#include <QDir>
#include <QHash>

// Before the first load, fields without an initializer in the struct are empty; SysParaWhole
// already gives the fallback for them, such as 3 for DefRowCount.
TSysParas SysParas;

namespace {

using S = TSysParas;
// Short names for the rows of kDefs. A row that names no kind is T and needs no fallback, because
// holdsNumber accepts any text for it.
constexpr ParamKind T = ParamKind::Text;
constexpr ParamKind W = ParamKind::Whole;
constexpr ParamKind N = ParamKind::Number;
constexpr ParamKind O = ParamKind::OptionalNumber;

// One line per row. The starting values of a new database follow the
// settings window where it names them (barcode length 5, 3 bill rows, 7 search
// days, 7 serial digits, style 1, "出厂价", "最近单据"); the rest are chosen
// so that a new company works without surprises.
SysParamDef P(int id, const char* caption, const char* field, QString TSysParas::*member, const char* value,
              int upgradeStep, ParamKind kind = T, const char* fallback = "")
{
    // The captions are UTF-8 text outside Latin-1. They must be decoded as UTF-8, or the lookup by
    // caption in LoadSysParas would match no Chinese fname and those fields would stay unloaded.
    return {id,   QString::fromUtf8(caption), QString::fromUtf8(field), member, QString::fromUtf8(value), upgradeStep,
            kind, QString::fromUtf8(fallback)};
}

// clang-format off
const QList<SysParamDef> kDefs = {
    P(1,  "inf文件的互联网路径", "UPDATEINF", &S::UPDATEINF, "", 0),
    P(2,  "数量精度", "qtyround", &S::qtyround, "#0.00", 0),
    P(3,  "单价精度", "priceround", &S::priceround, "#0.00", 0),
    P(4,  "金额精度", "jineround", &S::jineround, "#0.00", 0),
    P(5,  "重量精度", "weighrround", &S::weighrround, "#0.00", 0),
    P(6,  "默认客户", "DefaultCS", &S::DefaultCS, "", 0),
    P(7,  "默认单据行数", "DefRowCount", &S::DefRowCount, "3", 0, W, "3"),
    P(8,  "显示大写", "showdaxie", &S::showdaxie, "1", 0),
    P(9,  "销售单列取数来自", "xsdqslzy", &S::xsdqslzy, "1", 0),
    P(10, "采购单列值取数来自", "cgdqslzy", &S::cgdqslzy, "1", 0),
    P(11, "产品重复处理方式", "cprepeathint", &S::cprepeathint, "1", 0),
    P(12, "名称型号规格", "savepanduan", &S::savepanduan, "1", 0),
    P(13, "打印时自动保存", "printsave", &S::printsave, "0", 0),
    P(14, "保存成功是否提示", "savehint", &S::savehint, "1", 0),
    P(15, "送货单自动填写个人成本", "GRCBZERO", &S::GRCBZERO, "0", 0),
    P(16, "条形码最短长度", "tiaomaweishu", &S::tiaomaweishu, "5", 0, W, "5"),
    P(17, "启用条码功能", "tiaomastart", &S::tiaomastart, "0", 0),
    P(18, "保存成功,自动开新单", "AutoNewBill", &S::AutoNewBill, "0", 0),
    P(19, "自动保存送货单成本价", "AutoSaveCB", &S::AutoSaveCB, "0", 0),
    P(20, "自动保存采购入库单进货价", "AutoSaveJH", &S::AutoSaveJH, "1", 0),
    P(21, "自动获取进货价", "AutoGetJH", &S::AutoGetJH, "1", 0),
    P(22, "自动填充单据单价", "AutoFillPrice", &S::AutoFillPrice, "1", 0),
    P(23, "填充单据单价来源于", "PriceSource", &S::PriceSource, "出厂价", 0),
    P(24, "上次保存数据库的日期", "BackUpDate", &S::BackUpDate, "", 0),
    P(25, "销售送货单是否自动生成出仓单", "SSHAUTO", &S::SSHAUTO, "1", 0),
    P(26, "销售退货单是否自动生成入仓单", "STHAUTO", &S::STHAUTO, "1", 0),
    P(27, "销售送货生成出仓单含单价", "SSHAUTOPRICE", &S::SSHAUTOPRICE, "1", 0),
    P(28, "销售退货生成入仓单含单价", "STHAUTOPRICE", &S::STHAUTOPRICE, "1", 0),
    P(29, "采购入库单是否自动生成入库单", "CRKAUTO", &S::CRKAUTO, "1", 0),
    P(30, "采购退货单是否自动生成出库单", "CTHAUTO", &S::CTHAUTO, "1", 0),
    P(31, "采购入库生成入仓单含单价", "CRKAUTOPRICE", &S::CRKAUTOPRICE, "1", 0),
    P(32, "采购退货生成出仓单含单价", "CTHAUTOPRICE", &S::CTHAUTOPRICE, "1", 0),
    P(33, "A级分类", "ABC_A", &S::ABC_A, "70", 0, N, "70"),
    P(34, "B级分类", "ABC_B", &S::ABC_B, "90", 0, N, "90"),
    P(35, "C级分类", "ABC_C", &S::ABC_C, "100", 0, N, "100"),
    P(36, "销售送货单价使用客户折扣率", "PRICEZHEKOU", &S::PRICEZHEKOU, "0", 0),
    P(37, "销售和采购单据中的最近5次价格是否关联客户", "SHOW5CUSPRICE", &S::SHOW5CUSPRICE, "1", 0),
    P(38, "SHOWFUNCTION", "SHOWFUNCTION", &S::SHOWFUNCTION, "1", 0, W, "1"),
    P(39, "自动填充的客户资料来源", "CSINFOSOURCE", &S::CSINFOSOURCE, "最近单据", 0),
    P(40, "自动记录客户信息到客户资料库中", "AUTOSAVECSINFO", &S::AUTOSAVECSINFO, "1", 0),
    P(41, "自动查单天数", "AutoSearchDay", &S::AutoSearchDay, "7", 0, W, "7"),
    P(42, "显示主界面日程公告栏", "SHOWMAINGG", &S::SHOWMAINGG, "1", 0),
    P(43, "显示主界面图片", "SHOWPHOTO", &S::SHOWPHOTO, "1", 0),
    P(44, "退出时自动备份数据库", "AUTOBACKUP", &S::AUTOBACKUP, "", 0),
    P(45, "是否使用皮肤功能", "USESKIN", &S::USESKIN, "0", 0),
    P(46, "是否显示重量合计", "SHOWWEIGHT", &S::SHOWWEIGHT, "1", 0),
    P(47, "单据编号方式", "BILLNOSTYLE", &S::BILLNOSTYLE, "1", 0, W, "1"),
    P(48, "单据编号流水号位数", "BILLNODECIMAL", &S::BILLNODECIMAL, "7", 0, W, "7"),
    P(49, "是否显示近5次售价", "IFSHOW5PRICE", &S::IFSHOW5PRICE, "1", 0),
    P(50, "使用指定打印模板打印送货单", "ONLYMODULE", &S::ONLYMODULE, "", 0),
    P(51, "根据规格推导计算数量", "GuigeToQty", &S::GuigeToQty, "0", 0),
    P(52, "规格推导计算数量分隔符", "GuigeToQtyFG", &S::GuigeToQtyFG, "*", 0),
    P(53, "规格推导计算数量后分母参数", "GuigeToQtyFM", &S::GuigeToQtyFM, "1", 0, N, "1"),
    P(54, "显示主界面LOGO", "SHOWMAINLOGO", &S::SHOWMAINLOGO, "1", 0),
    P(55, "记忆送货单中的备注", "REMSALEMEMO", &S::REMSALEMEMO, "1", 0),
    P(56, "查单界面数据展示方式", "BILLSHOWSTYLE", &S::BILLSHOWSTYLE, "0", 0),
    P(57, "单据上双击某个产品是否弹出存货信息", "EJECTSTOCKINFO", &S::EJECTSTOCKINFO, "1", 0),
    P(58, "自动记录产品资料到产品库中", "AUTOSAVEMODEL", &S::AUTOSAVEMODEL, "0", 0),
    // The rows UpgradeDatabase adds to older files, in its order.
    P(104, "存货价格来源于", "STOCKPRICEFROM", &S::STOCKPRICEFROM, "0", 1),
    P(105, "送货单保存成功后自动提示收款", "AUTOHINTSKOUKUAN", &S::AUTOHINTSKOUKUAN, "0", 1),
    P(106, "推导性数量的算法", "TUIDAOSUANFA", &S::TUIDAOSUANFA, "0", 1),
    P(107, "订单号码引用时来源于", "GENERALORDERNO", &S::GENERALORDERNO, "0", 1),
    P(108, "起始单号", "BEGINBILLNO", &S::BEGINBILLNO, "0", 1, W, "0"),
    P(109, "默认打印机", "PRINTERNAME", &S::PRINTERNAME, "", 1),
    P(110, "默认税率", "DEFAULTSHUILV", &S::DEFAULTSHUILV, "", 1, O, ""),
    P(111, "条码自动输入数量", "TIAOMAINPUTQTY", &S::TIAOMAINPUTQTY, "", 8, O, ""),
    P(112, "自动记忆单据备注1", "AUTOSAVEMEMO1", &S::AUTOSAVEMEMO1, "0", 8),
    P(113, "自动记忆单据备注2", "AUTOSAVEMEMO2", &S::AUTOSAVEMEMO2, "0", 8),
    P(114, "自动记忆单据备注3", "AUTOSAVEMEMO3", &S::AUTOSAVEMEMO3, "0", 8),
    P(115, "自动记忆单据备注4", "AUTOSAVEMEMO4", &S::AUTOSAVEMEMO4, "0", 8),
    P(207, "开单时成本价格来源于", "CBPRICEFROM", &S::CBPRICEFROM, "0", 10),
    P(116, "自动记忆物流信息", "AUTOSAVEWULIU", &S::AUTOSAVEWULIU, "0", 10),
    P(117, "软件使用次数", "USEDCOUNT", &S::USEDCOUNT, "0", 10, W, "0"),
    P(118, "依据件数和包装自动计算数量", "AUTOCALQTY", &S::AUTOCALQTY, "0", 10),
    P(208, "存货价格取均价时取最近次数", "STOCKPRICETOP", &S::STOCKPRICETOP, "5", 17, W, "5"),
};
// clang-format on

bool holdsNumber(const QString& text, ParamKind kind)
{
    // Outer blanks do not count, so " 7 " holds the whole number 7.
    const QString t = text.trimmed();
    // Whole is strict: "3.0" is refused although it equals 3, since toLongLong takes no decimal
    // point.
    switch (kind) {
    case ParamKind::Text:
        return true;
    case ParamKind::Whole: {
        bool ok = false;
        t.toLongLong(&ok);
        return ok;
    }
    case ParamKind::OptionalNumber:
        // Blank is a valid state of its own here, so it must be accepted before the fall through
        // to Number, which refuses it.
        if (t.isEmpty())
            return true;
        [[fallthrough]];
    case ParamKind::Number: {
        bool ok = false;
        ParseNumber(t, &ok);
        // The test for empty text stands beside ok so that a blank Number is refused whatever
        // ParseNumber reports for it.
        return ok && !t.isEmpty();
    }
    }
    return true;
}

// Finds a row by comparing pointers to members, so the caller names the field itself and no text
// can be misspelt. A field without a row, such as UserName, gives nullptr, which callers must
// handle.
const SysParamDef* defOf(QString TSysParas::*member)
{
    for (const SysParamDef& d : kDefs) {
        if (d.member == member)
            return &d;
    }
    return nullptr;
}

// Column counts from 0. When the statement yields no row the result is a null text, which reads as
// empty.
QString firstText(const QSqlDatabase& db, const QString& statement, int column)
{
    QSqlQuery q = sql::exec(db, statement);
    return q.next() ? q.value(column).toString() : QString();
}

} // namespace

// The list is built during static initialization and not changed afterwards, so pointers to its
// rows stay valid while the program runs. A static initializer in another source file must not
// call this, as the list may not exist yet.
const QList<SysParamDef>& sysParamDefs()
{
    return kDefs;
}

// The name must match letter for letter: "qtyround" is found, "QtyRound" gives nullptr.
const SysParamDef* sysParamByField(const QString& field)
{
    for (const SysParamDef& d : kDefs) {
        if (d.field == field)
            return &d;
    }
    return nullptr;
}

// Can run again to refresh the record. A parameter whose row is missing or hidden keeps the value
// it had, except that a numeric one must still pass the check below.
void LoadSysParas(const QSqlDatabase& db)
{
    SetShortDateFormat(QStringLiteral("yyyy-MM-dd"));
    LoadBillTypes(db);

    for (const char* folder : {"template", "gif", "tmp", "plugins"})
        privatefiles::makeFolder(AppHome::file(QString::fromLatin1(folder)));

    // Built once, on the first call, from captions to fields. Changing a caption in kDefs without
    // changing fname in the databases cuts that row off from its field.
    static const QHash<QString, QString TSysParas::*> byCaption = [] {
        QHash<QString, QString TSysParas::*> h;
        for (const SysParamDef& d : kDefs)
            h.insert(d.caption, d.member);
        return h;
    }();
    // The order matters when two rows share a caption: both are assigned to the same field, and
    // the one with the higher findex stays.
    QSqlQuery q = sql::exec(db, QStringLiteral("select fname, fparameter from pisysparameter "
                                               "where fhide=0 order by findex asc"));
    while (q.next()) {
        // A caption that kDefs does not know gives a null member pointer and is passed over; using
        // it without the test would be undefined behaviour.
        const auto member = byCaption.value(q.value(0).toString(), nullptr);
        if (member)
            SysParas.*member = q.value(1).toString().trimmed();
    }

    // No built-in update address: the program has no online update that
    // downloads anything, so an empty UPDATEINF stays empty.
    SysParas.UPDATEINF = SysParas.UPDATEINF.trimmed();
    if (SysParas.BEGINBILLNO.trimmed().isEmpty())
        SysParas.BEGINBILLNO = QStringLiteral("0");
    if (SysParas.USEDCOUNT.trimmed().isEmpty())
        SysParas.USEDCOUNT = QStringLiteral("0");
    // A numeric parameter that holds no number (an empty one included) reads
    // as the settings window's starting value, so no reader fails on it.
    for (const SysParamDef& d : kDefs) {
        // For example, a DefRowCount of "3.5" is no whole number and becomes "3", while an empty
        // DEFAULTSHUILV is an OptionalNumber and stays empty. Text rows pass unchanged.
        if (!holdsNumber(SysParas.*(d.member), d.kind))
            SysParas.*(d.member) = d.fallback;
    }

    {
        // If several standards are marked as default, the one with the lowest FItemID is taken.
        QSqlQuery s = sql::exec(db, QStringLiteral("select FItemID, FName from cqstandard "
                                                   "where fhide=0 and FDefault=1 order by FItemID"));
        if (s.next()) {
            SysParas.StandardID = s.value(0).toString();
            SysParas.StandardName = s.value(1).toString();
        } else {
            // Without a default row both fields are emptied, so that a repeated load does not keep
            // the standard of the earlier one.
            SysParas.StandardID.clear();
            SysParas.StandardName.clear();
        }
    }
    SysParas.IN_VERSION = InternalVersion();
    SysParas.DefaultUnit = firstText(db, QStringLiteral("select FName from cqunit where FDefault=1 order by FItemID"),
                                     0);
}

QString InternalVersion()
{
    return QStringLiteral("1.8");
}

void LoadSysParas()
{
    LoadSysParas(sql::defaultDb());
}

// Looks the row up only for its fallback; the value comes from the record as it is now. With
// DefRowCount, "12 " gives 12 and "x" gives 3. A field that has no row, or a Text row with an
// empty fallback, gives 0.
qint64 SysParaWhole(QString TSysParas::*member)
{
    const SysParamDef* d = defOf(member);
    bool ok = false;
    const qint64 v = (SysParas.*member).trimmed().toLongLong(&ok);
    if (ok)
        return v;
    return d ? d->fallback.toLongLong() : 0;
}

// Works like SysParaWhole but accepts decimals: an ABC_A that holds letters gives 70. A field
// without a row gives 0.0.
double SysParaNumber(QString TSysParas::*member)
{
    const SysParamDef* d = defOf(member);
    bool ok = false;
    const double v = ParseNumber(SysParas.*member, &ok);
    if (ok)
        return v;
    return d ? ParseNumber(d->fallback) : 0.0;
}

// The row is found by its caption, not by its field name. This only updates: a name without a row
// changes nothing and raises no error. The caller must set the SysParas field itself if the new
// value is to count at once.
void SaveSysParameter(const QString& name, const QString& value)
{
    Transaction t;
    sql::exec(t.db(), QStringLiteral("UPDATE pisysparameter SET fparameter = :v WHERE fname = :n"),
              {{QStringLiteral("v"), value}, {QStringLiteral("n"), name}});
    // Reached only when the update did not throw, so a failed statement is never committed.
    t.commit();
}
