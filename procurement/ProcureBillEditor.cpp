/*
 * Adapts the general bill editor to purchase bills: it plugs in the printing, hides commands these
 * bills do not use and styles the header. The constructor gives the framework a print function
 * that checks permission and key, builds the query of the stored rows and runs the chooser.
 * Loading is a separate step, open(), which the concrete editor calls at the end of its own
 * construction.
 */
#include "ProcureBillEditor.h"

#include "BillFields.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "PrintParaFields.h"
#include "uniBillPrintSelect.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace bills;

namespace {

// "预览F7" / "打印F8": the chooser on the kind's print function with the
// stored rows of the bill and the print parameters as constant columns; the
// log row follows the chooser whether or not it printed.
bool printProcureBill(QWidget* parent, const BillKind& k, qint64 interId, const QString& billNo, bool preview,
                      const std::function<void(Tfrmbillprintselect&)>& run)
{
    if (!HasPermission(k.permission(action::Export))) {
        MsgBox::information(parent, NoPermission);
        return false;
    }
    if (interId <= 0) {
        MsgBox::information(parent, QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        return false;
    }
    Tfrmbillprintselect chooser(parent);
    // The parameter fields stand right before the star, so their text has to be empty or end with
    // a comma, as in "select 'x' AS a, * from cqcgbill". Rows come from the table, so edits not
    // yet saved do not print.
    chooser.l_DATASQL = QStringLiteral("select ") + GetPrintParaFields()
                        + QStringLiteral(" * from cqcgbill where FInterID = :id order by FEntryID");
    chooser.l_DATABINDS = {{QStringLiteral("id"), interId}};
    chooser.l_InterID = QString::number(interId);
    chooser.l_GongnengID = k.typeId;
    chooser.l_IfPreview = preview ? 1 : 0;
    if (run)
        run(chooser);
    else
        chooser.exec();
    AddOperationLog(k.displayNameText(), QStringLiteral("打印"), billNo);
    return chooser.l_Printed;
}

} // namespace

// typeId must be one that billKind() knows, as its result is dereferenced here.
ProcureBillEditor::ProcureBillEditor(int typeId, QWidget* parent) : BillEditor(*bills::billKind(typeId), parent)
{
    setWindowTitle(kind().fixedName);
    // runPrintChooser is read when printing starts, not here, so it can be set after construction.
    installPrinting([this](QWidget* parent, qint64 id, const QString& billNo, bool preview) {
        PrintOutcome r;
        r.printed = printProcureBill(parent, kind(), id, billNo, preview, runPrintChooser);
        return r;
    });
    // No import and no sign back on a purchase bill, no caption layout.
    spImport->setVisible(false);
    sbqianhui->setVisible(false);
    // The action is found by its caption, so this text has to match the menu's exactly.
    for (QAction* a : pm1->actions()) {
        if (a->text() == QLatin1String("单据标题文字设置"))
            a->setVisible(false);
    }
}

// Not called from this class's constructor: while that runs, virtual calls do not yet reach the
// concrete editor's overrides. With 0 the window stays as FormShow() leaves it.
void ProcureBillEditor::open(qint64 interId)
{
    RunHandler(this, [this, interId] {
        FormShow();
        if (interId != 0) {
            l_InterID = interId;
            GetBillStatus();
        }
    });
}

void ProcureBillEditor::extraHeaderControls()
{
    // Three rows of header fields.
    ptitleBox->setFixedHeight(80);

    if (QComboBox* cs = ptitle->combo(QStringLiteral("edcs"))) {
        cs->setInsertPolicy(QComboBox::NoInsert);
        cs->setStyleSheet(QStringLiteral("QComboBox { background: rgb(255,255,172); color: #000000; }"));
    }
    if (QLineEdit* no = ptitle->edit(QStringLiteral("edBillNo")))
        no->setStyleSheet(
            QStringLiteral("QLineEdit { background: rgb(255,255,172); color: maroon; font-weight: bold; }"));
}
