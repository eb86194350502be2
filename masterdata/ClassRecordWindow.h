#pragma once
// What the partner browser and the staff browser share: the class tree with
// its three class buttons, the search, the class dialog, the record editor
// opened for a new or the current row, the deletes and the export. The two
// windows differ only in their table, texts and permissions, which they hand
// in, and in the types of their dialogs, which they make.

#include "BrowserFrame.h"
#include "ClassBrowser.h"
#include "FlatClasses.h"
#include "HandlerGuard.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class ClassNameDialog;

struct ClassRecordSetup {
    QString caption; // window title and the log's module
    QString header;
    QString gridTitle;
    QString table; // record table and grid layout
    flatclasses::Table store;
    std::function<bool(QTreeWidget*)> loadTree;
    ClassBrowser::ClassList classList;
    ClassBrowser::Search search;
    qint32 editRight = 0;
    qint32 deleteRight = 0;
    qint32 exportRight = 0;
    // The class buttons' captions and log texts: new, edit, delete.
    QString addClassCaption, editClassCaption, deleteClassCaption;
    QString addClassLog, editClassLog, deleteClassLog;
    QString deleteClassQuestion; // %1: the class name
    QString addRecordLog, editRecordLog, deleteRecordLog;
    QString deleteRecordQuestion; // %1: the record name
    QString chooseClassFirst;     // 新增 without a selected class
    QString sheetTitle;
    QString exportLog;
};

class ClassRecordWindow : public QWidget {
    Q_OBJECT
public:
    ~ClassRecordWindow() override;

    QLabel* lbTitle;
    QLineEdit* edsearch;
    QPushButton* sbsearch;
    QPushButton* sbaddclass;
    QPushButton* sbedit;
    QPushButton* sbdelete;
    QPushButton* sbexcel = nullptr; // made by the window, beside its record buttons
    StringGrid* advgrid;

    void FormShow();
    void sbsearchClick();
    void sbaddclassClick();
    void sbeditClick();
    void sbdeleteClick();
    void advgridDblClick();
    void sbexcelClick();

    // The record id and name of the grid's current row (found by field);
    // empty when the row holds none.
    QString currentId() const;
    QString currentName() const;

protected:
    ClassRecordWindow(ClassRecordSetup setup, QWidget* parent);

    // The class dialog of this window's table.
    virtual std::unique_ptr<ClassNameDialog> makeClassDialog() = 0;
    // The record editor, modal: a new record of class parentId, or record
    // itemId. Returns the saved record's id, empty when nothing was saved.
    virtual QString runRecordDialog(bool isNew, const QString& itemId, const QString& parentId) = 0;

    // The handlers behind the window's own names.
    void showSelectedClass();
    void addRecord();
    void deleteRecord();

    bool allowed(qint32 permission);
    void log(const QString& function, const QString& memo = QString());

    // A slot that runs a handler of the window under RunHandler.
    template <class W, class Owner>
    static auto guarded(W* window, void (Owner::*handler)())
    {
        return [window, handler] { RunHandler(window, [window, handler] { (window->*handler)(); }); };
    }

    void showEvent(QShowEvent* event) override;

    const ClassRecordSetup m_setup;
    const BrowserFrame m_frame;
    std::unique_ptr<ClassBrowser> m_list;

private:
    bool m_shown = false;
};

// Opens a record editor of type Dlg (l_IFNEW, l_ItemID, l_ParentID) modally;
// a new record keeps the editor's own l_ItemID until it is saved. Returns
// the saved record's id, empty when the editor was left without a save.
template <class Dlg>
QString RunRecordEditor(QWidget* parent, bool isNew, const QString& itemId, const QString& parentId)
{
    Dlg dlg(parent);
    dlg.l_IFNEW = isNew;
    if (!isNew)
        dlg.l_ItemID = itemId;
    dlg.l_ParentID = parentId;
    return dlg.exec() == QDialog::Accepted ? dlg.l_ItemID : QString();
}
