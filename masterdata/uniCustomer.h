#pragma once
// "商户资料": customers and suppliers by class, with their class dialogs, the
// record editor, the move to another class and the export.

#include "ClassRecordWindow.h"

class QAction;
class QMenu;

class TfrmCustomer : public ClassRecordWindow {
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget* parent = nullptr);
    ~TfrmCustomer() override;

    QTreeWidget* tvcustomer;
    QPushButton* sbAddGuige;
    QPushButton* sbdeleteGuige;
    QPushButton* sbImport;
    QPushButton* sbmore;
    QMenu* pmmore;
    QAction* mgridsetting;
    QAction* mniN2;
    QMenu* pm;
    QAction* mniN4;

    void tvcustomerChange();
    void sbAddGuigeClick();
    void sbdeleteGuigeClick();
    void sbImportClick();
    void sbmoreClick();
    void mgridsettingClick();
    void mniN2Click();
    void mniN4Click();

protected:
    std::unique_ptr<ClassNameDialog> makeClassDialog() override;
    QString runRecordDialog(bool isNew, const QString& itemId, const QString& parentId) override;
};
