/*
 * Runs the sales report windows that are described by a Member record, which decides their
 * captions, filter boxes, source table, definitions and export right. A summary fills its lists
 * and searches on first show; a row button then creates a detail window, copies the row's key and
 * the period into it and shows it, and that first show starts the detail search. Both classes keep
 * only a reference to the Member, so it must outlive every window built from it. The registration
 * at the end ties window keys to the functions that create the windows.
 */
#include "uniRptSales.h"
#include "uniRptSale07.h"
#include "uniRptSale08.h"
#include "uniRptSale11.h"
#include "money/uniRptFinance01.h"
#include "money/uniRptFinance02.h"
#include "profit/uniRptSale05.h"
#include "profit/uniRptSale10.h"

#include "Connection.h"
#include "DistinctNames.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "NameOrder.h"
#include "Permissions.h"
#include "SaleReportOpen.h"
#include "Sql.h"
#include "SysParas.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>

using salesrpt::Filter;
using salesrpt::Member;

namespace {

// Only a member filtered by Key asks for the word box; a product member gets its two boxes from
// addProductBoxes instead. This is why the code below tests edcs for null before using it.
ReportWindow::Options summaryOptions(const Member& m)
{
    ReportWindow::Options o;
    o.caption = m.caption;
    o.bannerTitle = m.title;
    o.wordBox = m.filter == Filter::Key;
    o.wordLabel = m.filterLabel;
    o.subtotalBox = false;
    o.longQuickDates = m.longQuickDates;
    o.dates = m.dates;
    o.searchCaption = QStringLiteral("生成报表");
    o.minimumWidth = 794;
    return o;
}

// No banner and no quick dates here: the period is handed over by the summary through setDates.
ReportWindow::Options detailOptions(const Member& m)
{
    ReportWindow::Options o;
    o.caption = m.detailCaption;
    o.banner = false;
    o.wordBox = m.filter == Filter::Key;
    o.wordLabel = m.detailLabel;
    o.subtotalBox = false;
    o.quickDates = false;
    o.searchCaption = QStringLiteral("生成报表");
    o.minimumWidth = 520;
    return o;
}

// The member's own listTable wins; without one, a Sales source reads cqsalebill and any other
// source cqorderbill.
QString tableOf(const Member& m)
{
    if (!m.listTable.isEmpty())
        return m.listTable;
    return m.source == salesrpt::Source::Sales ? QStringLiteral("cqsalebill") : QStringLiteral("cqorderbill");
}

// The names of a column (customers, salesmen, products), each once, in
// pinyin order, read off the column's index: a window opens without reading
// every line.
QStringList nameList(const QString& column, const QString& table)
{
    // The column decides how names are treated: fname and fxinghao, in any letter case, are goods,
    // and every other column counts as a person's name, so a new goods column must be added here.
    const bool goods = column.compare(QLatin1String("fname"), Qt::CaseInsensitive) == 0
                       || column.compare(QLatin1String("fxinghao"), Qt::CaseInsensitive) == 0;
    return sql::DistinctNames(table, column, goods ? sql::NameKind::Goods : sql::NameKind::Person);
}

// The specifications of the models holding `model` in any letter case: a
// typed part of a model cannot be sought, so the models are walked off
// their index and tested here, then the specifications of each kept one.
QStringList specificationsOf(const QString& model, const QString& table)
{
    return sql::DistinctWithin(sql::programConnection(), table, QStringLiteral("fxinghao"), sql::Containing(model),
                               QStringLiteral("fguige"));
}

// A box's list, its text kept.
void fillBox(QComboBox* box, const QStringList& items, const QString& text)
{
    if (!box)
        return;
    // The order matters: addItems on an empty box selects the first entry, and setting the index
    // to -1 empties the edit text, so the text goes in last. Callers may pass the box's own
    // currentText(), since that is a copy and survives clear().
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

QComboBox* makeBox(QWidget* parent, const char* name)
{
    auto* b = new QComboBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setEditable(true);
    // Pressing Enter on typed text must not add it to the list, which holds only values read from
    // the table.
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setMinimumWidth(120);
    return b;
}

} // namespace

// ---- summary

TfrmRptSummary::TfrmRptSummary(const Member& member, QWidget* parent)
    : ReportWindow(summaryOptions(member), parent), m_member(member)
{
    // Dropping the first four characters turns a key such as "TfrmRptSale08" into "RptSale08", so
    // the object is named "frmRptSale08".
    setObjectName(QStringLiteral("frm") + member.windowKey.mid(4));
    ptitle = aptitle;
    m_listTable = tableOf(member);
    if (edcs)
        edcs->setObjectName(member.objectName);
    if (member.filter == Filter::Product)
        addProductBoxes(m_listTable);
    sbsearch->setToolTip(QStringLiteral("搜索"));
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    advgrid->setSortOnHeaderClick(member.sortable);
    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    // During construction this call reaches TfrmRptSummary's own version, even if a derived class
    // overrides it. A derived window's definition first takes effect in FillReport.
    const report::Definition& def = currentDefinition();
    LayOutColumns(*advgrid, def.columns, 3);
}

// Puts the model and specification boxes at the front of the filter row, positions 0 to 3, ahead
// of what the base window placed there.
void TfrmRptSummary::addProductBoxes(const QString& table)
{
    QHBoxLayout* row = filterRow();
    lxinghao = new QLabel(m_member.modelLabel, this);
    lxinghao->setObjectName(QStringLiteral("lxinghao"));
    edxinghao = makeBox(this, "edxinghao");
    lguige = new QLabel(QStringLiteral("规格:"), this);
    lguige->setObjectName(QStringLiteral("lguige"));
    edguige = makeBox(this, "edguige");
    row->insertWidget(0, lxinghao);
    row->insertWidget(1, edxinghao, 1);
    row->insertWidget(2, lguige);
    row->insertWidget(3, edguige, 1);
    // Leaving the model box narrows the specification list.
    connect(edxinghao->lineEdit(), &QLineEdit::editingFinished, this, [this] { guarded([this] { edxinghaoExit(); }); });
    // From here on FormShow and edxinghaoExit read their lists from this table, so calling this
    // with another table redirects them all.
    m_listTable = table;
}

QString TfrmRptSummary::cellOf(const QString& field, int row) const
{
    // An index of 0 or below counts as no such column and gives an empty text, which
    // advgridButtonClick treats as a missing key.
    const int col = GetColIndex(*advgrid, field);
    return col > 0 ? advgrid->cells(col, row).trimmed() : QString();
}

void TfrmRptSummary::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    // Only the first show runs FormShow; hiding and showing the window again keeps the user's
    // filters and rows.
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void TfrmRptSummary::FormShow()
{
    if (width() < 794)
        resize(794, height());
    // Each list is refilled around the text already in its box, so a filter set before the first
    // show still applies to the search below.
    if (edcs)
        fillBox(edcs, nameList(salesrpt::KeyColumn(m_member.key), m_listTable), edcs->currentText());
    if (edxinghao) {
        fillBox(edxinghao, nameList(QStringLiteral("fxinghao"), m_listTable), edxinghao->currentText());
        fillBox(edguige, sql::DistinctValues(m_listTable, QStringLiteral("fguige")), edguige->currentText());
    }
    const QDate today = QDate::currentDate();
    // The period must be set before the search, which reads the date boxes. It runs from today
    // minus AutoSearchDay days, with unreadable text counting as 0, to the end of the current
    // month.
    setDates(today.addDays(-SysParas.AutoSearchDay.trimmed().toInt()),
             QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
    sbsearchClick();
}

void TfrmRptSummary::edxinghaoExit()
{
    const QString model = edxinghao->currentText().trimmed();
    // An empty model leaves the specification list as it is.
    if (model.isEmpty())
        return;
    // The specification text is emptied along with the list, so one chosen for an earlier model
    // does not stay as a filter. Leaving the box counts as editing finished even when the model is
    // unchanged.
    fillBox(edguige, specificationsOf(model, m_listTable), QString());
}

// The hook for derived windows that show something else; FillReport asks it anew at every search.
const report::Definition& TfrmRptSummary::currentDefinition() const
{
    return salesrpt::SummaryOf(m_member);
}

report::Filters TfrmRptSummary::currentFilters() const
{
    report::Filters f = filters();
    f.words = edcs ? edcs->currentText().trimmed() : QString();
    if (edxinghao)
        f.extra.insert(QStringLiteral("xinghao"), edxinghao->currentText().trimmed());
    if (edguige)
        f.extra.insert(QStringLiteral("guige"), edguige->currentText().trimmed());
    // The window has no subtotal box, so the flag comes from the member: cross tables set it,
    // others do not.
    f.subtotals = m_member.crossTable;
    return f;
}

void TfrmRptSummary::sbsearchClick()
{
    // The window shows the busy pointer over the run.
    sbsearch->setEnabled(false);
    // Enables the button again on every way out, including an exception from FillReport, which
    // also skips the log row.
    const auto restore = qScopeGuard([this] { sbsearch->setEnabled(true); });
    FillReport();
    AddOperationLog(ptitle->text(), QStringLiteral("查询"), QStringLiteral("报表查询"));
}

void TfrmRptSummary::FillReport()
{
    const report::Definition& def = currentDefinition();
    showDefinition(&def, currentFilters(), nullptr);
    FitColumns(*advgrid);
    // Only a definition with an fbutton field gets buttons. The click goes through the virtual
    // advgridButtonClick, so a derived window can open its own detail.
    if (def.field(QStringLiteral("fbutton")))
        addRowButtons(QStringLiteral("fbutton"), QStringLiteral("点击查看"),
                      [this](int row) { advgridButtonClick(row); });
}

void TfrmRptSummary::advgridButtonClick(int row)
{
    if (m_member.detailKey.isEmpty())
        return;
    // Created without a parent, so nothing else frees the window on the early exits below; each of
    // them deletes it.
    auto* w = new TfrmRptDetail(m_member, nullptr);
    if (m_member.filter == Filter::Key) {
        const QString key = cellOf(salesrpt::KeyColumn(m_member.key), row);
        if (key.isEmpty()) {
            delete w;
            return;
        }
        w->l_key = key;
    } else {
        w->l_xinghao = cellOf(QStringLiteral("fxinghao"), row);
        w->l_guige = cellOf(QStringLiteral("fguige"), row);
        // A row with neither model nor specification is refused, and so is one lacking a part the
        // member has a message for. With only emptyModel set, model "A1" without a specification
        // opens, while a specification alone does not. TfrmRptDetail::FillReport applies the same
        // rules, so a window that could not search is not opened.
        if ((w->l_xinghao.isEmpty() && w->l_guige.isEmpty())
            || (!m_member.emptyModel.isEmpty() && w->l_xinghao.isEmpty())
            || (!m_member.emptySpec.isEmpty() && w->l_guige.isEmpty())) {
            delete w;
            return;
        }
    }
    // The key and the dates must be in place before show(), because the first show event starts
    // the search with them. The dates are those in the boxes at the click, not those of the last
    // search.
    w->setDates(dtpfrom->date(), dtpto->date());
    m_lastDetail = w;
    w->show();
    w->raise();
}

void TfrmRptSummary::sbexcelClick()
{
    exportGrid(m_member.exportId, ptitle->text(), ptitle->text(), QStringLiteral("报表数据导出"));
}

// ---- detail

TfrmRptDetail::TfrmRptDetail(const Member& member, QWidget* parent)
    : ReportWindow(detailOptions(member), parent), m_member(member), m_table(tableOf(member))
{
    setObjectName(QStringLiteral("frm") + member.detailKey.mid(4));
    // Not an MDI child: a window of its own that stays above the others.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    if (edcs)
        edcs->setObjectName(member.objectName);
    if (member.filter == Filter::Product) {
        QHBoxLayout* row = filterRow();
        edxinghao = makeBox(this, "edxinghao");
        edguige = makeBox(this, "edguige");
        row->insertWidget(0, new QLabel(member.detailModelLabel, this));
        row->insertWidget(1, edxinghao, 1);
        row->insertWidget(2, new QLabel(QStringLiteral("规格:"), this));
        row->insertWidget(3, edguige, 1);
        connect(edxinghao->lineEdit(), &QLineEdit::editingFinished, this,
                [this] { guarded([this] { edxinghaoExit(); }); });
    }
    sbsearch->setToolTip(QStringLiteral("搜索"));
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    SpeedButton1 = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("退出"), QString(),
                             [this] { SpeedButton1Click(); });
    advgrid->setSortOnHeaderClick(false);
    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::rowActivated, this, [this] { guarded([this] { advgridDblClick(); }); });
    LayOutColumns(*advgrid, salesrpt::DetailOf(member).columns, 3);
    resize(member.wideDetail ? 842 : 676, member.wideDetail ? 473 : 395);
}

