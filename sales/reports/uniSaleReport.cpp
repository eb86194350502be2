/*
 * Runs the sales statistics window, whose four pages share the date pickers and the customer box
 * of the base window. The search button goes through sbsearchClick to the fill method of the
 * current page, which turns filters() and a salereport definition or query into that page's grid.
 * Changing a page or a choice builds nothing; it only renews the heading or the list in the
 * customer box. From the filled grids a double click opens a bill or receipt, and a row button
 * opens a statement.
 */
#include "uniSaleReport.h"

#include "ExactDecimal.h"
#include "GridLayouts.h"
#include "MasterListQuery.h"
#include "NameOrder.h"
#include "NumberFormat.h"
#include "SaleReportOpen.h"
#include "Sql.h"
#include "SysParas.h"
#include "uniSaleReportShoukuanDetail.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <algorithm>

using salereport::Summary;

namespace {

// In page order: setTitle uses the current page's number as the index here, so a page moved in
// this list must move in the page constants too.
const QStringList kPages = {QStringLiteral("送货-记录表"), QStringLiteral("送货-汇总表"), QStringLiteral("回款-记录表"),
                            QStringLiteral("客户(合同)应收款统计")};

ReportWindow::Options reportOptions()
{
    ReportWindow::Options o;
    o.caption = QStringLiteral("销售统计报表");
    o.wordLabel = QStringLiteral("客户名称:");
    o.subtotalBox = false;
    o.searchCaption = QStringLiteral("生成报表");
    o.gridTitle = QStringLiteral("  选择相应的报表进行统计");
    o.pages = kPages;
    o.minimumWidth = 794;
    return o;
}

// Parallel to the Summary values and read up to SummaryCount without a bounds check, so a new
// grouping needs a name here in the same place. Index 2, for example, is "rbcscp" and
// Summary::CustomerProduct.
const char* const kSummaryNames[] = {"rbcs", "rbcp", "rbcscp", "rbcpcs", "rbcsht", "rbcskp", "rbcsfp"};

} // namespace

TfrmSaleReport::TfrmSaleReport(QWidget* parent) : ReportWindow(reportOptions(), parent)
{
    setObjectName(QStringLiteral("frmSaleReport"));
    ptitle = aptitle;
    sbsearch->setToolTip(QStringLiteral("搜索"));
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    advgrid1 = pageGrid(DeliveryPage);
    advgrid2 = pageGrid(SummaryPage);
    advgrid5 = pageGrid(ReceiptPage);
    advgrid7 = pageGrid(ReceivablePage);
    advgrid1->setObjectName(QStringLiteral("advgrid1"));
    advgrid2->setObjectName(QStringLiteral("advgrid2"));
    advgrid5->setObjectName(QStringLiteral("advgrid5"));
    advgrid7->setObjectName(QStringLiteral("advgrid7"));
    // The receipt grid is left out and keeps its own setting; the summary grid's setting is
    // decided again at each build by FillSummary.
    for (StringGrid* g : {advgrid1, advgrid2, advgrid7})
        g->setSortOnHeaderClick(false);

    // Page 1: the seven groupings; a choice counts at the next build.
    QHBoxLayout* strip = pageStrip(SummaryPage);
    // The position in summaryButtons is the Summary value, which checkedSummary relies on to turn
    // the checked button back into a grouping.
    for (int i = 0; i < salereport::SummaryCount; ++i) {
        auto* rb = new QRadioButton(salereport::SummaryCaption(Summary(i)), this);
        rb->setObjectName(QString::fromLatin1(kSummaryNames[i]));
        strip->addWidget(rb);
        summaryButtons << rb;
    }
    summaryButtons.first()->setChecked(true);
    strip->addStretch();

    // Page 3: by customer or by contract, the figures of all time.
    QHBoxLayout* strip3 = pageStrip(ReceivablePage);
    rbcs2 = new QRadioButton(QStringLiteral("按客户"), this);
    rbcs2->setObjectName(QStringLiteral("rbcs2"));
    rbht2 = new QRadioButton(QStringLiteral("按合同"), this);
    rbht2->setObjectName(QStringLiteral("rbht2"));
    rbcs2->setChecked(true);
    auto* note = new QLabel(QStringLiteral(" 此处汇总报表与日期条件无关，但明细报表考虑日期"), this);
    note->setTextFormat(Qt::PlainText);
    strip3->addWidget(rbcs2);
    strip3->addWidget(rbht2);
    strip3->addWidget(note);
    strip3->addStretch();
    // Connected to clicked, which setChecked does not emit, so checking a button from code leaves
    // the list alone unless the handler is called as well.
    connect(rbcs2, &QRadioButton::clicked, this, [this] { guarded([this] { rbcs2Click(); }); });
    connect(rbht2, &QRadioButton::clicked, this, [this] { guarded([this] { rbht2Click(); }); });

    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::pageChanged, this, [this] { guarded([this] { pcChange(); }); });
    // Which record a row opens depends on the page; on the summary and receivable pages activating
    // a row does nothing.
    connect(this, &ReportWindow::rowActivated, this, [this] {
        if (currentPage() == DeliveryPage)
            guarded([this] { advgrid1DblClick(); });
        else if (currentPage() == ReceiptPage)
            guarded([this] { advgrid5DblClick(); });
    });
    // The page control offers the quick dates on its right button too.
    pc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pc, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmdate->popup(pc->mapToGlobal(p)); });
    // Nothing is built until asked; the pickers start at the window's own day.
    setDates(QDate(2009, 1, 2), QDate(2009, 1, 2));
    setTitle();
}

