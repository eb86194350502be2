#include "FinanceEditor.h"

#include "Balances.h"
#include "BannerPicture.h"
#include "BillKinds.h"
#include "BillNumbers.h"
#include "HandlerGuard.h"
#include "FinanceLookups.h"
#include "GridLayouts.h"
#include "GridSettingOpener.h"
#include "MsgBox.h"
#include "NameBoxes.h"
#include "NameOrder.h"
#include "Permissions.h"
#include "ReportRunner.h"
#include "SysParas.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "uniBillPrintSelect.h"
#include "window/ReportWindow.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace finance {

namespace {

const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

QComboBox* combo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A list replaced under a box keeps what the box shows.
void setItemsKeepText(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    box->blockSignals(false);
}

QString textOf(const QWidget* w)
{
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* d = qobject_cast<const QDateEdit*>(w))
        return d->date().toString(QStringLiteral("yyyy-MM-dd"));
    return QString();
}

void setTextOf(QWidget* w, const QString& text)
{
    if (auto* c = qobject_cast<QComboBox*>(w))
        c->setEditText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            d->setDate(day);
    }
}

QLabel* panel(QWidget* parent, const char* name, const QColor& colour)
{
    auto* p = new QLabel(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setTextFormat(Qt::PlainText);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    p->setMinimumWidth(120);
    p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    p->setToolTip(QStringLiteral("双击自动填写金额"));
    p->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(colour.name()));
    return p;
}

} // namespace

FinanceEditor::FinanceEditor(const FinanceKind& kind, qint64 id, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kind.caption);
    MarkWindow(this);
    buildForm();
    l_InterID = QString::number(id);
    resize(kind.width, 453);
    setMinimumWidth(794);
}

FinanceEditor::~FinanceEditor()
{
    DisconnectChildren(this);
}

void FinanceEditor::buildForm()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    buildBanner(outer);
    buildShortcuts();

    // Every box is made; the kind's row says which are shown.
    auto* form = new QWidget(this);
    auto* grid = new QGridLayout(form);
    makeHeaderBoxes(form);
    placeHeaderBoxes(form, grid);
    if (m_kind.partner != Partner::None)
        buildDebtPanels(form, grid);
    if (!pht) {
        pht = new QLabel(form);
        pht->hide();
    }
    edstyle->addItems(m_kind.partner != Partner::None ? PayStyles() : QStringList());
    edstyle->setCurrentIndex(-1);
    // An editable combo box keeps the focus itself and hands keys and focus
    // changes to its line edit directly, past any filter there: leaving the
    // box and Enter are seen on the box. Double-clicks reach the line edit.
    for (QComboBox* c : {edcs, edcsbianma, edcontractno, edInvoiceNo, edoutstockno}) {
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    // A name picked from the list (mouse, arrow keys) is looked up at once,
    // while the box still has the focus.
    const auto onPick = [this](QComboBox* box, void (FinanceEditor::*handler)()) {
        connect(box, &QComboBox::activated, this, [this, handler] { lookup(handler); });
    };
    onPick(edcs, &FinanceEditor::edcsExit);
    onPick(edcsbianma, &FinanceEditor::edcsbianmaExit);
    onPick(edcontractno, &FinanceEditor::edcontractnoExit);
    onPick(edInvoiceNo, &FinanceEditor::edInvoiceNoExit);
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QDateEdit*>(w))
            w->installEventFilter(this);
    }
    outer->addWidget(form);
    setHeaderTabOrder();
    buildRecentList(outer);
}