void TfrmRptDetail::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

// Puts the handed-over key into the boxes and searches at once. The dates are left alone, since
// the summary has already set them.
void TfrmRptDetail::FormShow()
{
    if (edcs)
        fillBox(edcs, nameList(salesrpt::KeyColumn(m_member.key), m_table), l_key);
    if (edxinghao) {
        fillBox(edxinghao, nameList(QStringLiteral("fxinghao"), m_table), l_xinghao);
        fillBox(edguige, sql::DistinctValues(m_table, QStringLiteral("fguige")), l_guige);
    }
    sbsearchClick();
}

void TfrmRptDetail::edxinghaoExit()
{
    const QString model = edxinghao->currentText().trimmed();
    if (model.isEmpty())
        return;
    fillBox(edguige, specificationsOf(model, m_table), QString());
}

void TfrmRptDetail::sbsearchClick()
{
    // Laid out before the key is tested, so the columns are renewed even when FillReport then
    // refuses the search.
    LayOutColumns(*advgrid, salesrpt::DetailOf(m_member).columns, 3);
    if (FillReport())
        AddOperationLog(windowTitle(), QStringLiteral("查询"), QStringLiteral("报表查询"));
}

bool TfrmRptDetail::FillReport()
{
    report::Filters f = filters();
    // The summary accepts empty filters, but here each missing part ends the search with the
    // member's message and the focus on the box to fill.
    if (m_member.filter == Filter::Key) {
        f.words = edcs->currentText().trimmed();
        if (f.words.isEmpty()) {
            MsgBox::information(this, m_member.emptyKey);
            edcs->setFocus();
            return false;
        }
    } else {
        const QString model = edxinghao->currentText().trimmed();
        const QString spec = edguige->currentText().trimmed();
        if (!m_member.emptyModel.isEmpty() && model.isEmpty()) {
            MsgBox::information(this, m_member.emptyModel);
            edxinghao->setFocus();
            return false;
        }
        if (!m_member.emptySpec.isEmpty() && spec.isEmpty()) {
            MsgBox::information(this, m_member.emptySpec);
            edguige->setFocus();
            return false;
        }
        // Reached with both empty only when the member has neither emptyModel nor emptySpec; then
        // either part alone is enough to search.
        if (model.isEmpty() && spec.isEmpty()) {
            MsgBox::information(this, m_member.emptyKey);
            edxinghao->setFocus();
            return false;
        }
        // The same names that TfrmRptSummary::currentFilters uses; the two must stay in step.
        f.extra.insert(QStringLiteral("xinghao"), model);
        f.extra.insert(QStringLiteral("guige"), spec);
    }
    const report::Definition& def = salesrpt::DetailOf(m_member);
    showDefinition(&def, f, nullptr);
    FitColumns(*advgrid);
    return true;
}

