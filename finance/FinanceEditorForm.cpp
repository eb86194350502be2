// The finance editor's form: the banner and its commands, the header boxes
// made and placed by kind with the debt panels beside them, the form read and
// written by column, and the boxes' pick lists.
#include "FinanceEditor.h"
#include "FinanceEditor_p.h"

#include "BannerPicture.h"
#include "FinanceLookups.h"
#include "KeyCommands.h"
#include "NameBoxes.h"
#include "NameOrder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace finance {

namespace {

// Builds the editor's window and carries values between its boxes and the bill's columns.
// buildForm runs once, from the constructor: it makes every header box, shows those the kind uses,
// adds the debt panels, then connects filters, list picks and tab order, each step relying on the
// pointers set before it. From then on boxOf is the one map from column to box; values reads
// through it and setValues writes through it, so saving, loading and the unsaved-work check see
// the same set of boxes. fillPickLists fills the lists later, when the window is shown or a new
// bill is started.
QComboBox* combo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // buildForm calls lineEdit() on several of these boxes, and that is null for a combo box that
    // is not editable.
    c->setEditable(true);
    // Enter in the box must not add the typed text to the list, which holds only what was read for
    // it.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QLabel* panel(QWidget* parent, const char* name, const QColor& colour)
{
    auto* p = new QLabel(parent);
    p->setObjectName(QString::fromLatin1(name));
    // Shows the text as it stands; the default would render text that looks like markup.
    p->setTextFormat(Qt::PlainText);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    p->setMinimumWidth(120);
    p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    p->setToolTip(QStringLiteral("双击自动填写金额"));
    // name() gives the #rrggbb form the style sheet needs: QColor(0, 0, 128) becomes #000080.
    p->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(colour.name()));
    return p;
}

} // namespace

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
    // Only the receipt has a contract panel. The hidden label lets spnewbillClick clear pht for a
    // payment without a null check; pcs and pfp stay null for vouchers, where that code is not
    // reached.
    if (!pht) {
        pht = new QLabel(form);
        pht->hide();
    }
    // Vouchers start with an empty list here; fillPickLists reads theirs from the database.
    edstyle->addItems(m_kind.partner != Partner::None ? PayStyles() : QStringList());
    // The first item added to an empty combo box becomes the current one. This takes it out again,
    // so no style is preset.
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
        // activated is sent only for a choice by the user, not when code sets the text, so loading
        // a bill starts no lookup through here.
        connect(box, &QComboBox::activated, this, [this, handler] { lookup(handler); });
    };
    onPick(edcs, &FinanceEditor::edcsExit);
    onPick(edcsbianma, &FinanceEditor::edcsbianmaExit);
    onPick(edcontractno, &FinanceEditor::edcontractnoExit);
    onPick(edInvoiceNo, &FinanceEditor::edInvoiceNoExit);
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // The search goes down into the combo boxes and the date box and finds their inner line
        // edits too. Installing the same filter twice only moves it to the front, so the boxes
        // handled above still report each event once.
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
    // The stretch gives the title all spare width and keeps the buttons at the right.
    bannerRow->addWidget(aptitle, 1);
    // Takes the member pointer by reference and fills it. The click handler copies this and h,
    // because the locals of this function are gone by the time a button is pressed.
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
    // Does for menu entries what button does for buttons, and returns the action so the caller can
    // name it.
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

// The keys call the same handlers as the buttons, so rights and questions are the same on both
// ways in.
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
        // The key counts only while the focus is inside this editor, so two editors open in one
        // main window do not compete for F3.
        auto* s = new QShortcut(QKeySequence(k.key), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        // k points into the local table, which is gone when the key is pressed; handler and key
        // are therefore copied.
        const auto h = k.handler;
        const int key = k.key;
        // After the key's delivery: the command's question or refusal box
        // must not run inside it (KeyCommands.h).
        connect(s, &QShortcut::activated, this, [this, h, key] {
            // The activated signal carries no key event, and RunAfterEvent takes one, so a
            // matching press is made here.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            RunAfterEvent(&press, this, [this, h] { guarded([this, h] { (this->*h)(); }); });
        });
    }
}

