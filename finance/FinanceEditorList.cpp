// The finance editor's recent list under the form: its strip of quick dates
// and search, filling it by the kind's layout, and opening a bill from it.
#include "FinanceEditor.h"
#include "FinanceEditor_p.h"

#include "GridLayouts.h"
#include "GridSettingOpener.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "ReportRunner.h"
#include "grid/StringGrid.h"
#include "window/ReportWindow.h"

#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace finance {

// Builds the strip and the grid below it and hands both to outer, the grid taking the spare
// height. Nothing is queried here: the grid gets its columns and rows when sbsearchClick() runs.
void FinanceEditor::buildRecentList(QVBoxLayout* outer)
{
    auto* strip = new QHBoxLayout;
    auto* bar = new QLabel(m_kind.listBar, this);
    bar->setTextFormat(Qt::PlainText);
    strip->addWidget(bar, 1);
    spkuaijie = new QPushButton(QStringLiteral("快捷日期"), this);
    spkuaijie->setObjectName(QStringLiteral("spkuaijie"));
    pmdate = new QMenu(this);
    // The lambdas copy q, because the loop variable is gone by the time a menu entry is clicked.
    for (report::QuickDate q : report::FinderQuickDates()) {
        QAction* a = pmdate->addAction(report::QuickCaption(q));
        connect(a, &QAction::triggered, this, [this, q] { guarded([this, q] { applyQuickDate(q); }); });
    }
    connect(spkuaijie, &QPushButton::clicked, this, [this] { pmdate->popup(QCursor::pos()); });
    strip->addWidget(spkuaijie);
    // d is a reference to the member pointer, so the helper fills dtpfrom and dtpto themselves;
    // the other methods read the dates through them.
    const auto dateBox = [&](QDateEdit*& d, const char* name, const QString& label) {
        strip->addWidget(new QLabel(label, this));
        d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        strip->addWidget(d);
    };
    dateBox(dtpfrom, "dtpfrom", QStringLiteral("从"));
    dateBox(dtpto, "dtpto", QStringLiteral("到"));
    sbsearch = new QPushButton(QStringLiteral("查询"), this);
    sbsearch->setObjectName(QStringLiteral("sbsearch"));
    connect(sbsearch, &QPushButton::clicked, this, [this] { guarded([this] { sbsearchClick(); }); });
    strip->addWidget(sbsearch);
    outer->addLayout(strip);

    advgrid = new StringGrid(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setEditable(false);
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->setFloatingFooter(true);
    advgrid->setFooterColor(QColor(0xF4, 0xC6, 0xD8));
    // The layout's widths are a user's guess: days, numbers and amounts
    // widen their columns rather than show "###".
    advgrid->setFitFigureColumns(true);
    advgrid->view()->horizontalHeader()->setToolTip(m_kind.headerHint);
    connect(advgrid, &StringGrid::dblClickCell, this,
            [this](int col, int row) { guarded([this, col, row] { advgridDblClickCell(col, row); }); });
    outer->addWidget(advgrid, 1);
}

// Both boxes are set before the search, which takes no range of its own but reads the dates back
// from dtpfrom and dtpto.
void FinanceEditor::applyQuickDate(report::QuickDate which)
{
    const report::DateRange r = report::QuickRange(which, QDate::currentDate());
    dtpfrom->setDate(r.from);
    dtpto->setDate(r.to);
    sbsearchClick();
}

void FinanceEditor::sbsearchClick()
{
    // The layout goes on first: the loop below takes the field names from the grid's columns, and
    // the rows are then filled into those columns.
    LoadGridSetting(*advgrid, m_kind.layout, 3);
    QStringList layoutFields;
    // Column 0 is left out, and a column without a record adds nothing, so positions in
    // layoutFields need not match column numbers.
    for (int c = 1; c < advgrid->colCount(); ++c) {
        if (const TCols* rec = advgrid->colRecord(c))
            layoutFields << rec->ffieldname.trimmed();
    }
    report::Filters f;
    f.from = dtpfrom->date();
    f.to = dtpto->date();
    const report::Definition def = RecentList(m_kind);
    FillGridFromTable(*advgrid, report::Run(def, f, report::Patterns::fromSysParas(), layoutFields));
    AddOperationLog(m_kind.billName(), QStringLiteral("查询"));
}

// Row 0 is the header and leads to the layout settings; a bill row leads to editing. The clicked
// column plays no part, since the key is read from the key column of the row.
void FinanceEditor::advgridDblClickCell(int, int row)
{
    if (row == 0) {
        // Layouts are shared by every user: administrators change them.
        if (!HasPermission(AdminOnly)) {
            MsgBox::information(this, kRefused);
            return;
        }
        OpenGridSetting(this, QStringLiteral("表格设置-") + m_kind.billName(), m_kind.layout, QString());
        return;
    }
    // The key column is looked up on each double-click because the layout decides where it stands.
    // A layout without it leaves no bill to open, and the footer row holds sums rather than a
    // bill.
    const int col = GetColIndex(*advgrid, m_kind.keyColumn);
    if (col <= 0 || row == advgrid->footerRow())
        return;
    const QString key = advgrid->cells(col, row).trimmed();
    if (key.isEmpty())
        return;
    if (!MsgBox::question(this, QStringLiteral("确实要对此") + m_kind.billName() + QStringLiteral("进行编辑吗？")))
        return;
    // The id changes only after the question is answered with yes, so declining leaves the editor
    // on its present bill. It is set before GetBillStatus() is called.
    l_InterID = key;
    GetBillStatus();
    // Vouchers have no partner, so only receipts and payments move the focus to the partner box.
    if (m_kind.partner != Partner::None)
        edcs->setFocus();
}

} // namespace finance
