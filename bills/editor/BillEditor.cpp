#include "BillEditor.h"

#include "BannerPicture.h"
#include "BillFields.h"
#include "HandlerGuard.h"
#include "KeyCommands.h"
#include "Lookups.h"
#include "MsgBox.h"
#include "NameBoxes.h"
#include "NameOrder.h"
#include "Settings.h"
#include "Sql.h"
#include "SysParas.h"
#include "UnsavedWork.h"

#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace bills {

namespace {

constexpr int kBlock1 = 100;
constexpr int kBlocks12 = 156;
constexpr int kBlocks123 = 188;
const QString kNotYet = QStringLiteral("尚未提供");

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint = QString())
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QLabel* plainLabel(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

QStringList listOf(const QString& statement)
{
    QStringList out;
    QSqlQuery q = sql::exec(statement);
    while (q.next())
        out << FieldText(q.value(0));
    return out;
}

void fillCombo(QComboBox* c, const QStringList& items)
{
    if (!c)
        return;
    const QString text = c->currentText();
    c->clear();
    c->addItems(items);
    if (c->isEditable())
        c->setEditText(text);
}

// The snapshot with the kind's own list switch (the purchase bills read
// cgdqslzy, the sales and stock bills xsdqslzy).
BillSettings settingsFor(const BillKind& kind)
{
    BillSettings s = BillSettings::fromSysParas();
    if (kind.listSwitch)
        s.listSwitch = (SysParas.*kind.listSwitch).trimmed();
    return s;
}

} // namespace

BillEditor::BillEditor(const BillKind& kind, QWidget* parent)
    : QWidget(parent), m_controller(std::make_unique<BillController>(kind, settingsFor(kind))),
      l_InterID(m_controller->l_InterID), b_IfEdit(m_controller->b_IfEdit), b_IfFirstSave(m_controller->b_IfFirstSave),
      m_kind(&kind), m_products(std::make_unique<DbProductLookup>())
{
    setMinimumSize(900, 550);
    resize(918, 550);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    buildBanner();
    v->addWidget(m_banner);
    buildHeaderPanel();
    v->addWidget(ptitleBox);
    buildBarcodeBar();
    v->addWidget(ptools);
    advgrid = new BillGrid(kind, this);
    advgrid->setSettings(m_controller->settings());
    v->addWidget(advgrid, 1);
    buildBottom();
    v->addWidget(m_bottom);
    buildMenus();
    installStore();

    connect(advgrid, &StringGrid::cellValidate, this, &BillEditor::advgridCellValidate);
    connect(advgrid, &StringGrid::ellipsClick, this, &BillEditor::advgridEllipsClick);
    connect(advgrid, &StringGrid::dblClickCell, this, &BillEditor::advgridDblClickCell);
    advgrid->setLineDoubleClick([this](int row) { return stockPopupApplies(row); });
    connect(ptitle, &BillHeader::edited, this, [this] { m_dirty = true; });
    qApp->installEventFilter(this);
}

BillEditor::~BillEditor()
{
    DisconnectChildren(this);
    qApp->removeEventFilter(this);
}

void BillEditor::notYet(QToolButton* b)
{
    b->setEnabled(false);
    b->setToolTip(kNotYet);
}

