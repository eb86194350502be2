/*
 * A window that lists the delivery notes of a date range with a check box each, and prints or
 * signs back the ticked ones. The widgets are built once in the constructor; the first show fills
 * the customer box and runs the first search. A search resets the grid, writes the notes and a
 * footer of sums, and logs itself. The batch commands take the ticked ids back out of the grid's
 * cells, hand them to the printer or to salebatch, then search again so the list shows the stored
 * states. The mode decides the title, the visible command and the query's filter.
 */
#include "uniSaleBatch.h"

#include "BillKinds.h"
#include "BillPrinter.h"
#include "ExactDecimal.h"
#include "GridLayouts.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "NumberFormat.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "ReportRunner.h"
#include "ShortDate.h"
#include "SysParas.h"
#include "grid/GridFit.h"
#include "grid/StringGrid.h"
#include "uniBillPrintSelect.h"
#include "window/ReportWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using salebatch::Mode;

namespace {

const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
const QString kMissingTemplate = QStringLiteral(
    "打印模板不存在，请检查！如果此情况还存在，请到参数设置中取消指定送货单打印模板。");
// The delivery note's rights; the export is the customer sales summary's.
qint32 noteRight(int action)
{
    return bills::kindPermission(bills::DeliveryNote, action);
}
qint32 exportRight()
{
    return reportPermission(QStringLiteral("TfrmRptSale01"), kReportExport);
}
const QColor kFooterColour(0xF4, 0xC6, 0xD8);

// The parent owns the button and deletes it, so callers keep a plain pointer.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// The order matters: the handlers connect to widgets the three build methods create, and the grid
// is prepared last. No notes are read here, since the mode and customer may still be set before
// the window is shown.
TfrmSaleBatch::TfrmSaleBatch(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSaleBatch"));
    setWindowTitle(QStringLiteral("批量签回与打印"));
    resize(760, 480);
    auto* v = new QVBoxLayout(this);

    ltitle = new QLabel(this);
    ltitle->setObjectName(QStringLiteral("ltitle"));
    ltitle->setTextFormat(Qt::PlainText);
    QFont f = ltitle->font();
    f.setBold(true);
    f.setPixelSize(18);
    ltitle->setFont(f);
    v->addWidget(ltitle);
    v->addLayout(buildFilterBar());
    // The stretch of 1 gives the grid the spare height when the window grows.
    v->addWidget(buildGrid(), 1);
    v->addLayout(buildCommandBar());
    connectHandlers();
    PrepareBatchGrid();
}

// Dates, customer and search.
QHBoxLayout* TfrmSaleBatch::buildFilterBar()
{
    auto* filter = new QHBoxLayout;
    const auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    filter->addWidget(label(QStringLiteral("日期:   从")));
    dtpfrom = new QDateEdit(QDate::currentDate(), this);
    dtpfrom->setObjectName(QStringLiteral("dtpfrom"));
    dtpto = new QDateEdit(QDate::currentDate(), this);
    dtpto->setObjectName(QStringLiteral("dtpto"));
    for (QDateEdit* d : {dtpfrom, dtpto}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    filter->addWidget(dtpfrom);
    filter->addWidget(label(QStringLiteral("到")));
    filter->addWidget(dtpto);
    filter->addWidget(label(QStringLiteral("客户名称:")));
    edcs = new QComboBox(this);
    edcs->setObjectName(QStringLiteral("edcs"));
    edcs->setEditable(true);
    // A typed name serves as a filter only; NoInsert keeps Enter from adding it to the customer
    // list.
    edcs->setInsertPolicy(QComboBox::NoInsert);
    edcs->setMinimumWidth(180);
    filter->addWidget(edcs, 1);
    sbsearch = button(this, "sbsearch", QStringLiteral("搜索"));
    filter->addWidget(sbsearch);
    return filter;
}

QWidget* TfrmSaleBatch::buildGrid()
{
    advgrid = new StringGrid(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The cells take input only for the check boxes.
    advgrid->setEditable(true);
    // The grid as a whole is editable, so this hook has to refuse each column but the check boxes;
    // otherwise ids and figures could be typed over, and checkedIds reads the ids from the cells.
    advgrid->setCanEditCellHook([](int col, int) -> std::optional<bool> { return col == ColCheck; });
    return advgrid;
}

// Select all, none, export, and the mode's batch command (print or sign back).
QHBoxLayout* TfrmSaleBatch::buildCommandBar()
{
    auto* bottom = new QHBoxLayout;
    sballyes = button(this, "sballyes", QStringLiteral("全选"));
    sballno = button(this, "sballno", QStringLiteral("取消"));
    sbexcel = button(this, "sbexcel", QStringLiteral("导出"));
    for (QPushButton* b : {sballyes, sballno, sbexcel})
        bottom->addWidget(b);
    bottom->addStretch();
    // Both command panels are built whatever the mode, because it may not be set yet; FormShow
    // then shows one and hides the other.
    pprint = new QWidget(this);
    pprint->setObjectName(QStringLiteral("pprint"));
    auto* ph = new QHBoxLayout(pprint);
    ph->setContentsMargins(0, 0, 0, 0);
    sbbatchprint = button(pprint, "sbbatchprint", QStringLiteral("批量打印"));
    ph->addWidget(sbbatchprint);
    pqianhui = new QWidget(this);
    pqianhui->setObjectName(QStringLiteral("pqianhui"));
    auto* qh = new QHBoxLayout(pqianhui);
    qh->setContentsMargins(0, 0, 0, 0);
    sbbatchqianhui = button(pqianhui, "sbbatchqianhui", QStringLiteral("批量签回"));
    qh->addWidget(sbbatchqianhui);
    bottom->addWidget(pprint);
    bottom->addWidget(pqianhui);
    return bottom;
}

void TfrmSaleBatch::connectHandlers()
{
    // Wraps a member function so that each click runs inside RunHandler, with this window as the
    // context that ends the connection when it is destroyed.
    const auto on = [this](QPushButton* b, void (TfrmSaleBatch::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RunHandler(this, [this, handler] { (this->*handler)(); }); });
    };
    on(sbsearch, &TfrmSaleBatch::sbsearchClick);
    on(sballyes, &TfrmSaleBatch::sballyesClick);
    on(sballno, &TfrmSaleBatch::sballnoClick);
    on(sbexcel, &TfrmSaleBatch::sbexcelClick);
    // A report error ends the batch where it happens, like a database error.
    connect(sbbatchprint, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { sbbatchprintClick(); }); });
    on(sbbatchqianhui, &TfrmSaleBatch::sbbatchqianhuiClick);
    connect(advgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        // Row 0 is the header, so a double click there opens nothing.
        if (row > 0)
            RunHandler(this, [this] { advgridDblClick(); });
    });
}

