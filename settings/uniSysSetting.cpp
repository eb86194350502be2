/*
 * Builds a tabbed settings dialog that moves string parameters between the SysParas object and
 * input widgets. Page builders register two lambdas per field name: one in m_show that puts a
 * stored string into the widgets, one in m_read that turns the widgets back into a string. The
 * first show event runs FormShow, which fills the run-time lists and then calls the show lambdas.
 * Saving goes the other way: box texts are collected, checked and put back, then the read lambdas
 * and the company boxes supply what SaveSettings receives. The hash key must equal the name in
 * SavedFields, or the field is skipped.
 */
#include "uniSysSetting.h"

#include "HandlerGuard.h"
#include "MsgBox.h"
#include "SysParas.h"
#include "SysSettingStore.h"
#include "UpDown.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent = nullptr)
{
    // QLabel guesses the format of its text by default, so a string that looks like markup would
    // be rendered as such. Fixing the format to plain text shows it literally.
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Looks the field up by name and reads it from SysParas through the pointer to member in its
// definition. An unknown name gives a null string. The radio-button readers use this as their
// fallback when no button is checked.
QString fieldValue(const QString& field)
{
    const SysParamDef* d = sysParamByField(field);
    return d ? SysParas.*(d->member) : QString();
}

// Patterns with zero to four decimals, first without and then with the thousands comma. They are
// suggestions: the precision boxes are editable and accept other text, which precisionExit tests.
const QStringList kPrecisions{QStringLiteral("#0"),        QStringLiteral("#0.0"),     QStringLiteral("#0.00"),
                              QStringLiteral("#0.000"),    QStringLiteral("#0.0000"),  QStringLiteral("#,##0"),
                              QStringLiteral("#,##0.0"),   QStringLiteral("#,##0.00"), QStringLiteral("#,##0.000"),
                              QStringLiteral("#,##0.0000")};

} // namespace