void BillEditor::buildBanner()
{
    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("aptitle"));
    m_banner->setFixedHeight(41);
    auto* h = new QHBoxLayout(m_banner);
    h->setContentsMargins(6, 0, 6, 0);
    pResult = plainLabel(m_banner, "pResult");
    QFont f = pResult->font();
    f.setFamily(QStringLiteral("黑体"));
    f.setPixelSize(21);
    f.setBold(true);
    pResult->setFont(f);
    h->addWidget(pResult, 1);
    auto* bar = new QWidget(m_banner);
    bar->setObjectName(QStringLiteral("aptitlechild"));
    auto* bh = new QHBoxLayout(bar);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->setSpacing(2);
    spImport = toolButton(bar, "spImport", QStringLiteral("引入"), QStringLiteral("从订单引入"));
    spnewbill = toolButton(bar, "spnewbill", QStringLiteral("新增F2"));
    speditbill = toolButton(bar, "speditbill", QStringLiteral("编辑"));
    spsavebill = toolButton(bar, "spsavebill", QStringLiteral("保存F3"));
    sppreviewbill = toolButton(bar, "sppreviewbill", QStringLiteral("预览F7"));
    sbprintbill = toolButton(bar, "sbprintbill", QStringLiteral("打印F8"));
    spaudit = toolButton(bar, "spaudit", QStringLiteral("审核"));
    sbqianhui = toolButton(bar, "sbqianhui", QStringLiteral("签回"), QStringLiteral("送货单签回"));
    spmore = toolButton(bar, "spmore", QStringLiteral("更多..."), QStringLiteral("更多功能"));
    for (QToolButton* b :
         {spImport, spnewbill, speditbill, spsavebill, sppreviewbill, sbprintbill, spaudit, sbqianhui, spmore})
        bh->addWidget(b);
    sbqianhui->setVisible(m_kind->signBack);
    // Only the kinds with an import show its button.
    spImport->setVisible(false);
    // Saving, printing and the state commands belong to the store and the
    // kind's print path; they open when those are plugged in.
    for (QToolButton* b : {spsavebill, sppreviewbill, sbprintbill, spaudit, sbqianhui})
        notYet(b);
    h->addWidget(bar);
    ShowBannerPicture(m_banner);
    connect(spnewbill, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { spnewbillClick(); }); });
    connect(speditbill, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { speditbillClick(); }); });
    connect(spmore, &QToolButton::clicked, this, &BillEditor::spmoreClick);
}

void BillEditor::buildHeaderPanel()
{
    ptitleBox = new QWidget(this);
    ptitleBox->setObjectName(QStringLiteral("ptitlepanel"));
    auto* v = new QVBoxLayout(ptitleBox);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    ptitle = new BillHeader(*m_kind, ptitleBox);
    v->addWidget(ptitle);
    ptitleBox->setFixedHeight(kBlock1);

    if (QLineEdit* no = ptitle->edit(QStringLiteral("edBillNo"))) {
        QFont f = no->font();
        f.setBold(true);
        f.setPixelSize(16);
        no->setFont(f);
        no->setStyleSheet(QStringLiteral("color: #800000"));
    }
    // Block 1 ends with the state, the barcode box and the folding button.
    QGridLayout* g1 = ptitle->blockLayout(1);
    const int row = g1->rowCount();
    lBillStatus = plainLabel(ptitle->block(1), "lBillStatus");
    QFont sf = lBillStatus->font();
    sf.setFamily(QStringLiteral("黑体"));
    sf.setPixelSize(19);
    sf.setBold(true);
    lBillStatus->setFont(sf);
    lBillStatus->setStyleSheet(QStringLiteral("color: #800000"));
    sbmore = toolButton(ptitle->block(1), "sbmore", QStringLiteral("▼"), QStringLiteral("更多项目"));
    sbmore2 = toolButton(ptitle->block(2) ? ptitle->block(2) : ptitle->block(1), "sbmore2", QStringLiteral("▼"),
                         QStringLiteral("更多项目"));
    for (QWidget* w :
         {static_cast<QWidget*>(lBillStatus), static_cast<QWidget*>(sbmore), static_cast<QWidget*>(sbmore2)})
        w->setFixedHeight(22);
    const int lastRow = qMax(0, row - 1);
    g1->addWidget(lBillStatus, 0, 8);
    g1->addWidget(sbmore, lastRow, 8);
    if (ptitle->block(2))
        ptitle->blockLayout(2)->addWidget(sbmore2, 0, 8);
    sbmore->setVisible(m_kind->foldingHeader);
    sbmore2->setVisible(m_kind->foldingHeader && ptitle->block(2));
    ldayintime = plainLabel(ptitle->block(1), "ldayintime");
    lzhidantime = plainLabel(ptitle->block(2) ? ptitle->block(2) : ptitle->block(1), "lzhidantime");
    ldayintime->setVisible(false);
    lzhidantime->setVisible(false);
    connect(sbmore, &QToolButton::clicked, this, &BillEditor::sbmoreClick);
    connect(sbmore2, &QToolButton::clicked, this, &BillEditor::sbmore2Click);
}

