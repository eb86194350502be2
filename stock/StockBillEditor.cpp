/*
 * One editor serves all stock kinds, taking what differs between them from the kind registry. The
 * constructor sets caption, printing and import button, then runs FormShow and, for a stored bill,
 * loads it by id. extraHeaderControls moves some header fields to a bar at the bottom and fills
 * the choice lists. RegisterStockBillWindows makes the editor available under each kind's window
 * key.
 */
#include "StockBillEditor.h"

#include "BillFields.h"
#include "HandlerGuard.h"
#include "Lookups.h"
#include "NameBoxes.h"
#include "Sql.h"
#include "StockBillPrint.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

using namespace bills;

namespace {

// Runs the statement as it stands, with no bound values, and returns its first column. Pass fixed
// text only, never user input.
QStringList listOf(const QString& statement)
{
    QStringList out;
    QSqlQuery q = sql::exec(statement);
    while (q.next())
        out << FieldText(q.value(0));
    return out;
}

// Clearing an editable box can wipe its text too, so the text is saved and put back, even when the
// new list lacks it. A missing box is skipped.
void fillEditable(QComboBox* c, const QStringList& items)
{
    if (!c)
        return;
    const QString text = c->currentText();
    c->clear();
    c->addItems(items);
    c->setEditText(text);
}

} // namespace

namespace {

// The stock kinds' facts are rows of the kind registry; a type id of no
// stock kind reads as the product stock-in bill.
const BillKind& stockKind(int typeId)
{
    // A kind without stockStyles counts as no stock kind. The fallback is dereferenced unchecked,
    // so ProductStockIn must stay registered.
    const BillKind* k = bills::billKind(typeId);
    return k && !k->stockStyles.isEmpty() ? *k : *bills::billKind(ProductStockIn);
}

} // namespace

QStringList StockBillEditor::styles(int typeId)
{
    return stockKind(typeId).stockStyles;
}

QString StockBillEditor::fixedName(int typeId)
{
    return stockKind(typeId).fixedName;
}

// Asks the registry directly instead of through stockKind, so an unknown id answers false and does
// not take on the product stock-in bill's setting.
bool StockBillEditor::importsDeliveryLines(int typeId)
{
    const BillKind* k = bills::billKind(typeId);
    return k && k->importsDeliveryLines;
}

// `typeId` must be a registered kind, since the base class is given the registry row with no
// fallback.
StockBillEditor::StockBillEditor(int typeId, QWidget* parent, qint64 interId)
    : BillEditor(*bills::billKind(typeId), parent)
{
    const BillKind& k = kind();
    setWindowTitle(k.displayNameText().trimmed().isEmpty() ? fixedName(typeId) : k.displayNameText());
    // The callback keeps `k` by reference, so the kind must live as long as the callback can be
    // called.
    installPrinting([&k](QWidget* parent, qint64 id, const QString& billNo, bool preview) {
        PrintOutcome r;
        r.printed = PrintStockBill(parent, k, id, billNo, preview, stockBillPrintHooks());
        return r;
    });
    // The stock-out editors start a bill from delivery-note lines; the
    // stock-in editors have no import.
    spImport->setVisible(importsDeliveryLines(typeId));
    if (importsDeliveryLines(typeId)) {
        spImport->setEnabled(true);
        spImport->setToolTip(QStringLiteral("从订单引入"));
        connect(spImport, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { spImportClick(); }); });
    }
    // Stock bills have no caption layout to edit.
    for (QAction* a : pm1->actions()) {
        if (a->text() == QLatin1String("单据标题文字设置"))
            a->setVisible(false);
    }
    // FormShow runs for new and stored bills alike and comes first. If it throws, the id is not
    // set and no bill is loaded.
    RunHandler(this, [this, interId] {
        FormShow();
        if (interId != 0) {
            l_InterID = interId;
            GetBillStatus();
        }
    });
    // The name the window had as a class of its own ("frmInStockBill").
    setObjectName(k.windowKey.mid(1));
}

void RegisterStockBillWindows()
{
    for (const BillKind* k : bills::stockKinds()) {
        const int typeId = k->typeId;
        // The type id is copied into the callback, which runs long after the loop has ended. An id
        // of 0 in the arguments opens a new bill.
        RegisterWindow(k->windowKey, [typeId](QWidget* owner, const WindowArgs& a) {
            return new StockBillEditor(typeId, owner, a.id);
        });
    }
}

void StockBillEditor::extraHeaderControls()
{
    auto* v = qobject_cast<QVBoxLayout*>(layout());
    // Two rows of header fields.
    ptitleBox->setFixedHeight(56);

    // Maker, handler and movement kind under the totals.
    pfunction = new QWidget(this);
    pfunction->setObjectName(QStringLiteral("pfunction"));
    pfunction->setFixedHeight(32);
    auto* fh = new QHBoxLayout(pfunction);
    fh->setContentsMargins(8, 2, 8, 2);
    // Adding a control to this layout makes pfunction its parent, while the code still finds it
    // through ptitle. A field the header lacks is passed over.
    for (const char* name : {"edzhidan", "edjingshou", "cbstyle"}) {
        const QString control = QString::fromLatin1(name);
        // Comparing with a QByteArray compares the characters, not the pointers. The stretch
        // pushes cbstyle to the right edge.
        if (name == QByteArrayLiteral("cbstyle"))
            fh->addStretch();
        if (QLabel* l = ptitle->label(control))
            fh->addWidget(l);
        if (QWidget* c = ptitle->control(control)) {
            c->setMinimumWidth(120);
            fh->addWidget(c);
        }
    }
    if (v)
        v->addWidget(pfunction);

    cbstyle = ptitle->combo(QStringLiteral("cbstyle"));
    if (cbstyle) {
        cbstyle->addItems(styles(kind().typeId));
        cbstyle->setCurrentIndex(0);
    }
    // Without NoInsert, Enter in an editable box would add the typed text to its list.
    if (QComboBox* cs = ptitle->combo(QStringLiteral("edcs")))
        cs->setInsertPolicy(QComboBox::NoInsert);
    fillStockLists();
}

void StockBillEditor::fillStockLists()
{
    // Column and table names are the code's own.
    fillEditable(ptitle->combo(QStringLiteral("eddepartment")),
                 listOf(QStringLiteral("SELECT FName FROM cqdepartment")));
    // Both reads are passed as functions, so they run only when ListNames calls them.
    namebox::ListNames(
        ptitle->combo(QStringLiteral("edjingshou")),
        [] { return namebox::LineNames(QStringLiteral("cqstockbill"), QStringLiteral("fjingshou")); },
        [] { return namebox::NewestBill(QStringLiteral("cqstockbill")); });
    fillEditable(ptitle->combo(QStringLiteral("eduse")),
                 namebox::LineValues(QStringLiteral("cqstockbill"), QStringLiteral("fuse")));
}
