#include "uniImportOrder.h"

#include "GridLayouts.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "OpenOrderLines.h"
#include "Permissions.h"
#include "ReportRunner.h"
#include "SysParas.h"
#include "grid/GridFit.h"
#include "grid/StringGrid.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orderimport;

namespace {

constexpr int kMinimumWidth = 920;
constexpr int kExportPermission = 110213;
const QString kCaption = QStringLiteral("将订单内容引入到送货单，快捷生成送货单");
const QColor kSubtotalColour(255, 128, 255);

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmImportOrder::TfrmImportOrder(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportOrder"));
    setWindowTitle(kCaption);
    setMinimumWidth(kMinimumWidth);
    resize(kMinimumWidth, 520);
    auto* v = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    pResult = new QLabel(QStringLiteral(" 从订单引入"), this);
    pResult->setObjectName(QStringLiteral("pResult"));
    pResult->setTextFormat(Qt::PlainText);
    QFont f = pResult->font();
    f.setBold(true);
    f.setPixelSize(18);
    pResult->setFont(f);
    top->addWidget(pResult, 1);
    sprefresh = button(this, "sprefresh", QStringLiteral("刷新(&R)"), QStringLiteral("刷新"));
    spImport = button(this, "spImport", QStringLiteral("引入(&I)"), QStringLiteral("引入选中的订单"));
    spExit = button(this, "spExit", QStringLiteral("退出(&E)"), QStringLiteral("退出此引入界面"));
    for (QPushButton* b : {sprefresh, spImport, spExit})
        top->addWidget(b);
    v->addLayout(top);

    auto* filter = new QHBoxLayout;
    spb = new QToolButton(this);
    spb->setObjectName(QStringLiteral("spb"));
    spb->setText(QStringLiteral("快捷日期"));
    pm = new QMenu(this);
    for (report::QuickDate q : report::FinderQuickDates()) {
        QAction* a = pm->addAction(report::QuickCaption(q));
        connect(a, &QAction::triggered, this, [this, q] { applyQuickDate(q); });
    }
    filter->addWidget(spb);
    const auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    filter->addWidget(label(QStringLiteral("从")));
    dtpfrom = new QDateEdit(this);
    dtpfrom->setObjectName(QStringLiteral("dtpfrom"));
    dtpfrom->setCalendarPopup(true);
    dtpfrom->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    filter->addWidget(dtpfrom);
    filter->addWidget(label(QStringLiteral("到")));
    dtpend = new QDateEdit(this);
    dtpend->setObjectName(QStringLiteral("dtpend"));
    dtpend->setCalendarPopup(true);
    dtpend->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    filter->addWidget(dtpend);
    filter->addWidget(label(QStringLiteral("检索内容:")));
    edsearchcontent = new QComboBox(this);
    edsearchcontent->setObjectName(QStringLiteral("edsearchcontent"));
    edsearchcontent->setEditable(true);
    edsearchcontent->setInsertPolicy(QComboBox::NoInsert);
    edsearchcontent->setToolTip(QStringLiteral("录入单据上的内容试试吧。可输入多个条件，以空格分隔"));
    edsearchcontent->setMinimumWidth(220);
    filter->addWidget(edsearchcontent, 1);
    v->addLayout(filter);

    advgrid = new StringGrid(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(advgrid, 1);
    pmgrid = new QMenu(this);
    sbexcel = pmgrid->addAction(QStringLiteral("导出EXCEL"));
    advgrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(advgrid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmgrid->popup(advgrid->view()->viewport()->mapToGlobal(p)); });
    // Only the check boxes take input.
    advgrid->setEditable(true);
    advgrid->setCanEditCellHook([](int col, int) -> std::optional<bool> { return col == ColCheck; });

    connect(sprefresh, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { sprefreshClick(); }); });
    connect(spImport, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { spImportClick(); }); });
    connect(spExit, &QPushButton::clicked, this, [this] { spExitClick(); });
    connect(spb, &QToolButton::clicked, this, [this] { spbClick(); });
    connect(sbexcel, &QAction::triggered, this, [this] { RunHandler(this, [this] { sbexcelClick(); }); });
    connect(edsearchcontent->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { RunHandler(this, [this] { sprefreshClick(); }); });
    SetupOrderLineGrid();
}

void TfrmImportOrder::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    RunHandler(this, [this] { FormShow(); });
}

void TfrmImportOrder::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (width() < kMinimumWidth)
        resize(kMinimumWidth, height());
}

void TfrmImportOrder::FormShow()
{
    const QString text = edsearchcontent->currentText();
    edsearchcontent->clear();
    edsearchcontent->addItems(CustomerNames());
    edsearchcontent->setEditText(text);
    applyQuickDate(report::QuickDate::Month);
}

void TfrmImportOrder::applyQuickDate(report::QuickDate which)
{
    const report::DateRange r = report::QuickRange(which, QDate::currentDate());
    dtpfrom->setDate(r.from);
    dtpend->setDate(r.to);
    RunHandler(this, [this] { sprefreshClick(); });
}