void BillEditor::buildBarcodeBar()
{
    // Its own row above the grid: over the header it would hide the fields
    // under it (the salesman among them).
    ptools = new QWidget(this);
    ptools->setObjectName(QStringLiteral("ptools"));
    ptools->setFixedHeight(26);
    auto* h = new QHBoxLayout(ptools);
    h->setContentsMargins(6, 1, 6, 1);
    h->setSpacing(4);
    spselectproduct = toolButton(ptools, "spselectproduct", QStringLiteral("选择产品"), QStringLiteral("快捷录入产品"));
    tiaomaBox = new QWidget(ptools);
    tiaomaBox->setObjectName(QStringLiteral("ptiaoma"));
    auto* th = new QHBoxLayout(tiaomaBox);
    th->setContentsMargins(0, 0, 0, 0);
    QLabel* tl = plainLabel(tiaomaBox, "ltiaoma", QStringLiteral("条码(F9):"));
    tl->setStyleSheet(QStringLiteral("background: yellow; color: #000000"));
    edtiaoma = new QLineEdit(tiaomaBox);
    edtiaoma->setObjectName(QStringLiteral("edtiaoma"));
    edtiaoma->setToolTip(QStringLiteral("请录入或扫入条码"));
    edtiaoma->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    edtiaoma->setMinimumWidth(180);
    th->addWidget(tl);
    th->addWidget(edtiaoma);
    sbsearch = toolButton(ptools, "sbsearch", QStringLiteral("搜索"), QStringLiteral("搜索"));
    ltiaomamsg = plainLabel(ptools, "ltiaomamsg");
    ltiaomamsg->setStyleSheet(QStringLiteral("color: red"));
    for (QWidget* w :
         {static_cast<QWidget*>(spselectproduct), static_cast<QWidget*>(tiaomaBox), static_cast<QWidget*>(sbsearch)})
        w->setFixedHeight(22);
    h->addWidget(spselectproduct);
    h->addWidget(tiaomaBox);
    h->addWidget(sbsearch);
    h->addWidget(ltiaomamsg, 1);
    connect(edtiaoma, &QLineEdit::textChanged, this, [this] { RunHandler(this, [this] { edtiaomaChange(); }); });
    connect(sbsearch, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { sbsearchClick(); }); });
    connect(spselectproduct, &QToolButton::clicked, this,
            [this] { RunHandler(this, [this] { spselectproductClick(); }); });
}

void BillEditor::buildBottom()
{
    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("apbottom"));
    m_bottom->setFixedHeight(52);
    auto* h = new QHBoxLayout(m_bottom);
    h->setContentsMargins(8, 2, 8, 2);
    // Figures on the first row, the capital words on a row of their own:
    // side by side they leave no room for the kinds' own panels.
    auto* totals = new QWidget(m_bottom);
    totals->setObjectName(QStringLiteral("ptotals"));
    auto* g = new QGridLayout(totals);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);
    const bool shortCaptions = m_kind->shortTotalCaptions;
    const auto pair = [&](const QString& longCaption, const QString& shortCaption, const char* name, const char* color,
                          int row, int col, int span) {
        auto* w = new QWidget(totals);
        auto* ph = new QHBoxLayout(w);
        ph->setContentsMargins(0, 0, 0, 0);
        ph->setSpacing(2);
        ph->addWidget(plainLabel(w, "", shortCaptions ? shortCaption : longCaption));
        QLabel* l = plainLabel(w, name);
        l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold").arg(QString::fromLatin1(color)));
        ph->addWidget(l, 1);
        g->addWidget(w, row, col, 1, span);
        return std::pair{w, l};
    };
    pqty = pair(QStringLiteral("合计数量:"), QStringLiteral("数量:"), "pqty", "#006400", 0, 0, 1).second;
    pamount = pair(QStringLiteral("合计金额:"), QStringLiteral("金额:"), "pamount", "#800000", 0, 1, 1).second;
    std::tie(pweightparent, pweight) = pair(QStringLiteral("合计重量:"), QStringLiteral("重量:"), "pweight", "#000080",
                                            0, 2, 1);
    std::tie(pdaxieparent, pdaxie) = pair(QStringLiteral("大写金额:"), QStringLiteral("大写:"), "pdaxie", "black", 1, 0,
                                          3);
    pweightparent->setObjectName(QStringLiteral("pweightparent"));
    pdaxieparent->setObjectName(QStringLiteral("pdaxieparent"));
    // Room for the largest totals, so a figure is never cut.
    for (QLabel* l : {pqty, pamount, pweight})
        l->setMinimumWidth(110);
    h->addWidget(totals);
    h->addStretch();
}

