#pragma once
// The customer fill-in of a bill editor's header: leaving the name box
// ("edcs") or the code box ("edcsbianma") in edit mode fills the customer
// part of the header (CustomerFill), offers the customer's earlier delivery
// addresses, and for the name box of a new bill draws its number again; a
// double-click on the name box opens the customer picker.

#include "CustomerFill.h"

#include <QObject>

#include <functional>

class QComboBox;

namespace bills {

class BillHeader;

class CustomerFillIn : public QObject {
    Q_OBJECT
public:
    CustomerFillIn(BillHeader* header, const QString& billTable, QObject* parent = nullptr);

    // Edit mode (b_IfEdit); nothing is filled and no picker opens otherwise.
    std::function<bool()> editing;
    // Called with the name after the name box was left (a new bill draws its
    // number again here).
    std::function<void(const QString& name)> nameLeft;
    // Opens the picker with a search text; returns the chosen name ("" none).
    std::function<QString(const QString& search)> pickCustomer;
    // Settings read at each fill (tests set them through SysParas).
    std::function<CustomerFillOptions()> options = [] { return CustomerFillOptions::fromSysParas(); };
    // A kind's own fill from the name (the short fill of orders and returns);
    // empty: FillFromName with the options above.
    std::function<CustomerFill(const QString& name)> fillFromName;

    // The handlers, as the boxes call them.
    void edcsExit();
    void edcsbianmaExit();
    void edcsDblClick();

signals:
    void filled();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void apply(const CustomerFill& f);

    BillHeader* m_header;
    QString m_table;
    QComboBox* m_name = nullptr;
    QComboBox* m_code = nullptr;
};

} // namespace bills
