#include "uniProductSelect.h"

#include "ProductBrowser.h"
#include "ProductEvents.h"
#include "KeyCommands.h"
#include "grid/StringGrid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kChooseTitle = QStringLiteral("   产品资料列表 (操作方法:双击某个产品进行选择)");

} // namespace

TfrmProductSelect::TfrmProductSelect(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("产品库"));
    browser = new ProductBrowser(ProductBrowserProfile::Picker(), this);
    sbexit = new QToolButton(this);
    sbexit->setObjectName(QStringLiteral("sbexit"));
    sbexit->setText(QStringLiteral("退出"));
    sbexit->setAutoRaise(true);
    browser->topBar->addWidget(sbexit);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(browser);
    resize(900, 560);

    connect(sbexit, &QToolButton::clicked, this, &TfrmProductSelect::sbexitClick);
    connect(browser, &ProductBrowser::gridDoubleClicked, this,
            [this] { browser->guarded([this] { advgridDblClick(); }); });
    // The form sees the grid's and the search box's keys first.
    browser->advgrid->view()->installEventFilter(this);
    browser->edsearch->installEventFilter(this);
}

void TfrmProductSelect::Open(QWidget* billWindow, const QString& search)
{
    auto* dlg = new TfrmProductSelect(billWindow);
    dlg->l_Select = true;
    dlg->l_BILLHANDLE = billWindow;
    dlg->l_SQLSTR = search.trimmed();
    dlg->browser->ptitle->setText(kChooseTitle);
    dlg->exec(); // frees itself on close
}

void TfrmProductSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        browser->guarded([this] { FormShow(); });
    }
}

void TfrmProductSelect::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // A dialog shown gives its focus widget a focus-in as if Tab had
    // brought it, which selects a line edit's text: the next letter would
    // replace the search typed in the cell.
    if (visible)
        searchBoxTakesKeys();
}

void TfrmProductSelect::searchBoxTakesKeys()
{
    browser->edsearch->setFocus(Qt::OtherFocusReason);
    browser->edsearch->deselect();
    browser->edsearch->end(false);
}

void TfrmProductSelect::FormShow()
{
    // The search box has the keyboard: Down or Return goes on into the list.
    if (l_SQLSTR.isEmpty()) {
        browser->FormShow();
        searchBoxTakesKeys();
        return;
    }
    browser->ReloadTree(true);
    browser->ptitle->setText(kChooseTitle);
    browser->edsearch->setText(l_SQLSTR);
    browser->Search();
    searchBoxTakesKeys();
}

void TfrmProductSelect::advgridDblClick()
{
    if (l_Select)
        ChooseProduct();
    else
        browser->EditCurrentProduct();
}

void TfrmProductSelect::ChooseProduct()
{
    const QString id = browser->currentId();
    if (id.isEmpty())
        return;
    bool ok = false;
    const qint32 modelId = id.toInt(&ok);
    if (ok)
        PostAddProduct(l_BILLHANDLE, modelId);
}

void TfrmProductSelect::sbexitClick()
{
    close();
}

bool TfrmProductSelect::searchBoxKey(QKeyEvent* ke)
{
    if (ke->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (ke->key()) {
    case Qt::Key_Down:
        browser->focusList();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The search reads the database: after the key, where a failure's
        // box may show. One product found is one Return away from the bill.
        return RunAfterEvent(ke, this, [this] {
            browser->guarded([this] {
                browser->Search();
                if (browser->listedProducts() == 1)
                    browser->focusList();
            });
        });
    case Qt::Key_Escape:
        return RunAfterEvent(ke, this, [this] { close(); });
    default:
        return false;
    }
}

bool TfrmProductSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == browser->edsearch && event->type() == QEvent::KeyPress && l_Select)
        return searchBoxKey(static_cast<QKeyEvent*>(event));
    if (watched == browser->advgrid->view() && event->type() == QEvent::KeyPress && l_Select) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            ChooseProduct();
            return true;
        }
        // Closing runs after the key's delivery, which would go on to the
        // closed window's grid.
        if (ke->key() == Qt::Key_Escape)
            return RunAfterEvent(event, this, [this] { close(); });
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmProductSelect::keyPressEvent(QKeyEvent* event)
{
    // Esc closes from the grid and the search box (see eventFilter); Enter
    // elsewhere has no default button to press.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
