/*
 * Shows the opening balances of customers or suppliers in a grid and adds, edits, deletes and
 * exports them. Two radio buttons choose the side, and side() reads that choice back for the
 * handlers. Adding and editing go through openDialog, which hands the mode and key to a dialog,
 * lets it save through SaveOpening, and reloads the list if l_IFOK was set. Both the window and
 * the dialog read the database on their first show, not in their constructors.
 */
#include "uniINIyingshou.h"

#include "BannerPicture.h"
#include "HandlerGuard.h"
#include "FinanceLookups.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "NameBoxes.h"
#include "NameOrder.h"
#include "NumberFormat.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "SysParas.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "window/ReportWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

using finance::OpeningSide;

namespace {

const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
// Dark text of its own: a skin's light text would vanish on the yellow.
const QString kYellow = QStringLiteral("background: rgb(255,255,172); color: #000000;");

} // namespace

namespace finance {

// Only builds the boxes and connects them. Names and stored values wait for FormShow, because
// l_IFNEW and l_InterID are set by the caller after construction.
OpeningDialog::OpeningDialog(OpeningSide side, QWidget* parent) : QDialog(parent), m_side(side)
{
    const bool customer = side == OpeningSide::Customer;
    auto* form = new QFormLayout(this);
    edcs = new QComboBox(this);
    edcs->setObjectName(QStringLiteral("edcs"));
    edcs->setEditable(true);
    // Without this, Enter in the box would add the typed text to the list as a new entry.
    edcs->setInsertPolicy(QComboBox::NoInsert);
    edcs->setStyleSheet(kYellow);
    edyewuyuan = new QComboBox(this);
    edyewuyuan->setObjectName(QStringLiteral("edyewuyuan"));
    edyewuyuan->setEditable(true);
    edyewuyuan->setInsertPolicy(QComboBox::NoInsert);
    edamount = new QLineEdit(this);
    edamount->setObjectName(QStringLiteral("edamount"));
    edamount->setStyleSheet(kYellow + QStringLiteral(" font-size: 14pt; font-weight: bold;"));
    eddate = new QDateEdit(this);
    eddate->setObjectName(QStringLiteral("eddate"));
    eddate->setCalendarPopup(true);
    eddate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edmemo = new QLineEdit(this);
    edmemo->setObjectName(QStringLiteral("edmemo"));
    form->addRow(customer ? QStringLiteral("客户名称:") : QStringLiteral("供方名称:"), edcs);
    form->addRow(QStringLiteral("业  务  员:"), edyewuyuan);
    form->addRow(QStringLiteral("初始余额:"), edamount);
    form->addRow(QStringLiteral("初始日期:"), eddate);
    form->addRow(QStringLiteral("备注说明:"), edmemo);
    auto* buttons = new QHBoxLayout;
    btnYES = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    form->addRow(buttons);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one. Here Enter is meant to walk from box to box.
    btnYES->setAutoDefault(false);
    btnNO->setAutoDefault(false);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, [this] { btnNOClick(); });
    // Watching the outer boxes is enough: an editable combo box and a date edit receive the keys
    // themselves and pass them on to their inner line edit.
    for (QWidget* w : {static_cast<QWidget*>(edcs), static_cast<QWidget*>(edyewuyuan), static_cast<QWidget*>(edamount),
                       static_cast<QWidget*>(eddate), static_cast<QWidget*>(edmemo)})
        w->installEventFilter(this);
    // Without the title bar's close button the dialog is left through its two buttons or Esc. Only
    // a successful save sets l_IFOK, so leaving any other way does not reload the caller's list.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
}

void OpeningDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can receive more than one show event; filling the boxes again would overwrite what
    // the user has typed.
    if (!m_shown) {
        m_shown = true;
        // Caught here because this runs inside a Qt event handler, which an exception must not
        // leave.
        try {
            FormShow();
        } catch (const DbError& err) {
            ShowFault(this, DescribeFault(err));
        }
    }
}