TFRMSYSSETTING::TFRMSYSSETTING(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRMSYSSETTING"));
    setWindowTitle(QStringLiteral("系统设置"));
    resize(800, 600);

    // The tab widget must exist before the build calls, because addPage adds each page to it. The
    // order of those calls is the tab order, and btnsaveClick uses the number in a refusal as a
    // tab index, so moving a call would open the wrong page for a refused entry.
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    buildBasicPage();
    buildBillingPage();
    buildOtherPage();
    buildPrintPage();
    buildBillNumberPage();
    buildCompanyPage();

    btnsave = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnclose = new QPushButton(QStringLiteral("退出(&C)"), this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    btnUPDATEDATABASE = new QPushButton(QStringLiteral("升级数据库"), this);
    btnUPDATEDATABASE->setObjectName(QStringLiteral("btnUPDATEDATABASE"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in an edit box
    // could press one of them. Switching this off for these three keeps Enter from saving, closing
    // or starting the database action by accident.
    for (QPushButton* b : {btnsave, btnclose, btnUPDATEDATABASE})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnUPDATEDATABASE);
    buttons->addStretch(1);
    buttons->addWidget(btnsave);
    buttons->addWidget(btnclose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pc, 1);
    lay->addLayout(buttons);

    connect(btnsave, &QPushButton::clicked, this, &TFRMSYSSETTING::btnsaveClick);
    connect(btnclose, &QPushButton::clicked, this, &TFRMSYSSETTING::btncloseClick);
    connect(btnUPDATEDATABASE, &QPushButton::clicked, this, &TFRMSYSSETTING::btnUPDATEDATABASEClick);
}

// Returns the layout of the page body, to which the caller adds its groups; the scroll area and
// the body are owned by the tab widget through Qt parenting. The title is decoded as UTF-8 because
// it holds Chinese text, the object name as Latin-1.
QVBoxLayout* TFRMSYSSETTING::addPage(const char* objectName, const char* title)
{
    // Each tab scrolls, so no box is ever cut off on a small screen.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QString::fromLatin1(objectName));
    // Lets the body follow the width of the tab, so that fields can stretch; the scroll bars
    // appear when the body's minimum size no longer fits.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    // The layout is set on the body before setWidget, as QScrollArea requires; a body that gets
    // its layout later may not become visible.
    auto* v = new QVBoxLayout(body);
    scroll->setWidget(body);
    pc->addTab(scroll, QString::fromUtf8(title));
    return v;
}

QFormLayout* TFRMSYSSETTING::addGroup(QVBoxLayout* page, const char* title)
{
    auto* box = new QGroupBox(QString::fromUtf8(title));
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Set explicitly because the default growth policy depends on the platform style.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    page->addWidget(box);
    return form;
}

// Stores yes as "1" and no as "0". designedYes decides what any other stored value shows. With
// true, an empty value checks yes and the next save writes "1"; with false, neither button is
// checked and the next save writes the empty value back unchanged.
void TFRMSYSSETTING::addYesNo(QFormLayout* form, const QString& field, const QString& yesName, const QString& noName,
                              const char* label, bool designedYes, const char* hint)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* yes = new QRadioButton(QStringLiteral("是"));
    yes->setObjectName(yesName);
    auto* no = new QRadioButton(QStringLiteral("否"));
    no->setObjectName(noName);
    // The explicit group gives the show lambda something whose exclusivity it can switch off. It
    // is a child of row, so it lives as long as the buttons it holds.
    auto* group = new QButtonGroup(row);
    group->addButton(yes);
    group->addButton(no);
    h->addWidget(yes);
    h->addWidget(no);
    h->addStretch(1);
    QLabel* caption = plainLabel(QString::fromUtf8(label));
    if (hint) {
        for (QWidget* w : std::initializer_list<QWidget*>{caption, yes, no})
            w->setToolTip(QString::fromUtf8(hint));
    }
    // Adding the row hands the caption and the row widget to the form's parent. The lambdas below
    // keep plain pointers to the buttons, so the row must stay in place for as long as the dialog
    // uses them.
    form->addRow(caption, row);

    m_show.insert(field, [yes, no, group, designedYes](const QString& v) {
        if (v == QLatin1String("1")) {
            yes->setChecked(true);
        } else if (v == QLatin1String("0")) {
            no->setChecked(true);
        } else if (designedYes) {
            yes->setChecked(true);
        } else {
            // An exclusive group refuses to uncheck its checked button. Exclusivity is lifted
            // while both are cleared and then restored, so that later clicks again leave one
            // choice.
            group->setExclusive(false);
            yes->setChecked(false);
            no->setChecked(false);
            group->setExclusive(true);
        }
    });
    // Neither chosen (a stored value of neither code): the stored value stays.
    m_read.insert(field, [yes, no, field] {
        if (yes->isChecked())
            return QStringLiteral("1");
        if (no->isChecked())
            return QStringLiteral("0");
        return fieldValue(field);
    });
}

// Derives the button names from the field: "SHOWPHOTO" gives "SHOWPHOTO_yes" and "SHOWPHOTO_no". A
// pair whose names differ from this, such as EJECTSTOCKINFO with its capital "_YES", needs the
// longer overload. Values other than "0" show as yes here, since designedYes keeps its default.
void TFRMSYSSETTING::addYesNo(QFormLayout* form, const char* field, const char* label)
{
    const QString f = QString::fromLatin1(field);
    addYesNo(form, f, f + QStringLiteral("_yes"), f + QStringLiteral("_no"), label);
}

// Builds one radio button per choice and saves the code of the checked one. A stored value that
// matches no code checks the first choice listed when designedFirst is true, otherwise none, and
// then reading returns the stored value.
void TFRMSYSSETTING::addChoice(QFormLayout* form, const QString& field, const char* label,
                               std::initializer_list<Choice> choices, bool designedFirst)
{
    auto* row = new QWidget;
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(row);
    // Codes are copied into QStrings here because the lambdas outlive the initializer list, whose
    // array exists just for the duration of the call.
    QList<QPair<QRadioButton*, QString>> buttons;
    int i = 0;
    for (const Choice& c : choices) {
        auto* b = new QRadioButton(QString::fromUtf8(c.caption));
        b->setObjectName(QString::fromLatin1(c.name));
        group->addButton(b);
        // Three buttons to a row: the fourth choice has i = 3 and lands in row 1, column 0.
        grid->addWidget(b, i / 3, i % 3);
        buttons.append({b, QString::fromLatin1(c.code)});
        ++i;
    }
    form->addRow(plainLabel(QString::fromUtf8(label)), row);

    m_show.insert(field, [buttons, group, designedFirst](const QString& v) {
        for (const auto& b : buttons) {
            if (b.second == v) {
                b.first->setChecked(true);
                return;
            }
        }
        if (designedFirst) {
            // Needs at least one choice in the list, since first() on an empty list is invalid.
            buttons.first().first->setChecked(true);
            return;
        }
        // As with the yes/no pair, the checked button can be cleared only while the group is not
        // exclusive.
        group->setExclusive(false);
        for (const auto& b : buttons)
            b.first->setChecked(false);
        group->setExclusive(true);
    });
    m_read.insert(field, [buttons, field] {
        for (const auto& b : buttons) {
            if (b.first->isChecked())
                return b.second;
        }
        return fieldValue(field);
    });
}

// The stored text is shown as it is but read back trimmed, so a stored value with outer spaces
// loses them at the next save.
QLineEdit* TFRMSYSSETTING::addEdit(QFormLayout* form, const QString& field, const char* name, const char* label,
                                   const char* hint)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    QLabel* caption = plainLabel(QString::fromUtf8(label));
    if (hint) {
        e->setToolTip(QString::fromUtf8(hint));
        caption->setToolTip(QString::fromUtf8(hint));
    }
    form->addRow(caption, e);
    m_show.insert(field, [e](const QString& v) { e->setText(v); });
    m_read.insert(field, [e] { return e->text().trimmed(); });
    return e;
}

