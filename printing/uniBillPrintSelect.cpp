/*
 * Lets the user pick a print template for one bill or a batch, prints with it, and manages the
 * stored templates. The caller sets the l_ fields before showing the dialog; the first show fills
 * the grid and restores the remembered choices. The grid is the shared state: the handlers take
 * the record key and template name from its current row, so a reload changes what they act on.
 * Uploading, downloading and designing move content between the database and files, while adding
 * and editing go through TfrmAddPrintModule. Handlers run inside RunHandler, and the file pickers
 * and the record dialog are replaceable members.
 */
#include "uniBillPrintSelect.h"

#include "AppHome.h"
#include "BillParas.h"
#include "Lookups.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "HandlerGuard.h"
#include "Settings.h"
#include "TemplateStore.h"
#include "grid/StringGrid.h"
#include "uniAddPrintModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kNoRight = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
const QString kNotProvided = QStringLiteral("尚未提供");

// One opener shared by all choosers. Being a local static, it is created at first use, so it can
// be registered during start-up without depending on the order in which globals are built.
Tfrmbillprintselect::DesignerOpener& designerOpener()
{
    static Tfrmbillprintselect::DesignerOpener opener;
    return opener;
}

QString chooseFile(QWidget* parent, const QString& proposed, bool save)
{
    QFileDialog d(parent, save ? QStringLiteral("下载到本地") : QStringLiteral("上传到数据库"),
                  QFileInfo(proposed).absolutePath(), QStringLiteral("打印模板 (*.grf)"));
    // A name typed without an extension gets one: "A" comes back as "A.grf".
    d.setDefaultSuffix(QStringLiteral("grf"));
    d.selectFile(QFileInfo(proposed).fileName());
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The overwrite question is the chooser's own.
    d.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().constFirst();
}

} // namespace

// Register the opener before a chooser is constructed: the constructor enables the design button
// according to whether an opener is set at that moment, and an existing chooser does not update
// its button afterwards.
void Tfrmbillprintselect::setDesignerOpener(DesignerOpener opener)
{
    designerOpener() = std::move(opener);
}

Tfrmbillprintselect::Tfrmbillprintselect(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("单据打印格式"));
    setObjectName(QStringLiteral("frmbillprintselect"));

    auto* lay = new QVBoxLayout(this);
    // The build functions create the widgets that the rest of the constructor uses, so they must
    // run before the design button is enabled and the signals are connected.
    lay->addWidget(buildTitlePanel());
    lay->addWidget(buildTemplateList(), 1);
    lay->addLayout(buildBottomPanel());
    resize(560, 380);

    btnDesign->setEnabled(bool(designerOpener()));
    if (!designerOpener())
        btnDesign->setToolTip(kNotProvided);

    chooseUploadFile = [](QWidget* p, const QString& proposed) { return chooseFile(p, proposed, false); };
    chooseDownloadFile = [](QWidget* p, const QString& proposed) { return chooseFile(p, proposed, true); };
    // The result is l_IFOK, not the dialog's exit code, so a replacement must likewise say whether
    // a record was stored; the handlers reload the grid on it.
    runRecordDialog = [](TfrmAddPrintModule& d) {
        d.exec();
        return d.l_IFOK;
    };

    connect(btnDesign, &QPushButton::clicked, this, guarded(&Tfrmbillprintselect::ndesignClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnyes, &QPushButton::clicked, this, guarded(&Tfrmbillprintselect::btnyesClick));
    connect(advgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        // Row 0 holds the column titles, so a double click there must not print.
        if (row >= 1)
            RunHandler(this, [this] { btnyesClick(); });
    });
}

// A handler run under the print handlers' guard.
std::function<void()> Tfrmbillprintselect::guarded(void (Tfrmbillprintselect::*h)())
{
    return [this, h] { RunHandler(this, [this, h] { (this->*h)(); }); };
}