void BillEditor::buildMenus()
{
    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    const auto add = [this](QMenu* m, const QString& text, void (BillEditor::*slot)()) {
        QAction* a = m->addAction(text);
        connect(a, &QAction::triggered, this, [this, slot] { RunHandler(this, [this, slot] { (this->*slot)(); }); });
        return a;
    };
    add(pm1, QStringLiteral("增加行(&A)"), &BillEditor::naddrowClick);
    add(pm1, QStringLiteral("删除当前行(&D)"), &BillEditor::ndeleterowClick);
    add(pm1, QStringLiteral("上移当前行(&S)"), &BillEditor::nmoveupClick);
    add(pm1, QStringLiteral("下移当前行(&X)"), &BillEditor::nmovedownClick);
    if (m_kind->copyCommands) {
        add(pm1, QStringLiteral("复制上一格(&F)"), &BillEditor::mni1Click);
        add(pm1, QStringLiteral("复制上一行(&H)"), &BillEditor::mni2Click);
    }
    pm1->addSeparator();
    add(pm1, QStringLiteral("导出表格数据"), &BillEditor::nexcelClick);
    if (m_kind->layoutCommands)
        add(pm1, QStringLiteral("表格属性设置"), &BillEditor::ngripropertysetClick);
    add(pm1, QStringLiteral("保存表格宽度和列顺序"), &BillEditor::nsavegridpropertyClick);
    // Caption settings wait for their window; copy and the state commands
    // open when the store is installed.
    for (const char* text : {"单据标题文字设置", "拷贝", "反审本单", "作废本单"}) {
        pm1->addSeparator();
        QAction* a = pm1->addAction(QString::fromUtf8(text));
        a->setEnabled(false);
        a->setToolTip(kNotYet);
    }

    if (m_kind->copyCommands) {
        pmgrid = new QMenu(this);
        pmgrid->setObjectName(QStringLiteral("pmgrid"));
        add(pmgrid, QStringLiteral("增加行"), &BillEditor::naddrowClick);
        add(pmgrid, QStringLiteral("删除当前行"), &BillEditor::ndeleterowClick);
        add(pmgrid, QStringLiteral("复制上一格"), &BillEditor::mni1Click);
        add(pmgrid, QStringLiteral("复制上一行"), &BillEditor::mni2Click);
        advgrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(advgrid->view(), &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { pmgrid->popup(advgrid->view()->viewport()->mapToGlobal(p)); });
    }
}

bool BillEditor::allowed(int action)
{
    if (m_controller->may(action))
        return true;
    MsgBox::information(this, BillController::noPermissionText());
    return false;
}

// --- showing and the way in

void BillEditor::FormShow()
{
    if (!m_extrasBuilt) {
        // Here, not in the constructor: the concrete editor is complete now.
        m_extrasBuilt = true;
        extraHeaderControls();
    }
    const BillSettings& s = m_controller->settings();
    advgrid->setSettings(s);
    advgrid->loadLayout(2);
    ptitle->applyCaptions();
    if (QDateEdit* d = ptitle->date(QStringLiteral("fdate")))
        d->setDate(QDate::currentDate());
    lBillStatus->clear();
    ldayintime->clear();
    lzhidantime->clear();
    if (m_kind->foldingHeader) {
        int h = kBlock1;
        if (settings::Read(settings::FormShowSaleBillPanel).trimmed() != QLatin1String("1")) {
            h = kBlocks12;
            if (settings::Read(settings::FormShowSaleBillPanel2).trimmed() == QLatin1String("2"))
                h = kBlocks123;
        }
        setHeaderHeight(h);
    }
    fillLists();
    if (QWidget* salesman = ptitle->control(QStringLiteral("edyewuyuan")))
        salesman->setEnabled(!m_kind->salesmanRight || m_controller->may(action::Salesman));
    pdaxieparent->setVisible(s.showWords);
    pweightparent->setVisible(s.showWeight);
    ptools->setVisible(s.barcode);
    advgrid->resetLines(s.defRowCount);
    ptitle->setValue(QStringLiteral("fzhidan"), SysParas.UserName);
    GetBillStatus();
}