void FinanceEditor::buildBanner(QVBoxLayout* outer)
{
    auto* banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("pbanner"));
    auto* bannerRow = new QHBoxLayout(banner);
    aptitle = new QLabel(QLatin1Char(' ') + m_kind.caption, banner);
    aptitle->setObjectName(QStringLiteral("aptitle"));
    aptitle->setTextFormat(Qt::PlainText);
    aptitle->setStyleSheet(QStringLiteral("QLabel#aptitle { font-size: 16pt; font-weight: bold; }"));
    bannerRow->addWidget(aptitle, 1);
    const auto button = [&](QPushButton*& b, const char* name, const QString& caption, void (FinanceEditor::*h)()) {
        b = new QPushButton(caption, banner);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, h] { guarded([this, h] { (this->*h)(); }); });
        bannerRow->addWidget(b);
    };
    button(spnewbill, "spnewbill", QStringLiteral("新增F2"), &FinanceEditor::spnewbillClick);
    button(spsavebill, "spsavebill", QStringLiteral("保存F3"), &FinanceEditor::spsavebillClick);
    button(sppreviewbill, "sppreviewbill", QStringLiteral("预览F7"), &FinanceEditor::sppreviewbillClick);
    button(sbprintbill, "sbprintbill", QStringLiteral("打印F8"), &FinanceEditor::sbprintbillClick);
    button(spaudit, "spaudit", QStringLiteral("审核"), &FinanceEditor::spauditClick);
    button(spmore, "spmore", QStringLiteral("更多..."), &FinanceEditor::spmoreClick);
    pmmore = new QMenu(this);
    pmmore->setObjectName(QStringLiteral("pmmore"));
    const auto item = [&](const QString& caption, void (FinanceEditor::*h)()) {
        QAction* a = pmmore->addAction(caption);
        connect(a, &QAction::triggered, this, [this, h] { guarded([this, h] { (this->*h)(); }); });
        return a;
    };
    item(QStringLiteral("反审"), &FinanceEditor::nfanshenClick)->setObjectName(QStringLiteral("nfanshen"));
    item(QStringLiteral("作废"), &FinanceEditor::nzuofeiClick)->setObjectName(QStringLiteral("nzuofei"));
    pmmore->addSeparator();
    item(QStringLiteral("导出表格数据"), &FinanceEditor::nexcelClick)->setObjectName(QStringLiteral("nexcel"));
    outer->addWidget(banner);
    bills::ShowBannerPicture(banner);
}

