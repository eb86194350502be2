// The finance editor's lookups: leaving the partner, code, contract and
// invoice boxes fills what belongs to them, the debt panels show the open
// balances, and a double-click copies a balance into the amount.
#include "FinanceEditor.h"
#include "FinanceEditor_p.h"

#include "Balances.h"
#include "FinanceLookups.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace finance {

void FinanceEditor::showPartnerDebt()
{
    if (m_kind.partner == Partner::None)
        return;
    const QString name = edcs->currentText().trimmed();
    pcs->setText(name.isEmpty() ? QString() : OpenBalance(m_kind.partner, name, BalanceCustomer));
}

void FinanceEditor::edcsExit()
{
    if (m_kind.partner == Partner::None)
        return;
    const QString name = edcs->currentText().trimmed();
    m_lookedUpPartner = name;
    // The panel always belongs to the name in the box: an emptied box
    // empties it, and another partner's figure never stays.
    showPartnerDebt();
    if (name.isEmpty())
        return;
    const PartnerRow p = PartnerByName(name);
    edyewuyuan->setEditText(p.salesman);
    edcsbianma->setEditText(p.code);
    if (m_kind.partner == Partner::Customer)
        setItemsKeepText(edcontractno, OpenContracts(name));
    setItemsKeepText(edInvoiceNo, OpenInvoices(m_kind.partner, name));
    setItemsKeepText(edoutstockno, OpenBillNumbers(m_kind.partner, name));
}

void FinanceEditor::edcsbianmaExit()
{
    if (m_kind.partner == Partner::None)
        return;
    const QString code = edcsbianma->currentText().trimmed();
    if (code.isEmpty())
        return;
    const PartnerRow p = PartnerByCode(code);
    edcs->setEditText(p.name);
    edyewuyuan->setEditText(p.salesman);
    m_lookedUpPartner = p.name.trimmed();
    showPartnerDebt();
}

void FinanceEditor::edcontractnoExit()
{
    if (m_kind.partner != Partner::Customer)
        return;
    const QString contract = edcontractno->currentText().trimmed();
    if (contract.isEmpty()) {
        pht->clear();
        return;
    }
    pht->setText(OpenBalance(Partner::Customer, contract, BalanceContract));
    setItemsKeepText(edoutstockno, OpenBillNumbersOfContract(contract));
}

void FinanceEditor::edInvoiceNoExit()
{
    if (m_kind.partner == Partner::None)
        return;
    const QString invoice = edInvoiceNo->currentText().trimmed();
    if (invoice.isEmpty()) {
        pfp->clear();
        return;
    }
    pfp->setText(OpenBalance(m_kind.partner, invoice, BalanceInvoice));
    if (m_kind.partner == Partner::Customer)
        setItemsKeepText(edcontractno, OpenContractsOfInvoice(edcs->currentText(), invoice));
}

void FinanceEditor::edoutstocknoDblClick()
{
    if (m_kind.partner == Partner::None)
        return;
    edamount->setText(OpenBalance(m_kind.partner, edoutstockno->currentText(), BalanceBill));
}

void FinanceEditor::pcsDblClick()
{
    // The amount is paid from this figure: it is read again for the partner
    // in the box, so what is copied is the balance as it is now.
    showPartnerDebt();
    if (pcs && !pcs->text().trimmed().isEmpty())
        edamount->setText(pcs->text().trimmed());
}

void FinanceEditor::phtDblClick()
{
    if (pht && !pht->text().trimmed().isEmpty())
        edamount->setText(pht->text().trimmed());
}

void FinanceEditor::pfpDblClick()
{
    if (pfp && !pfp->text().trimmed().isEmpty())
        edamount->setText(pfp->text().trimmed());
}

void FinanceEditor::afterSaveLookups()
{
    if (m_kind.partner == Partner::None)
        return;
    edcsExit();
    if (m_kind.partner == Partner::Customer) {
        edcontractnoExit();
        edInvoiceNoExit();
    }
}

} // namespace finance