Mode TfrmSaleBatch::mode() const
{
    // Only 2 means sign back; any other value, an unset one included, falls to printing.
    return l_TYPE == 2 ? Mode::SignBack : Mode::Print;
}

void TfrmSaleBatch::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the window is shown again, after being hidden for instance.
    // The flag limits the setup to the first one, so the filter and ticks survive later shows. The
    // flag is set before FormShow runs, so a show event arriving during the setup does not start
    // it twice.
    if (m_shown)
        return;
    m_shown = true;
    RunHandler(this, [this] { FormShow(); });
}

void TfrmSaleBatch::FormShow()
{
    edcs->clear();
    edcs->addItems(salebatch::CustomerNames());
    ltitle->setText(salebatch::Title(mode()));
    pprint->setVisible(mode() == Mode::Print);
    pqianhui->setVisible(mode() == Mode::SignBack);
    // Set after the items are added, because filling an empty combo box selects its first entry,
    // and that name would then filter the search. The title is also set before the search, which
    // logs under its text.
    edcs->setEditText(l_cs);
    sbsearchClick();
}

// Brings the grid back to its empty shape: a header, one blank row and the footer. Each search
// starts from here, so no ticks or texts of the previous list stay in the rows that are kept.
void TfrmSaleBatch::PrepareBatchGrid()
{
    // Indexed by column number, so the captions must keep the order of the Col constants and
    // number ColumnCount; the empty first one heads the row numbers.
    static const QStringList captions{QString(),
                                      QStringLiteral("FInterID"),
                                      QStringLiteral("选择"),
                                      QStringLiteral("日期"),
                                      QStringLiteral("单号"),
                                      QStringLiteral("状态"),
                                      QStringLiteral("客户名称"),
                                      QStringLiteral("数量"),
                                      QStringLiteral("单位"),
                                      QStringLiteral("金额"),
                                      QStringLiteral("备注")};
    advgrid->beginUpdate();
    // The rows stay in the order of the query, which the running numbers in the first column
    // follow.
    advgrid->setSortOnHeaderClick(false);
    advgrid->setColCount(ColumnCount);
    advgrid->setRowCount(3);
    for (int r = 1; r < 3; ++r) {
        if (advgrid->hasCheckBox(ColCheck, r))
            advgrid->removeCheckBox(ColCheck, r);
        for (int c = 0; c < ColumnCount; ++c)
            advgrid->setCells(c, r, QString());
    }
    advgrid->setFloatingFooter(true);
    advgrid->setFooterColor(kFooterColour);
    for (int c = 0; c < ColumnCount; ++c)
        advgrid->setCells(c, 0, captions[c]);
    advgrid->setColAlignment(ColCheck, Qt::AlignCenter);
    advgrid->setColAlignment(ColStatus, Qt::AlignCenter);
    advgrid->setColAlignment(ColUnit, Qt::AlignCenter);
    advgrid->setColAlignment(ColQty, Qt::AlignRight | Qt::AlignVCenter);
    advgrid->setColAlignment(ColAmount, Qt::AlignRight | Qt::AlignVCenter);
    // Centres the captions even over columns aligned to the right, such as quantity and amount.
    advgrid->setAlignmentHook([](int, int row) -> std::optional<Qt::Alignment> {
        if (row == 0)
            return Qt::AlignCenter;
        return std::nullopt;
    });
    advgrid->endUpdate();
    fitColumns();
}