// An edit box with an UpDown beside it, which receives the minimum and maximum. Reading returns
// the trimmed text and does not compare it with the range; the texts of these boxes also go
// through entries() to CheckSettings before a save.
QLineEdit* TFRMSYSSETTING::addSpinEdit(QFormLayout* form, const QString& field, const char* name,
                                       const char* upDownName, const char* label, int minimum, int maximum, bool masked)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(120);
    if (masked) {
        // A masked digit box: up to two digits, so the spin's whole range can be typed.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), e));
    }
    auto* ud = new UpDown(e, minimum, maximum);
    ud->setObjectName(QString::fromLatin1(upDownName));
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    h->addWidget(e);
    h->addWidget(ud);
    h->addStretch(1);
    form->addRow(plainLabel(QString::fromUtf8(label)), row);
    m_show.insert(field, [e](const QString& v) { e->setText(v); });
    m_read.insert(field, [e] { return e->text().trimmed(); });
    return e;
}

// A fixed-choice list whose stored value is the item text itself, not an index or code. Renaming
// an item therefore means that values stored under the old text no longer match. The lambdas
// search the list when they run, so items may be added after this call.
QComboBox* TFRMSYSSETTING::addList(QFormLayout* form, const QString& field, const char* name, const char* label,
                                   const QStringList& items)
{
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setMinimumWidth(220);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(c);
    h->addStretch(1);
    form->addRow(plainLabel(QString::fromUtf8(label)), row);
    // A stored value that is not an item shows no choice and saves empty.
    m_show.insert(field, [c](const QString& v) { c->setCurrentIndex(c->findText(v, Qt::MatchExactly)); });
    m_read.insert(field, [c] { return c->currentIndex() < 0 ? QString() : c->currentText().trimmed(); });
    return c;
}

// Creates an editable pattern box with an example label beside it and hands the label back through
// the example pointer, which must not be null. A blank pattern is shown and read as "#0.00", so
// these fields are not saved empty.
QComboBox* TFRMSYSSETTING::addPrecision(QFormLayout* form, const QString& field, const char* name, const char* label,
                                        QLabel** example)
{
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // A typed pattern stays in the edit and is not added to the drop-down list when Enter is
    // pressed.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(kPrecisions);
    c->setMinimumWidth(140);
    auto* ex = plainLabel(QString());
    // Swaps the two-letter prefix of the control name: "edqtyround" becomes "lbqtyround". The name
    // must therefore begin with a prefix of exactly two characters.
    ex->setObjectName(QStringLiteral("lb") + QString::fromLatin1(name).mid(2));
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(c);
    h->addSpacing(12);
    h->addWidget(plainLabel(QStringLiteral("例子:")));
    h->addWidget(ex);
    h->addStretch(1);
    form->addRow(plainLabel(QString::fromUtf8(label)), row);
    *example = ex;
    // The inner edit exists because setEditable(true) was called above. Both it and the combo box
    // are watched, since the focus-out event may arrive at either, and eventFilter accepts both.
    c->lineEdit()->installEventFilter(this);
    c->installEventFilter(this);
    m_show.insert(field, [c, ex](const QString& v) {
        const QString p = v.trimmed().isEmpty() ? QStringLiteral("#0.00") : v;
        c->setEditText(p);
        ex->setText(syssetting::PrecisionExample(p));
    });
    m_read.insert(field, [c] {
        const QString t = c->currentText().trimmed();
        return t.isEmpty() ? QStringLiteral("#0.00") : t;
    });
    return c;
}

