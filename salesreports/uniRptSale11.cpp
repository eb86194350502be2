/*
 * Shows a sales statement for a period and search words, and prints or exports it. The first show
 * fills the name list, sets the dates and runs a search; later searches come from the button
 * signal. Each search stores its filter values in l_Query before the grid is filled, and printing
 * builds its own query from that copy, not from the boxes or the grid. A print therefore needs an
 * earlier search, and editing the boxes afterwards does not change what is printed.
 */
#include "uniRptSale11.h"

#include "BillKinds.h"
#include "BillParas.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "NameOrder.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "SaleReportOpen.h"
#include "Sql.h"
#include "SysParas.h"
#include "grid/StringGrid.h"
#include "uniBillPrintSelect.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QCursor>

namespace {

// The statement's print and export right: its report module's.
int printExportRight()
{
    // One right covers both actions: sbprintClick tests it itself, while sbexcelClick hands it to
    // exportGrid.
    return reportPermission(QStringLiteral("TfrmRptSale11"), kReportExport);
}

ReportWindow::Options statementOptions()
{
    ReportWindow::Options o;
    o.caption = QStringLiteral("客户销售对账单");
    o.bannerTitle = QStringLiteral(" 销售对账单");
    o.wordLabel = QStringLiteral("检索内容:");
    o.wordHint = QStringLiteral("录入送货单上的内容试试吧。可输入多个条件，以空格分隔");
    o.subtotalBox = false;
    o.searchCaption = QStringLiteral("生成报表");
    o.minimumWidth = 794;
    return o;
}

} // namespace

TfrmRptSale11::TfrmRptSale11(QWidget* parent) : ReportWindow(statementOptions(), parent)
{
    setObjectName(QStringLiteral("frmRptSale11"));
    // An alias of the base window's title label; the log rows and the export take their titles
    // from its text.
    ptitle = aptitle;
    edcs->setObjectName(QStringLiteral("edsearchcontent"));
    sbsearch->setToolTip(QStringLiteral("搜索"));
    sbprint = addButton(QStringLiteral("sbprint"), QStringLiteral("打印"), QStringLiteral("打印"),
                        [this] { sbprintClick(); });
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    pmmore = new QMenu(this);
    pmmore->setObjectName(QStringLiteral("pmmore"));
    addMenuItem(pmmore, QStringLiteral("表格属性设置"), [this] {
        ngridsettingClick();
    })->setObjectName(QStringLiteral("ngridsetting"));
    addMenuItem(pmmore, QStringLiteral("保存表格宽度和列顺序"), [this] {
        nsavegridpropertyClick();
    })->setObjectName(QStringLiteral("nsavegridproperty"));
    sbmore = addButton(QStringLiteral("sbmore"), QStringLiteral("更多"), QStringLiteral("更多其它功能"),
                       [this] { pmmore->popup(QCursor::pos()); });
    advgrid->setSortOnHeaderClick(false);
    advgrid->setColumnsMovable(true);
    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::rowActivated, this, [this] { guarded([this] { advgridDblClick(); }); });
    // The default runs the dialog modally. The dialog is a local of sbprintClick, so a replacement
    // must not keep the reference after it returns.
    runChooser = [](Tfrmbillprintselect& dlg) { dlg.exec(); };
}

void TfrmRptSale11::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    // Qt sends a show event each time the window is shown again, so the flag limits FormShow to
    // the first. It is set beforehand, so a FormShow that fails is not repeated by a later show.
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void TfrmRptSale11::FormShow()
{
    if (width() < 794)
        resize(794, height());
    // Cleared first, so if loading the names fails, a print still asks for a search.
    l_Query.reset();
    edcs->clear();
    edcs->addItems(sql::DistinctNames(QStringLiteral("cqsalebill"), QStringLiteral("fcs")));
    // Filling an empty combo box selects its first entry; -1 takes that back, so no name is
    // preselected.
    edcs->setCurrentIndex(-1);
    const QDate today = QDate::currentDate();
    // From today minus AutoSearchDay days (blank or non-numeric text counts as 0) to the last day
    // of this month: in February 2024, 1 February plus a month is 1 March, less a day 29 February.
    setDates(today.addDays(-SysParas.AutoSearchDay.trimmed().toInt()),
             QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
    sbsearchClick();
}

void TfrmRptSale11::sbsearchClick()
{
    // The window shows the busy pointer over the run.
    sbsearch->setEnabled(false);
    // The guard enables the button again even when the search throws; the log row below is then
    // skipped.
    const auto restore = qScopeGuard([this] { sbsearch->setEnabled(true); });
    FillStatement(filters());
    AddOperationLog(ptitle->text(), QStringLiteral("查询"), QStringLiteral("生成对账单"));
}

void TfrmRptSale11::FillStatement(const report::Filters& f)
{
    // The print takes the last search's values, even when they fail.
    l_Query = f;
    showDefinition(&salesrpt::Statement());
}

void TfrmRptSale11::sbprintClick()
{
    if (!HasPermission(printExportRight())) {
        MsgBox::information(this, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        return;
    }
    if (!l_Query) {
        MsgBox::warning(this, QStringLiteral("请使用查询功能生成报表，再进行打印。"));
        return;
    }
    const report::Query q = salesrpt::StatementPrintQuery(*l_Query);
    Tfrmbillprintselect dlg(this);
    dlg.l_DATASQL = q.statement;
    dlg.l_DATABINDS = q.binds;
    dlg.l_GongnengID = 1001;
    dlg.l_IfPreview = 1;
    runChooser(dlg);
    // The chooser reports no result, so the row is written however the dialog was closed.
    AddOperationLog(ptitle->text(), QStringLiteral("打印"), QStringLiteral("报表打印"));
}

void TfrmRptSale11::sbexcelClick()
{
    exportGrid(printExportRight(), ptitle->text(), ptitle->text(), QStringLiteral("报表数据导出"));
}

void TfrmRptSale11::ngridsettingClick()
{
    // The same layout key as in nsavegridpropertyClick, so settings and saved widths belong to one
    // layout.
    openGridSetting(QStringLiteral("表格设置 - 销售对账单"), salesrpt::kStatementLayout);
}

void TfrmRptSale11::nsavegridpropertyClick()
{
    saveGridWidths(salesrpt::kStatementLayout);
}

void TfrmRptSale11::advgridDblClick()
{
    const std::optional<QString> id = selectedId(QStringLiteral("FInterID"));
    const std::optional<QString> type = selectedId(QStringLiteral("ftype"));
    // Without a selected line, or with either value blank, the double-click does nothing.
    if (!id || !type || id->isEmpty() || type->isEmpty())
        return;
    // The editor of the line's kind, after its view permission; the log row
    // names the kind and the bill's number.
    if (!salereport::OpenSaleBill(this, *id))
        return;
    const QString number = sql::scalar(QStringLiteral("SELECT FBillNo FROM cqsalebill WHERE FInterID = :id LIMIT 1"),
                                       {{QStringLiteral("id"), id->toLongLong()}})
                               .toString();
    // An ftype that matches no kind is logged under the delivery note's name.
    const bills::BillKind* kind = bills::kindOfRows(QStringLiteral("cqsalebill"), type->toInt());
    AddOperationLog(BillParas.name(kind ? kind->typeId : kindid::DeliveryNote), QStringLiteral("编辑"), number);
}