// The title with the template menus, the designer and the close button.
QWidget* Tfrmbillprintselect::buildTitlePanel()
{
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("ptop"));
    ltitle = new QLabel(QStringLiteral("选择单据打印格式"), top);
    btnManage = new QPushButton(QStringLiteral("管理"), top);
    btnManage->setObjectName(QStringLiteral("btnManage"));
    btnManage->setToolTip(QStringLiteral("增加删除打印模板(系统管理员专用)"));
    btnUpDown = new QPushButton(QStringLiteral("上传下载"), top);
    btnUpDown->setObjectName(QStringLiteral("btnUpDown"));
    btnDesign = new QPushButton(QStringLiteral("设计"), top);
    btnDesign->setObjectName(QStringLiteral("btnDesign"));
    btnClose = new QPushButton(QStringLiteral("关闭"), top);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : {btnManage, btnUpDown, btnDesign, btnClose}) {
        b->setFlat(true);
        // Push buttons in a QDialog are auto-default, so Enter would press whichever of these has
        // the focus. Switching that off leaves Enter to the print button, the dialog's default.
        b->setAutoDefault(false);
    }
    pmManage = new QMenu(this);
    QAction* nnew = pmManage->addAction(QStringLiteral("新增打印模板"));
    QAction* nedit = pmManage->addAction(QStringLiteral("编辑选中的打印模板"));
    QAction* ndelete = pmManage->addAction(QStringLiteral("删除选中的打印模板"));
    pmUpDown = new QMenu(this);
    QAction* nupload = pmUpDown->addAction(QStringLiteral("上传到数据库"));
    QAction* ndownload = pmUpDown->addAction(QStringLiteral("下载到本地"));
    auto* topLay = new QHBoxLayout(top);
    topLay->addWidget(ltitle);
    topLay->addStretch(1);
    for (QPushButton* b : {btnManage, btnUpDown, btnDesign, btnClose})
        topLay->addWidget(b);

    const QString banner = AppHome::file(QStringLiteral("resource/basetop.jpg"));
    if (QFileInfo::exists(banner)) {
        top->setAttribute(Qt::WA_StyledBackground, true);
        // The #ptop selector matches the object name set above and keeps the picture off the
        // buttons inside the panel; renaming the panel would lose the banner.
        top->setStyleSheet(QStringLiteral("#ptop { border-image: url(\"%1\"); }").arg(banner));
    }

    connect(btnManage, &QPushButton::clicked, this, [this] { pmManage->popup(QCursor::pos()); });
    connect(btnUpDown, &QPushButton::clicked, this, [this] { pmUpDown->popup(QCursor::pos()); });
    connect(nnew, &QAction::triggered, this, guarded(&Tfrmbillprintselect::nnewClick));
    connect(nedit, &QAction::triggered, this, guarded(&Tfrmbillprintselect::neditClick));
    connect(ndelete, &QAction::triggered, this, guarded(&Tfrmbillprintselect::ndeleteClick));
    connect(nupload, &QAction::triggered, this, guarded(&Tfrmbillprintselect::nuploadClick));
    connect(ndownload, &QAction::triggered, this, guarded(&Tfrmbillprintselect::ndownloadClick));
    return top;
}

// Columns are row number, record key, function id, name and description. LoadTemplateList fills
// them in this order, and selectedKey and selectedName read columns 1 and 3, so moving a column
// means changing all of these.
QWidget* Tfrmbillprintselect::buildTemplateList()
{
    advgrid = new StringGrid(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setColCount(5);
    advgrid->setEditable(false);
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    advgrid->setDefaultRowHeight(18);
    advgrid->setCells(3, 0, QStringLiteral("打印模板名称"));
    advgrid->setCells(4, 0, QStringLiteral("说明"));
    advgrid->setColWidth(3, 200);
    advgrid->setColWidth(4, 260);
    return advgrid;
}

// The two switches, the print option and the print button.
QHBoxLayout* Tfrmbillprintselect::buildBottomPanel()
{
    cbshowdialog = new QCheckBox(QStringLiteral("打印时显示打印机选择框"), this);
    cbshowdialog->setObjectName(QStringLiteral("cbshowdialog"));
    cbautoclose = new QCheckBox(QStringLiteral("打印完毕自动关闭本窗口"), this);
    cbautoclose->setObjectName(QStringLiteral("cbautoclose"));
    cbprint = new QComboBox(this);
    cbprint->setObjectName(QStringLiteral("cbprint"));
    // The position in this list is itself the option: btnyesClick hands the current index to the
    // printer, so the captions must stay in the order of the option values.
    cbprint->addItems(billprint::OptionCaptions());
    btnyes = new QPushButton(QStringLiteral("确定打印 (&S)"), this);
    btnyes->setObjectName(QStringLiteral("btnyes"));
    btnyes->setDefault(true);
    auto* checks = new QVBoxLayout;
    checks->addWidget(cbshowdialog);
    checks->addWidget(cbautoclose);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(checks);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("选项:"), this));
    bottom->addWidget(cbprint);
    bottom->addWidget(btnyes);
    return bottom;
}

