#pragma once
// "商户资料": customers and suppliers by class, with their class dialogs, the
// record editor, the move to another class and the export.

#include "ClassTrees.h"

#include <memory>

#include <QStringList>
#include <QWidget>

class ClassBrowser;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class StringGrid;

class TfrmCustomer : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget* parent = nullptr);
    ~TfrmCustomer() override;

    QLabel* lbTitle;
    QTreeWidget* tvcustomer;
    QLineEdit* edsearch;
    QPushButton* sbsearch;
    QPushButton* sbaddclass;
    QPushButton* sbedit;
    QPushButton* sbdelete;
    QPushButton* sbAddGuige;
    QPushButton* sbdeleteGuige;
    QPushButton* sbexcel;
    QPushButton* sbImport;
    QPushButton* sbmore;
    QMenu* pmmore;
    QAction* mgridsetting;
    QAction* mniN2;
    QMenu* pm;
    QAction* mniN4;
    StringGrid* advgrid;

    void FormShow();
    void tvcustomerChange();
    void sbsearchClick();
    void sbaddclassClick();
    void sbeditClick();
    void sbdeleteClick();
    void sbAddGuigeClick();
    void advgridDblClick();
    void sbdeleteGuigeClick();
    void sbexcelClick();
    void sbmoreClick();
    void mgridsettingClick();
    void mniN2Click();
    void mniN4Click();

    // The record id and name of the grid's current row (found by field);
    // empty when the row holds none.
    QString currentId() const;
    QString currentName() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool allowed(qint32 permission);
    void log(const QString& function, const QString& memo = QString());

    std::unique_ptr<ClassBrowser> m_list;
    bool m_shown = false;
};
