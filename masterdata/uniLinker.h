#pragma once
// "职员资料": staff and contact persons by class, with the class dialog, the
// person editor and the export.

#include "ClassTrees.h"

#include <memory>

#include <QStringList>
#include <QWidget>

class ClassBrowser;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class StringGrid;

class TfrmLinker : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLinker(QWidget* parent = nullptr);
    ~TfrmLinker() override;

    QLabel* lbTitle;
    QTreeWidget* tvlinker;
    QLineEdit* edsearch;
    QPushButton* sbsearch;
    QPushButton* sbaddclass;
    QPushButton* sbedit;
    QPushButton* sbdelete;
    QPushButton* sbAddLinker;
    QPushButton* sbdeleteLinker;
    QPushButton* sbexcel;
    StringGrid* advgrid;

    void FormShow();
    void tvlinkerChange();
    void sbsearchClick();
    void sbaddclassClick();
    void sbeditClick();
    void sbdeleteClick();
    void sbAddLinkerClick();
    void advgridDblClick();
    void sbdeleteLinkerClick();
    void sbexcelClick();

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