// Enter on the main keyboard or the keypad moves to the next box, and returning true keeps the box
// from handling the key as well.
bool OpeningDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the name lists first and the stored values after them. Today's date is the starting value;
// an edited opening replaces it only if its stored date is valid, so a row without one shows
// today.
void OpeningDialog::FormShow()
{
    const bool customer = m_side == OpeningSide::Customer;
    eddate->setDate(QDate::currentDate());
    // Names in pinyin order, read again as a box opens.
    const Binds kind{{QStringLiteral("t"), customer ? QStringLiteral("客户") : QStringLiteral("供应商")}};
    namebox::ListNames(edcs, [kind] { return PickList(sql::PartnerNamesStatement(), kind); });
    const QString table = OpeningTable(m_side);
    namebox::ListNames(
        edyewuyuan, [table] { return namebox::LineNames(table, QStringLiteral("fyewuyuan")); },
        [table] { return namebox::NewestBill(table); });
    setWindowTitle((customer ? QStringLiteral("客户应收款初始化 ") : QStringLiteral("供应商应付款初始化 "))
                   + (l_IFNEW ? QStringLiteral("【新增】") : QStringLiteral("【编辑】")));
    if (!l_IFNEW) {
        const OpeningRow r = LoadOpening(m_side, l_InterID.toLongLong());
        edcs->setEditText(r.name);
        edyewuyuan->setEditText(r.salesman);
        // The pattern has two decimals and no thousands separator: 1500 shows as 1500.00. That
        // matters because SaveOpening parses the text as it stands and removes no commas.
        edamount->setText(FormatNumber(r.amount, QStringLiteral("0.00")));
        edmemo->setText(r.memo);
        if (r.date.isValid())
            eddate->setDate(r.date);
    }
}

// Passes 0 for a new opening, which makes SaveOpening draw a key, and the stored key for an edit.
// After a refusal or a failure the dialog stays open with the input intact, so the user can
// correct it and press again.
void OpeningDialog::btnYESClick()
{
    const OpeningSaveResult r = SaveOpening(m_side, l_IFNEW ? 0 : l_InterID.toLongLong(), edcs->currentText(),
                                            edyewuyuan->currentText(), edamount->text(), eddate->date(),
                                            edmemo->text());
    if (!r.saved) {
        // A database failure gets a warning box, refused input an information box. The focus then
        // goes to the amount only if the amount was at fault, otherwise to the name, also after a
        // failure.
        if (r.failed)
            MsgBox::warning(this, r.refusal);
        else
            MsgBox::information(this, r.refusal);
        (r.focusAmount ? static_cast<QWidget*>(edamount) : static_cast<QWidget*>(edcs))->setFocus();
        return;
    }
    // For a new opening this is the key drawn during the save. It and l_IFOK are set before
    // accept(), so the caller finds them once the dialog has closed.
    l_InterID = QString::number(r.id);
    l_IFOK = true;
    accept();
}

void OpeningDialog::btnNOClick()
{
    reject();
}

} // namespace finance

// This class and the next differ from OpeningDialog only in the side they fix and the object name
// they carry.
TfrmINIyingshouADD::TfrmINIyingshouADD(QWidget* parent) : OpeningDialog(OpeningSide::Customer, parent)
{
    setObjectName(QStringLiteral("frmINIyingshouADD"));
}

TfrmINIyingfuADD::TfrmINIyingfuADD(QWidget* parent) : OpeningDialog(OpeningSide::Supplier, parent)
{
    setObjectName(QStringLiteral("frmINIyingfuADD"));
}