void FinanceEditor::buildShortcuts()
{
    const struct {
        int key;
        void (FinanceEditor::*handler)();
    } keys[] = {{Qt::Key_F2, &FinanceEditor::spnewbillClick},
                {Qt::Key_F3, &FinanceEditor::spsavebillClick},
                {Qt::Key_F7, &FinanceEditor::sppreviewbillClick},
                {Qt::Key_F8, &FinanceEditor::sbprintbillClick}};
    for (const auto& k : keys) {
        auto* s = new QShortcut(QKeySequence(k.key), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        const auto h = k.handler;
        connect(s, &QShortcut::activated, this, [this, h] { guarded([this, h] { (this->*h)(); }); });
    }
}

void FinanceEditor::makeHeaderBoxes(QWidget* form)
{
    const bool receipt = m_kind.partner == Partner::Customer;
    edcs = combo(form, "edcs");
    edcsbianma = combo(form, "edcsbianma");
    edcsbianma->setToolTip(receipt ? QStringLiteral("客户编码") : QStringLiteral("供方编码"));
    edaccount = combo(form, "edaccount");
    edamount = edit(form, "edamount");
    edamount->setStyleSheet(QStringLiteral("QLineEdit { font-size: 14pt; font-weight: bold; color: maroon; }"));
    edstyle = combo(form, "edstyle");
    edBillNo = edit(form, "edBillNo");
    edBillNo->setReadOnly(true);
    edzbbillno = edit(form, "edzbbillno");
    edmemo = edit(form, "edmemo");
    eddate = new QDateEdit(form);
    eddate->setObjectName(QStringLiteral("eddate"));
    eddate->setCalendarPopup(true);
    eddate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edInvoiceNo = combo(form, "edInvoiceNo");
    edcontractno = combo(form, "edcontractno");
    edcontractno->setToolTip(QStringLiteral("输入完整的合同号，有利于按合同号跟踪收款情况"));
    edoutstockno = combo(form, receipt ? "edoutstockno" : "edinstockno");
    edoutstockno->setToolTip(
        receipt ? QStringLiteral("输入完整的出库单号，有利于按出库单号跟踪收款情况")
                : QStringLiteral("双击自动填写本单余额。输入完整的出库单号，有利于按出库单号跟踪收款情况"));
    edzhidan = combo(form, "edzhidan");
    edzhidan->setEnabled(false);
    edjingshou = combo(form, "edjingshou");
    edyewuyuan = combo(form, "edyewuyuan");
    if (m_kind.partner == Partner::None) {
        // The number and the amount are the two boxes a voucher requires.
        const QString yellow = QStringLiteral("background: rgb(255,255,172); color: #000000;");
        edBillNo->setStyleSheet(yellow);
        edamount->setStyleSheet(yellow + QStringLiteral(" font-size: 14pt; font-weight: bold;"));
    }
}

void FinanceEditor::placeHeaderBoxes(QWidget* form, QGridLayout* grid)
{
    const bool receipt = m_kind.partner == Partner::Customer;
    struct Place {
        QString label;
        QWidget* box;
    };
    QList<Place> places;
    if (m_kind.partner != Partner::None) {
        places = {{m_kind.partnerLabel, edcs},
                  {QString(), edcsbianma},
                  {m_kind.amountLabel, edamount},
                  {QStringLiteral("银行账号:"), edaccount},
                  {m_kind.styleLabel, edstyle},
                  {m_kind.numberLabel, edBillNo},
                  {QStringLiteral("自编单号:"), edzbbillno},
                  {m_kind.dateLabel, eddate},
                  {QStringLiteral("发  票  号:"), edInvoiceNo}};
        if (receipt)
            places << Place{QStringLiteral("合  同  号:"), edcontractno};
        places << Place{receipt ? QStringLiteral("送库单号:") : QStringLiteral("采购单号:"), edoutstockno}
               << Place{QStringLiteral("制  单  人:"), edzhidan} << Place{QStringLiteral("经  手  人:"), edjingshou}
               << Place{QStringLiteral("业  务  员:"), edyewuyuan} << Place{QStringLiteral("备       注:"), edmemo};
    } else {
        places = {{m_kind.numberLabel, edBillNo},
                  {QStringLiteral("自编单号:"), edzbbillno},
                  {m_kind.styleLabel, edstyle},
                  {m_kind.dateLabel, eddate},
                  {m_kind.amountLabel, edamount},
                  {QStringLiteral("银行账号:"), edaccount},
                  {QStringLiteral("制  单  人:"), edzhidan},
                  {QStringLiteral("经  手  人:"), edjingshou},
                  {QStringLiteral("备        注:"), edmemo}};
    }
    for (QWidget* w :
         {static_cast<QWidget*>(edcs), static_cast<QWidget*>(edcsbianma), static_cast<QWidget*>(edInvoiceNo),
          static_cast<QWidget*>(edcontractno), static_cast<QWidget*>(edoutstockno), static_cast<QWidget*>(edyewuyuan)})
        w->hide();
    int i = 0;
    for (const Place& p : places) {
        const int row = i / 3;
        const int col = (i % 3) * 2;
        auto* l = new QLabel(p.label, form);
        l->setTextFormat(Qt::PlainText);
        grid->addWidget(l, row, col);
        grid->addWidget(p.box, row, col + 1);
        p.box->show();
        ++i;
    }
}

void FinanceEditor::buildDebtPanels(QWidget* form, QGridLayout* grid)
{
    // The debt panels at the right of the form.
    const bool receipt = m_kind.partner == Partner::Customer;
    auto* panels = new QVBoxLayout;
    const auto addPanel = [&](const QString& caption, QLabel*& p, const char* name, const QColor& colour) {
        auto* l = new QLabel(caption, form);
        l->setTextFormat(Qt::PlainText);
        panels->addWidget(l);
        p = panel(form, name, colour);
        p->installEventFilter(this);
        panels->addWidget(p);
    };
    addPanel(receipt ? QStringLiteral("此客户欠款") : QStringLiteral("此供方欠款"), pcs, "pcs", Qt::red);
    if (receipt)
        addPanel(QStringLiteral("此合同欠款"), pht, "pht", QColor(0, 0, 128));
    addPanel(QStringLiteral("此发票欠款"), pfp, "pfp", QColor(0, 128, 0));
    panels->addStretch();
    grid->addLayout(panels, 0, 6, 5, 1);
}

void FinanceEditor::setHeaderTabOrder()
{
    // Enter and Tab walk the header in the order the users know.
    QList<QWidget*> order;
    if (m_kind.partner == Partner::Customer)
        order = {edzhidan,   edjingshou, edyewuyuan, edcontractno, edoutstockno, edInvoiceNo, eddate,    edBillNo,
                 edzbbillno, edstyle,    edmemo,     edamount,     edaccount,    edcs,        edcsbianma};
    else if (m_kind.partner == Partner::Supplier)
        order = {edcs,   edamount, edmemo,      edoutstockno, edzhidan,  edjingshou, edyewuyuan,
                 eddate, edBillNo, edInvoiceNo, edzbbillno,   edaccount, edstyle,    edcsbianma};
    else
        order = {edamount, edmemo, edzhidan, edjingshou, eddate, edBillNo, edzbbillno, edaccount, edstyle};
    for (int k = 1; k < order.size(); ++k)
        QWidget::setTabOrder(order[k - 1], order[k]);
}

void FinanceEditor::buildRecentList(QVBoxLayout* outer)
{
    auto* strip = new QHBoxLayout;
    auto* bar = new QLabel(m_kind.listBar, this);
    bar->setTextFormat(Qt::PlainText);
    strip->addWidget(bar, 1);
    spkuaijie = new QPushButton(QStringLiteral("快捷日期"), this);
    spkuaijie->setObjectName(QStringLiteral("spkuaijie"));
    pmdate = new QMenu(this);
    for (report::QuickDate q : report::FinderQuickDates()) {
        QAction* a = pmdate->addAction(report::QuickCaption(q));
        connect(a, &QAction::triggered, this, [this, q] { guarded([this, q] { applyQuickDate(q); }); });
    }
    connect(spkuaijie, &QPushButton::clicked, this, [this] { pmdate->popup(QCursor::pos()); });
    strip->addWidget(spkuaijie);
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

void FinanceEditor::guarded(const std::function<void()>& handler)
{
    RunHandler(this, handler);
}

void FinanceEditor::lookup(void (FinanceEditor::*handler)())
{
    // A message box of a failing lookup takes the focus from the box: that
    // leave runs no second lookup.
    if (m_inLookup)
        return;
    m_inLookup = true;
    const auto done = qScopeGuard([this] { m_inLookup = false; });
    guarded([this, handler] { (this->*handler)(); });
}

void FinanceEditor::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

bool FinanceEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut
               && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // Leaving a box runs its lookup; opening the box's own list does not leave it.
        if (watched == edcs)
            lookup(&FinanceEditor::edcsExit);
        else if (watched == edcsbianma)
            lookup(&FinanceEditor::edcsbianmaExit);
        else if (watched == edcontractno)
            lookup(&FinanceEditor::edcontractnoExit);
        else if (watched == edInvoiceNo)
            lookup(&FinanceEditor::edInvoiceNoExit);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edoutstockno->lineEdit())
            guarded([this] { edoutstocknoDblClick(); });
        else if (watched == pcs)
            guarded([this] { pcsDblClick(); });
        else if (watched == pht)
            guarded([this] { phtDblClick(); });
        else if (watched == pfp)
            guarded([this] { pfpDblClick(); });
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* FinanceEditor::boxOf(const QString& column) const
{
    const QString c = column.toLower();
    if (c == QLatin1String("fdate"))
        return eddate;
    if (c == QLatin1String("fbillno"))
        return edBillNo;
    if (c == QLatin1String("fzbbillno"))
        return edzbbillno;
    if (c == QLatin1String("faccount"))
        return edaccount;
    if (c == QLatin1String("foutstockno") || c == QLatin1String("finstockno"))
        return edoutstockno;
    if (c == QLatin1String("fcs"))
        return edcs;
    if (c == QLatin1String("fcsbianma"))
        return edcsbianma;
    if (c == QLatin1String("finvoiceno"))
        return edInvoiceNo;
    if (c == QLatin1String("fcontractno"))
        return edcontractno;
    if (c == QLatin1String("fzhidan"))
        return edzhidan;
    if (c == QLatin1String("fjingshou"))
        return edjingshou;
    if (c == QLatin1String("fyewuyuan"))
        return edyewuyuan;
    if (c == QLatin1String("fmemo"))
        return edmemo;
    if (c == QLatin1String("fstyle"))
        return edstyle;
    if (c == QLatin1String("famount"))
        return edamount;
    return nullptr;
}

Values FinanceEditor::values() const
{
    Values v;
    for (const QString& c : m_kind.columns) {
        if (const QWidget* w = boxOf(c))
            v.insert(c, textOf(w));
    }
    return v;
}

void FinanceEditor::setValues(const Values& v)
{
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (QWidget* w = boxOf(it.key()))
            setTextOf(w, it.value());
    }
}

