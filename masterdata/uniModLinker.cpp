/*
 * Builds the contact editor from tables of fields and moves text between its boxes and the linkers
 * functions. The tables drive addFieldPage, which files each box under its column in m_edits or
 * m_combos; loading and saving walk those two maps, so a new table row is shown, loaded and handed
 * to SaveLinker without more code. The caller sets l_IFNEW and l_ItemID before the first show,
 * because FormShow reads them only then. Photos take their own path: they are stored or cleared at
 * once under l_ItemID, apart from btnSaveClick.
 */
#include "uniModLinker.h"

#include "DialogKeys.h"
#include "HandlerGuard.h"
#include "LinkerStore.h"
#include "MsgBox.h"
#include "RecordEditorParts.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <span>

namespace {

// One row of a form. The column serves as map key, object name and key of the loaded and saved
// values, so it has to be unique across the three tables: a repeated one would replace the earlier
// box in its map, which would then stay on the page but be neither loaded nor saved.
struct Field {
    const char* column;
    const char* label;
    int kind; // 0 a plain box, 1 an editable drop-down
};

// findNamedBoxes looks up fname as a plain box and fsex, fchenghu, fprovince, fcity and fgroup as
// drop-downs. Changing the kind of one of these, or removing it, makes its lookup return null; for
// fsex the constructor would then crash on addItems.
const Field kBasic[] = {
    {"fname", "姓名:", 0},     {"fsex", "性别:", 1},    {"fchenghu", "称呼:", 1},
    {"fnickname", "昵称:", 0}, {"fmobile", "手机:", 0}, {"fxiaolingtong", "小灵通:", 0},
    {"fprovince", "省份:", 1}, {"fcity", "城市:", 1},   {"ffamilyphone", "住宅电话:", 0},
    {"faddress", "住址:", 0},  {"fblog", "博客:", 0},   {"fperhttp", "网址:", 0},
    {"fpostcode", "邮编:", 0}, {"fgroup", "分组:", 1},
};
const Field kWork[] = {
    {"fcompany", "公司:", 0},   {"fdepartment", "部门:", 0},     {"fduty", "职位:", 0}, {"fofficephone", "电话:", 0},
    {"fofficefax", "传真:", 0}, {"fcompanyaddress", "地址:", 0}, {"fhttp", "网址:", 0},
};
const Field kPrivate[] = {
    {"fpeiou", "配偶:", 0},           {"fchengyuan", "成员:", 0}, {"fbirthday", "生日:", 0}, {"fmemory", "纪念日:", 0},
    {"ffirstdate", "初次相识日:", 0}, {"femail", "邮件:", 0},     {"fqq", "ＱＱ:", 0},       {"fmsn", "MSN:", 0},
    {"faihao", "爱好:", 0},           {"ftechang", "特长:", 0},
};

// A page of boxes, one form row per field; the boxes are kept by column.
QFormLayout* addFieldPage(QTabWidget* tabs, const QString& title, std::span<const Field> fields,
                          QMap<QString, QLineEdit*>& edits, QMap<QString, QComboBox*>& combos, QWidget** pageOut)
{
    auto* page = new QWidget(tabs);
    // The form has no parent yet: the caller decides whether it becomes the page's whole layout or
    // a part of a wider one. The boxes get the page as parent, so they are owned meanwhile.
    auto* form = new QFormLayout;
    for (const Field& f : fields) {
        const QString column = QString::fromLatin1(f.column);
        QWidget* w;
        if (f.kind == 1) {
            auto* combo = new QComboBox(page);
            // Being editable also matters for loading: setCurrentText then shows a stored text
            // that is not in the list, where a fixed list would ignore it.
            combo->setEditable(true);
            combos.insert(column, combo);
            w = combo;
        } else {
            auto* edit = new QLineEdit(page);
            edits.insert(column, edit);
            w = edit;
        }
        w->setObjectName(column);
        form->addRow(QString::fromUtf8(f.label), w);
    }
    tabs->addTab(page, title);
    *pageOut = page;
    return form;
}

} // namespace