void TFRMSYSSETTING::buildBasicPage()
{
    QVBoxLayout* page = addPage("tssyspara", "基本参数");
    QFormLayout* general = addGroup(page, "通用设置");
    // The field names in these tables are QHash keys and compare with case, so the mixed spellings
    // such as showdaxie and SHOWPHOTO have to stay exactly as they are.
    const struct {
        const char* field;
        const char* label;
    } yesNos[] = {
        {"showdaxie", "单据录入界面是否显示大写金额:"},
        {"AutoNewBill", "单据保存成功时，自动开新单:"},
        {"SHOWMAINGG", "显示主界面日程公告栏:"},
        {"SHOWPHOTO", "显示主界面展示图片:"},
        {"SHOWWEIGHT", "单据录入界面是否显示重量合计:"},
        {"SHOWMAINLOGO", "显示主界面LOGO图片:"},
        {"USESKIN", "是否使用皮肤功能:"},
    };
    for (const auto& row : yesNos)
        addYesNo(general, row.field, row.label);

    QFormLayout* params = addGroup(page, "通用参数");
    addChoice(params, QStringLiteral("xsdqslzy"), "录入产品单据时,产品名称、型号、规格取数来源于:",
              {{"xsdqslzy_wl", "1", "物料库"}, {"xsdqslzy_dj", "2", "单据"}});
    addChoice(params, QStringLiteral("cgdqslzy"), "录入材料单据时,产品名称、型号、规格取数来源于:",
              {{"cgdqslzy_wl", "1", "物料库"}, {"cgdqslzy_dj", "2", "单据"}});
    addChoice(params, QStringLiteral("cprepeathint"), "产品库中,[型号+规格]重复时的处理方式:",
              {{"rbnorepeat", "1", "不允许重复"}, {"rballowrepeat", "2", "提示,但允许重复"}});
    addChoice(
        params, QStringLiteral("savepanduan"), "单据保存时,唯一性判断选项:",
        {{"rbxg1", "1", "型号规格必录其一"}, {"rbxg2", "2", "型号规格必录"}, {"rbxg3", "3", "名称型号规格必录其一"}});
    addChoice(params, QStringLiteral("savehint"), "单据保存成功时，提示方式:",
              {{"rbsavehint", "1", "弹出提示"}, {"rbnosavehint", "0", "不提示（有误仍提示）"}});
    addChoice(params, QStringLiteral("BILLSHOWSTYLE"),
              "查单界面数据展示方式:", {{"BILLSHOWSTYLE_1", "1", "平铺方式"}, {"BILLSHOWSTYLE_0", "0", "直列方式"}});

    QFormLayout* other = addGroup(page, "其他设置");
    addEdit(other, QStringLiteral("DefaultCS"), "eddefaultcs", "默认客户名称:");
    addBarcodeSwitch(other);
    addSpinEdit(other, QStringLiteral("tiaomaweishu"), "edtiaomaqty", "udtiaomaqty", "条形码构成的最少位数:", 3, 20,
                true);
    addSpinEdit(other, QStringLiteral("DefRowCount"), "edDefRowCount", "uddefrowcount", "默认单据行数:", 3, 99, true);
    // Not masked, because the mask stops typing at two digits while this range runs up to 20000.
    addSpinEdit(other, QStringLiteral("AutoSearchDay"), "edAutoSearchDay", "udAutoSearchDay",
                "查询单据时自动查单天数:", 2, 20000, false);
    addEdit(other, QStringLiteral("DEFAULTSHUILV"), "edDEFAULTSHUILV", "默认税率:");
    addEdit(other, QStringLiteral("TIAOMAINPUTQTY"), "edTIAOMAINPUTQTY", "条码开单自动输入数量:");
    addAutoBackup(other);
    page->addStretch(1);
}

// Unlike a yes/no pair, the check box has no undecided state: anything but "1" shows unchecked, so
// an empty stored value is saved as "0".
void TFRMSYSSETTING::addBarcodeSwitch(QFormLayout* form)
{
    cbtiaomastart = new QCheckBox(QStringLiteral("启用条码功能"));
    cbtiaomastart->setObjectName(QStringLiteral("cbtiaomastart"));
    // The empty label puts the check box in the field column, in line with the edits around it.
    form->addRow(QString(), cbtiaomastart);
    m_show.insert(QStringLiteral("tiaomastart"),
                  [this](const QString& v) { cbtiaomastart->setChecked(v == QLatin1String("1")); });
    m_read.insert(QStringLiteral("tiaomastart"),
                  [this] { return cbtiaomastart->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); });
}

// Two controls share one stored string. A stored folder checks yes and fills the edit; a blank
// value checks no. Choosing no saves an empty string, so the folder is not remembered. Yes with a
// blank folder reads as the same empty string, which is why entries() passes the button and the
// folder separately to the check.
void TFRMSYSSETTING::addAutoBackup(QFormLayout* form)
{
    // 系统关闭时备份数据: a yes/no pair and the folder it writes to; the
    // stored value is the folder, empty for no.
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* yes = new QRadioButton(QStringLiteral("是"));
    yes->setObjectName(QStringLiteral("AUTOBACKUP_yes"));
    auto* no = new QRadioButton(QStringLiteral("否"));
    no->setObjectName(QStringLiteral("AUTOBACKUP_no"));
    auto* group = new QButtonGroup(row);
    group->addButton(yes);
    group->addButton(no);
    h->addWidget(yes);
    h->addWidget(no);
    h->addWidget(plainLabel(QStringLiteral("存放目录:")));
    auto* folder = new QLineEdit;
    folder->setObjectName(QStringLiteral("AUTOBACKUPDirectory"));
    h->addWidget(folder, 1);
    auto* browse = new QToolButton;
    browse->setText(QStringLiteral("..."));
    h->addWidget(browse);
    connect(browse, &QToolButton::clicked, this, [this, folder] {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("存放目录"),
                                                              folder->text().trimmed());
        // The folder dialog returns an empty string when it is cancelled; the folder already
        // entered is then kept.
        if (!dir.isEmpty())
            folder->setText(dir);
    });
    form->addRow(plainLabel(QStringLiteral("系统关闭时备份数据:")), row);
    m_show.insert(QStringLiteral("AUTOBACKUP"), [yes, no, folder](const QString& v) {
        folder->setText(v);
        (v.trimmed().isEmpty() ? no : yes)->setChecked(true);
    });
    m_read.insert(QStringLiteral("AUTOBACKUP"),
                  [yes, folder] { return yes->isChecked() ? folder->text().trimmed() : QString(); });
}