void FinanceEditor::setTitle(bool isNew)
{
    aptitle->setText(QLatin1Char(' ') + m_kind.billName() + QStringLiteral(" - ")
                     + (isNew ? QStringLiteral("新增") : QStringLiteral("编辑")));
}

bool FinanceEditor::permitted(int action)
{
    if (HasPermission(m_kind.permission(action)))
        return true;
    MsgBox::information(this, kRefused);
    return false;
}

void FinanceEditor::fillPickLists(bool withCode)
{
    const QString table = m_kind.table;
    // The people's boxes: names in pinyin order, read again as a box opens
    // once a bill was added.
    const QString key = m_kind.keyColumn;
    const auto people = [&](QComboBox* box, const char* column) {
        namebox::ListNames(
            box, [table, column] { return namebox::DistinctNames(table, QString::fromLatin1(column)); },
            [table, key] { return namebox::NewestBill(table, key); });
    };
    people(edjingshou, "fjingshou");
    setItemsKeepText(edaccount, PickList(QStringLiteral("SELECT faccount FROM cqcwaccount ORDER BY FItemID")));
    if (m_kind.partner == Partner::None) {
        setItemsKeepText(
            edstyle,
            PickList(QStringLiteral("SELECT fname FROM cqcwszitem WHERE ftype = :t ORDER BY FItemID"),
                     {{QStringLiteral("t"), m_kind.ftype == 1 ? QStringLiteral("收入") : QStringLiteral("支出")}}));
        return;
    }
    const Binds kind{
        {QStringLiteral("t"), m_kind.partner == Partner::Customer ? QStringLiteral("客户") : QStringLiteral("供应商")}};
    people(edyewuyuan, "fyewuyuan");
    namebox::ListNames(edcs, [kind] { return PickList(sql::PartnerNamesStatement(), kind); });
    if (withCode)
        setItemsKeepText(edcsbianma, PickList(QStringLiteral("SELECT DISTINCT fbianma FROM picuslink WHERE FTYPE = :t "
                                                             "AND FParentID <> 0 AND FHide = 0 AND fbianma <> '' "
                                                             "ORDER BY fbianma"),
                                              kind));
}