TfrmModLinker::TfrmModLinker(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("联系人资料"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1, 1);
    buildPages();
    // Has to follow buildPages, which fills the maps it reads. The photo buttons connected below
    // are created there too.
    findNamedBoxes();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddSaveExitButtons(this, buttons, &btnSave, &btnExit);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnSaveClick(); }); });
    // Leaving this way drops the typed text, but a photo added or cleared in the meantime stays as
    // stored.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbaddphoto, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { sbaddphotoClick(); }); });
    connect(sbclearphoto, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { sbclearphotoClick(); }); });
    InstallEnterMovesFocus(this);
}

// The basic page with the photo beside its form, the work and private
// pages, and the memo.
void TfrmModLinker::buildPages()
{
    QWidget* basic;
    QFormLayout* basicForm = addFieldPage(PageControl1, QStringLiteral("基本信息"), kBasic, m_edits, m_combos, &basic);
    // Constructed on the page, this row becomes the page's layout, so the form is nested in it
    // instead of being set with setLayout as on the other two pages. The form's stretch of 1
    // against the photo's 0 gives it the spare width.
    auto* basicRow = new QHBoxLayout(basic);
    basicRow->addLayout(basicForm, 1);
    basicRow->addWidget(buildPhotoPanel(basic), 0, Qt::AlignTop);

    QWidget* work;
    QWidget* priv;
    auto* workForm = addFieldPage(PageControl1, QStringLiteral("工作信息"), kWork, m_edits, m_combos, &work);
    work->setLayout(workForm);
    auto* privForm = addFieldPage(PageControl1, QStringLiteral("私人信息"), kPrivate, m_edits, m_combos, &priv);
    priv->setLayout(privForm);

    fmemo = AddMemoPage(PageControl1);
}

QGroupBox* TfrmModLinker::buildPhotoPanel(QWidget* page)
{
    photoPanel = new QGroupBox(QStringLiteral("140*120"), page);
    auto* photoLayout = new QVBoxLayout(photoPanel);
    iphoto = new QLabel(photoPanel);
    iphoto->setObjectName(QStringLiteral("iphoto"));
    iphoto->setAlignment(Qt::AlignCenter);
    // A photo is drawn at its own size, not stretched to the label; the size below is only a
    // minimum that keeps the room when there is no photo.
    iphoto->setScaledContents(false);
    iphoto->setMinimumSize(140, 120);
    photoLayout->addWidget(iphoto, 1);
    sbaddphoto = new QPushButton(QStringLiteral("添加照片"), photoPanel);
    sbaddphoto->setObjectName(QStringLiteral("sbaddphoto"));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; this and the
    // same call below take both photo buttons out of that.
    sbaddphoto->setAutoDefault(false);
    sbclearphoto = new QPushButton(QStringLiteral("清除照片"), photoPanel);
    sbclearphoto->setObjectName(QStringLiteral("sbclearphoto"));
    sbclearphoto->setAutoDefault(false);
    photoLayout->addWidget(sbaddphoto);
    photoLayout->addWidget(sbclearphoto);
    return photoPanel;
}

// The boxes the handlers name, and the sexes' list.
void TfrmModLinker::findNamedBoxes()
{
    fname = m_edits.value(QStringLiteral("fname"));
    fsex = m_combos.value(QStringLiteral("fsex"));
    fsex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Adding items to an empty combo box selects the first one. Without this reset a new person
    // would start as 男 and be saved so if nobody touched the box.
    fsex->setCurrentIndex(-1);
    fchenghu = m_combos.value(QStringLiteral("fchenghu"));
    fprovince = m_combos.value(QStringLiteral("fprovince"));
    fcity = m_combos.value(QStringLiteral("fcity"));
    fgroup = m_combos.value(QStringLiteral("fgroup"));
}

// The record is loaded on the first show only. A later show event, as after hiding the dialog,
// would otherwise overwrite what the user has typed. The flag is set before FormShow runs, so a
// show event arriving during the load does not start a second one.
void TfrmModLinker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void TfrmModLinker::FormShow()
{
    PageControl1->setCurrentIndex(0);
    fname->setFocus();
    if (!l_IFNEW) {
        LoadLinker();
        LoadLinkerPhoto();
    }
}