void TfrmSaleReport::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    // A window gets a show event each time it reappears; without the flag FormShow would throw the
    // user back to the first page. The flag is set first, so a failed FormShow is not repeated.
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void TfrmSaleReport::setTitle()
{
    ptitle->setText(QStringLiteral("   销售统计报表 - ") + kPages.value(currentPage()));
}

// Fills the box with contract numbers found on bills or with customer names, and sets the label to
// match, so the user sees what the typed word will be compared with.
void TfrmSaleReport::fillCustomerList(bool contracts)
{
    lcscaption->setText(contracts ? QStringLiteral("合  同  号:") : QStringLiteral("客户名称:"));
    QStringList items;
    if (contracts) {
        items = sql::DistinctValues(QStringLiteral("cqsalebill"), QStringLiteral("fcontractno"));
    } else {
        QSqlQuery q = sql::exec(sql::PartnerNamesStatement(), {{QStringLiteral("t"), QStringLiteral("客户")}});
        while (q.next())
            items << q.value(0).toString();
    }
    // The typed text stays: only the list changes.
    const QString typed = edcs->currentText();
    // The text is saved before this because clearing empties the edit field and adding items to an
    // empty box selects the first one. Index -1 drops that selection, and the typed text goes back
    // last.
    edcs->clear();
    edcs->addItems(items);
    edcs->setCurrentIndex(-1);
    edcs->setEditText(typed);
}

void TfrmSaleReport::FormShow()
{
    setCurrentPage(DeliveryPage);
    setTitle();
    if (width() < 794)
        resize(794, height());
    fillCustomerList(false);
}

void TfrmSaleReport::pcChange()
{
    // Every page change returns the box to customer names; contract numbers are listed only while
    // the contract choice of the receivable page is in use.
    setTitle();
    fillCustomerList(false);
    if (currentPage() == ReceivablePage && !rbcs2->isChecked()) {
        // Checking the button in code emits no click, so its handler is called by hand to keep
        // label and list in step with it.
        rbcs2->setChecked(true);
        rbcs2Click();
    }
}

void TfrmSaleReport::rbcs2Click()
{
    fillCustomerList(false);
}

void TfrmSaleReport::rbht2Click()
{
    fillCustomerList(true);
}

Summary TfrmSaleReport::checkedSummary() const
{
    for (int i = 0; i < summaryButtons.size(); ++i) {
        if (summaryButtons[i]->isChecked())
            return Summary(i);
    }
    // With no button checked the first grouping is used, the same one the constructor checks.
    return Summary::Customer;
}

void TfrmSaleReport::sbsearchClick()
{
    sbsearch->setEnabled(false);
    // The guard enables the button again however the build ends, including by an exception, which
    // would otherwise leave the search dead.
    const auto enable = qScopeGuard([this] { sbsearch->setEnabled(true); });
    switch (currentPage()) {
    case DeliveryPage:
        FillDeliveryRecords();
        break;
    case SummaryPage:
        FillSummary(checkedSummary());
        break;
    case ReceiptPage:
        FillReceiptRecords();
        break;
    case ReceivablePage:
        FillReceivables(rbht2->isChecked());
        break;
    default:
        break;
    }
}

void TfrmSaleReport::FillDeliveryRecords()
{
    report::Filters f = filters();
    // The options leave out the subtotal box, so the flag is set here for the definition's
    // subtotal rows.
    f.subtotals = true;
    const report::Definition& def = salereport::DeliveryRecords();
    showDefinition(&def, f, advgrid1);
    FitColumns(*advgrid1);
}