void FinanceEditor::FormShow()
{
    eddate->setDate(QDate::currentDate());
    fillPickLists(true);
    // Only the receipt guards its salesman box.
    edyewuyuan->setEnabled(m_kind.partner != Partner::Customer || HasPermission(m_kind.permission(right::Salesman)));
    edzhidan->setEditText(SysParas.UserName);
    GetBillStatus();
    applyQuickDate(report::QuickDate::Month);
    if (m_kind.partner != Partner::None)
        edcs->setFocus();
}

void FinanceEditor::GetBillStatus()
{
    if (l_InterID.trimmed() == QLatin1String("0") || l_InterID.trimmed().isEmpty()) {
        l_InterID = QStringLiteral("0");
        edBillNo->setText(GetNewBillNo(m_kind.billKind, QString()));
        if (m_kind.partner == Partner::Customer)
            edcs->setEditText(SysParas.DefaultCS);
        showPartnerDebt();
        setTitle(true);
        return;
    }
    setTitle(false);
    LoadBill();
}

void FinanceEditor::LoadBill()
{
    const Loaded l = Load(m_kind, l_InterID.toLongLong());
    if (!l.found)
        return;
    m_stamp = l.stamp;
    setValues(l.values);
    if (m_kind.partner == Partner::None)
        return;
    // The stored salesman and code stay when the partner has left the
    // master data: saving again must not lose them.
    const QString salesman = edyewuyuan->currentText();
    const QString code = edcsbianma->currentText();
    edcsExit();
    const PartnerRow p = PartnerByName(edcs->currentText());
    if (!p.found) {
        edyewuyuan->setEditText(salesman);
        edcsbianma->setEditText(code);
    }
    // The contract and invoice panels show the loaded bill's, or nothing.
    if (m_kind.partner == Partner::Customer)
        edcontractnoExit();
    edInvoiceNoExit();
}