// Fills the boxes by column name from the record l_ItemID. The memo is set separately because it
// is in neither map.
void TfrmModLinker::LoadLinker()
{
    const linkers::Values v = linkers::LoadLinker(l_ItemID.toInt());
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        it.value()->setText(v.value(it.key()));
    for (auto it = m_combos.begin(); it != m_combos.end(); ++it)
        it.value()->setCurrentText(v.value(it.key()));
    fmemo->setPlainText(v.value(QStringLiteral("fmemo")));
}

// The label's pixmap is the only record of whether a photo is shown, so clearPhoto and setPixmap
// need no flag to keep in step.
bool TfrmModLinker::hasPhoto() const
{
    return !iphoto->pixmap().isNull();
}

// Bytes that cannot be decoded leave the present picture in place.
void TfrmModLinker::showPhoto(const QByteArray& bytes)
{
    QPixmap p;
    if (p.loadFromData(bytes))
        iphoto->setPixmap(p);
}

// Empties the label only; the stored photo is removed by sbclearphotoClick.
void TfrmModLinker::clearPhoto()
{
    iphoto->clear();
}

void TfrmModLinker::LoadLinkerPhoto()
{
    // A photo that cannot be read leaves the picture as it was, unreported.
    try {
        const QByteArray bytes = linkers::LoadLinkerPhoto(l_ItemID.toInt());
        // Null, not merely empty, stands for no photo here. An empty but non-null array would go
        // to showPhoto, fail to decode and leave the picture unchanged.
        if (bytes.isNull())
            clearPhoto();
        else
            showPhoto(bytes);
    } catch (const DbError&) {
    }
}

// A photo is stored under the person's id, so a person still at "0" has to be saved first. A
// cancelled file dialog returns an empty path and changes nothing.
void TfrmModLinker::sbaddphotoClick()
{
    if (l_ItemID == QLatin1String("0")) {
        MsgBox::information(this, QStringLiteral("必须在编辑状态下才能添加照片，请先保存！"));
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("JPG格式 (*.JPG *.jpg *.jpeg *.JPEG)"));
    if (!path.isEmpty())
        AddPhotoFile(path);
}

// Reads, decodes, stores and only then shows the photo, so a file that is no picture never reaches
// the database. A path that is not a file or cannot be opened ends quietly.
void TfrmModLinker::AddPhotoFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QPixmap p;
    // Decoding is the test of the file: the format is found from the content, so a PNG renamed to
    // .jpg can pass. What is stored below is the file's own bytes, not a re-encoded picture.
    if (!p.loadFromData(bytes)) {
        MsgBox::error(this, QStringLiteral("无法识别的图片文件：") + QFileInfo(path).fileName());
        return;
    }
    QString error;
    if (!linkers::SaveLinkerPhoto(l_ItemID.toInt(), bytes, &error)) {
        // The picture is not shown when it was not stored.
        clearPhoto();
        MsgBox::error(this, QStringLiteral("照片保存失败：") + error);
        return;
    }
    iphoto->setPixmap(p);
}

void TfrmModLinker::sbclearphotoClick()
{
    if (l_ItemID == QLatin1String("0")) {
        MsgBox::information(this, QStringLiteral("必须在编辑状态下才能清除照片，请先保存！"));
        return;
    }
    clearPhoto();
    linkers::ClearLinkerPhoto(l_ItemID.toInt());
}

// Collects every box by column and leaves the decision to SaveLinker. On refusal the dialog stays
// open with the typed text and returns to the name on the first page.
void TfrmModLinker::btnSaveClick()
{
    linkers::Values v;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        v.insert(it.key(), it.value()->text());
    for (auto it = m_combos.begin(); it != m_combos.end(); ++it)
        v.insert(it.key(), it.value()->currentText());
    v.insert(QStringLiteral("fmemo"), fmemo->toPlainText());
    const auto r = linkers::SaveLinker(v, l_IFNEW, l_ItemID.toInt(), l_ParentID.toInt());
    if (!r.ok) {
        MsgBox::error(this, r.message);
        PageControl1->setCurrentIndex(0);
        fname->setFocus();
        return;
    }
    // Set before the dialog closes so that the caller can read the id after exec: a new person
    // stored as 57 turns "0" into "57".
    l_ItemID = QString::number(r.itemId);
    accept();
}
