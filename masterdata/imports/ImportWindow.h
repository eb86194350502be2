#pragma once
// The skeleton of the three workbook windows (customer import, product
// import, batch price change): choose a workbook (.xls or .xlsx), pick a
// sheet, load it into the work grid, tidy the grid (delete rows or columns,
// edit cells), then check and write it. A second grid at the bottom shows
// the required format and can be saved as a template workbook. The windows
// differ in their texts and columns, which they hand in, and in what the
// write button does.

#include "SheetImport.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class StringGrid;

struct ImportProfile {
    QString caption;
    QStringList titles;    // grid columns 1..
    QStringList hints;     // the template's row 1; empty: no hint row
    sheetimport::SheetRules rules; // what a sheet loaded into the grid leaves out or is refused for
    bool withClass = true; // the "当前分类:" row and the column deletion
    QString legend;        // the colour legend beside the grid's tools
    QString note;          // a note above the work grid; empty: none
    QString writeCaption, writeHint;
    QString bottomCaption;
    QString templateSheet;
    QString noFileMessage;
};

class ImportWindow : public QDialog {
    Q_OBJECT
public:
    ~ImportWindow() override;

    // Set by the opener before showing.
    QString l_ClassID;
    QString l_ClassName;

    // Asks for the workbook; tests answer it without a dialog.
    std::function<QString()> askFile;

    QPushButton* sbselectexcel;
    QLineEdit* edexcelname;
    QComboBox* cbsheetname;
    QPushButton* btnImportToAdvGrid;
    QPushButton* btnImportToDataBase;
    QLabel* pMODEL = nullptr;
    QPushButton* sbdeleterow;
    QPushButton* sbdeletecol = nullptr;
    QLabel* Label3;
    StringGrid* advgrid;
    QPushButton* sbexcel;
    StringGrid* exportgrid;
    QStatusBar* SB;
    QProgressBar* PB;

    void FormShow();
    void sbselectexcelClick();
    void btnImportToAdvGridClick();
    void btnImportToDataBaseClick();
    void sbdeleterowClick();
    void sbdeletecolClick();
    void sbexcelClick();

    // The work grid's data rows as texts, every column.
    sheetimport::Rows dataRows() const;

protected:
    ImportWindow(ImportProfile profile, QWidget* parent);

    // Checks and writes the rows; the window shows the outcome.
    virtual sheetimport::Outcome write(const sheetimport::Rows& rows, const sheetimport::Progress& progress) = 0;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    const ImportProfile m_profile;

private:
    QHBoxLayout* buildFileBar();
    QHBoxLayout* buildToolBar();
    QStatusBar* buildStatusBar();
    void connectHandlers();
    void setTitles(StringGrid& grid);
    void fitColumns(StringGrid& grid);
    void showProgress(int done, int total);
    bool m_shown = false;
};