void FinanceEditor::showPartnerDebt()
{
    if (m_kind.partner == Partner::None)
        return;
    const QString name = edcs->currentText().trimmed();
    pcs->setText(name.isEmpty() ? QString() : OpenBalance(m_kind.partner, name, BalanceCustomer));
}

void FinanceEditor::edcsExit()
{
    if (m_kind.partner == Partner::None)
        return;
    const QString name = edcs->currentText().trimmed();
    m_lookedUpPartner = name;
    // The panel always belongs to the name in the box: an emptied box
    // empties it, and another partner's figure never stays.
    showPartnerDebt();
    if (name.isEmpty())
        return;
    const PartnerRow p = PartnerByName(name);
    edyewuyuan->setEditText(p.salesman);
    edcsbianma->setEditText(p.code);
    if (m_kind.partner == Partner::Customer)
        setItemsKeepText(edcontractno, OpenContracts(name));
    setItemsKeepText(edInvoiceNo, OpenInvoices(m_kind.partner, name));
    setItemsKeepText(edoutstockno, OpenBillNumbers(m_kind.partner, name));
}

void FinanceEditor::edcsbianmaExit()
{
    if (m_kind.partner == Partner::None)
        return;
    const QString code = edcsbianma->currentText().trimmed();
    if (code.isEmpty())
        return;
    const PartnerRow p = PartnerByCode(code);
    edcs->setEditText(p.name);
    edyewuyuan->setEditText(p.salesman);
    m_lookedUpPartner = p.name.trimmed();
    showPartnerDebt();
}

void FinanceEditor::edcontractnoExit()
{
    if (m_kind.partner != Partner::Customer)
        return;
    const QString contract = edcontractno->currentText().trimmed();
    if (contract.isEmpty()) {
        pht->clear();
        return;
    }
    pht->setText(OpenBalance(Partner::Customer, contract, BalanceContract));
    setItemsKeepText(edoutstockno, OpenBillNumbersOfContract(contract));
}

void FinanceEditor::edInvoiceNoExit()
{
    if (m_kind.partner == Partner::None)
        return;
    const QString invoice = edInvoiceNo->currentText().trimmed();
    if (invoice.isEmpty()) {
        pfp->clear();
        return;
    }
    pfp->setText(OpenBalance(m_kind.partner, invoice, BalanceInvoice));
    if (m_kind.partner == Partner::Customer)
        setItemsKeepText(edcontractno, OpenContractsOfInvoice(edcs->currentText(), invoice));
}

void FinanceEditor::edoutstocknoDblClick()
{
    if (m_kind.partner == Partner::None)
        return;
    edamount->setText(OpenBalance(m_kind.partner, edoutstockno->currentText(), BalanceBill));
}