void TFRMSYSSETTING::buildBillingPage()
{
    QVBoxLayout* page = addPage("tskaidan1", "开单参数");
    QFormLayout* control = addGroup(page, "控制项");
    // The buttons are named rbzeroprice_..., not after the field, so the names are given in full.
    addYesNo(control, QStringLiteral("GRCBZERO"), QStringLiteral("rbzeroprice_yes"), QStringLiteral("rbzeroprice_no"),
             "送货单保存时，如成本价格为零，则取单价列值:");
    addYesNo(control, "AutoSaveCB", "自动保存销售送货单成本价:");
    addYesNo(control, "AutoFillPrice", "自动填充单据单价和成本价格:");
    // Passes false for designedYes: a stored value that is neither "1" nor "0" leaves both buttons
    // clear, and a save keeps it as it was.
    addYesNo(control, QStringLiteral("PRICEZHEKOU"), QStringLiteral("PRICEZHEKOU_yes"),
             QStringLiteral("PRICEZHEKOU_no"), "销售单据中自动填充的单价需要乘以客户折扣率:", false,
             "客户折扣率请在客户管理中进行维护");
    addYesNo(control, "SHOW5CUSPRICE", "销售单据中的最近5次售价是否关联客户:");
    addYesNo(control, "AUTOSAVECSINFO", "自动记录客户信息到客户资料库中:");
    addYesNo(control, "IFSHOW5PRICE", "销售单据中是否显示近5次售价:");
    addYesNo(control, "REMSALEMEMO", "记忆送货单中的备注:");
    addYesNo(control, QStringLiteral("EJECTSTOCKINFO"), QStringLiteral("EJECTSTOCKINFO_YES"),
             QStringLiteral("EJECTSTOCKINFO_NO"), "单据上双击某个产品是否弹出存货信息");
    addYesNo(control, "AUTOSAVEMODEL", "自动记录产品信息到产品库中:");
    addYesNo(control, "AUTOCALQTY", "是否依据件数和包装自动计算数量:");
    addChoice(control, QStringLiteral("CBPRICEFROM"), "开送货单时，成本价来源于:",
              {{"CBPRICEFROM_0", "0", "物料资料中的成本价格"},
               {"CBPRICEFROM_1", "1", "采购进库平均价格"},
               {"CBPRICEFROM_2", "2", "产品进仓平均价格"}});
    // The fallback is the first choice listed, not the lowest code. Here code "2" comes first, so
    // an empty stored value checks 全额收款 and the next save writes "2". Reordering the choices would
    // change that fallback.
    addChoice(control, QStringLiteral("AUTOHINTSKOUKUAN"), "送货单保存成功后，提示自动收款",
              {{"AUTOHINTSKOUKUAN_2", "2", "全额收款"},
               {"AUTOHINTSKOUKUAN_1", "1", "按输入金额收款"},
               {"AUTOHINTSKOUKUAN_0", "0", "不收款"}});
    addChoice(control, QStringLiteral("GENERALORDERNO"), "引用销售订单生成送货单时，送货单中的订单号码来源于",
              {{"GENERALORDERNO_0", "0", "订单中的系统单号"}, {"GENERALORDERNO_1", "1", "订单中的自编单号"}});
    // These captions are what gets stored, so they are data as well as display text.
    edPriceSource = addList(
        control, QStringLiteral("PriceSource"), "edPriceSource", "销售单据中，自动填充的单价来源于:",
        {QStringLiteral("出厂价"), QStringLiteral("销售价1"), QStringLiteral("销售价2"), QStringLiteral("销售价3"),
         QStringLiteral("销售价4"), QStringLiteral("销售价5"), QStringLiteral("最近该产品售价"),
         QStringLiteral("最近该客户售价"), QStringLiteral("客户关联产品价格")});
    edCSINFOSOURCE = addList(
        control, QStringLiteral("CSINFOSOURCE"), "edCSINFOSOURCE",
        "销售单据中，自动填充的客户资料来源于:", {QStringLiteral("最近单据"), QStringLiteral("客户资料")});

    QFormLayout* special = addGroup(page, "特殊应用设置(如无需要，请不要设置)");
    addYesNo(special, QStringLiteral("GuigeToQty"), QStringLiteral("GuigeToQty_yes"), QStringLiteral("GuigeToQty_no"),
             "是否根据规格推导计算数量(支持乘法):");
    addEdit(special, QStringLiteral("GuigeToQtyFG"), "edGuigeToQtyFG", "根据规格推导计算数量时，数字间的分隔符号:");
    addEdit(special, QStringLiteral("GuigeToQtyFM"), "edGuigeToQtyFM",
            "分母参数:", "即规格采用乘法推导后，除以该参数。");
    // With false as the last argument, a stored code outside "0" to "5" checks no formula and
    // survives a save unchanged.
    addChoice(special, QStringLiteral("TUIDAOSUANFA"), "推导性数量的算法:",
              {{"TUIDAOSUANFA_0", "0", "①*②*③*④"},
               {"TUIDAOSUANFA_1", "1", "①+②+③+④"},
               {"TUIDAOSUANFA_2", "2", "①-②-③-④"},
               {"TUIDAOSUANFA_3", "3", "①+②-③-④"},
               {"TUIDAOSUANFA_4", "4", "①*②+③*④"},
               {"TUIDAOSUANFA_5", "5", "①*②+③+④"}},
              false);
    page->addStretch(1);
}

