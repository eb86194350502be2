// The line-grid side of the bill editor: row commands, export, layout,
// the cell edit running the line arithmetic, and products reaching lines
// from the picker, the barcode box and the add-product event.

#include "BillEditor.h"

#include "BillFields.h"
#include "DbFaults.h"
#include "GridLayouts.h"
#include "GridSettingOpener.h"
#include "HandlerGuard.h"
#include "KeyCommands.h"
#include "LineArithmetic.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "ProductEvents.h"
#include "ProductToLine.h"
#include "SysParas.h"
#include "WindowRegistry.h"
#include "uniProductSelect.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <memory>

namespace bills {

namespace {
const qint32 kStockQuery = permissionOf(module::StockQuery, right::View); // the stock pop-up of a line
}

// --- the grid

void BillEditor::naddrowClick()
{
    if (!b_IfEdit || !allowed(action::Edit))
        return;
    advgrid->addLine();
}

bool BillEditor::quotedLinesRefused()
{
    bool quoted = false;
    try {
        quoted = BillStore::linesQuoted(*m_kind, l_InterID);
    } catch (const DbError& e) {
        ShowFault(this, DescribeFault(e));
        return true;
    }
    if (quoted)
        MsgBox::information(this, QuotedLinesFixed);
    return quoted;
}

void BillEditor::ndeleterowClick()
{
    if (!b_IfEdit || !allowed(action::Edit) || quotedLinesRefused())
        return;
    // The only line is emptied, not removed: nothing of it is worked out again.
    m_stale.forget(GridModel::toModelRow(advgrid->row()));
    advgrid->deleteCurrentLine();
    m_dirty = true;
    RefreshTotals();
}

void BillEditor::nmoveupClick()
{
    if (!b_IfEdit || !allowed(action::Edit) || quotedLinesRefused())
        return;
    advgrid->moveSelectionUp();
    m_dirty = true;
}

void BillEditor::nmovedownClick()
{
    if (!b_IfEdit || !allowed(action::Edit) || quotedLinesRefused())
        return;
    advgrid->moveSelectionDown();
    m_dirty = true;
}

void BillEditor::mni1Click()
{
    if (!b_IfEdit || !allowed(action::Edit))
        return;
    advgrid->copyCellDown();
    m_dirty = true;
}

void BillEditor::mni2Click()
{
    if (!b_IfEdit || !allowed(action::Edit))
        return;
    advgrid->copyRowDown();
    m_dirty = true;
}

void BillEditor::nexcelClick()
{
    if (!allowed(action::Export))
        return;
    advgrid->setEnabled(false);
    try {
        ExportGridToExcel(*advgrid, {QString(), m_kind->displayNameText()}, this);
    } catch (...) {
        advgrid->setEnabled(true);
        throw;
    }
    advgrid->setEnabled(true);
    AddOperationLog(m_kind->displayNameText(), QStringLiteral("导出"), header(QStringLiteral("fbillno")));
}

void BillEditor::ngripropertysetClick()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, BillController::noPermissionText());
        return;
    }
    OpenGridSetting(this, QStringLiteral("表格设置-") + m_kind->displayNameText(), m_kind->lineLayout, QString());
}

void BillEditor::nsavegridpropertyClick()
{
    try {
        SaveGridSetting(*advgrid);
        AddOperationLog(m_kind->displayNameText(), QStringLiteral("其它"), QStringLiteral("保存表格宽度和列顺序"));
    } catch (const DbError& e) {
        dbfault::passedOver(e);
        MsgBox::warning(this, QStringLiteral("表格的宽度和列顺序保存失败。"));
        return;
    }
    MsgBox::information(this, QStringLiteral("表格的宽度和列顺序保存成功。"));
}

EditOutcome BillEditor::runCellEdit(LineValues& line, const QString& field)
{
    return CellEdited(line, field, m_controller->settings(), *m_products,
                      ptitle->value(QStringLiteral("fcs")).trimmed(), m_kind->math, m_kind->stockPrices);
}

void BillEditor::advgridCellValidate(int col, int row)
{
    if (col < 1 || row < 1)
        return;
    RunHandler(this, [&] {
        m_dirty = true;
        GridRow line = advgrid->lines().row(row);
        const QPersistentModelIndex at = advgrid->model()->index(GridModel::toModelRow(row), 0);
        const auto run = [this](LineValues& l, const QString& f) { return runCellEdit(l, f); };
        EditOutcome out;
        try {
            // A line left stale by an earlier failure is worked out first,
            // other lines once this one is done.
            out = m_stale.edit(at, line, advgrid->fieldOf(col), run);
            if (!m_stale.isEmpty()) {
                out.totals = true;
                int failed = -1;
                m_stale.settle([this](int r) -> LineValues& { return advgrid->lines().line(r); }, run, &failed);
            }
        } catch (...) {
            // The totals of what the cells hold now; the rest follows.
            RefreshTotals();
            throw;
        }
        if (out.totals)
            RefreshTotals();
        // The box after the event that ended the edit (a key, the focus
        // leaving): shown inside it, it would close and delete the cell's
        // editor while Qt is still delivering that event to it.
        const QString warning = out.warning;
        const QString error = m_kind->reportConversionErrors ? out.error : QString();
        if (!warning.isEmpty() || !error.isEmpty())
            RunAfterEvent(nullptr, this, [this, warning, error] {
                if (!warning.isEmpty())
                    MsgBox::warning(this, warning);
                if (!error.isEmpty())
                    MsgBox::error(this, error);
            });
    });
}

