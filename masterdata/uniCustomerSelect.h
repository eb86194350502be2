#pragma once
// "客户资料 - 选择": the customer picker of the bill editors. Lists customers
// only (kind "客户"); a double-click on a row chooses its name.

#include <QDialog>
#include <QStringList>

#include <memory>

class ClassBrowser;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class StringGrid;

class TfrmCustomerSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCustomerSelect(QWidget* parent = nullptr);
    ~TfrmCustomerSelect() override;

    QString l_SearchContent; // in: searched for when the picker opens
    QString l_SelectName;    // out: the chosen name; empty without a choice

    QLabel* lbTitle;
    QTreeWidget* tvcustomer;
    QLineEdit* edsearch;
    QPushButton* sbsearch;
    QPushButton* sbexit;
    QPushButton* sbexcel;
    StringGrid* advgrid;

    void FormShow();
    void tvcustomerChange();
    void sbsearchClick();
    void advgridDblClick();
    void sbexcelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<ClassBrowser> m_list;
    bool m_shown = false;
};