void TFRMSYSSETTING::buildOtherPage()
{
    QVBoxLayout* page = addPage("tskaidan2", "其他参数");
    QFormLayout* precision = addGroup(page, "数据精度");
    // Each call fills both the box member and its label member. precisionExit pairs them by
    // comparing box pointers, so a further precision box needs its own case there and in the loop
    // of eventFilter.
    edqtyround = addPrecision(precision, QStringLiteral("qtyround"), "edqtyround", "数量精度:", &lbqtyround);
    edpriceround = addPrecision(precision, QStringLiteral("priceround"), "edpriceround", "单价精度:", &lbpriceround);
    edjineround = addPrecision(precision, QStringLiteral("jineround"), "edjineround", "金额精度:", &lbjineround);
    // The field key is spelt weighrround while the control is edweightround; the key is used as it
    // stands for the lookup in both hashes.
    edweightround = addPrecision(precision, QStringLiteral("weighrround"), "edweightround",
                                 "重量精度:", &lbweightround);

    QFormLayout* sales = addGroup(page, "存货相关 - 销售");
    addYesNo(sales, "SSHAUTO", "销售送货单是否自动生成出仓单:");
    addYesNo(sales, "STHAUTO", "销售退货单是否自动生成入仓单:");
    addYesNo(sales, "SSHAUTOPRICE", "销售送货单自动生成出仓单时，是否保存单价金额信息:");
    addYesNo(sales, "STHAUTOPRICE", "销售退货单自动生成入仓单时，是否保存单价金额信息:");
    QFormLayout* purchase = addGroup(page, "存货相关 - 采购");
    addYesNo(purchase, "CRKAUTO", "采购入库单是否自动生成入库单:");
    addYesNo(purchase, "CTHAUTO", "采购退货单是否自动生成出库单:");
    addYesNo(purchase, "CRKAUTOPRICE", "采购入库单自动生成入库单时，是否保存单价金额信息:");
    addYesNo(purchase, "CTHAUTOPRICE", "采购退货单自动生成出库单时，是否保存单价金额信息:");
    addYesNo(purchase, "AutoSaveJH", "采购入库时，自动保存进货价:");
    addYesNo(purchase, "AutoGetJH", "原材料相关单据(含采购和进出库)单价列值自动填写进货价:");
    QFormLayout* stock = addGroup(page, "存货相关 - 仓存");
    addChoice(stock, QStringLiteral("STOCKPRICEFROM"), "计算存货金额时，价格来源于:",
              {{"STOCKPRICEFROM_0", "0", "物料资料中的存货价格"},
               {"STOCKPRICEFROM_1", "1", "采购进库平均价格"},
               {"STOCKPRICEFROM_2", "2", "产品进仓平均价格"}});
    addEdit(stock, QStringLiteral("STOCKPRICETOP"), "edSTOCKPRICETOP",
            "存货价格取均价时，默认取最近发生的多少次来计算均价:");
    QFormLayout* note = addGroup(page, "送货单其他参数");
    addYesNo(note, "AUTOSAVEMEMO1", "自动记忆送货单中的单据备注1:");
    addYesNo(note, "AUTOSAVEMEMO2", "自动记忆送货单中的单据备注2");
    addYesNo(note, "AUTOSAVEMEMO3", "自动记忆送货单中的单据备注3:");
    addYesNo(note, "AUTOSAVEMEMO4", "自动记忆送货单中的单据备注4:");
    addYesNo(note, "AUTOSAVEWULIU", "自动记忆送货单中的物流信息:");
    // Starts without items; FormShow fills this list and the printer list before it shows the
    // stored values.
    cbONLYMODULE = addList(note, QStringLiteral("ONLYMODULE"), "cbONLYMODULE", "使用指定打印模板打印送货单:", {});
    // addList registers a show lambda that compares the untrimmed value. The insert that follows
    // replaces it under the same key, so it must stay after this call.
    edPRINTERNAME = addList(note, QStringLiteral("PRINTERNAME"), "edPRINTERNAME", "默认打印机:", {});
    // The printer is found by its trimmed name.
    m_show.insert(QStringLiteral("PRINTERNAME"), [this](const QString& v) {
        edPRINTERNAME->setCurrentIndex(edPRINTERNAME->findText(v.trimmed(), Qt::MatchExactly));
    });
    page->addStretch(1);
}