void BillEditor::advgridEllipsClick(int col, int row)
{
    if (!allowed(action::Edit))
        return;
    if (advgrid->fieldOf(col).toUpper() != fld::FBIANMA)
        return;
    if (QWidget* own = ptitle->control(QStringLiteral("edzbbillno")))
        own->setFocus();
    advgrid->view()->setFocus();
    // What the clerk began to type in the cell is the picker's search, also
    // when the cell stayed open over a visit to another window.
    advgrid->endEdit();
    TfrmProductSelect::Open(this, row > 0 ? advgrid->cells(col, row) : QString());
}

void BillEditor::advgridDblClickCell(int col, int row)
{
    if (row == 0 && col > 0 && m_kind->layoutCommands)
        ngripropertysetClick();
    else if (row > 0)
        RunHandler(this, [&] { stockPopup(row); });
}

bool BillEditor::stockPopupApplies(int row) const
{
    if (row < 1 || row - 1 >= advgrid->lines().lineCount())
        return false;
    // Opens silently or not at all: no refusal box.
    if (!HasPermission(kStockQuery) || SysParas.EJECTSTOCKINFO.trimmed() != QLatin1String("1"))
        return false;
    return !advgrid->lines().text(row - 1, fld::FXINGHAO).trimmed().isEmpty()
           || !advgrid->lines().text(row - 1, fld::FGUIGE).trimmed().isEmpty();
}

void BillEditor::stockPopup(int row)
{
    // Whatever the mode: in new and edit mode too a double-click is the line's.
    if (!stockPopupApplies(row))
        return;
    const QString model = advgrid->lines().text(row - 1, fld::FXINGHAO).trimmed();
    const QString spec = advgrid->lines().text(row - 1, fld::FGUIGE).trimmed();
    // The stock window lives above the editors; it is reached by its key.
    const WindowFactory make = WindowFactoryFor(QStringLiteral("TfrmCPCStock"));
    if (!make)
        return;
    WindowArgs a;
    a.values.insert(QStringLiteral("edxinghao"), model);
    a.values.insert(QStringLiteral("edguige"), spec);
    std::unique_ptr<QWidget> popup(make(this, a));
    if (auto* d = qobject_cast<QDialog*>(popup.get()))
        d->exec();
}

void BillEditor::RefreshTotals()
{
    const BillTotals t = ComputeTotals(advgrid->lines(), m_controller->settings());
    pqty->setText(t.qty);
    pamount->setText(t.amount);
    pweight->setText(t.weight);
    pdaxie->setText(t.words);
}

// --- products into lines

bool BillEditor::event(QEvent* e)
{
    if (e->type() == ProductAddEvent::eventType()) {
        const qint32 id = static_cast<ProductAddEvent*>(e)->modelId();
        RunHandler(this, [&] { WMAddProduct(id); });
        return true;
    }
    return QWidget::event(e);
}

void BillEditor::WMAddProduct(qint32 modelId)
{
    // A product chosen meanwhile never reaches a bill that is only viewed.
    if (!b_IfEdit)
        return;
    // A cell editor still open (under the picker, or over a scan) ends
    // first, keeping what was typed there: were it to end after the fill, its
    // text (the picker's search in the code cell) would overwrite the
    // product's code.
    advgrid->endEdit();
    const int line = TargetLine(advgrid->lines());
    FillLineFromProduct(advgrid->lines().line(line), m_products->byId(modelId), m_controller->settings(), *m_products,
                        ptitle->value(QStringLiteral("fcs")).trimmed(), *m_kind);
    m_dirty = true;
    productChosen(line + 1);
    RefreshTotals();
}

void BillEditor::edtiaomaChange()
{
    if (m_controller->settings().barcode && !edtiaoma->isReadOnly())
        tiaomasearch(edtiaoma->text().trimmed());
}

void BillEditor::tiaomasearch(const QString& text)
{
    if (!allowed(action::Edit))
        return;
    if (!m_controller->settings().barcode)
        return;
    if (const std::optional<qint32> id = FindBarcode(text, m_controller->settings(), *m_products))
        barcodeFound(*id);
}

void BillEditor::sbsearchClick()
{
    if (!allowed(action::Edit))
        return;
    if (!m_controller->settings().barcode || edtiaoma->isReadOnly())
        return;
    const QString code = edtiaoma->text().trimmed();
    // Empty: the code was found while it was typed.
    if (code.isEmpty())
        return;
    // The whole code, however short: Enter says it is complete.
    if (const std::optional<qint32> id = m_products->byBarcode(code)) {
        barcodeFound(*id);
        return;
    }
    // Kept and selected, so the next code replaces it instead of joining it.
    ltiaomamsg->setText(QStringLiteral("没有条码为“%1”的产品").arg(code));
    QApplication::beep();
    edtiaoma->selectAll();
    edtiaoma->setFocus();
}

void BillEditor::barcodeFound(qint32 modelId)
{
    PostAddProduct(this, modelId);
    ltiaomamsg->clear();
    const QSignalBlocker block(edtiaoma);
    edtiaoma->clear();
    edtiaoma->setFocus();
}

void BillEditor::spselectproductClick()
{
    if (!allowed(action::Edit))
        return;
    if (QWidget* own = ptitle->control(QStringLiteral("edzbbillno")))
        own->setFocus();
    advgrid->view()->setFocus();
    TfrmProductSelect::Open(this);
}

} // namespace bills