TfrmINIyingshou::TfrmINIyingshou(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmINIyingshou"));
    // The window deletes itself when closed, so a plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("应收应付余额初始化"));
    MarkWindow(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    auto* topRow = new QVBoxLayout(top);
    ltitle = new QLabel(QStringLiteral(" 应收应付余额初始化"), top);
    ltitle->setObjectName(QStringLiteral("ltitle"));
    ltitle->setTextFormat(Qt::PlainText);
    ltitle->setStyleSheet(QStringLiteral("QLabel#ltitle { font-size: 16pt; font-weight: bold; }"));
    topRow->addWidget(ltitle);
    auto* tools = new QHBoxLayout;
    // Creates a tool button whose click runs the given member function through guarded(). The
    // inner lambda copies h because it outlives this call, while the outer one may capture by
    // reference, being used only inside the constructor.
    const auto button = [&](const char* name, const QString& caption, void (TfrmINIyingshou::*h)()) {
        auto* b = new QPushButton(caption, top);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, h] { guarded([this, h] { (this->*h)(); }); });
        tools->addWidget(b);
        return b;
    };
    spnewbill = button("spnewbill", QStringLiteral("新增"), &TfrmINIyingshou::spnewbillClick);
    sbdelete = button("sbdelete", QStringLiteral("删除"), &TfrmINIyingshou::sbdeleteClick);
    sbexcel = button("sbexcel", QStringLiteral("导出"), &TfrmINIyingshou::sbexcelClick);
    rbcs = new QRadioButton(QStringLiteral("客户应收款余额"), top);
    rbcs->setObjectName(QStringLiteral("rbcs"));
    rbcs->setChecked(true);
    rbgys = new QRadioButton(QStringLiteral("供应商应付款余额"), top);
    rbgys->setObjectName(QStringLiteral("rbgys"));
    tools->addSpacing(20);
    tools->addWidget(rbcs);
    tools->addWidget(rbgys);
    tools->addStretch();
    topRow->addLayout(tools);
    outer->addWidget(top);
    bills::ShowBannerPicture(top);
    // Choosing a mode loads its list again from the database.
    connect(rbcs, &QRadioButton::clicked, this, [this] { guarded([this] { LoadOpeningReceivables(); }); });
    connect(rbgys, &QRadioButton::clicked, this, [this] { guarded([this] { LoadOpeningPayables(); }); });

    advgrid = new StringGrid(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setEditable(false);
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->setFloatingFooter(true);
    advgrid->setFooterColor(QColor(0xF4, 0xC6, 0xD8));
    advgrid->view()->horizontalHeader()->setToolTip(QStringLiteral("双击进行修改"));
    connect(advgrid, &StringGrid::dblClickCell, this,
            [this](int col, int row) { guarded([this, col, row] { advgridDblClickCell(col, row); }); });
    outer->addWidget(advgrid, 1);
    setMinimumWidth(794);
}

void TfrmINIyingshou::guarded(const std::function<void()>& handler)
{
    RunHandler(this, handler);
}

// The first list is loaded on the first show only; later show events leave the grid as it is.
void TfrmINIyingshou::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

// The two radio buttons share a parent and exclude each other, so testing one is enough.
OpeningSide TfrmINIyingshou::side() const
{
    return rbgys->isChecked() ? OpeningSide::Supplier : OpeningSide::Customer;
}

void TfrmINIyingshou::FormShow()
{
    load(side());
}

void TfrmINIyingshou::LoadOpeningReceivables()
{
    load(OpeningSide::Customer);
}

void TfrmINIyingshou::LoadOpeningPayables()
{
    load(OpeningSide::Supplier);
}

// Reads the rows, lays out the columns, then fills the grid. The layout is repeated on each load
// because two captions depend on the side. Its columns follow the field order of OpeningList, with
// grid column 0 left for the row number.
void TfrmINIyingshou::load(OpeningSide s)
{
    const bool customer = s == OpeningSide::Customer;
    const QList<finance::OpeningRow> rows = finance::LoadOpenings(s);
    LayOutColumns(*advgrid,
                  {{QStringLiteral("FInterID"), QStringLiteral("ID"), -1, 0},
                   {QStringLiteral("fcs"), customer ? QStringLiteral("客户") : QStringLiteral("供应商"), -1, 250},
                   {QStringLiteral("fyewuyuan"), QStringLiteral("业务员"), -1, 60},
                   {QStringLiteral("famount"),
                    customer ? QStringLiteral("初始应收余额") : QStringLiteral("初始应付余额"), 1, 120},
                   {QStringLiteral("fdate"), QStringLiteral("初始日期"), -1, 80},
                   {QStringLiteral("fmemo"), QStringLiteral("备注说明"), -1, 200}},
                  3);
    advgrid->setColWidth(0, 35);
    const report::Table table = finance::OpeningList(rows, report::Patterns::fromSysParas());
    advgrid->beginUpdate();
    // Header, the rows (one empty row at least), the footer; grid column c
    // shows field c - 1.
    advgrid->setRowCount(int(table.rows.size()) + 1);
    // Grid row 0 is the header, so table row 0 lands in grid row 1. With three openings and the
    // footer there are four table rows, and the grid has five.
    for (int i = 0; i < table.rows.size(); ++i) {
        const report::Row& r = table.rows[i];
        const int g = i + 1;
        advgrid->setCells(0, g, r.number);
        for (int f = 0; f < r.cells.size(); ++f)
            advgrid->setCells(f + 1, g, r.cells[f]);
    }
    advgrid->endUpdate();
}

