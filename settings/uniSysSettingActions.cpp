// The parts of the settings window that act at once, without "确定(&Y)":
// print parameters, bill types, the company logo, the report engine and
// the database upgrade.

#include "uniSysSetting.h"

#include "BillTypeStore.h"
#include "HandlerGuard.h"
#include "DbMaintenance.h"
#include "MsgBox.h"
#include "Pictures.h"
#include "SysSettingStore.h"
#include "UpgradeAndSeeds.h"
#include "UpDown.h"
#include "grid/StringGrid.h"
#include "uniBillInfoEdit.h"
#include "uniPrintEdit.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns a flat button with no parent yet. It gets an owner once the layout it is added to
// belongs to a widget, so a caller must not leave it unplaced.
QToolButton* speedButton(const char* name, const char* text, const char* hint)
{
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    return b;
}

// Plain text format stops QLabel from guessing that a caption is rich text and reading parts of it
// as markup.
QLabel* panelText(const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// Builds the widgets and their connections but reads no records. The grid shows a header row and
// one blank row until LoadPrintParaGrid fills it.
void TFRMSYSSETTING::buildPrintPage()
{
    QVBoxLayout* page = addPage("tsprint", "打印设置");
    auto* bar = new QHBoxLayout;
    bar->addWidget(panelText("可设置多个常用的打印文本，通过编辑打印模板打印出来"), 1);
    sbpntnew = speedButton("sbpntnew", "新增", "新增");
    sbpntedit = speedButton("sbpntedit", "编辑", "编辑选中行");
    sbpntdelete = speedButton("sbpntdelete", "删除", "删除选中行");
    for (QToolButton* b : {sbpntnew, sbpntedit, sbpntdelete})
        bar->addWidget(b);
    page->addLayout(bar);
    pntgrid = new StringGrid;
    pntgrid->setObjectName(QStringLiteral("pntgrid"));
    pntgrid->setEditable(false);
    pntgrid->setColCount(4);
    pntgrid->setRowCount(2);
    pntgrid->setMinimumHeight(360);
    page->addWidget(pntgrid, 1);
    connect(sbpntnew, &QToolButton::clicked, this, &TFRMSYSSETTING::sbpntnewClick);
    connect(sbpntedit, &QToolButton::clicked, this, &TFRMSYSSETTING::sbpnteditClick);
    connect(sbpntdelete, &QToolButton::clicked, this, &TFRMSYSSETTING::sbpntdeleteClick);
    // Row 0 is the header, and a double click there must not open the dialog. The handler takes no
    // row from here; it reads the grid's current row itself.
    connect(pntgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        if (row > 0)
            sbpnteditClick();
    });
}

