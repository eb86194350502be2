/*
 * Edits one customer or supplier on three pages and saves it through partners::SaveCustomer. The
 * column names in kBasic and kDetail drive the plain boxes: each name is the object name of a box,
 * its key in m_edits and its key in the loaded and saved values. The other boxes are handled one
 * by one, so loading and saving must both list them. The opener sets l_IFNEW, l_ItemID and
 * l_ParentID before the first show; after a save l_ItemID holds the id of the record.
 */
#include "uniModCustomer.h"

#include "DialogKeys.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "PartnerStore.h"
#include "RecordEditorParts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One plain text box: the column it shows and the label before it. A further text column needs
// just a new line in one of the two tables.
struct Field {
    const char* column;
    const char* label;
};

// The plain boxes of the two first pages, in the order they stand.
const Field kBasic[] = {
    {"fname", "商户名称:"},        {"fbianma", "商户编号:"},
    {"fphone", "电        话:"},   {"ffax", "传        真:"},
    {"flinker", "联  系  人:"},    {"flinkerphone", "联系电话:"},
    {"faddress", "地        址:"}, {"fcountry", "国家:"},
    {"fprovince", "省份:"},        {"fcity", "城市:"},
    {"fpostcode", "邮编:"},
};
// The boxes of the second page. A column must not stand in both tables, because m_edits keeps one
// box for a key and the earlier one would no longer be loaded or saved.
const Field kDetail[] = {
    {"ffaren", "法        人:"},
    {"fkaihuhang", "开  户  行:"},
    {"femployees", "员工人数:"},
    {"fregamount", "注册资本:"},
    {"fannualsale", "年营业额:"},
    {"fyingyezhizhao", "营业执照:"},
    {"fzhanghao", "帐号:"},
    {"fshuihao", "税号:"},
    {"fhangye", "行业:"},
    {"fiso", "ISO编号:"},
    {"fhttp", "网址:"},
    {"femail", "邮件:"},
    {"ffirstdate", "初次交易日期:"},
};

} // namespace

TfrmModCustomer::TfrmModCustomer(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("商户资料"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1, 1);

    auto addEdit = [this](QFormLayout* form, QWidget* page, const Field& f) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(f.column));
        // The labels hold Chinese text in UTF-8, so fromLatin1, which is enough for the column
        // names, would garble them.
        form->addRow(QString::fromUtf8(f.label), e);
        m_edits.insert(QString::fromLatin1(f.column), e);
        return e;
    };

    auto* basic = new QWidget(PageControl1);
    auto* basicForm = new QFormLayout(basic);
    for (const Field& f : kBasic)
        addEdit(basicForm, basic, f);
    // These two are looked up by column name. If either name were taken out of kBasic, the pointer
    // would be null and the first setFocus on it would crash.
    fname = m_edits.value(QStringLiteral("fname"));
    fbianma = m_edits.value(QStringLiteral("fbianma"));
    fgroup = new QComboBox(basic);
    fgroup->setObjectName(QStringLiteral("fgroup"));
    // Editable, so a group that is not in the list yet can be typed in.
    fgroup->setEditable(true);
    basicForm->addRow(QStringLiteral("分组:"), fgroup);
    edzhekou = new QLineEdit(basic);
    edzhekou->setObjectName(QStringLiteral("edzhekou"));
    edzhekou->setToolTip(QStringLiteral("折后单价=原单价*客户折扣率"));
    basicForm->addRow(QStringLiteral("商户折扣率:"), edzhekou);
    FYEWUYUAN = new QLineEdit(basic);
    FYEWUYUAN->setObjectName(QStringLiteral("FYEWUYUAN"));
    FYEWUYUAN->setMaxLength(20); // the column holds 20 characters
    basicForm->addRow(QStringLiteral("业务员:"), FYEWUYUAN);
    FPRICESTYLE = new QComboBox(basic);
    FPRICESTYLE->setObjectName(QStringLiteral("FPRICESTYLE"));
    FPRICESTYLE->addItems(partners::PriceStyles());
    // Adding items to an empty combo box makes the first one current. Index -1 undoes that, so a
    // new record does not get a price style nobody chose.
    FPRICESTYLE->setCurrentIndex(-1);
    basicForm->addRow(QStringLiteral("关联产品价格:"), FPRICESTYLE);
    PageControl1->addTab(basic, QStringLiteral("基本信息"));

    auto* detail = new QWidget(PageControl1);
    auto* detailForm = new QFormLayout(detail);
    for (const Field& f : kDetail)
        addEdit(detailForm, detail, f);
    PageControl1->addTab(detail, QStringLiteral("详细资料"));

    fmemo = AddMemoPage(PageControl1);

    auto* kindRow = new QHBoxLayout;
    rbcustomer = new QRadioButton(partners::Customer, this);
    rbcustomer->setObjectName(QStringLiteral("rbcustomer"));
    rbsupplier = new QRadioButton(partners::Supplier, this);
    rbsupplier->setObjectName(QStringLiteral("rbsupplier"));
    // The group is exclusive: once one button is checked, one of the two always stays checked, and
    // btnSaveClick can tell the kind from rbsupplier alone.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(rbcustomer);
    kinds->addButton(rbsupplier);
    rbcustomer->setChecked(true);
    kindRow->addWidget(rbcustomer);
    kindRow->addWidget(rbsupplier);
    kindRow->addStretch();
    AddSaveExitButtons(this, kindRow, &btnSave, &btnExit);
    layout->addLayout(kindRow);

    connect(btnSave, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnSaveClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    InstallEnterMovesFocus(this);
}

