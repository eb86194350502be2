/*
 * Sets up the sales profit report on top of TfrmRptSummary. It adds a hint and three exclusive
 * buttons for the kind of stock-in to the filter row, and currentFilters passes the choice on as
 * the "stockin" value that the SalesProfit definition reads. The querying and filling are left to
 * the base class.
 */
#include "uniRptSale10.h"

#include "PermissionCatalog.h"
#include "ProfitReportDefs.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace salesrpt {

const Member& ProfitMember()
{
    static const Member m = [] {
        Member r;
        // The permission ids below are derived from this key, so it has to be set before them.
        r.windowKey = QStringLiteral("TfrmRptSale10");
        r.caption = QStringLiteral("销售利润统计表");
        r.title = QStringLiteral("  销售利润统计表");
        r.viewId = reportPermission(r.windowKey, kReportView);
        r.exportId = reportPermission(r.windowKey, kReportExport);
        r.filter = Filter::None;
        r.sortable = false;
        r.summary = []() -> const report::Definition& { return SalesProfit(); };
        return r;
    }();
    return m;
}

} // namespace salesrpt

TfrmRptSale10::TfrmRptSale10(QWidget* parent) : TfrmRptSummary(salesrpt::ProfitMember(), parent)
{
    setObjectName(QStringLiteral("frmRptSale10"));
    QHBoxLayout* row = filterRow();
    lhint = new QLabel(QStringLiteral("提示: 本报表取数自同一时间段内【销售送货】和【成品入库】和【采购入库】的差额"),
                       this);
    lhint->setObjectName(QStringLiteral("lhint"));
    lhint->setTextFormat(Qt::PlainText);
    r0 = new QRadioButton(QStringLiteral("成品入库"), this);
    r0->setObjectName(QStringLiteral("r0"));
    r1 = new QRadioButton(QStringLiteral("采购、原料入库"), this);
    r1->setObjectName(QStringLiteral("r1"));
    r2 = new QRadioButton(QStringLiteral("成品、采购、原料入库"), this);
    r2->setObjectName(QStringLiteral("r2"));
    r2->setChecked(true);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* r : {r0, r1, r2})
        group->addButton(r);
    // Counts up from the left end: the hint goes to 0 and the buttons to 1, 2 and 3, before the
    // widgets already in the row.
    int at = 0;
    row->insertWidget(at++, lhint);
    for (QRadioButton* r : {r0, r1, r2})
        row->insertWidget(at++, r);
}

report::Filters TfrmRptSale10::currentFilters() const
{
    report::Filters f = TfrmRptSummary::currentFilters();
    // Falls through to 2, so both kinds count unless r0 or r1 is checked.
    f.extra.insert(QStringLiteral("stockin"), r0->isChecked() ? 0 : r1->isChecked() ? 1 : 2);
    return f;
}