void TFRMSYSSETTING::buildBillNumberPage()
{
    QVBoxLayout* page = addPage("tsbill", "单据编号");
    auto* bar = new QHBoxLayout;
    bar->addWidget(panelText("可以编辑单据的标题文字以及单据编号的前缀"), 1);
    sbbilledit = speedButton("sbbilledit", "编辑", "编辑选中行");
    bar->addWidget(sbbilledit);
    page->addLayout(bar);
    billgrid = new StringGrid;
    billgrid->setObjectName(QStringLiteral("billgrid"));
    billgrid->setEditable(false);
    billgrid->setColCount(6);
    billgrid->setRowCount(2);
    billgrid->setMinimumHeight(260);
    // LoadBillTypeGrid writes the records but not these captions, so their order must stay in step
    // with the list of cells it builds for each row.
    const QStringList headers{QString(),
                              QStringLiteral("FTypeID"),
                              QStringLiteral("单据名"),
                              QStringLiteral("显示名称"),
                              QStringLiteral("前缀"),
                              QStringLiteral("说明")};
    for (int c = 0; c < headers.size(); ++c)
        billgrid->setCells(c, 0, headers[c]);
    billgrid->setColWidth(0, 30);
    billgrid->setColWidth(2, 120);
    billgrid->setColWidth(3, 140);
    billgrid->setColWidth(4, 70);
    billgrid->setColWidth(5, 220);
    // Centres the header row and sets column 5 to the right. An empty optional means that the hook
    // has no wish for that cell.
    billgrid->setAlignmentHook([](int col, int row) -> std::optional<Qt::Alignment> {
        if (row == 0)
            return Qt::AlignCenter;
        if (col == 5)
            return Qt::AlignRight | Qt::AlignVCenter;
        return std::nullopt;
    });
    page->addWidget(billgrid, 1);
    connect(sbbilledit, &QToolButton::clicked, this, &TFRMSYSSETTING::sbbilleditClick);
    connect(billgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        if (row > 0)
            sbbilleditClick();
    });

    QFormLayout* rules = addGroup(page, "单据编号规则");
    cbBILLNOSTYLE = new QComboBox;
    cbBILLNOSTYLE->setObjectName(QStringLiteral("cbBILLNOSTYLE"));
    // An item's position is what gets stored for the numbering style, so reordering or inserting
    // items would change the meaning of values already saved. The number at the start of each text
    // is that stored number.
    cbBILLNOSTYLE->addItems(
        {QStringLiteral("1、直接流水编号(如：00001)"), QStringLiteral("2、按年月+流水编号(如：2010050001)"),
         QStringLiteral("3、按年月日+流水编号(如：20100516001)"), QStringLiteral("4、前缀+直接流水编号(如：XS-00001)"),
         QStringLiteral("5、前缀+按年月+流水编号(如：XS-2010050001)"),
         QStringLiteral("6、前缀+按年月日+流水编号(如：XS-20100516001)"),
         QStringLiteral("7、年月日时分秒(如：20100516105834)"),
         QStringLiteral("8、前缀+年月日时分秒(如：XS-20100516105834)"),
         QStringLiteral("9、客户编码+“-”+按年+流水编号(如:JS-2013001)"),
         QStringLiteral("10、客户编码+“-”+按年月+流水编号(如:JS-201304001)")});
    auto* styleLabel = new QLabel(QStringLiteral("单据编号方式:"));
    styleLabel->setTextFormat(Qt::PlainText);
    rules->addRow(styleLabel, cbBILLNOSTYLE);
    // The stored value counts from 1 and the box from 0: "3" selects index 2. Text that is no
    // number, or a number outside 1 to 10, gives index -1, which leaves the box without a
    // selection.
    m_show.insert(QStringLiteral("BILLNOSTYLE"), [this](const QString& v) {
        bool ok = false;
        const int n = v.trimmed().toInt(&ok);
        cbBILLNOSTYLE->setCurrentIndex(ok && n >= 1 && n <= cbBILLNOSTYLE->count() ? n - 1 : -1);
    });
    // The reverse of the m_show entry: index 2 is read as "3". With nothing selected the index is
    // -1 and the result "0", which m_show turns back into no selection.
    m_read.insert(QStringLiteral("BILLNOSTYLE"), [this] { return QString::number(cbBILLNOSTYLE->currentIndex() + 1); });
    addSpinEdit(rules, QStringLiteral("BILLNODECIMAL"), "edBILLNODECIMAL", "udBILLNODECIMAL", "流水编号位数:", 2, 10,
                false);
    addEdit(rules, QStringLiteral("BEGINBILLNO"), "edBEGINBILLNO", "起始单号:");
    btnprintregister = new QPushButton(QStringLiteral("重新注册打印控件"));
    btnprintregister->setObjectName(QStringLiteral("btnprintregister"));
    // In a QDialog, Enter pressed in a field can click an auto-default button. Switching that off
    // keeps Enter from starting this action.
    btnprintregister->setAutoDefault(false);
    rules->addRow(QString(), btnprintregister);
    connect(btnprintregister, &QPushButton::clicked, this, &TFRMSYSSETTING::btnprintregisterClick);
}