void TFRMSYSSETTING::buildCompanyPage()
{
    QVBoxLayout* page = addPage("fscompany", "公司信息");
    auto* h = new QHBoxLayout;
    auto* form = new QFormLayout;
    // The boxes are appended in the order of CompanyColumns. Loading and saving match them to the
    // company values by position alone, so this order must be kept.
    for (const syssetting::CompanyColumn& c : syssetting::CompanyColumns()) {
        auto* e = new QLineEdit;
        e->setObjectName(c.control);
        form->addRow(plainLabel(c.label), e);
        m_company.append(e);
    }
    h->addLayout(form, 1);
    h->addStretch(0);
    // The logo stands left of its two notes, which say so.
    auto* right = new QHBoxLayout;
    APLOGO = new QLabel;
    APLOGO->setObjectName(QStringLiteral("APLOGO"));
    APLOGO->setFixedSize(200, 180);
    APLOGO->setAlignment(Qt::AlignCenter);
    APLOGO->setFrameShape(QFrame::Box);
    APLOGO->setToolTip(QStringLiteral("双击更换图片,GIF格式,200*180"));
    // QLabel has no double-click signal, so the dialog watches the label's events and handles the
    // double click in eventFilter.
    APLOGO->installEventFilter(this);
    right->addWidget(APLOGO, 0, Qt::AlignTop);
    auto* notes = new QVBoxLayout;
    auto* change = plainLabel(QStringLiteral("双击左边的公司LOGO图即可进行更换\n公司LOGO图像大小建议为:200*180"));
    change->setWordWrap(true);
    notes->addWidget(change);
    auto* hint = plainLabel(QStringLiteral("提示：此LOGO图可通过设置，在打印模板中打印出来。"));
    hint->setWordWrap(true);
    notes->addWidget(hint);
    notes->addStretch(1);
    right->addLayout(notes);
    page->addLayout(h);
    page->addLayout(right);
    page->addStretch(1);
}

// Fills the form at the first show only. Qt also sends show events when a minimized window is
// restored, and loading again then would overwrite entries not yet saved. The flag is set before
// FormShow, so a show event that arrives during loading does not start it a second time.
void TFRMSYSSETTING::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFRMSYSSETTING::FormShow()
{
    RunHandler(this, [&] {
        showLogo();
        LoadPrintParaGrid();
        LoadBillTypeGrid();
        // Both lists are cleared first so that a repeated call does not double their items. The
        // leading blank item stands for no choice: an empty stored value matches it at index 0.
        cbONLYMODULE->clear();
        cbONLYMODULE->addItem(QString());
        cbONLYMODULE->addItems(syssetting::DeliveryTemplateNames());
        edPRINTERNAME->clear();
        edPRINTERNAME->addItem(QString());
        edPRINTERNAME->addItems(QPrinterInfo::availablePrinterNames());
        pc->setCurrentIndex(0);
        // Runs after the lists are filled, because a list can select a stored value only if the
        // item is already there. A field without a registered lambda yields an empty
        // std::function, which tests false and is skipped.
        for (const QString& field : syssetting::SavedFields()) {
            if (const auto show = m_show.value(field))
                show(fieldValue(field));
        }
        const QStringList company = syssetting::LoadCompanyInfo();
        // Stops at the shorter of the two lists, so missing company values leave their boxes
        // untouched.
        for (int i = 0; i < m_company.size() && i < company.size(); ++i)
            m_company[i]->setText(company[i]);
    });
}

