#pragma once
// "辅助资料": units, colours, packings, departments, warehouses and storage
// places (TfrmAssistant, MDI child), and the one dialog that adds and edits
// the entries of every list (TfrmAddAssistant).

#include "ConfirmDialog.h"
#include "ListTreeWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TfrmAssistant : public ListTreeWindow {
    Q_OBJECT
public:
    explicit TfrmAssistant(QWidget* parent = nullptr);
    QTreeWidget* tvAssist;

protected:
    void fillGrid(const QString& node) override;
    void runDialog(const QString& node, bool isNew, int row) override;
    void deleteRow(const QString& node, const QString& id) override;
};

class TfrmAddAssistant : public ConfirmDialog {
    Q_OBJECT
public:
    explicit TfrmAddAssistant(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString l_Title; // the node text: the variant and the caption
    QString l_Table;
    QString l_ItemID;
    QString l_Name;
    QString l_Stock;

    QLineEdit* edName;
    QLabel* lstock;
    QComboBox* edstock;

    void FormShow() override;
    void btnYESClick() override;
};