void FinanceEditor::pcsDblClick()
{
    // The amount is paid from this figure: it is read again for the partner
    // in the box, so what is copied is the balance as it is now.
    showPartnerDebt();
    if (pcs && !pcs->text().trimmed().isEmpty())
        edamount->setText(pcs->text().trimmed());
}

void FinanceEditor::phtDblClick()
{
    if (pht && !pht->text().trimmed().isEmpty())
        edamount->setText(pht->text().trimmed());
}

void FinanceEditor::pfpDblClick()
{
    if (pfp && !pfp->text().trimmed().isEmpty())
        edamount->setText(pfp->text().trimmed());
}

void FinanceEditor::spnewbillClick()
{
    if (!permitted(right::Edit))
        return;
    l_InterID = QStringLiteral("0");
    edBillNo->setText(GetNewBillNo(m_kind.billKind, QString()));
    setTitle(true);
    for (QWidget* w :
         {static_cast<QWidget*>(edzbbillno), static_cast<QWidget*>(edamount), static_cast<QWidget*>(edmemo),
          static_cast<QWidget*>(edjingshou), static_cast<QWidget*>(edaccount)})
        setTextOf(w, QString());
    if (m_kind.partner != Partner::None) {
        for (QComboBox* c : {edInvoiceNo, edcontractno, edyewuyuan})
            c->setEditText(QString());
        // The receipt starts at the default customer, the payment empty.
        edcs->setEditText(m_kind.partner == Partner::Customer ? SysParas.DefaultCS : QString());
        m_lookedUpPartner.clear();
        // The boxes the panels belong to were emptied or changed: no figure
        // of the last bill stays.
        for (QLabel* p : {pcs, pht, pfp})
            p->clear();
        showPartnerDebt();
    }
    eddate->setDate(QDate::currentDate());
    edzhidan->setEditText(SysParas.UserName);
    fillPickLists(false);
    if (m_kind.partner != Partner::None)
        edcs->setFocus();
}

void FinanceEditor::spsavebillClick()
{
    if (!permitted(right::Edit))
        return;
    if (!SaveBill())
        return;
    sbsearchClick();
    afterSaveLookups();
}

void FinanceEditor::afterSaveLookups()
{
    if (m_kind.partner == Partner::None)
        return;
    edcsExit();
    if (m_kind.partner == Partner::Customer) {
        edcontractnoExit();
        edInvoiceNoExit();
    }
}

bool FinanceEditor::SaveBill()
{
    // The customer box left for the save button fills salesman and code first.
    if (m_kind.partner != Partner::None && edcs->currentText().trimmed() != m_lookedUpPartner)
        edcsExit();
    const SaveResult r = Save(m_kind, l_InterID.toLongLong(), values(), m_stamp);
    if (!r.saved) {
        if (r.failed)
            MsgBox::warning(this, r.refusal);
        else
            MsgBox::information(this, r.refusal);
        if (QWidget* w = r.focus.isEmpty() ? nullptr : boxOf(r.focus))
            w->setFocus();
        return false;
    }
    l_InterID = QString::number(r.id);
    m_stamp = r.stamp;
    edBillNo->setText(r.billNo);
    setTitle(false);
    if (SysParas.savehint.trimmed() == QLatin1String("1"))
        MsgBox::information(this, m_kind.billName() + QStringLiteral("保存成功。"));
    return true;
}

void FinanceEditor::runState(bills::StateCommand command)
{
    const bills::StateTarget target = bills::stateTargetOf(m_kind.billKind);
    const qint64 id = l_InterID.toLongLong();
    const bills::StateCheck c = bills::check(target, command, id);
    if (!c.allowed) {
        if (!c.refusal.isEmpty())
            MsgBox::information(this, c.refusal);
        return;
    }
    if (!c.question.isEmpty() && !MsgBox::question(this, c.question))
        return;
    const bills::StateResult r = bills::run(target, command, id, c.billNo);
    if (!r.done) {
        if (!r.refusal.isEmpty())
            MsgBox::information(this, r.refusal);
        return;
    }
    if (command == bills::StateCommand::Audit)
        MsgBox::information(this, QStringLiteral("本单已被成功审核！"));
}