void TfrmSaleBatch::fitColumns()
{
    FitColumnsToCells(*advgrid, {ColInterId, ColUnit});
}

// Writes the notes from row 1 down and the sums into the footer. It relies on PrepareBatchGrid
// having run just before, and replaces the rows inside one update, fitting the columns once the
// texts are in.
void TfrmSaleBatch::QueryBills()
{
    const QList<salebatch::BatchBill> bills = salebatch::QueryBills(mode(), dtpfrom->date(), dtpto->date(),
                                                                    edcs->currentText().trimmed());
    advgrid->beginUpdate();
    // Header and footer take two rows beside the notes, and at least one row stays between them: 5
    // notes give 7 rows, 1 gives 3, and an empty list also gives 3, its middle row blank.
    advgrid->setRowCount(qMax(3, int(bills.size()) + 2));
    numbertext::ExactDecimal qty, amount;
    for (int i = 0; i < bills.size(); ++i) {
        const salebatch::BatchBill& b = bills[i];
        const int r = i + 1;
        advgrid->setCells(ColNo, r, QString::number(r));
        // The id travels in the grid: checkedIds and advgridDblClick read it back from this cell.
        advgrid->setCells(ColInterId, r, QString::number(b.interId));
        // Boxes start unticked, so a new search drops the earlier choice.
        advgrid->addCheckBox(ColCheck, r, false);
        advgrid->setCells(ColDate, r, b.date.toString(QStringLiteral("yyyy-MM-dd")));
        advgrid->setCells(ColBillNo, r, b.billNo);
        advgrid->setCells(ColStatus, r, b.status);
        advgrid->setCells(ColCustomer, r, b.customer);
        advgrid->setCells(ColQty, r, FormatNumber(b.qty, SysParas.qtyround));
        advgrid->setCells(ColUnit, r, QString());
        advgrid->setCells(ColAmount, r, FormatNumber(b.amount, SysParas.jineround));
        advgrid->setCells(ColMemo, r, b.memo);
        // The sums read the shown figures, as the footer of the grid does.
        qty += numbertext::ExactDecimal::FromFigure(ParseNumber(advgrid->cells(ColQty, r)));
        amount += numbertext::ExactDecimal::FromFigure(ParseNumber(advgrid->cells(ColAmount, r)));
    }
    // Asked for after setRowCount, since the footer's place moves with the number of rows.
    const int footer = advgrid->footerRow();
    advgrid->setCells(ColStatus, footer, QStringLiteral("合计"));
    advgrid->setCells(ColQty, footer,
                      QString::number(qty.toDouble(), 'f', report::FooterDecimals(SysParas.qtyround, SysParas.priceround)));
    advgrid->setCells(
        ColAmount, footer,
        QString::number(amount.toDouble(), 'f',
                        report::FooterDecimals(SysParas.qtyround, SysParas.priceround, SysParas.jineround)));
    advgrid->endUpdate();
    fitColumns();
}

void TfrmSaleBatch::sbsearchClick()
{
    PrepareBatchGrid();
    QueryBills();
    AddOperationLog(ltitle->text(), QStringLiteral("查询"), QStringLiteral("报表查询"));
}