Tfrmbillprintselect::~Tfrmbillprintselect() = default;

void Tfrmbillprintselect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The caller's fields are read at the first show. Later show events must not reload the list
    // and reset the row and option the user has chosen.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void Tfrmbillprintselect::FormShow()
{
    // Zero width hides the key and the function id from the user, but the cells stay readable and
    // selectedKey depends on them.
    advgrid->setColWidth(1, 0);
    advgrid->setColWidth(2, 0);
    LoadTemplateList(l_GongnengID);
    // Anything but "1", including a setting not yet written, leaves the switch off; btnyesClick
    // writes "1" or "0".
    cbshowdialog->setChecked(settings::Read(settings::PrintShowDialog) == QLatin1String("1"));
    cbautoclose->setChecked(settings::Read(settings::PrintAutoClose) == QLatin1String("1"));
    cbprint->setCurrentIndex(0);
    // Arguments are column, then row: this picks the first template. In an empty list row 1 is
    // blank, so the key and name come back empty and the handlers refuse to act on them.
    advgrid->setCurrentCell(3, 1);
    if (l_GongnengID == kindid::DeliveryNote) {
        // A remembered option that is no caption any more selects none (the
        // print then takes the first); nothing remembered keeps the first.
        const QString option = settings::Read(settings::PrintOptionPrice).trimmed();
        if (!option.isEmpty())
            cbprint->setCurrentIndex(cbprint->findText(option));
        advgrid->setFocus();
        const QString name = settings::Read(settings::PrintTemplateName).trimmed();
        if (!name.isEmpty())
            selectTemplate(name);
        advgrid->setColWidth(0, 22);
    }
}

void Tfrmbillprintselect::LoadTemplateList(int gongneng)
{
    const QList<TemplateRow> rows = templates::LoadTemplateList(gongneng);
    advgrid->beginUpdate();
    advgrid->clearNormalCells();
    // One row for the titles plus one per template, but at least two so that row 1 exists: 0
    // templates give 2 rows, 5 give 6.
    advgrid->setRowCount(qMax(2, int(rows.size()) + 1));
    int r = 1;
    for (const TemplateRow& t : rows) {
        advgrid->setCells(0, r, QString::number(r));
        advgrid->setCells(1, r, QString::number(t.itemId));
        advgrid->setCells(2, r, QString::number(t.gongneng));
        advgrid->setCells(3, r, t.fileName);
        advgrid->setCells(4, r, t.description);
        ++r;
    }
    advgrid->endUpdate();
}

QString Tfrmbillprintselect::selectedKey() const
{
    const int r = advgrid->row();
    // An empty result stands for no usable selection, either the title row or no row at all;
    // callers test for it before using the key.
    return r >= 1 ? advgrid->cells(1, r).trimmed() : QString();
}

QString Tfrmbillprintselect::selectedName() const
{
    const int r = advgrid->row();
    return r >= 1 ? advgrid->cells(3, r).trimmed() : QString();
}

// Moves to the first row with this name. When there is none the current row stays, so after
// FormShow's defaults a remembered template that has since gone leaves the first one selected.
void Tfrmbillprintselect::selectTemplate(const QString& name)
{
    for (int r = 1; r <= advgrid->lastDataRow(); ++r) {
        if (advgrid->cells(3, r).trimmed() == name) {
            advgrid->setCurrentCell(3, r);
            return;
        }
    }
}

