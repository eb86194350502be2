#pragma once
// "职员资料": staff and contact persons by class, with the class dialog, the
// person editor and the export.

#include "ClassRecordWindow.h"

class TfrmLinker : public ClassRecordWindow {
    Q_OBJECT
public:
    explicit TfrmLinker(QWidget* parent = nullptr);
    ~TfrmLinker() override;

    QTreeWidget* tvlinker;
    QPushButton* sbAddLinker;
    QPushButton* sbdeleteLinker;

    void tvlinkerChange();
    void sbAddLinkerClick();
    void sbdeleteLinkerClick();

protected:
    std::unique_ptr<ClassNameDialog> makeClassDialog() override;
    QString runRecordDialog(bool isNew, const QString& itemId, const QString& parentId) override;
};