// Makes the boxes whatever the kind, so boxOf and the handlers can use these pointers without null
// checks.
void FinanceEditor::makeHeaderBoxes(QWidget* form)
{
    // Also false for vouchers. Their partner boxes get the supplier wording but stay hidden.
    const bool receipt = m_kind.partner == Partner::Customer;
    edcs = combo(form, "edcs");
    edcsbianma = combo(form, "edcsbianma");
    edcsbianma->setToolTip(receipt ? QStringLiteral("客户编码") : QStringLiteral("供方编码"));
    edaccount = combo(form, "edaccount");
    edamount = edit(form, "edamount");
    edamount->setStyleSheet(QStringLiteral("QLineEdit { font-size: 14pt; font-weight: bold; color: maroon; }"));
    edstyle = combo(form, "edstyle");
    edBillNo = edit(form, "edBillNo");
    // The number comes from GetNewBillNo or from the stored bill and is not typed; code can still
    // set it.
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
    // Only the object name differs by kind. The pointer is the same, and boxOf maps both
    // foutstockno and finstockno to it.
    edoutstockno = combo(form, receipt ? "edoutstockno" : "edinstockno");
    edoutstockno->setToolTip(
        receipt ? QStringLiteral("输入完整的出库单号，有利于按出库单号跟踪收款情况")
                : QStringLiteral("双击自动填写本单余额。输入完整的出库单号，有利于按出库单号跟踪收款情况"));
    edzhidan = combo(form, "edzhidan");
    // Filled by code with the user's name, or with the stored one when a bill is loaded; the user
    // cannot change it.
    edzhidan->setEnabled(false);
    edjingshou = combo(form, "edjingshou");
    edyewuyuan = combo(form, "edyewuyuan");
    if (m_kind.partner == Partner::None) {
        // The number and the amount are the two boxes a voucher requires.
        const QString yellow = QStringLiteral("background: rgb(255,255,172); color: #000000;");
        edBillNo->setStyleSheet(yellow);
        // A new style sheet replaces the whole earlier one, so size and weight are repeated, and
        // the maroon text turns black.
        edamount->setStyleSheet(yellow + QStringLiteral(" font-size: 14pt; font-weight: bold;"));
    }
}