void Tfrmbillprintselect::btnyesClick()
{
    const QString key = selectedKey();
    const QString name = selectedName();
    if (key.isEmpty() || name.isEmpty()) {
        MsgBox::warning(this, QStringLiteral("请选择一个打印模板！"));
        return;
    }
    QString message;
    // The template is loaded before the bill data is prepared, so a template that cannot be loaded
    // ends the print with its message and no settings are written.
    if (!m_printer.LoadTemplate(name, &message)) {
        MsgBox::warning(this, message);
        return;
    }
    // The box can be blank because a remembered caption was not found, which makes its index -1.
    // Choosing the first entry gives the printer a valid option.
    if (cbprint->currentText().trimmed().isEmpty())
        cbprint->setCurrentIndex(0);
    const int option = cbprint->currentIndex();

    bool printed = false;
    // No id list means the single bill in l_InterID, with preview and printer dialog as set. A
    // list such as "12,15" goes to the batch print, which takes neither of those two settings and
    // counts as printed when its result is above 0.
    if (l_IDs.trimmed().isEmpty()) {
        m_printer.PrepareBill(l_GongnengID, option, l_InterID, l_DATASQL, l_DATABINDS);
        printed = m_printer.Output(l_IfPreview, cbshowdialog->isChecked(), this);
    } else {
        printed = m_printer.PrintBatch(SplitComma(l_IDs), option) > 0;
    }
    // The window may stay open for several prints, so one success is kept even if a later attempt
    // prints nothing.
    l_Printed = l_Printed || printed;

    if (l_GongnengID == kindid::DeliveryNote) {
        settings::Write(settings::PrintOptionPrice, cbprint->currentText().trimmed());
        settings::Write(settings::PrintTemplateName, name);
    }
    settings::Write(settings::PrintAutoClose, cbautoclose->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::Write(settings::PrintShowDialog, cbshowdialog->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (cbautoclose->isChecked())
        accept();
}

void Tfrmbillprintselect::nnewClick()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kNoRight);
        return;
    }
    TfrmAddPrintModule d(this);
    d.l_IFNEW = true;
    d.l_ItemID = QStringLiteral("0");
    // Preselects the chooser's own function in the dialog. It is matched by caption there, so the
    // name is passed and not the id; all fields must be set before the dialog is run.
    d.l_GongnengName = GetFieldValue(QStringLiteral("cqStockBillType"), QStringLiteral("FName"),
                                     QStringLiteral("where FTypeID = :id"), {{QStringLiteral("id"), l_GongnengID}});
    if (runRecordDialog(d) && l_GongnengID != 0)
        LoadTemplateList(l_GongnengID);
}

void Tfrmbillprintselect::neditClick()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kNoRight);
        return;
    }
    // Both are copied before the dialog opens, because the reload afterwards rebuilds the rows
    // they came from.
    const QString key = selectedKey();
    const QString name = selectedName();
    if (key.isEmpty()) {
        MsgBox::warning(this, QStringLiteral("请选中一个打印模板，再使用编辑功能！"));
        return;
    }
    TfrmAddPrintModule d(this);
    d.l_IFNEW = false;
    d.l_ItemID = key;
    d.l_ModuleName = name;
    d.l_GongnengName = GetFieldValue(QStringLiteral("cqStockBillType"), QStringLiteral("FName"),
                                     QStringLiteral("where FTypeID = :id"), {{QStringLiteral("id"), l_GongnengID}});
    d.l_Description = templates::TemplateDescription(key.toLongLong());
    if (runRecordDialog(d) && l_GongnengID != 0)
        LoadTemplateList(l_GongnengID);
    // The selection is found again by name, as a row number may mean another template after the
    // reload.
    if (l_GongnengID == kindid::DeliveryNote)
        reselectDeliveryNote(name);
}

void Tfrmbillprintselect::reselectDeliveryNote(const QString& name)
{
    advgrid->setFocus();
    selectTemplate(name);
    advgrid->setColWidth(0, 22);
}

void Tfrmbillprintselect::ndeleteClick()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kNoRight);
        return;
    }
    const QString key = selectedKey();
    const QString name = selectedName();
    if (key.isEmpty()) {
        MsgBox::warning(this, QStringLiteral("请选中一个打印模板，再使用删除功能！"));
        return;
    }
    if (!MsgBox::question(this, QStringLiteral("确实要删除打印模板【%1】吗？").arg(name)))
        return;
    // The record goes by its key; the name serves just for the question above.
    templates::DeleteTemplate(key.toLongLong());
    if (l_GongnengID != 0)
        LoadTemplateList(l_GongnengID);
}