// Returns the key from column 1, where field 0 (FInterID) is shown. The result is empty on the
// header, on the footer, with no current row, and on the blank row of an empty list; callers treat
// empty as nothing to do.
QString TfrmINIyingshou::selectedId() const
{
    const int row = advgrid->row();
    if (row <= 0 || row == advgrid->footerRow())
        return QString();
    return advgrid->cells(1, row).trimmed();
}

void TfrmINIyingshou::openDialog(bool isNew, const QString& id)
{
    std::unique_ptr<finance::OpeningDialog> dlg;
    if (side() == OpeningSide::Customer)
        dlg = std::make_unique<TfrmINIyingshouADD>(this);
    else
        dlg = std::make_unique<TfrmINIyingfuADD>(this);
    // Both must be set before the dialog is shown, since its first show event reads them to choose
    // the title and load the row.
    dlg->l_IFNEW = isNew;
    dlg->l_InterID = id;
    // If runDialog is set it takes the place of exec(). The outcome is read from l_IFOK and not
    // from exec()'s return value, so both ways end alike.
    if (runDialog)
        runDialog(*dlg);
    else
        dlg->exec();
    if (dlg->l_IFOK)
        load(side());
}

void TfrmINIyingshou::spnewbillClick()
{
    if (!HasPermission(permissionOf(module::OpeningBalances, right::Edit))) {
        MsgBox::information(this, kRefused);
        return;
    }
    // The key is only a placeholder: with l_IFNEW set, the dialog neither loads by it nor passes
    // it to SaveOpening.
    openDialog(true, QStringLiteral("0"));
}

// The clicked cell's position is not used; the row comes from the grid's current row through
// selectedId().
void TfrmINIyingshou::advgridDblClickCell(int, int)
{
    if (!HasPermission(permissionOf(module::OpeningBalances, right::Edit))) {
        MsgBox::information(this, kRefused);
        return;
    }
    const QString id = selectedId();
    if (id.isEmpty())
        return;
    openDialog(false, id);
}

void TfrmINIyingshou::sbdeleteClick()
{
    if (!HasPermission(permissionOf(module::OpeningBalances, right::Delete))) {
        MsgBox::information(this, kRefused);
        return;
    }
    const QString id = selectedId();
    if (id.isEmpty())
        return;
    // The side is read once, so the question, the delete and the reload all refer to the same
    // table.
    const OpeningSide s = side();
    // Read from the database again, so the question names the row as it is stored now and not as
    // the grid last showed it.
    const finance::OpeningRow r = finance::LoadOpening(s, id.toLongLong());
    const QString question = (s == OpeningSide::Customer ? QStringLiteral("确实要删除客户初始应收款【")
                                                         : QStringLiteral("确实要删除供应商初始应付款【"))
                             + r.name + QLatin1Char('-') + r.salesman + QStringLiteral("】吗？");
    if (MsgBox::question(this, question))
        finance::DeleteOpening(s, id.toLongLong());
    // Runs whether or not the user agreed, so the list is refreshed after a "no" as well.
    load(s);
}

void TfrmINIyingshou::sbexcelClick()
{
    if (!HasPermission(permissionOf(module::OpeningBalances, right::Export))) {
        MsgBox::information(this, kRefused);
        return;
    }
    // Button and grid are disabled while the export runs, so it cannot be started twice and the
    // grid takes no input meanwhile. The scope guard enables them again on every way out, an
    // exception included.
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    const auto enable = qScopeGuard([this] {
        sbexcel->setEnabled(true);
        advgrid->setEnabled(true);
    });
    ExportGridToExcel(*advgrid,
                      {exportFile, side() == OpeningSide::Customer ? QStringLiteral("客户应收款初始化余额")
                                                                   : QStringLiteral("供应商应付款初始化余额")},
                      this);
}
