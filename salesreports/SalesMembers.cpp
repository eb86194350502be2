/*
 * Builds the rows that describe the sales report windows and picks the definitions a row shows.
 * The list is made on first use and then shared: Members, MemberOf and the test seam work on the
 * same static rows, so MemberOf returns a pointer into that list. The order analysis lives in
 * statics of its own, outside the rows built here. SummaryOf and DetailOf turn a row into a
 * definition, trying the row's own function first and then its filter, key and source.
 */
#include "SalesMembers.h"

#include "PermissionCatalog.h"
#include "profit/ProfitReportDefs.h"

namespace salesrpt {

namespace {

// Rights and detail key are derived from the window key: "TfrmRptSale01" gives the detail key
// "TfrmRptSale01_Det". Source and filter keep the struct's defaults, sales lines and one name box,
// so a caller that needs others sets them afterwards.
Member keyMember(const char* window, const char* caption, Key key, const char* label, const char* objectName,
                 const char* detailCaption, const char* detailLabel, const char* emptyKey)
{
    Member m;
    m.windowKey = QString::fromLatin1(window);
    m.caption = QString::fromUtf8(caption);
    m.title = QStringLiteral("  ") + m.caption;
    m.viewId = reportPermission(m.windowKey, kReportView);
    m.exportId = reportPermission(m.windowKey, kReportExport);
    m.key = key;
    m.filterLabel = QString::fromUtf8(label);
    m.objectName = QString::fromLatin1(objectName);
    m.detailKey = m.windowKey + QStringLiteral("_Det");
    m.detailCaption = QString::fromUtf8(detailCaption);
    m.detailLabel = QString::fromUtf8(detailLabel);
    m.emptyKey = QString::fromUtf8(emptyKey);
    return m;
}

QList<Member> build()
{
    QList<Member> all;
    all << keyMember("TfrmRptSale01", "客户销售汇总表", Key::Customer, "客户名称:", "edcs", "客户销售明细表",
                     "客户名称:", "必须输入【客户名称】！");
    // Filled by hand, as it has no name box to describe. Its key stays at the default Customer,
    // which SummaryOf and DetailOf do not read when the filter is Product.
    Member product;
    product.windowKey = QStringLiteral("TfrmRptSale02");
    product.caption = QStringLiteral("产品销售汇总表");
    product.title = QStringLiteral("  产品销售汇总表");
    product.viewId = reportPermission(product.windowKey, kReportView);
    product.exportId = reportPermission(product.windowKey, kReportExport);
    product.filter = Filter::Product;
    product.detailKey = QStringLiteral("TfrmRptSale02_Det");
    product.detailCaption = QStringLiteral("产品销售明细表");
    product.emptyKey = QStringLiteral("必须输入【产品名称】或者【规格】！");
    all << product;

    Member cp = keyMember("TfrmRptSale03", "客户-产品销售统计表", Key::Customer, "客户名称:", "edcs", "", "", "");
    // keyMember has already set "TfrmRptSale03_Det"; an empty detail key is what says there is no
    // detail window.
    cp.detailKey.clear();
    cp.crossTable = true;
    cp.sortable = false;
    all << cp;
    // The copy brings along the product's window key and rights, so they are set anew; otherwise
    // this window would run under the rights of TfrmRptSale02. The Product filter is kept and
    // makes SummaryOf choose ProductCustomer.
    Member pc = product;
    pc.windowKey = QStringLiteral("TfrmRptSale04");
    pc.caption = QStringLiteral("产品-客户销售统计表");
    pc.title = QStringLiteral("  产品-客户销售统计表");
    pc.viewId = reportPermission(pc.windowKey, kReportView);
    pc.exportId = reportPermission(pc.windowKey, kReportExport);
    pc.detailKey.clear();
    pc.crossTable = true;
    pc.sortable = false;
    all << pc;

    all << keyMember("TfrmRptSale20", "业务员销售汇总表", Key::Salesman, "业务员:", "edyewuyuan", "业务员销售明细表",
                     "业  务  员:", "必须输入【业务员】！");
    all << keyMember("TfrmRptSale21", "司机送货汇总表", Key::Driver, "司机姓名:", "edsiji", "司机送货明细表",
                     "司机姓名:", "必须输入【司机姓名】！");
    Member vehicle = keyMember("TfrmRptSale23", "车号送货汇总表", Key::Vehicle, "车牌号码:", "edchehao",
                               "车号送货明细表", "车牌号码:", "必须输入【车牌号码】！");
    vehicle.longQuickDates = true;
    vehicle.wideDetail = true;
    all << vehicle;
    Member commission = keyMember("TfrmRptSale22", "业务员提成统计 - 汇总表", Key::Salesman, "业务员:", "edyewuyuan",
                                  "业务员提成统计 - 明细表", "业  务  员:", "必须输入【业务员】！");
    // The return type must be spelled out: a deduced one would return a copy, and the reference
    // passed on by std::function would outlive it.
    commission.summary = []() -> const report::Definition& { return CommissionSummary(); };
    commission.detail = []() -> const report::Definition& { return CommissionDetail(); };
    all << commission;
    return all;
}

} // namespace

namespace {

QList<Member>& memberRows()
{
    static QList<Member> all = [] {
        QList<Member> m = build();
        // A test's members are appended in place: the windows registered
        // so far keep their members.
        m.reserve(32);
        return m;
    }();
    return all;
}

} // namespace

const QList<Member>& Members()
{
    return memberRows();
}

Member KeyMember(const QString& windowKey, const QString& caption, Key key, const QString& label,
                 const QString& objectName)
{
    // The empty texts are placeholders: what depends on the window key or caption is set again
    // below, while detailCaption, detailLabel and emptyKey stay empty for the caller to fill.
    Member m = keyMember("", "", key, "", "", "", "", "");
    m.windowKey = windowKey;
    m.caption = caption;
    m.title = QStringLiteral("  ") + caption;
    m.viewId = reportPermission(windowKey, kReportView);
    m.exportId = reportPermission(windowKey, kReportExport);
    m.filterLabel = label;
    m.objectName = objectName;
    m.detailKey = windowKey + QStringLiteral("_Det");
    return m;
}

void testing::addMember(const Member& m)
{
    // MemberOf stops at the first match, so a second row with the same key would not be found.
    Q_ASSERT(!MemberOf(m.windowKey));
    // Growing past the reserved space would move the rows and leave pointers from MemberOf
    // dangling. With 8 rows built and 32 reserved, at least 24 can be added.
    Q_ASSERT(memberRows().size() < memberRows().capacity());
    memberRows().append(m);
}

const Member& OrderSummaryMember()
{
    static const Member m = [] {
        Member o = keyMember("TfrmRptSale07", "销售订单统计表", Key::Customer, "客户名称:", "edcs",
                             "销售订单明细表(按客户)", "客户名称:", "必须输入【客户名称】！");
        // keyMember made the title from the caption without its leading blank, so both are
        // replaced.
        o.caption = QStringLiteral(" 销售订单统计表");
        o.title = QStringLiteral("   销售订单统计表");
        o.source = Source::Orders;
        return o;
    }();
    return m;
}

const Member& OrderByCustomerMember()
{
    return OrderSummaryMember();
}

const Member& OrderByProductMember()
{
    static const Member m = [] {
        // Window key, rights and the Orders source carry over from the summary; only the detail
        // key tells the two detail windows apart.
        Member o = OrderSummaryMember();
        o.filter = Filter::Product;
        o.detailKey = QStringLiteral("TfrmRptSale07_Det_2");
        o.detailCaption = QStringLiteral("销售订单明细表(按产品)");
        o.emptyKey = QStringLiteral("必须输入【产品名称】！");
        o.emptyModel = o.emptyKey;
        o.emptySpec = QStringLiteral("必须输入【规格】！");
        return o;
    }();
    return m;
}

const Member* MemberOf(const QString& windowKey)
{
    for (const Member& m : Members()) {
        if (m.windowKey == windowKey)
            return &m;
    }
    return nullptr;
}

const report::Definition& SummaryOf(const Member& m)
{
    if (m.summary)
        return m.summary();
    // Tested before the plain filter choice, because cross tables use the same filters:
    // TfrmRptSale03 gets CustomerProduct here, while TfrmRptSale01 goes on to KeySummary.
    if (m.crossTable)
        return m.filter == Filter::Key ? CustomerProduct() : ProductCustomer();
    // Filter::None takes the product branch too, unless the member brings its own summary.
    return m.filter == Filter::Key ? KeySummary(m.key, m.source) : ProductSummary(m.source);
}

const report::Definition& DetailOf(const Member& m)
{
    if (m.detail)
        return m.detail();
    return m.filter == Filter::Key ? KeyDetail(m.key, m.source) : ProductDetail(m.source);
}

QString DetailSheet(const QString& key, const QDate& from, const QDate& to)
{
    // An invalid date prints as empty text, so without a period the name ends in "(至)".
    return key + QLatin1Char('(') + from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至")
           + to.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
}

} // namespace salesrpt