void FinanceEditor::spauditClick()
{
    runState(bills::StateCommand::Audit);
}
void FinanceEditor::nfanshenClick()
{
    runState(bills::StateCommand::UnAudit);
}
void FinanceEditor::nzuofeiClick()
{
    runState(bills::StateCommand::Void);
}
void FinanceEditor::spmoreClick()
{
    pmmore->popup(QCursor::pos());
}
void FinanceEditor::sppreviewbillClick()
{
    print(true);
}
void FinanceEditor::sbprintbillClick()
{
    print(false);
}

void FinanceEditor::print(bool preview)
{
    if (!permitted(right::Export))
        return;
    const qint64 id = l_InterID.toLongLong();
    if (id == 0) {
        MsgBox::information(this, QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        return;
    }
    bool printed = false;
    RunHandler(this, [&] {
        Tfrmbillprintselect chooser(this);
        chooser.l_InterID = QString::number(id);
        chooser.l_GongnengID = m_kind.billKind;
        chooser.l_IfPreview = preview ? 1 : 0;
        // A kind without a print view prints its own row (the key is our
        // own number, never typed text).
        const bills::BillKind* kind = bills::registeredKind(m_kind.billKind);
        chooser.l_DATASQL = kind && kind->printsOwnRow ? QStringLiteral("select * from %1 where %2 = %3")
                                                             .arg(kind->table, kind->keyColumn, QString::number(id))
                                                       : QString();
        if (runChooser)
            runChooser(chooser);
        else
            chooser.exec();
        printed = chooser.l_Printed;
    });
    if (printed)
        AddOperationLog(m_kind.billName(), QStringLiteral("打印"), edBillNo->text());
}

void FinanceEditor::nexcelClick()
{
    if (!permitted(right::Export))
        return;
    advgrid->setEnabled(false);
    const auto enable = qScopeGuard([this] { advgrid->setEnabled(true); });
    ExportGridToExcel(*advgrid, {exportFile, m_kind.billName()}, this);
    AddOperationLog(m_kind.billName(), QStringLiteral("导出"), edBillNo->text());
}

void FinanceEditor::applyQuickDate(report::QuickDate which)
{
    const report::DateRange r = report::QuickRange(which, QDate::currentDate());
    dtpfrom->setDate(r.from);
    dtpto->setDate(r.to);
    sbsearchClick();
}

void FinanceEditor::sbsearchClick()
{
    LoadGridSetting(*advgrid, m_kind.layout, 3);
    QStringList layoutFields;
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
    const int col = GetColIndex(*advgrid, m_kind.keyColumn);
    if (col <= 0 || row == advgrid->footerRow())
        return;
    const QString key = advgrid->cells(col, row).trimmed();
    if (key.isEmpty())
        return;
    if (!MsgBox::question(this, QStringLiteral("确实要对此") + m_kind.billName() + QStringLiteral("进行编辑吗？")))
        return;
    l_InterID = key;
    GetBillStatus();
    if (m_kind.partner != Partner::None)
        edcs->setFocus();
}

} // namespace finance

TfrmSaleShoukuan::TfrmSaleShoukuan(QWidget* parent, qint64 id) : FinanceEditor(finance::SaleReceipt(), id, parent)
{
    setObjectName(QStringLiteral("frmSaleShoukuan"));
}

TfrmProcureFukuan::TfrmProcureFukuan(QWidget* parent, qint64 id) : FinanceEditor(finance::SupplierPayment(), id, parent)
{
    setObjectName(QStringLiteral("frmProcureFukuan"));
}

TfrmShouRuDan::TfrmShouRuDan(QWidget* parent, qint64 id) : FinanceEditor(finance::IncomeVoucher(), id, parent)
{
    setObjectName(QStringLiteral("frmShouRuDan"));
}

TfrmZhiChuDan::TfrmZhiChuDan(QWidget* parent, qint64 id) : FinanceEditor(finance::ExpenseVoucher(), id, parent)
{
    setObjectName(QStringLiteral("frmZhiChuDan"));
}