void TfrmModCustomer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs FormShow on the first show only; a later show event would otherwise load the record
    // again over what the user typed.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void TfrmModCustomer::FormShow()
{
    PageControl1->setCurrentIndex(0);
    fname->setFocus();
    if (!l_IFNEW)
        LoadCustomer();
    // clear also empties the text of an editable combo box, and addItems would then show the first
    // group. The text is therefore kept and put back: a loaded group A stays A, and a new record
    // stays blank. LoadCustomer must run before this line.
    const QString typed = fgroup->currentText();
    fgroup->clear();
    fgroup->addItems(partners::GroupList());
    fgroup->setCurrentText(typed);
}

void TfrmModCustomer::LoadCustomer()
{
    const partners::Values v = partners::LoadCustomer(l_ItemID.toInt());
    // Each box gets the value of the column that is its key, so this loop serves both pages and
    // needs no change when a column is added.
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        it.value()->setText(v.value(it.key()));
    fgroup->setCurrentText(v.value(QStringLiteral("fgroup")));
    // The box is named edzhekou but its column is fzhekou; btnSaveClick uses the same key.
    edzhekou->setText(v.value(QStringLiteral("fzhekou")));
    FYEWUYUAN->setText(v.value(QStringLiteral("fyewuyuan")));
    // findText returns -1 for a style that is not in the list, which leaves the combo box without
    // a choice.
    FPRICESTYLE->setCurrentIndex(FPRICESTYLE->findText(v.value(QStringLiteral("fpricestyle"))));
    fmemo->setPlainText(v.value(QStringLiteral("fmemo")));
    // Any kind other than supplier, a blank one too, is shown as customer.
    if (v.value(QStringLiteral("ftype")) == partners::Supplier)
        rbsupplier->setChecked(true);
    else
        rbcustomer->setChecked(true);
}

// Collects the boxes into one set of values under the keys LoadCustomer reads, saves them and acts
// on the result. When the save is refused, the dialog stays open with the input kept.
void TfrmModCustomer::btnSaveClick()
{
    partners::Values v;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        v.insert(it.key(), it.value()->text());
    v.insert(QStringLiteral("fgroup"), fgroup->currentText());
    v.insert(QStringLiteral("fzhekou"), edzhekou->text());
    v.insert(QStringLiteral("fyewuyuan"), FYEWUYUAN->text());
    // No chosen style is saved as an empty string, the counterpart of index -1 in the constructor.
    v.insert(QStringLiteral("fpricestyle"), FPRICESTYLE->currentIndex() < 0 ? QString() : FPRICESTYLE->currentText());
    v.insert(QStringLiteral("fmemo"), fmemo->toPlainText());
    v.insert(QStringLiteral("ftype"), rbsupplier->isChecked() ? partners::Supplier : partners::Customer);

    // An empty l_ItemID, as for a new record, becomes 0 here.
    const auto r = partners::SaveCustomer(v, l_IFNEW, l_ItemID.toInt(), l_ParentID.toInt());
    switch (r.kind) {
    case partners::SaveResult::Saved:
        // Stored before accept, so the opener finds the id of a newly added record when the dialog
        // returns.
        l_ItemID = QString::number(r.itemId);
        accept();
        return;
    case partners::SaveResult::BlankName:
        MsgBox::error(this, r.message);
        break;
    case partners::SaveResult::NameUsed:
    case partners::SaveResult::CodeUsed:
        MsgBox::information(this, r.message);
        break;
    }
    // Reached after a refusal only, since Saved returns above. Name and code both stand on the
    // first page, which must be in front before either can show the focus: CodeUsed goes to
    // fbianma, BlankName and NameUsed go to fname.
    PageControl1->setCurrentIndex(0);
    (r.kind == partners::SaveResult::CodeUsed ? fbianma : fname)->setFocus();
}
