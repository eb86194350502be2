/*
 * Shows the ABC analysis for customers or for products in one window class; the AbcKey given to
 * the protected constructor picks the Member, and TfrmRptSale06 differs only in passing Product.
 * The direction buttons and the SysParas thresholds go into the filters through currentFilters,
 * and FillReport then hides the running columns of the direction not chosen. The thresholds button
 * opens the dialog that changes SysParas, which the next call of currentFilters picks up.
 */
#include "uniRptSale05.h"

#include "GridLayouts.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "SysParas.h"
#include "grid/StringGrid.h"
#include "uniMODABCCALSS.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using salesrpt::AbcKey;

namespace salesrpt {

// Both entries are built once, on the first call, and live until the program ends, so the returned
// reference can be kept. The order in the array must match the index below: 0 customer, 1 product.
const Member& AbcMember(AbcKey key)
{
    static const Member members[2] = {
        [] {
            Member r;
            // Set first, because both permission ids below are derived from it.
            r.windowKey = QStringLiteral("TfrmRptSale05");
            r.caption = QStringLiteral("客户销售ABC分析");
            r.title = QStringLiteral("  客户销售ABC分析");
            r.viewId = reportPermission(r.windowKey, kReportView);
            r.exportId = reportPermission(r.windowKey, kReportExport);
            r.filter = Filter::None;
            // The running sums follow the ranking; in another row order they would no longer build
            // up line by line.
            r.sortable = false;
            r.summary = []() -> const report::Definition& { return AbcAnalysis(AbcKey::Customer); };
            return r;
        }(),
        [] {
            Member r;
            r.windowKey = QStringLiteral("TfrmRptSale06");
            r.caption = QStringLiteral("产品销售ABC分析");
            r.title = QStringLiteral("  产品销售ABC分析");
            r.viewId = reportPermission(r.windowKey, kReportView);
            r.exportId = reportPermission(r.windowKey, kReportExport);
            r.filter = Filter::None;
            r.sortable = false;
            r.summary = []() -> const report::Definition& { return AbcAnalysis(AbcKey::Product); };
            return r;
        }()};
    return members[key == AbcKey::Customer ? 0 : 1];
}

} // namespace salesrpt

TfrmRptSale05::TfrmRptSale05(QWidget* parent) : TfrmRptSale05(AbcKey::Customer, parent) {}

TfrmRptSale05::TfrmRptSale05(AbcKey key, QWidget* parent) : TfrmRptSummary(salesrpt::AbcMember(key), parent), m_key(key)
{
    setObjectName(key == AbcKey::Customer ? QStringLiteral("frmRptSale05") : QStringLiteral("frmRptSale06"));
    QHBoxLayout* row = filterRow();
    auto* label = new QLabel(QStringLiteral("ABC分析方向:"), this);
    rbqty = new QRadioButton(QStringLiteral("数量分析"), this);
    rbqty->setObjectName(QStringLiteral("rbqty"));
    rbamount = new QRadioButton(QStringLiteral("金额分析"), this);
    rbamount->setObjectName(QStringLiteral("rbamount"));
    rbamount->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(rbqty);
    group->addButton(rbamount);
    // Positions 0 to 2 put the label and the choices ahead of whatever the base class placed in
    // the row.
    row->insertWidget(0, label);
    row->insertWidget(1, rbqty);
    row->insertWidget(2, rbamount);
    // The thresholds button stands before the export button.
    sbbilv = addButton(QStringLiteral("sbbilv"), QStringLiteral("ABC分类设定"), QStringLiteral("更改ABC分类比例"),
                       [this] { sbbilvClick(); });
}

TfrmRptSale06::TfrmRptSale06(QWidget* parent) : TfrmRptSale05(AbcKey::Product, parent) {}

report::Filters TfrmRptSale05::currentFilters() const
{
    report::Filters f = TfrmRptSummary::currentFilters();
    f.extra.insert(QStringLiteral("direction"), rbqty->isChecked() ? QStringLiteral("qty") : QStringLiteral("amount"));
    // Read from SysParas at each call and not kept in the window, so saved thresholds count
    // without reopening the report.
    f.extra.insert(QStringLiteral("abcA"), SysParas.ABC_A);
    f.extra.insert(QStringLiteral("abcB"), SysParas.ABC_B);
    f.extra.insert(QStringLiteral("abcC"), SysParas.ABC_C);
    return f;
}

void TfrmRptSale05::FillReport()
{
    TfrmRptSummary::FillReport();
    // Both pairs are worked out; the direction shows one.
    const bool byQty = rbqty->isChecked();
    // The columns are found by field name, so these names must match those in the AbcAnalysis
    // definition. By quantity, for example, frunamount and frunamountrate get width 0.
    const QStringList hidden = byQty ? QStringList{QStringLiteral("frunamount"), QStringLiteral("frunamountrate")}
                                     : QStringList{QStringLiteral("frunqty"), QStringLiteral("frunqtyrate")};
    for (const QString& f : hidden)
        advgrid->setColWidth(GetColIndex(*advgrid, f), 0);
    // Asked after the fill, so the ranking and sums are already in the grid when the message
    // explains the empty classes.
    if (!salesrpt::CurrentAbcThresholds().ok)
        MsgBox::information(this, salesrpt::kAbcThresholdsUnusable);
}

void TfrmRptSale05::sbbilvClick()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        return;
    }
    TfrmMODABCCALSS dlg(this);
    // The result is not needed: the dialog saves by itself, and the rows on show keep their
    // classes until the next search.
    dlg.exec();
}