void BillEditor::fillLists()
{
    if (QComboBox* stock = ptitle->combo(QStringLiteral("edstock"))) {
        stock->clear();
        stock->addItems(listOf(QStringLiteral("SELECT fname FROM cqstock")));
        stock->setCurrentIndex(stock->count() > 0 ? 0 : -1);
        const QString remembered = m_controller->rememberedWarehouse();
        if (!remembered.isEmpty())
            stock->setCurrentIndex(stock->findText(remembered));
    }
    const QString t = m_kind->table;
    // Earlier values of the kind's own table, for the boxes the kind has.
    const auto earlier = [&](const char* box, const char* column) {
        if (QComboBox* c = ptitle->combo(QString::fromLatin1(box)))
            fillCombo(c, namebox::LineValues(t, QString::fromLatin1(column)));
    };
    // The people's boxes list their names in pinyin order and read them
    // again as they open: the salesmen, handlers and drivers of the kind's
    // table (read again once a bill was added), the customers, or the
    // suppliers of a purchase bill.
    const auto people = [&](const char* box, const char* column) {
        if (QComboBox* c = ptitle->combo(QString::fromLatin1(box)))
            namebox::ListNames(
                c, [t, column] { return namebox::LineNames(t, QString::fromLatin1(column)); },
                [t] { return namebox::NewestBill(t); });
    };
    people("edyewuyuan", "fyewuyuan");
    people("edjingshou", "fjingshou");
    people("edsiji", "fsiji");
    const QString partyType = m_kind->partyType;
    namebox::ListNames(ptitle->combo(QStringLiteral("edcs")), [partyType] { return namebox::PartnerNames(partyType); });
    namebox::ListNames(ptitle->combo(QStringLiteral("edcsbianma")), [partyType] {
        return namebox::DistinctNames(QStringLiteral("picuslink"), QStringLiteral("fbianma"),
                                      QStringLiteral("FTYPE = :type AND FParentID <> 0 AND FHide = 0"),
                                      {{QStringLiteral("type"), partyType}});
    });
    earlier("edpaystyle", "fpaystyle");
    earlier("edchepai", "fchepai");
    // Only the order has its contract numbers as a list.
    if (m_kind->storedHeader.contains(QStringLiteral("fcontractno")))
        earlier("edcontractno", "fcontractno");
}

void BillEditor::LoadBill()
{
    BillPersistence* store = m_controller->persistence();
    if (!store)
        return;
    const std::optional<BillDocument> doc = store->load(*m_kind, l_InterID);
    if (!doc) {
        // Deleted elsewhere: never an empty stored bill, a new one instead.
        MsgBox::information(this, QStringLiteral("单据不存在，可能已被删除。"));
        l_InterID = 0;
        return;
    }
    showDocument(*doc);
}

void BillEditor::GetBillStatus()
{
    if (l_InterID != 0) {
        if (const auto r = m_controller->wrongKindRefusal()) {
            MsgBox::information(this, r->text);
            l_InterID = 0;
        }
    }
    if (l_InterID != 0)
        LoadBill();
    if (l_InterID != 0) {
        if (QWidget* own = ptitle->control(QStringLiteral("edzbbillno")))
            own->setFocus();
        b_IfFirstSave = false;
        SetEditMode(1);
        m_dirty = false;
        return;
    }
    if (m_kind->hasDefaultCustomer)
        ptitle->setValue(QStringLiteral("fcs"), m_controller->settings().DefaultCS);
    newBillNumber();
    if (QWidget* cs = ptitle->control(QStringLiteral("fcs")))
        cs->setFocus();
    b_IfFirstSave = true;
    SetEditMode(0);
    pResult->setText(m_controller->title(m_kind->newBillTitle));
    m_dirty = false;
}

void BillEditor::newBillNumber()
{
    ptitle->setValue(QStringLiteral("fbillno"), m_controller->provisionalNumber(ptitle->value(QStringLiteral("fcs"))));
}

void BillEditor::SetEditMode(int mode)
{
    if (mode == 0) {
        if (const auto r = m_controller->editRefusal()) {
            MsgBox::information(this, r->text);
            return;
        }
    }
    const bool edit = mode == 0;
    ptitle->setEditable(edit);
    if (QWidget* salesman = ptitle->control(QStringLiteral("edyewuyuan")))
        salesman->setEnabled(edit && (!m_kind->salesmanRight || m_controller->may(action::Salesman)));
    // Without the edit permission the barcode box never takes text.
    edtiaoma->setReadOnly(!edit || !m_controller->may(action::Edit));
    advgrid->setEditable(edit);
    b_IfEdit = edit;
    extraEditMode(edit);
    pResult->setText(m_controller->title(edit ? QStringLiteral("编辑") : QStringLiteral("查看")));
}

