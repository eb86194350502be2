#pragma once
// "权限设置": the permission items of a module (or of a module group's
// children) with a tick for each the user holds; "授权" writes the ticks of
// the listed items back. The hidden generator panel (double click on the
// header) writes the items of a module anew.

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class StringGrid;

class TfrmModule : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModule(QWidget* parent = nullptr);

    QString l_UserID;
    QString l_UserName;

    QTreeWidget* tvproduct;
    QLabel* lbTitle;
    QPushButton* sbedit;
    QPushButton* sbexcel;
    QPushButton* sbexit;
    StringGrid* advgrid;

    // The generator panel and its rows for actions 10..18.
    QGroupBox* pqxgn;
    QCheckBox* P[9];
    QLineEdit* edP[9];
    QPushButton* Button1;

    void FormShow();
    void tvproductChange();
    void showmodulepermission(const QList<int>& moduleIds);
    void sbeditClick();
    void sbexcelClick();
    void Button1Click();
    void toggleGenerator();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildTitleBar();
    void buildTreeAndGrid();
    QPushButton* buildGenerator();
    void layOut();

    bool m_shown = false;
};