// Rebuilds the grid from the stored parameters. The read comes before beginUpdate, so a read that
// throws leaves the old rows standing and no update begun without its endUpdate.
void TFRMSYSSETTING::LoadPrintParaGrid()
{
    const QList<syssetting::PrintParaRow> rows = syssetting::LoadShownPrintParas();
    // Taken before the row count drops to two, because shrinking the grid can move the current
    // row.
    const int current = pntgrid->row();
    pntgrid->beginUpdate();
    pntgrid->setColCount(4);
    pntgrid->setRowCount(2);
    pntgrid->clearNormalCells();
    pntgrid->setCells(1, 0, QStringLiteral("FITEMID"));
    pntgrid->setCells(2, 0, QStringLiteral("参数名称"));
    pntgrid->setCells(3, 0, QStringLiteral("打印文本"));
    // One row more than there are records, for the header, and never fewer than two: 5 records
    // give 6 rows, 0 records give the header and one blank row.
    pntgrid->setRowCount(qMax(2, int(rows.size()) + 1));
    for (int i = 0; i < rows.size(); ++i) {
        // Record i goes to grid row i + 1. Column 1 carries the id that the edit and delete
        // handlers read back, so it must be filled even though it is not shown.
        pntgrid->setCells(1, i + 1, QString::number(rows[i].itemId));
        pntgrid->setCells(2, i + 1, rows[i].name);
        pntgrid->setCells(3, i + 1, rows[i].value);
    }
    pntgrid->renumber();
    pntgrid->setColWidth(0, 30);
    // Width 0 hides the id from the user while cells(1, row) still returns it.
    pntgrid->setColWidth(1, 0);
    pntgrid->setColWidth(2, 120);
    pntgrid->setColWidth(3, 390);
    pntgrid->setAlignmentHook([](int, int row) -> std::optional<Qt::Alignment> {
        if (row == 0)
            return Qt::AlignCenter;
        return std::nullopt;
    });
    pntgrid->endUpdate();
    // Restores the row number, not the record. After row 3 of 5 is deleted, the record that was in
    // row 4 is selected; a number beyond the last data row is dropped.
    if (current > 0 && current <= pntgrid->lastDataRow())
        pntgrid->setCurrentCell(2, current);
}

// Works like LoadPrintParaGrid, with the read ahead of beginUpdate for the same reason, but leaves
// the captions and most column widths as buildBillNumberPage set them.
void TFRMSYSSETTING::LoadBillTypeGrid()
{
    const QList<billtypes::BillTypeRow> rows = billtypes::LoadBillTypeRows();
    // The row edited stays selected after the list is read again.
    const int current = billgrid->row();
    billgrid->beginUpdate();
    billgrid->setRowCount(2);
    billgrid->clearNormalCells();
    billgrid->setRowCount(qMax(2, int(rows.size()) + 1));
    for (int i = 0; i < rows.size(); ++i) {
        const billtypes::BillTypeRow& r = rows[i];
        // Cell c lands in column c + 1: the type id in hidden column 1, the description in column
        // 5. Column 0 is left to renumber().
        const QStringList cells{QString::number(r.typeId), r.name, r.captionName, r.prefix, r.description};
        for (int c = 0; c < cells.size(); ++c)
            billgrid->setCells(c + 1, i + 1, cells[c]);
    }
    billgrid->renumber();
    billgrid->setColWidth(1, 0);
    billgrid->endUpdate();
    if (current > 0 && current <= billgrid->lastDataRow())
        billgrid->setCurrentCell(2, current);
}

// The inner block destroys the dialog before the grid is read again. The result of exec() is not
// looked at, so the list is reloaded after a cancelled dialog too.
void TFRMSYSSETTING::sbpntnewClick()
{
    {
        TfrmPrintEdit dlg(this);
        dlg.l_IFNEW = true;
        dlg.exec();
    }
    RunHandler(this, [&] { LoadPrintParaGrid(); });
}

void TFRMSYSSETTING::sbpnteditClick()
{
    const int row = pntgrid->row();
    // The header row and the blank row of an empty list both lead to an empty id, so one test
    // covers each case of nothing to edit.
    const QString id = row > 0 ? pntgrid->cells(1, row).trimmed() : QString();
    if (id.isEmpty()) {
        MsgBox::information(this, QStringLiteral("请首先选择一个打印参数！"));
        return;
    }
    {
        TfrmPrintEdit dlg(this);
        dlg.l_IFNEW = false;
        // The dialog gets only the id as text, not the name and value shown in the grid.
        dlg.ITEMID = id;
        dlg.exec();
    }
    RunHandler(this, [&] { LoadPrintParaGrid(); });
}