void TfrmSaleReport::FillSummary(Summary which)
{
    report::Filters f = filters();
    f.subtotals = true;
    const report::Definition& def = salereport::SummaryDefinition(which);
    // Set at each build because the same grid serves all seven groupings and only some may be
    // sorted; a setting left from the previous one would be wrong.
    advgrid2->setSortOnHeaderClick(salereport::SummarySortable(which));
    showDefinition(&def, f, advgrid2);
    FitColumns(*advgrid2);
}

void TfrmSaleReport::FillReceiptRecords()
{
    // The layout's field names are data: each must be a column of the table.
    const QStringList fields = masterlist::LayoutFields(salereport::kReceiptLayout, QStringLiteral("cqsaleshoukuan"));
    // The same field list builds the query and later names the grid columns, so both must keep its
    // order, empty entries included.
    const report::Query q = salereport::ReceiptRecordsQuery(filters(), fields);
    QSqlQuery result = sql::exec(q.statement, q.binds);
    FillGridFromQuery(*advgrid5, result, salereport::kReceiptLayout);
    masterlist::NameGridColumns(*advgrid5, fields);
    // The footer: the amounts of the seventh column, 2 decimals, or as many
    // as amounts are kept with: a sum rounder than its amounts would not
    // read as their sum.
    advgrid5->setRowCount(advgrid5->rowCount() + 1);
    // Read after the row is added, so it is the new last row and the loop below stops before it.
    const int footer = advgrid5->footerRow();
    if (advgrid5->colCount() > 7 && footer > 0) {
        numbertext::ExactDecimal sum;
        for (int r = 1; r < footer; ++r)
            sum += numbertext::ExactDecimal::FromFigure(ParseNumber(advgrid5->cells(7, r)));
        // Amounts shown with 3 decimals, say 1.125 and 2.250, give 3.375; with 0 decimals the
        // minimum of 2 applies and the same sum reads 3.38.
        const int decimals = std::max(2, ShownDecimals(SysParas.jineround));
        advgrid5->setCells(7, footer, QString::number(RoundHalfAway(sum.toDouble(), decimals), 'f', decimals));
        advgrid5->setCellAlignment(7, footer, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TfrmSaleReport::FillReceivables(bool byContract)
{
    const report::Definition& def = byContract ? salereport::ContractReceivables() : salereport::CustomerReceivables();
    showDefinition(&def, filters(), advgrid7);
    FitColumns(*advgrid7);
    // A button on every listed row (an empty contract number is a row too).
    addRowButtons(QStringLiteral("fbutton"), QStringLiteral("点击查看"), [this](int row) { advgrid7ButtonClick(row); },
                  advgrid7);
}

void TfrmSaleReport::advgrid7ButtonClick(int row)
{
    // Column 1 holds the customer or contract number that keys the statement. The row without a
    // contract number has a button too, but nothing opens for it.
    const QString value = advgrid7->cells(1, row).trimmed();
    if (value.isEmpty())
        return;
    const salereport::StatementKey kind = rbcs2->isChecked() ? salereport::StatementKey::Customer
                                                             : salereport::StatementKey::Contract;
    // The dates are read at the click, not at the build, so moving the pickers changes the next
    // statement without rebuilding the list.
    TfrmSaleReportShoukuanDetail* w = TfrmSaleReportShoukuanDetail::create(kind, value, dtpfrom->date(), dtpto->date());
    w->show();
    w->raise();
}

void TfrmSaleReport::advgrid1DblClick()
{
    const int row = advgrid1->row();
    // Row 0 is the header and the footer holds totals; neither stands for a bill.
    if (row <= 0 || row == advgrid1->footerRow())
        return;
    const QString id = advgrid1->cells(1, row).trimmed();
    if (!id.isEmpty())
        salereport::OpenSaleBill(this, id);
}

void TfrmSaleReport::advgrid5DblClick()
{
    const int row = advgrid5->row();
    if (row <= 0 || row == advgrid5->footerRow())
        return;
    // Column 1 must hold the receipt's id, so the layout's first field decides what is opened; a
    // blank cell opens nothing.
    const QString id = advgrid5->cells(1, row).trimmed();
    if (!id.isEmpty())
        salereport::OpenSaleReceipt(this, id);
}

void TfrmSaleReport::sbexcelClick()
{
    // The heading is passed as it stands, so the export carries the page name last set by
    // setTitle.
    exportGrid(salereport::ExportPermission(), ptitle->text(), windowTitle(), QStringLiteral("报表数据导出"));
}