void Tfrmbillprintselect::nuploadClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    // Replacing the company's templates is for administrators.
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kNoRight);
        return;
    }
    const QString proposed = AppHome::file(QStringLiteral("template/")) + name + QStringLiteral(".grf");
    // A chooser that is not set counts as cancelled.
    const QString file = chooseUploadFile ? chooseUploadFile(this, proposed) : QString();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    if (!MsgBox::question(this, QStringLiteral("上传将覆盖数据库原有的模板，是否要上传并覆盖模板【%1】？").arg(name)))
        return;
    // FileToTemplate checks the file before storing it, so on failure the message can say that the
    // database is unchanged. The log entry below is reached after a successful upload.
    if (QString reason; !FileToTemplate(name, file, &reason)) {
        MsgBox::warning(this, QStringLiteral("上传失败！%1\n数据库中的模板未作改动。").arg(reason));
        return;
    }
    MsgBox::information(this, QStringLiteral("上传成功！"));
    AddOperationLog(QStringLiteral("上传打印模板"), QStringLiteral("模板相关"));
}

void Tfrmbillprintselect::ndownloadClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const QString proposed = AppHome::file(QStringLiteral("template/")) + name + QStringLiteral(".grf");
    const QString file = chooseDownloadFile ? chooseDownloadFile(this, proposed) : QString();
    if (file.isEmpty())
        return;
    // This is the one overwrite question, since chooseFile switches off the file dialog's own.
    // Asking here also covers a replaced chooser.
    if (QFileInfo::exists(file)
        && !MsgBox::question(this, QStringLiteral("模板文件已存在，下载将覆盖原模板文件，继续吗？")))
        return;
    // The chosen file is replaced only by a complete new one.
    if (!TemplateToFile(name, file)) {
        MsgBox::warning(this, QStringLiteral("下载失败！数据库中没有此打印模板的内容，本地文件未作改动。"));
        return;
    }
    MsgBox::information(this, QStringLiteral("下载成功！"));
    AddOperationLog(QStringLiteral("下载打印模板"), QStringLiteral("模板相关"));
}

// Works on a round trip: the stored content is staged as the template's work file, the designer
// edits that file, and the result is stored back under the same name.
void Tfrmbillprintselect::ndesignClick()
{
    if (!designerOpener())
        return;
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kNoRight);
        return;
    }
    const QString name = selectedName();
    if (selectedKey().isEmpty() || name.isEmpty()) {
        MsgBox::warning(this, QStringLiteral("请选择一个打印模板！"));
        return;
    }
    if (!ExtractTemplateFile(name)) {
        MsgBox::warning(this, QStringLiteral("此打印模板不存在，请检查！"));
        return;
    }
    // The first bill of the print (or none) makes the field list known.
    QString firstId = l_InterID.trimmed();
    // Takes l_InterID, else the first entry of the list, else "0": with l_InterID empty and l_IDs
    // "31,32" the fields come from bill 31.
    if (firstId.isEmpty())
        firstId = l_IDs.section(QLatin1Char(','), 0, 0).trimmed();
    if (firstId.isEmpty())
        firstId = QStringLiteral("0");
    const billprint::DetailSource detail = billprint::DetailFor(l_GongnengID, billprint::AllData, firstId, l_DATASQL,
                                                                l_DATABINDS);
    const QString workFile = templates::WorkFile(name);
    // The opener must not return before the user has finished designing, because the work file is
    // read back right after this call.
    designerOpener()(this, name, l_GongnengID, workFile, detail);
    // Whatever the designer saved last (or the staged file as it was); a
    // file the report engine cannot read does not replace the stored one.
    // With no file left there is nothing to store and nothing to say.
    if (QString reason; QFileInfo(workFile).isFile() && !FileToTemplate(name, workFile, &reason))
        MsgBox::warning(this, QStringLiteral("设计的模板没有存入数据库：%1\n数据库中的模板未作改动。").arg(reason));
}