void BillEditor::spnewbillClick()
{
    if (!allowed(action::Edit))
        return;
    if (!mayDiscard(QStringLiteral("新增一张") + m_kind->displayNameText()))
        return;
    m_lostSave.reset();
    l_InterID = 0;
    SetEditMode(0);
    if (QWidget* cs = ptitle->control(QStringLiteral("fcs")))
        cs->setFocus();
    ptitle->setValue(QStringLiteral("fzhidan"), SysParas.UserName);
    lzhidantime->clear();
    ptitle->setValue(QStringLiteral("fdayin"), QString());
    ldayintime->clear();
    lBillStatus->setText(fld::StateOpen);
    pResult->setText(m_controller->title(QStringLiteral("新增")));
    advgrid->resetLines(m_controller->settings().defRowCount);
    for (const HeaderField& f : m_kind->header) {
        if ((f.kind == HeaderControl::Edit || f.kind == HeaderControl::Combo) && !m_kind->keptOnNew.contains(f.column))
            ptitle->setValue(f.column, QString());
    }
    if (m_kind->hasDefaultCustomer)
        ptitle->setValue(QStringLiteral("fcs"), m_controller->settings().DefaultCS);
    ptitle->setValue(QStringLiteral("fdate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    newBillNumber();
    pqty->clear();
    pamount->clear();
    pweight->clear();
    pdaxie->clear();
    extraNewBill();
    m_dirty = false;
}

void BillEditor::speditbillClick()
{
    if (!allowed(action::Edit))
        return;
    SetEditMode(0);
    if (QWidget* own = ptitle->control(QStringLiteral("edzbbillno")))
        own->setFocus();
}

void BillEditor::spmoreClick()
{
    pm1->popup(QCursor::pos());
}

int BillEditor::headerHeight() const
{
    return ptitleBox->height();
}

void BillEditor::setHeaderHeight(int h)
{
    ptitleBox->setFixedHeight(h);
    if (ptitle->block(2))
        ptitle->block(2)->setVisible(h >= kBlocks12);
    if (ptitle->block(3))
        ptitle->block(3)->setVisible(h >= kBlocks123);
}

void BillEditor::sbmoreClick()
{
    if (headerHeight() == kBlock1) {
        setHeaderHeight(settings::Read(settings::FormShowSaleBillPanel2).trimmed() == QLatin1String("2") ? kBlocks123
                                                                                                         : kBlocks12);
        settings::Write(settings::FormShowSaleBillPanel, QStringLiteral("2"));
    } else {
        setHeaderHeight(kBlock1);
        settings::Write(settings::FormShowSaleBillPanel, QStringLiteral("1"));
    }
}

void BillEditor::sbmore2Click()
{
    if (headerHeight() == kBlocks12) {
        setHeaderHeight(kBlocks123);
        settings::Write(settings::FormShowSaleBillPanel2, QStringLiteral("2"));
    } else {
        setHeaderHeight(kBlocks12);
        settings::Write(settings::FormShowSaleBillPanel2, QStringLiteral("1"));
    }
}

void BillEditor::FormClose()
{
    if (QComboBox* stock = ptitle->combo(QStringLiteral("edstock")))
        m_controller->rememberWarehouse(stock->currentText());
}

bool BillEditor::isDirty() const
{
    return m_dirty || advgrid->editorHoldsTyping();
}

bool BillEditor::mayDiscard(const QString& instead)
{
    return unsaved::MayDiscard(this, b_IfEdit && isDirty(), instead);
}

void BillEditor::closeEvent(QCloseEvent* e)
{
    if (!mayClose()) {
        e->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(e);
}

bool BillEditor::typedWork() const
{
    return b_IfEdit && isDirty();
}

bool BillEditor::askToClose()
{
    // After a save whose outcome is not known the bill may well be stored:
    // the question does not say it never was.
    return m_lostSave ? MsgBox::question(this, savestamp::lostCloseQuestion(QStringLiteral("这张单据")))
                      : mayDiscard(unsaved::CloseWindow);
}

void BillEditor::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
}

void BillEditor::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    m_shown = true;
}

// --- keys: the window sees every key before the focused control

bool BillEditor::gridHasFocus() const
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == advgrid)
            return true;
    return false;
}

