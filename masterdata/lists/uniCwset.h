/*
 * Declares the finance list window and its two dialogs. The window creates the dialog that fits
 * the selected node, fills its l_ fields and runs it; the dialog loads the record in FormShow and
 * saves it in btnYESClick.
 */
#pragma once
// "财务资料设置": bank and cash accounts and income/expense items
// (Tfrmcwset, MDI child), with the account dialog Tfrmaddcwaccount and the
// item dialog Tfrmaddcwszitem.

#include "ConfirmDialog.h"
#include "ListTreeWindow.h"

class QComboBox;
class QLineEdit;

class Tfrmcwset : public ListTreeWindow {
    Q_OBJECT
public:
    explicit Tfrmcwset(QWidget* parent = nullptr);
    // Points to the base's tree; it owns nothing.
    QTreeWidget* tvcwset;

protected:
    void fillGrid(const QString& node) override;
    void runDialog(const QString& node, bool isNew, int row) override;
    void deleteRow(const QString& node, const QString& id) override;
};

class Tfrmaddcwaccount : public ConfirmDialog {
    Q_OBJECT
public:
    explicit Tfrmaddcwaccount(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString l_Title;
    QString l_Table;
    // Empty for a new account; otherwise the key by which FormShow loads the record and
    // btnYESClick saves it.
    QString l_ItemID;

    QLineEdit* edname;
    QLineEdit* edbank;
    QLineEdit* edaccount;
    QLineEdit* edbalance;

    void FormShow() override;
    void btnYESClick() override;
};

class Tfrmaddcwszitem : public ConfirmDialog {
    Q_OBJECT
public:
    explicit Tfrmaddcwszitem(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString l_Title;
    QString l_Table;
    QString l_ItemID;

    QLineEdit* edname;
    QComboBox* edtype;

    void FormShow() override;
    void btnYESClick() override;
};