// Detects when a precision box is really left, and a double click on the logo. Focus events are
// passed on to the base class after the test, so the widgets still handle them; the double click
// is consumed.
bool TFRMSYSSETTING::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // A box that opens (this warning included) or a window switch is not leaving the box.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
        // The filter is installed inside addPrecision, before the returned box is assigned to its
        // member, hence the null test. The hasFocus test ignores focus that merely moves between a
        // box and its own edit.
        for (QComboBox* box : {edqtyround, edpriceround, edjineround, edweightround}) {
            // The box's own edit loses the focus to its list while it drops down.
            if (box && (watched == box || watched == box->lineEdit()) && !box->hasFocus()
                && !box->view()->isVisible()) {
                precisionExit(box);
                break;
            }
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == APLOGO) {
        APLOGODblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Updates the example before testing the pattern, so the label follows the text even when it is
// rejected. A bad pattern brings a warning and returns the focus to the box, so leaving it again
// repeats the test. Any box other than the first three is taken as the weight box.
bool TFRMSYSSETTING::precisionExit(QComboBox* box)
{
    QLabel* example = box == edqtyround     ? lbqtyround
                      : box == edpriceround ? lbpriceround
                      : box == edjineround  ? lbjineround
                                            : lbweightround;
    example->setText(syssetting::PrecisionExample(box->currentText()));
    if (syssetting::PrecisionPatternOk(box->currentText()))
        return true;
    MsgBox::warning(this, QStringLiteral("数据精度格式设置错误！"));
    box->setFocus();
    return false;
}

// Collects the raw, untrimmed texts by object name for CheckSettings. control() returns null for
// an unknown name and the result is used without a test, so every name here must belong to an
// existing widget of that type, including the boxes of the bill number page. A yes button that is
// not checked counts as false, even if no is not checked either.
syssetting::Entries TFRMSYSSETTING::entries() const
{
    syssetting::Entries e;
    const auto text = [this](const char* name) { return control<QLineEdit>(QString::fromLatin1(name))->text(); };
    e.defRowCount = text("edDefRowCount");
    e.autoSearchDay = text("edAutoSearchDay");
    e.billNoDecimal = text("edBILLNODECIMAL");
    e.beginBillNo = text("edBEGINBILLNO");
    e.tiaomaLength = text("edtiaomaqty");
    e.defaultShuilv = text("edDEFAULTSHUILV");
    e.tiaomaQty = text("edTIAOMAINPUTQTY");
    e.autoBackup = control<QRadioButton>(QStringLiteral("AUTOBACKUP_yes"))->isChecked();
    e.backupFolder = text("AUTOBACKUPDirectory");
    e.guigeToQty = control<QRadioButton>(QStringLiteral("GuigeToQty_yes"))->isChecked();
    e.guigeSeparator = text("edGuigeToQtyFG");
    e.guigeDivisor = text("edGuigeToQtyFM");
    e.stockPriceTop = text("edSTOCKPRICETOP");
    return e;
}

// Writes the texts of e into the boxes. The read lambdas later take their values from the boxes,
// not from e, so a corrected text reaches the save only through this step. The backup folder and
// the two yes/no flags are not written back.
void TFRMSYSSETTING::putBack(const syssetting::Entries& e)
{
    const auto set = [this](const char* name, const QString& v) {
        control<QLineEdit>(QString::fromLatin1(name))->setText(v);
    };
    set("edDefRowCount", e.defRowCount);
    set("edAutoSearchDay", e.autoSearchDay);
    set("edBILLNODECIMAL", e.billNoDecimal);
    set("edBEGINBILLNO", e.beginBillNo);
    set("edtiaomaqty", e.tiaomaLength);
    set("edDEFAULTSHUILV", e.defaultShuilv);
    set("edTIAOMAINPUTQTY", e.tiaomaQty);
    set("edGuigeToQtyFG", e.guigeSeparator);
    set("edGuigeToQtyFM", e.guigeDivisor);
    set("edSTOCKPRICETOP", e.stockPriceTop);
}

void TFRMSYSSETTING::btnsaveClick()
{
    // Without a selection the first style is chosen, so the save does not start with an empty
    // choice.
    if (cbBILLNOSTYLE->currentIndex() < 0)
        cbBILLNOSTYLE->setCurrentIndex(0);
    syssetting::Entries e = entries();
    const std::optional<syssetting::Refusal> refusal = syssetting::CheckSettings(e);
    // Done before the refusal is looked at, so the boxes show the texts as they stand after the
    // check in either case.
    putBack(e);
    if (refusal) {
        MsgBox::warning(this, refusal->message);
        // The page is turned before the focus is set, because a control on a hidden tab cannot
        // take the focus visibly. If no widget has the given name, just the page changes.
        pc->setCurrentIndex(int(refusal->tab));
        if (auto* w = findChild<QWidget*>(refusal->control))
            w->setFocus();
        return;
    }
    QHash<QString, QString> values;
    // Reads the widgets after putBack, so the checked texts are what is saved. Fields without a
    // read lambda are left out of the map rather than entered as empty.
    for (const QString& field : syssetting::SavedFields()) {
        if (const auto read = m_read.value(field))
            values.insert(field, read());
    }
    QStringList company;
    // Trimmed texts in the order of m_company, the same order in which FormShow loaded them.
    for (QLineEdit* e : m_company)
        company << e->text().trimmed();
    // If the handler reports failure, the dialog stays open with the entries intact and l_IFOK is
    // not set, so the user can try again.
    if (!RunHandler(this, [&] { syssetting::SaveSettings(values, company); }))
        return;
    // Set before accept(), so that a caller finds it true as soon as the dialog has closed.
    l_IFOK = true;
    accept();
}

// Closes without calling the read lambdas: changes to the parameter and company boxes are dropped
// and l_IFOK keeps its value.
void TFRMSYSSETTING::btncloseClick()
{
    reject();
}