void BillEditor::focusCameIn(QWidget* w, Qt::FocusReason why)
{
    // The frame around this window takes the focus itself when the control
    // that had it is gone (a cell editor closed on leaving).
    const bool frame = w == parentWidget() && !w->isWindow();
    // Elsewhere, or passed on inside this window while it is being hidden.
    if ((w != this && !isAncestorOf(w) && !frame) || !w->isVisible()) {
        m_focusAway = true;
        return;
    }
    const bool inGrid = advgrid->isAncestorOf(w);
    // A click or a mnemonic chose the control; a window brought back chose
    // it for the user (its first control, as if by Tab).
    const bool chosen = why == Qt::MouseFocusReason || why == Qt::ShortcutFocusReason;
    if (m_focusAway && m_focusInGrid && !inGrid && !chosen) {
        m_focusAway = false;
        // Only while the focus is still in this window: another window
        // brought forward meanwhile keeps the front and the keyboard.
        QTimer::singleShot(0, this, [this] {
            QWidget* f = QApplication::focusWidget();
            const bool here = f && (f == this || isAncestorOf(f) || (f == parentWidget() && !f->isWindow()));
            if (isVisible() && here && !gridHasFocus())
                advgrid->view()->setFocus();
        });
        return;
    }
    m_focusAway = false;
    m_focusInGrid = inGrid;
}

bool BillEditor::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && watched == QApplication::focusWidget())
        focusCameIn(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(e)->reason());
    if (e->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
        return QWidget::eventFilter(watched, e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)) || w->window() != window())
        return QWidget::eventFilter(watched, e);
    bool swallow = false;
    RunHandler(this, [&] { keyPreview(watched, static_cast<QKeyEvent*>(e), &swallow); });
    return swallow;
}

void BillEditor::keyPreview(QObject* receiver, QKeyEvent* k, bool* swallow)
{
    // A command runs after the key's delivery (RunAfterEvent): its question,
    // refusal or new bill closes the cell editor the key is addressed to,
    // which would be gone when the key went on to it. Keys that move the
    // focus or the current cell are swallowed and run at once: their
    // typing after them must land where they moved, and they close no
    // window and keep no cell editor.
    const auto later = [&](std::function<void()> command) {
        *swallow = RunAfterEvent(k, this, [this, command = std::move(command)] { RunHandler(this, command); });
    };
    // The picker of the product-code cell, without the mouse. Not F4: the
    // main window's page keys (F4, F6, F12) work over every window.
    if (BillGrid::isPickerKey(k)) {
        if (gridHasFocus() && b_IfEdit && advgrid->row() > 0
            && advgrid->fieldOf(advgrid->col()).toUpper() == fld::FBIANMA) {
            const int col = advgrid->col();
            const int row = advgrid->row();
            later([this, col, row] { advgridEllipsClick(col, row); });
        }
        return; // a drop-down cell opens its list on it, and no line is added
    }
    switch (k->key()) {
    case Qt::Key_F2:
        later([this] { spnewbillClick(); });
        return;
    case Qt::Key_F3:
        later([this] { spsavebill->click(); });
        return;
    case Qt::Key_F7:
        later([this] { sppreviewbill->click(); });
        return;
    case Qt::Key_F8:
        later([this] { sbprintbill->click(); });
        return;
    case Qt::Key_F9:
        if (edtiaoma->isVisibleTo(this) && ptools->isVisibleTo(this)) {
            *swallow = true;
            // The clerk's own choice, as a click is: never sent back into
            // the grid (focusCameIn). Ends a cell edit in progress.
            edtiaoma->setFocus(Qt::ShortcutFocusReason);
        }
        return;
    case Qt::Key_Down:
        if (gridHasFocus() && b_IfEdit && advgrid->row() == advgrid->lastDataRow()) {
            *swallow = true;
            const int col = advgrid->col();
            const int row = advgrid->row();
            advgrid->view()->setFocus(); // ends a cell edit in progress
            advgrid->addLine();
            advgrid->setCurrentCell(col, row + 1);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        *swallow = true;
        // A scanner ends each code with Enter: the code is complete, and the
        // focus stays for the next one, never moving on into the grid.
        if (receiver == edtiaoma) {
            sbsearchClick();
        } else if (gridHasFocus()) {
            advgrid->view()->setFocus(); // commits the cell being typed
            advgrid->enterNavigation();
        } else {
            focusNextChild();
        }
        return;
    default:
        break;
    }
    // "{" starts a new bill; the character itself is dropped, so the new
    // bill does not begin with a "{" typed into whatever box had the focus.
    if (k->text() == QLatin1String("{"))
        later([this] { spnewbillClick(); });
}

} // namespace bills