// Collects the ids in the order of the list. The loop stops before the footer; the blank row of an
// empty list has no check box and is passed over, and a cell that does not parse as a number is
// left out instead of becoming id 0.
QList<qint64> TfrmSaleBatch::checkedIds() const
{
    QList<qint64> ids;
    for (int r = 1; r < advgrid->footerRow(); ++r) {
        if (!advgrid->hasCheckBox(ColCheck, r) || !advgrid->checkBoxState(ColCheck, r))
            continue;
        bool ok = false;
        const qint64 id = advgrid->cells(ColInterId, r).trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

void TfrmSaleBatch::sballyesClick()
{
    for (int r = 1; r < advgrid->footerRow(); ++r)
        if (advgrid->hasCheckBox(ColCheck, r))
            advgrid->setCheckBoxState(ColCheck, r, true);
}

void TfrmSaleBatch::sballnoClick()
{
    for (int r = 1; r < advgrid->footerRow(); ++r)
        if (advgrid->hasCheckBox(ColCheck, r))
            advgrid->setCheckBoxState(ColCheck, r, false);
}

void TfrmSaleBatch::advgridDblClick()
{
    const int r = advgrid->row();
    // Leaves out the header and the footer; the empty id test below catches the blank row of an
    // empty list.
    if (r < 1 || r >= advgrid->footerRow())
        return;
    const QString id = advgrid->cells(ColInterId, r).trimmed();
    if (id.isEmpty())
        return;
    if (!HasPermission(noteRight(bills::action::View))) {
        MsgBox::information(this, kRefused);
        return;
    }
    OpenWindowByKey(this, bills::registeredKind(bills::DeliveryNote)->windowKey,
                    {{QStringLiteral("l_InterID"), id.toLongLong()}});
}

void TfrmSaleBatch::sbexcelClick()
{
    if (!HasPermission(exportRight())) {
        MsgBox::information(this, kRefused);
        return;
    }
    sbexcel->setEnabled(false);
    // The button is disabled against a second click while the export runs. The destructor enables
    // it again on every way out, an exception included.
    struct Enable {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{sbexcel};
    // Names the sheet after the filter: the customer, then the two dates in brackets. With no
    // customer the name begins at the bracket.
    const QString sheet = edcs->currentText() + QStringLiteral("(") + FormatShortDate(dtpfrom->date())
                          + QStringLiteral("至") + FormatShortDate(dtpto->date()) + QStringLiteral(")");
    ExportGridToExcel(*advgrid, TSAVEGRID{QString(), sheet}, this);
    AddOperationLog(ltitle->text(), QStringLiteral("导出"), QStringLiteral("报表数据导出"));
}

void TfrmSaleBatch::sbbatchprintClick()
{
    if (!HasPermission(noteRight(bills::action::Export))) {
        MsgBox::information(this, kRefused);
        return;
    }
    const QList<qint64> ids = checkedIds();
    // Ends here before a template is loaded or a chooser opened, and nothing is logged.
    if (ids.isEmpty()) {
        MsgBox::information(this, QStringLiteral("您还没有选择批量打印的单据!"));
        return;
    }
    QStringList idTexts;
    for (qint64 id : ids)
        idTexts << QString::number(id);
    const QString designated = SysParas.ONLYMODULE.trimmed();
    // A template named in the settings prints straight away; a blank setting lets the user pick
    // one in the chooser.
    if (!designated.isEmpty()) {
        // The template is loaded once; each note sets its own records,
        // amounts and capital digits before it prints.
        BillPrinter printer;
        QString message;
        // A failed load leaves the list and its ticks as they are, so the user can try again once
        // the template is in place.
        if (!printer.LoadTemplate(designated, &message, kMissingTemplate)) {
            MsgBox::warning(this, message);
            return;
        }
        printer.PrintBatch(idTexts, billprint::AllData, directSink);
    } else {
        Tfrmbillprintselect chooser(this);
        chooser.l_DATASQL.clear();
        chooser.l_InterID.clear();
        // The chooser takes the batch as one comma separated text, so ids 12 and 15 become
        // "12,15"; the single id and the query text are cleared beside it.
        chooser.l_IDs = idTexts.join(QLatin1Char(','));
        chooser.l_GongnengID = bills::DeliveryNote;
        chooser.l_IfPreview = 0;
        // A runChooser that has been set takes the place of the modal dialog and receives the
        // chooser already filled in.
        if (runChooser)
            runChooser(chooser);
        else
            chooser.exec();
    }
    AddOperationLog(ltitle->text(), QStringLiteral("打印"), QStringLiteral("批量打印"));
    sbsearchClick();
}

void TfrmSaleBatch::sbbatchqianhuiClick()
{
    if (!HasPermission(noteRight(bills::action::SignBack))) {
        MsgBox::information(this, kRefused);
        return;
    }
    salebatch::SignBack(checkedIds());
    AddOperationLog(ltitle->text(), QStringLiteral("签回"), QStringLiteral("批量签回"));
    // The query of this mode leaves out signed-back notes, so the ones just handled vanish from
    // the list, while skipped notes that still match return unticked.
    sbsearchClick();
}