// The order of the list is the order on the form, filled row by row.
void FinanceEditor::placeHeaderBoxes(QWidget* form, QGridLayout* grid)
{
    const bool receipt = m_kind.partner == Partner::Customer;
    struct Place {
        QString label;
        QWidget* box;
    };
    QList<Place> places;
    if (m_kind.partner != Partner::None) {
        // The code box has no label of its own and stands as the second pair, right after the
        // partner's name.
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
    // These six are not used by every kind. One left out of the grid would otherwise show at the
    // form's top left corner, over the others; the loop below shows again those that are placed.
    for (QWidget* w :
         {static_cast<QWidget*>(edcs), static_cast<QWidget*>(edcsbianma), static_cast<QWidget*>(edInvoiceNo),
          static_cast<QWidget*>(edcontractno), static_cast<QWidget*>(edoutstockno), static_cast<QWidget*>(edyewuyuan)})
        w->hide();
    int i = 0;
    for (const Place& p : places) {
        // Three pairs of label and box to a row. Pair 7 goes to row 2, its label in column 2 and
        // its box in column 3.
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
    // Sets the member through the reference p, so pht keeps null when its panel is not added,
    // which buildForm checks afterwards.
    const auto addPanel = [&](const QString& caption, QLabel*& p, const char* name, const QColor& colour) {
        auto* l = new QLabel(caption, form);
        l->setTextFormat(Qt::PlainText);
        panels->addWidget(l);
        p = panel(form, name, colour);
        // Needed here because the loop in buildForm covers only line edits and date boxes; without
        // it a double-click on the panel would not reach eventFilter.
        p->installEventFilter(this);
        panels->addWidget(p);
    };
    addPanel(receipt ? QStringLiteral("此客户欠款") : QStringLiteral("此供方欠款"), pcs, "pcs", Qt::red);
    if (receipt)
        addPanel(QStringLiteral("此合同欠款"), pht, "pht", QColor(0, 0, 128));
    addPanel(QStringLiteral("此发票欠款"), pfp, "pfp", QColor(0, 128, 0));
    panels->addStretch();
    // The pairs take columns 0 to 5, so 6 is the first free one. The receipt places 15 boxes and
    // the payment 14, which is five rows at three a row.
    grid->addLayout(panels, 0, 6, 5, 1);
}

void FinanceEditor::setHeaderTabOrder()
{
    // Enter and Tab walk the header in the order the users know.
    QList<QWidget*> order;
    // Each list names just the boxes its kind shows. eventFilter moves on with focusNextChild, so
    // Enter follows this chain as Tab does.
    if (m_kind.partner == Partner::Customer)
        order = {edzhidan,   edjingshou, edyewuyuan, edcontractno, edoutstockno, edInvoiceNo, eddate,    edBillNo,
                 edzbbillno, edstyle,    edmemo,     edamount,     edaccount,    edcs,        edcsbianma};
    else if (m_kind.partner == Partner::Supplier)
        order = {edcs,   edamount, edmemo,      edoutstockno, edzhidan,  edjingshou, edyewuyuan,
                 eddate, edBillNo, edInvoiceNo, edzbbillno,   edaccount, edstyle,    edcsbianma};
    else
        order = {edamount, edmemo, edzhidan, edjingshou, eddate, edBillNo, edzbbillno, edaccount, edstyle};
    // Each call puts one box behind the one before it, so the pairs must run from front to back;
    // 15 boxes take 14 calls.
    for (int k = 1; k < order.size(); ++k)
        QWidget::setTabOrder(order[k - 1], order[k]);
}

// Case does not matter in the column name. An unknown column gives null, which callers have to
// check; a known one gives its box even when the kind hides it.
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
    // One box serves both columns, the receipt's and the payment's.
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

// Goes by the kind's own columns, so boxes of other kinds enter neither a save nor the comparison
// in isDirty. A column without a box is left out.
Values FinanceEditor::values() const
{
    Values v;
    for (const QString& c : m_kind.columns) {
        if (const QWidget* w = boxOf(c))
            v.insert(c, textOf(w));
    }
    return v;
}

// Writes only the columns present in v; other boxes keep their text. It calls no lookup itself, so
// LoadBill runs them afterwards.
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

// withCode is true when the window is first shown and false for a new bill, which keeps the code
// list already read.
void FinanceEditor::fillPickLists(bool withCode)
{
    const QString table = m_kind.table;
    // The people's boxes: names in pinyin order, read again as a box opens
    // once a bill was added.
    const QString key = m_kind.keyColumn;
    const auto people = [&](QComboBox* box, const char* column) {
        // Both functions may be called after this one has returned, so they hold copies of table,
        // column and key; column points to a literal, which outlives them.
        namebox::ListNames(
            box, [table, column] { return namebox::LineNames(table, QString::fromLatin1(column)); },
            [table, key] { return namebox::NewestBill(table, key); });
    };
    people(edjingshou, "fjingshou");
    // Read once per call, unlike the name boxes, which are read again as they open.
    setItemsKeepText(edaccount, PickList(QStringLiteral("SELECT faccount FROM cqcwaccount ORDER BY FItemID")));
    if (m_kind.partner == Partner::None) {
        // An ftype of 1 lists the income items, any other value the expense items.
        setItemsKeepText(
            edstyle,
            PickList(QStringLiteral("SELECT fname FROM cqcwszitem WHERE ftype = :t ORDER BY FItemID"),
                     {{QStringLiteral("t"), m_kind.ftype == 1 ? QStringLiteral("收入") : QStringLiteral("支出")}}));
        // The lists below belong to partner boxes, which vouchers do not show.
        return;
    }
    // One binding picks the partner type for both the names and the codes.
    const Binds kind{
        {QStringLiteral("t"), m_kind.partner == Partner::Customer ? QStringLiteral("客户") : QStringLiteral("供应商")}};
    people(edyewuyuan, "fyewuyuan");
    namebox::ListNames(edcs, [kind] { return PickList(sql::PartnerNamesStatement(), kind); });
    // Leaves out top rows (FParentID 0), hidden rows and empty codes; DISTINCT lists a code shared
    // by two partners once.
    if (withCode)
        setItemsKeepText(edcsbianma, PickList(QStringLiteral("SELECT DISTINCT fbianma FROM picuslink WHERE FTYPE = :t "
                                                             "AND FParentID <> 0 AND FHide = 0 AND fbianma <> '' "
                                                             "ORDER BY fbianma"),
                                              kind));
}

} // namespace finance
