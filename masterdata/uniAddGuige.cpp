/*
 * Edits one product: its main fields, photo, link properties and memos. Each input box is
 * registered in m_boxes under its column name, and loading and saving both walk
 * products::EditorColumns through setBoxText and boxText, so no field is copied by hand. FormShow
 * fills the boxes once, and btnYESClick runs the checks in turn before it stores the entry. The
 * photo takes a separate path: it is written to the store at once, not with "确定", and so needs a
 * product that already has an id.
 */
#include "uniAddGuige.h"

#include "BoxWidth.h"
#include "DialogKeys.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "ProductStore.h"
#include "Settings.h"
#include "Sql.h"
#include "SysParas.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The boxes a user must fill are light yellow.
const QColor kRequired(0xFF, 0xFF, 0xAC);

// Typical contents, for the widths of the boxes.
const QString kLongCode = QStringLiteral("RVVP-450/750V-3*2.5");
const QString kName = QStringLiteral("铜芯聚氯乙烯绝缘电线");
const QString kUnit = QStringLiteral("公里公里");
const QString kNumber = QStringLiteral("9985000.00");
const QString kProperty = QStringLiteral("红黄蓝绿黑白");

// Changes the background colour alone and keeps the rest of the widget's palette. It is only a
// mark; whether a blank box is refused is up to products::CheckEntry.
void markRequired(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, kRequired);
    w->setPalette(p);
}

} // namespace

// The order of the build steps matters. buildBoxes creates the widgets that buildMainGrid places,
// and the group boxes and buttons must exist before they go into the outer layout. setExpanded
// comes last because it uses both group boxes and the dialog's layout.
TfrmAddGuige::TfrmAddGuige(QWidget* parent) : QDialog(parent)
{
    // CustomizeWindowHint drops the default title-bar buttons, so only the title and the close
    // button asked for here remain. Closing that way rejects the dialog, as "取消" does.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("物料资料"));

    buildBoxes();
    QGridLayout* mainGrid = buildMainGrid();
    QVBoxLayout* photoColumn = buildPhotoColumn();
    auto* upper = new QHBoxLayout;
    upper->addLayout(mainGrid, 1);
    upper->addLayout(photoColumn);
    buildPropertyGroups();
    QHBoxLayout* buttons = buildButtons();

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(upper);
    lay->addWidget(gbLinkProperty);
    lay->addWidget(gbMemo);
    lay->addLayout(buttons);
    // The dialog takes the size its layout wants, short or tall: it grows
    // with the font and squeezes no box.
    lay->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnYES, &QPushButton::clicked, this, &TfrmAddGuige::btnYESClick);
    connect(btnNO, &QPushButton::clicked, this, &TfrmAddGuige::btnNOClick);
    connect(sbaddphoto, &QToolButton::clicked, this, &TfrmAddGuige::sbaddphotoClick);
    connect(sbclearphoto, &QToolButton::clicked, this, &TfrmAddGuige::sbclearphotoClick);
    connect(sbmore2, &QToolButton::clicked, this, &TfrmAddGuige::sbmore2Click);
    InstallEnterMovesFocus(this);
    setExpanded(false);
}

// Creates a box and binds it to its column. A column name must be used for one box only, since a
// second insert under the same key would replace the first and its text would no longer be loaded
// or saved. The dialog owns the widget; m_boxes only points to it.
QLineEdit* TfrmAddGuige::addLine(const char* name, const QString& column, const QString& hint)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        e->setToolTip(hint);
    m_boxes.insert(column, e);
    return e;
}

QComboBox* TfrmAddGuige::addCombo(const char* name, const QString& column, const QString& hint)
{
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // A typed unit stays in the box as text but is not added to the drop-down list when Enter is
    // pressed.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setToolTip(hint);
    m_boxes.insert(column, c);
    return c;
}