void TfrmImportOrder::spbClick()
{
    pm->popup(QCursor::pos());
}

void TfrmImportOrder::SetupOrderLineGrid()
{
    advgrid->beginUpdate();
    advgrid->setSortOnHeaderClick(false);
    advgrid->setColCount(ColumnCount);
    advgrid->setRowCount(3);
    advgrid->clearNormalCells();
    advgrid->setFloatingFooter(true);
    for (int c = 0; c < ColumnCount; ++c) {
        advgrid->setCells(c, 0, Captions()[c]);
        for (int r = 1; r < 3; ++r)
            advgrid->setCells(c, r, QString());
    }
    advgrid->setColAlignment(ColCheck, Qt::AlignCenter);
    advgrid->setColAlignment(ColQty, Qt::AlignRight | Qt::AlignVCenter);
    advgrid->setColAlignment(ColOpen, Qt::AlignRight | Qt::AlignVCenter);
    advgrid->setColAlignment(ColUnit, Qt::AlignCenter);
    advgrid->setAlignmentHook([](int, int row) -> std::optional<Qt::Alignment> {
        if (row == 0)
            return Qt::AlignCenter;
        return std::nullopt;
    });
    advgrid->endUpdate();
    fitColumns();
}

void TfrmImportOrder::fitColumns()
{
    FitColumnsToCells(*advgrid, {ColInterId, ColEntryId});
}

void TfrmImportOrder::QueryOpenOrderLines()
{
    const QList<OrderLine> lines =
        orderimport::QueryOpenOrderLines(dtpfrom->date(), dtpend->date(), edsearchcontent->currentText().trimmed());
    const QList<PickerRow> rows = LayOutRows(lines, SysParas.qtyround, SysParas.priceround,
                                             report::FooterDecimals(SysParas.qtyround, SysParas.priceround));
    advgrid->beginUpdate();
    advgrid->setRowCount(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        const PickerRow& row = rows[i];
        for (int c = 0; c < ColumnCount; ++c)
            advgrid->setCells(c, r, row.cells[c]);
        advgrid->setRowColor(r, row.kind == PickerRow::Kind::Subtotal ? kSubtotalColour : QColor());
        if (row.kind == PickerRow::Kind::Line)
            advgrid->addCheckBox(ColCheck, r, false);
        else if (advgrid->hasCheckBox(ColCheck, r))
            advgrid->removeCheckBox(ColCheck, r);
        const bool caption = row.kind == PickerRow::Kind::Subtotal || row.kind == PickerRow::Kind::Footer;
        advgrid->setCellAlignment(ColCustomer, r, caption ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    advgrid->endUpdate();
    fitColumns();
}

void TfrmImportOrder::sprefreshClick()
{
    SetupOrderLineGrid();
    QueryOpenOrderLines();
}

QList<qint64> TfrmImportOrder::GetCheckedInterIDs() const
{
    QList<qint64> ids;
    for (int r = 1; r < advgrid->footerRow(); ++r) {
        if (!advgrid->hasCheckBox(ColCheck, r) || !advgrid->checkBoxState(ColCheck, r))
            continue;
        bool ok = false;
        const qint64 id = advgrid->cells(ColInterId, r).trimmed().toLongLong(&ok);
        if (ok && !ids.contains(id))
            ids << id;
    }
    return ids;
}

void TfrmImportOrder::CollectCheckedLines()
{
    for (int r = 1; r < advgrid->footerRow(); ++r) {
        if (!advgrid->hasCheckBox(ColCheck, r) || !advgrid->checkBoxState(ColCheck, r))
            continue;
        const QString id = advgrid->cells(ColInterId, r).trimmed();
        const QString entry = advgrid->cells(ColEntryId, r).trimmed();
        if (id.isEmpty() || entry.isEmpty())
            continue;
        sInterID << id;
        sEntryID << entry;
    }
}

void TfrmImportOrder::spImportClick()
{
    const QList<qint64> ids = GetCheckedInterIDs();
    if (ids.isEmpty()) {
        MsgBox::error(this, QStringLiteral("选择一个或几个产品，才可以进行引入！"));
        return;
    }
    if (CustomersOf(ids).size() > 1) {
        MsgBox::error(this, QStringLiteral("所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！"));
        return;
    }
    sInterID.clear();
    sEntryID.clear();
    CollectCheckedLines();
    bOK = true;
    accept();
}

void TfrmImportOrder::spExitClick()
{
    bOK = false;
    reject();
}

void TfrmImportOrder::sbexcelClick()
{
    if (!HasPermission(kExportPermission)) {
        MsgBox::information(this, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        return;
    }
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    struct Enable {
        TfrmImportOrder* w;
        ~Enable()
        {
            w->sbexcel->setEnabled(true);
            w->advgrid->setEnabled(true);
        }
    } enable{this};
    if (ExportGridToExcel(*advgrid, TSAVEGRID{QString(), QStringLiteral("未送货的订单-列表")}, this))
        AddOperationLog(kCaption, QStringLiteral("导出"), QStringLiteral("报表数据导出"));
}