void TFRMSYSSETTING::sbpntdeleteClick()
{
    const int row = pntgrid->row();
    const QString id = row > 0 ? pntgrid->cells(1, row).trimmed() : QString();
    if (id.isEmpty()) {
        MsgBox::information(this, QStringLiteral("请首先选择一个打印参数！"));
        return;
    }
    // The name serves only the question; the record is deleted by its id, so two parameters of the
    // same name cannot be mixed up.
    const QString name = pntgrid->cells(2, row).trimmed();
    if (!MsgBox::question(this, QStringLiteral("确实要删除打印参数【") + name + QStringLiteral("】吗？")))
        return;
    // Delete and reload share one handler call. If the delete throws, the reload is skipped and
    // the grid keeps showing the row.
    RunHandler(this, [&] {
        syssetting::DeletePrintPara(id.toLongLong());
        LoadPrintParaGrid();
    });
}

// Opens the dialog for the selected bill type. Without a selected record it returns silently,
// where the print parameter handlers show a message.
void TFRMSYSSETTING::sbbilleditClick()
{
    const int row = billgrid->row();
    const QString id = row > 0 ? billgrid->cells(1, row).trimmed() : QString();
    if (id.isEmpty())
        return;
    {
        TfrmBillInfoEdit dlg(this);
        dlg.TYPEID = id;
        dlg.exec();
    }
    RunHandler(this, [&] { LoadBillTypeGrid(); });
}

// Shows the stored logo. No stored bytes and bytes that do not decode end the same way, with an
// empty label and no message.
void TFRMSYSSETTING::showLogo()
{
    const QByteArray bytes = LoadPhoto(QStringLiteral("COMLOGO.gif"));
    QPixmap pic;
    if (!bytes.isNull() && pic.loadFromData(bytes))
        APLOGO->setPixmap(pic.scaled(APLOGO->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        APLOGO->clear();
}

void TFRMSYSSETTING::APLOGODblClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("GIF格式 (*.GIF *.gif)"));
    // A cancelled file dialog returns an empty path, which ends the call without a message.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    loadLogoFile(path);
}

// Replaces the stored logo with the content of a file and returns true only when it was decoded
// and saved. Taking a path, it also works without the file dialog.
bool TFRMSYSSETTING::loadLogoFile(const QString& path)
{
    QFile f(path);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    QPixmap pic;
    // A file that could not be opened leaves `bytes` empty and ends here as well. Decoding comes
    // before SavePhoto, so a file that is no picture cannot replace the stored logo.
    if (bytes.isEmpty() || !pic.loadFromData(bytes)) {
        MsgBox::error(this, QStringLiteral("无法读取图片文件，公司LOGO未更换！"));
        return false;
    }
    if (!SavePhoto(QStringLiteral("COMLOGO.gif"), bytes)) {
        APLOGO->clear();
        MsgBox::error(this, QStringLiteral("公司LOGO保存失败！"));
        return false;
    }
    // The scaled copy is for display only; SavePhoto got the file's own bytes. Keeping the aspect
    // ratio, a 400x100 picture in a 200x100 label is drawn at 200x50.
    APLOGO->setPixmap(pic.scaled(APLOGO->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Reached only after the new picture has been saved; both failure paths return earlier.
    ExtractCompanyLogo();
    return true;
}

void TFRMSYSSETTING::btnprintregisterClick()
{
    // Our report engine is part of the program; there is nothing to register,
    // only its presence to confirm.
    if (IsReportEngineInstalled())
        MsgBox::information(this, QStringLiteral("打印控件重新注册成功。"));
    else
        MsgBox::error(this, QStringLiteral("注册失败，请联系系统管理员！"));
}

// Catches the exception itself so that the user reads a fixed text instead of the exception's own.
// The success message is reached only when the upgrade returned normally.
void TFRMSYSSETTING::btnUPDATEDATABASEClick()
{
    try {
        UpgradeDatabaseAndSeeds();
    } catch (const std::exception&) {
        MsgBox::error(this, QStringLiteral("数据库升级失败，请联系系统管理员！"));
        return;
    }
    MsgBox::information(this, QStringLiteral("数据库升级成功！"));
}