// Captions can come from stored settings, so they are shown literally; with automatic format
// detection a text such as "<b>" could be taken as markup.
QLabel* TfrmAddGuige::plainLabel(const QString& text)
{
    auto* l = new QLabel(text, this);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The product's boxes, each bound to its column.
void TfrmAddGuige::buildBoxes()
{
    edBianma = addLine("edBianma", QStringLiteral("FBianma"));
    edtiaoma = addLine("edtiaoma", QStringLiteral("ftiaoma"), QStringLiteral("条形码"));
    edXinghao = addLine("edXinghao", QStringLiteral("FXinghao"));
    edGuige = addLine("edGuige", QStringLiteral("FGuige"));
    edname = addLine("edname", QStringLiteral("FName"));
    edUnit = addCombo("edUnit", QStringLiteral("FUnit"), QStringLiteral("计量单位"));
    edUnit2 = addCombo("edUnit2", QStringLiteral("FUnit2"), QStringLiteral("计量单位2，可不输入"));
    edMinstock = addLine("edMinstock", QStringLiteral("FMinStock"));
    edMaxstock = addLine("edMaxstock", QStringLiteral("FMaxStock"));
    edWeight = addLine("edWeight", QStringLiteral("FWeight"), QStringLiteral("单位重量"));
    edJIANQTY = addLine("edJIANQTY", QStringLiteral("FJIANQTY"), QStringLiteral("每件的数量"));
    edFactoryPrice = addLine("edFactoryPrice", QStringLiteral("FFactoryPrice"));
    for (int i = 0; i < 5; ++i) {
        // addLine takes a fixed name, so the numbered one is set afterwards. Indexes start at 0
        // and columns at 1: edSalePrice[0] is bound to FSalePrice1 and named edSalePrice1.
        edSalePrice[i] = addLine("", QStringLiteral("FSalePrice%1").arg(i + 1));
        edSalePrice[i]->setObjectName(QStringLiteral("edSalePrice%1").arg(i + 1));
    }
    edcbprice = addLine("edcbprice", QStringLiteral("FCBPrice"), QStringLiteral("销售成本价(送货单中自动带出)"));
    edProcurePrice = addLine("edProcurePrice", QStringLiteral("FProcurePrice"),
                             QStringLiteral("采购进货价(采购进库中自动带出)"));
    edStockPrice = addLine("edStockPrice", QStringLiteral("FStockPrice"), QStringLiteral("存货计价(计算库存存货额用)"));
    edTCL = addLine("edTCL", QStringLiteral("FTCL"));
    // The casts give the list a single element type; a mix of QLineEdit and QComboBox pointers
    // would not compile.
    for (QWidget* w : {static_cast<QWidget*>(edXinghao), static_cast<QWidget*>(edGuige), static_cast<QWidget*>(edUnit)})
        markRequired(w);
    // Each box wide enough for what is typically typed into it.
    for (QLineEdit* e : {edBianma, edtiaoma, edXinghao, edGuige})
        FitToText(e, kLongCode);
    FitToText(edname, kName);
    for (QComboBox* c : {edUnit, edUnit2})
        FitToText(c, kUnit);
    for (QLineEdit* e :
         {edMinstock, edMaxstock, edWeight, edJIANQTY, edFactoryPrice, edcbprice, edProcurePrice, edStockPrice, edTCL})
        FitToText(e, kNumber);
    for (QLineEdit* e : edSalePrice)
        FitToText(e, kNumber);
}

QGridLayout* TfrmAddGuige::buildMainGrid()
{
    // The main boxes in two columns.
    auto* mainGrid = new QGridLayout;
    const QList<QPair<QString, QWidget*>> leftBoxes{
        {QStringLiteral("物料编码:"), edBianma},   {QStringLiteral("条码:"), edtiaoma},
        {QStringLiteral("物料型号:"), edXinghao},  {QStringLiteral("规格:"), edGuige},
        {QStringLiteral("物料名称:"), edname},     {QStringLiteral("单位:"), edUnit},
        {QStringLiteral("单位2:"), edUnit2},       {QStringLiteral("最小库存:"), edMinstock},
        {QStringLiteral("最大库存:"), edMaxstock}, {QStringLiteral("单重:"), edWeight},
        {QStringLiteral("件数:"), edJIANQTY}};
    QList<QPair<QString, QWidget*>> rightBoxes{{QStringLiteral("出厂价:"), edFactoryPrice}};
    for (int i = 0; i < 5; ++i)
        rightBoxes.append({QStringLiteral("销售价%1:").arg(i + 1), edSalePrice[i]});
    rightBoxes.append({QStringLiteral("销售成本价:"), edcbprice});
    rightBoxes.append({QStringLiteral("采购进货价:"), edProcurePrice});
    rightBoxes.append({QStringLiteral("存货价格:"), edStockPrice});
    rightBoxes.append({QStringLiteral("提成率:"), edTCL});
    // The sides are filled by separate loops because their lengths differ: eleven rows on the left
    // and ten on the right. Labels go to grid columns 0 and 2, boxes to 1 and 3.
    for (int r = 0; r < leftBoxes.size(); ++r) {
        mainGrid->addWidget(plainLabel(leftBoxes[r].first), r, 0);
        mainGrid->addWidget(leftBoxes[r].second, r, 1);
    }
    for (int r = 0; r < rightBoxes.size(); ++r) {
        mainGrid->addWidget(plainLabel(rightBoxes[r].first), r, 2);
        mainGrid->addWidget(rightBoxes[r].second, r, 3);
    }
    return mainGrid;
}

QVBoxLayout* TfrmAddGuige::buildPhotoColumn()
{
    // The photo and its buttons.
    pphoto = new QFrame(this);
    pphoto->setObjectName(QStringLiteral("pphoto"));
    pphoto->setFrameShape(QFrame::StyledPanel);
    // A picture is scaled to at most 180 by 180, which leaves two pixels on each side for the
    // frame.
    pphoto->setFixedSize(184, 184);
    m_photoCaption = new QLabel(QStringLiteral("180*180"), pphoto);
    m_photoCaption->setAlignment(Qt::AlignCenter);
    iphoto = new QLabel(pphoto);
    iphoto->setObjectName(QStringLiteral("iphoto"));
    iphoto->setAlignment(Qt::AlignCenter);
    auto* photoStack = new QStackedLayout(pphoto);
    // Both labels occupy the same place, with the picture, added first, as the current and
    // therefore topmost one. The size caption shows through while there is no picture, and
    // showPhoto hides it when there is one.
    photoStack->setStackingMode(QStackedLayout::StackAll);
    photoStack->addWidget(iphoto);
    photoStack->addWidget(m_photoCaption);
    sbaddphoto = new QToolButton(this);
    sbaddphoto->setObjectName(QStringLiteral("sbaddphoto"));
    sbaddphoto->setText(QStringLiteral("添加图片"));
    sbclearphoto = new QToolButton(this);
    sbclearphoto->setObjectName(QStringLiteral("sbclearphoto"));
    sbclearphoto->setText(QStringLiteral("清除图片"));
    sbmore2 = new QToolButton(this);
    sbmore2->setObjectName(QStringLiteral("sbmore2"));
    sbmore2->setText(QStringLiteral("扩展属性"));
    sbmore2->setToolTip(QStringLiteral("更多项目"));
    auto* photoButtons = new QHBoxLayout;
    photoButtons->addWidget(sbaddphoto);
    photoButtons->addWidget(sbclearphoto);
    auto* photoColumn = new QVBoxLayout;
    photoColumn->addWidget(pphoto);
    photoColumn->addLayout(photoButtons);
    photoColumn->addWidget(sbmore2);
    photoColumn->addStretch(1);
    return photoColumn;
}

void TfrmAddGuige::buildPropertyGroups()
{
    // Link properties and memos, four boxes a row.
    gbLinkProperty = new QGroupBox(QStringLiteral("关联属性（此处的属性项目会在销售单据中自动关联取值）"), this);
    auto* linkGrid = new QGridLayout(gbLinkProperty);
    for (int i = 0; i < 5; ++i) {
        lbLinkProperty[i] = plainLabel(QStringLiteral("关联属性%1:").arg(i + 1));
        edLinkProperty[i] = addLine("", QStringLiteral("FLinkProperty%1").arg(i + 1));
        edLinkProperty[i]->setObjectName(QStringLiteral("edLinkProperty%1").arg(i + 1));
        FitToText(edLinkProperty[i], kProperty);
        // Each pair takes two grid columns and four pairs make a row. For i = 4 the row is 4 / 4 =
        // 1 and the columns are 0 and 1, so the fifth property starts the second row.
        linkGrid->addWidget(lbLinkProperty[i], i / 4, (i % 4) * 2);
        linkGrid->addWidget(edLinkProperty[i], i / 4, (i % 4) * 2 + 1);
    }
    gbMemo = new QGroupBox(QStringLiteral("扩展属性"), this);
    auto* memoGrid = new QGridLayout(gbMemo);
    for (int i = 0; i < 20; ++i) {
        lbMemo[i] = plainLabel(QStringLiteral("备注%1:").arg(i + 1));
        edMemo[i] = addLine("", QStringLiteral("FMemo%1").arg(i + 1));
        edMemo[i]->setObjectName(QStringLiteral("edMemo%1").arg(i + 1));
        FitToText(edMemo[i], kProperty);
        // The same arithmetic for twenty memos gives five full rows; the last one, i = 19, lands
        // in row 4, columns 6 and 7.
        memoGrid->addWidget(lbMemo[i], i / 4, (i % 4) * 2);
        memoGrid->addWidget(edMemo[i], i / 4, (i % 4) * 2 + 1);
    }
}

QHBoxLayout* TfrmAddGuige::buildButtons()
{
    btnYES = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    // Without this, QDialog would let Enter press a button, which would clash with Enter moving
    // the focus between the boxes.
    btnYES->setAutoDefault(false);
    btnNO->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    return buttons;
}

// Show events also arrive when the window is restored after being minimised. The flag keeps
// FormShow to the first one; a second run would overwrite what the user has typed with the stored
// values.
void TfrmAddGuige::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Column names are compared without regard to case, so a caller's spelling may differ from the one
// given to addLine, as in "FMEMO1" and "FMemo1". That is why the entries are walked instead of
// looked up by key. An unknown column gives nullptr.
QWidget* TfrmAddGuige::boxOf(const QString& column) const
{
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return nullptr;
}

// An unknown column yields an empty text, because qobject_cast of a null pointer is null. A column
// added to products::EditorColumns therefore needs a box here, or btnYESClick will enter it as
// blank.
QString TfrmAddGuige::boxText(const QString& column) const
{
    QWidget* w = boxOf(column);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return QString();
}

// For the unit boxes the text is set directly, not chosen from the list, so a stored unit that is
// no longer offered is still shown. A column without a box is ignored.
void TfrmAddGuige::setBoxText(const QString& column, const QString& text)
{
    QWidget* w = boxOf(column);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentText(text);
}

// The unit lists must be filled before LoadProduct, since filling them clears the text in the
// boxes. A database error is reported and skips the remaining loading steps, but the dialog still
// opens in its saved short or tall form.
void TfrmAddGuige::FormShow()
{
    try {
        LoadProductFieldCaptions();
        setWindowTitle((l_IFNEW ? QStringLiteral("新增物料  分类:") : QStringLiteral("编辑物料  分类:")) + l_ClassName);
        const QStringList units = products::UnitNames();
        for (QComboBox* c : {edUnit, edUnit2}) {
            c->clear();
            c->addItems(units);
            // Adding items to an empty combo box selects the first one. The selection and the text
            // are reset so that a new product does not get a unit nobody chose.
            c->setCurrentIndex(-1);
            c->setCurrentText(QString());
        }
        if (!l_IFNEW) {
            LoadProduct();
            LoadProductPhoto();
        }
    } catch (const DbError& e) {
        ShowFault(this, DescribeFault(e));
    }
    // "1" (also a missing key) is the short dialog, anything else the tall one.
    setExpanded(settings::Read(settings::FormShowProductExpand) != QLatin1String("1"));
}

// The keys here are in upper case, unlike the column names of the boxes, and contains matches them
// exactly. "FMEMO3" renames lbMemo[2]; a field without an entry keeps its numbered default
// caption.
void TfrmAddGuige::LoadProductFieldCaptions()
{
    const QMap<QString, QString> captions = products::FieldCaptions();
    for (int i = 0; i < 5; ++i) {
        const QString key = QStringLiteral("FLINKPROPERTY%1").arg(i + 1);
        if (captions.contains(key))
            lbLinkProperty[i]->setText(captions.value(key));
    }
    for (int i = 0; i < 20; ++i) {
        const QString key = QStringLiteral("FMEMO%1").arg(i + 1);
        if (captions.contains(key))
            lbMemo[i]->setText(captions.value(key));
    }
}

// The loaded entry is kept in m_stored as well as shown, because btnYESClick passes it to
// products::CheckEntry as the state before editing.
void TfrmAddGuige::LoadProduct()
{
    m_stored = products::LoadProduct(l_ModelID.toInt());
    for (const QString& col : products::EditorColumns())
        setBoxText(col, m_stored.value(col));
}

// Empty or undecodable bytes clear the panel. The proportions are kept, so a picture of 3600 by
// 1800 becomes 180 by 90, and a small one is enlarged: 90 by 60 becomes 180 by 120. The caption is
// switched last because hasPhoto looks at the pixmap just set.
void TfrmAddGuige::showPhoto(const QByteArray& bytes)
{
    QPixmap pm;
    if (!bytes.isEmpty() && pm.loadFromData(bytes))
        iphoto->setPixmap(pm.scaled(180, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        iphoto->clear();
    m_photoCaption->setVisible(!hasPhoto());
}

bool TfrmAddGuige::hasPhoto() const
{
    return !iphoto->pixmap().isNull();
}

void TfrmAddGuige::LoadProductPhoto()
{
    // A picture that cannot be read leaves the panel as it was.
    try {
        const QByteArray bytes = products::LoadProductPhoto(l_ModelID.toInt());
        showPhoto(bytes);
    } catch (const DbError&) {
    }
}

bool TfrmAddGuige::SaveProductPhoto(const QByteArray& bytes)
{
    return products::SaveProductPhoto(l_ModelID.toInt(), bytes);
}

// Checks run from the form's own rules to those that need the database, and the first refusal ends
// the attempt with the dialog still open. SaveProduct is reached only when all have passed.
void TfrmAddGuige::btnYESClick()
{
    products::ProductEntry entry;
    for (const QString& col : products::EditorColumns())
        entry.set(col, boxText(col));
    // A new product has id 0 in the checks and in SaveProduct. It also has no earlier state, so
    // CheckEntry is given an empty entry in place of m_stored.
    const qint32 id = l_IFNEW ? 0 : l_ModelID.toInt();
    const products::Refusal r = products::CheckEntry(entry, l_IFNEW ? products::ProductEntry() : m_stored);
    // The entry is read after CheckEntry, so a quantity the check filled in for a blank box
    // becomes visible. This happens before the refusal test, and so also when the dialog stays
    // open.
    if (edJIANQTY->text().trimmed().isEmpty())
        edJIANQTY->setText(entry.value(QStringLiteral("FJIANQTY")));
    // Shows the message first and then moves the focus, so that the cursor is in the box when the
    // message closes. A column without a box just leaves the focus where it is.
    auto refuse = [this](const QString& message, const QString& column) {
        MsgBox::information(this, message);
        if (QWidget* w = boxOf(column))
            w->setFocus();
    };
    if (r.refused())
        return refuse(r.message, r.column);
    try {
        const QString hint = SysParas.cprepeathint;
        // The setting picks one of three behaviours for a repeated model and specification: "1"
        // refuses it, "2" asks whether to save anyway, and any other value skips the query, since
        // ModelTaken is called only for those two.
        if ((hint == QLatin1String("1") || hint == QLatin1String("2")) && products::ModelTaken(entry, id)) {
            if (hint == QLatin1String("1"))
                return refuse(
                    QStringLiteral("【物料型号+规格】已经使用，系统不允许有重复的物料型号+规格存在，请重新输入！"),
                    QStringLiteral("FXinghao"));
            if (!MsgBox::question(this, QStringLiteral("【物料型号+规格】已经使用，是否继续保存？"))) {
                edXinghao->setFocus();
                return;
            }
        }
        // Runs whatever the repeat setting is, and also after the user has agreed to a repeated
        // model.
        const products::Refusal u = products::CheckUnique(entry, id);
        if (u.refused())
            return refuse(u.message, u.column);
        // The id returned by SaveProduct replaces l_ModelID, so after a new product is added the
        // opener can read which one it is. If saving throws, the old value stays and so does the
        // dialog.
        l_ModelID = QString::number(products::SaveProduct(entry, id, l_ClassID.toInt()));
    } catch (const DbError& e) {
        ShowFault(this, DescribeFault(e));
        return;
    }
    l_IFOK = true;
    accept();
}

void TfrmAddGuige::btnNOClick()
{
    reject();
}

void TfrmAddGuige::sbaddphotoClick()
{
    // The photo is stored under the product's id, and "0" stands for a product not saved yet, so
    // there is nothing to attach it to.
    if (l_ModelID == QLatin1String("0")) {
        MsgBox::information(this, QStringLiteral("必须在编辑状态下才能添加图片，请先保存！"));
        return;
    }
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QString(),
                                                      QStringLiteral("JPG格式 (*.JPG *.jpg *.jpeg *.JPEG)"));
    // Cancelling the file dialog returns an empty name, and then nothing happens.
    if (!file.isEmpty() && QFileInfo::exists(file))
        AddPhotoFromFile(file);
}

// A file that cannot be opened leaves bytes empty and gets the same message as one that does not
// decode. The probe image serves only as a test; what is stored is the file's original bytes, not
// the scaled picture on the panel.
void TfrmAddGuige::AddPhotoFromFile(const QString& path)
{
    QFile f(path);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    QImage probe;
    if (bytes.isEmpty() || !probe.loadFromData(bytes)) {
        MsgBox::error(this, QStringLiteral("无法读取图片文件！"));
        return;
    }
    // The picture is shown only once it is stored: a failed write must not
    // look like a stored photo.
    if (!SaveProductPhoto(bytes)) {
        showPhoto(QByteArray());
        MsgBox::error(this, QStringLiteral("图片保存失败！"));
        return;
    }
    showPhoto(bytes);
}

void TfrmAddGuige::sbclearphotoClick()
{
    if (l_ModelID == QLatin1String("0")) {
        MsgBox::information(this, QStringLiteral("必须在编辑状态下才能清除图片，请先保存！"));
        return;
    }
    showPhoto(QByteArray());
    try {
        products::ClearProductPhoto(l_ModelID.toInt());
    } catch (const DbError& e) {
        ShowFault(this, DescribeFault(e));
    }
}

bool TfrmAddGuige::isExpanded() const
{
    return m_expanded;
}

// Only changes what is visible and does not write the setting, so the calls from the constructor
// and FormShow leave the user's stored choice alone.
void TfrmAddGuige::setExpanded(bool on)
{
    m_expanded = on;
    gbLinkProperty->setVisible(on);
    gbMemo->setVisible(on);
    // The short dialog is as high as its upper part; the tall one shows all.
    layout()->activate();
}

// Writes the state after the switch: "2" for tall and "1" for short. FormShow compares with "1",
// so the two must stay in step.
void TfrmAddGuige::sbmore2Click()
{
    setExpanded(!m_expanded);
    settings::Write(settings::FormShowProductExpand, m_expanded ? QStringLiteral("2") : QStringLiteral("1"));
}