void TfrmRptDetail::advgridDblClick()
{
    const std::optional<QString> id = selectedId(QStringLiteral("FInterID"));
    if (!id || id->isEmpty())
        return;
    // The member's own opener comes first; without one, the source picks the order or the sale
    // bill editor.
    if (m_member.openLine)
        m_member.openLine(this, *id);
    else if (m_member.source == salesrpt::Source::Orders)
        salereport::OpenOrderBill(this, *id);
    else
        salereport::OpenSaleBill(this, *id);
}

void TfrmRptDetail::sbexcelClick()
{
    // The sheet is named after the boxes as they stand at the export: model "A1" and specification
    // "2m" give "A1-2m".
    const QString key = m_member.filter == Filter::Key
                            ? edcs->currentText()
                            : edxinghao->currentText() + QLatin1Char('-') + edguige->currentText();
    exportGrid(m_member.exportId, salesrpt::DetailSheet(key, dtpfrom->date(), dtpto->date()), windowTitle(),
               QStringLiteral("报表数据导出"));
}

void TfrmRptDetail::SpeedButton1Click()
{
    close();
}

namespace salesrpt {

void RegisterSalesReportWindows()
{
    // Each creating function keeps a pointer to its member, so the list behind Members() must last
    // as long as the registrations and must not move its elements.
    for (const Member& m : Members()) {
        const Member* member = &m;
        RegisterWindow(m.windowKey, [member](QWidget* owner) { return new TfrmRptSummary(*member, owner); });
    }
    // Windows with a class of their own are not built from the loop above; a new one needs its own
    // line here.
    RegisterWindow(QStringLiteral("TfrmRptSale07"), [](QWidget* owner) { return new TfrmRptSale07(owner); });
    RegisterWindow(QStringLiteral("TfrmRptSale08"), [](QWidget* owner) { return new TfrmRptSale08(owner); });
    RegisterWindow(QStringLiteral("TfrmRptSale11"), [](QWidget* owner) { return new TfrmRptSale11(owner); });
    RegisterWindow(QStringLiteral("TfrmRptSale10"), [](QWidget* owner) { return new TfrmRptSale10(owner); });
    RegisterWindow(QStringLiteral("TfrmRptSale05"), [](QWidget* owner) { return new TfrmRptSale05(owner); });
    RegisterWindow(QStringLiteral("TfrmRptSale06"), [](QWidget* owner) { return new TfrmRptSale06(owner); });
    RegisterWindow(QStringLiteral("TfrmRptFinance01"), [](QWidget* owner) { return new TfrmRptFinance01(owner); });
    RegisterWindow(QStringLiteral("TfrmRptFinance02"), [](QWidget* owner) { return new TfrmRptFinance02(owner); });
    RegisterWindow(QStringLiteral("TfrmRptFinance03"), [](QWidget* owner) { return new TfrmRptFinance03(owner); });
}

} // namespace salesrpt
