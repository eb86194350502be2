#pragma once
// The modal picker of open source lines that a new bill starts from: a
// title, three buttons ("刷新(&R)", "引入(&I)", "退出(&E)"), quick dates and a
// date range, the kind's own filter box, and the lines grouped by source
// bill (SourceLineRows) with a check box per line, each line's texts read
// as the grid shows it. The user ticks lines of
// one customer and presses "引入(&I)"; the caller then reads bOK and the two
// parallel lists of the chosen lines' bill ids and line ids, in grid order.
// It changes no data. A kind of picker says what it lists and how.

#include "QuickDates.h"
#include "SourceLineRows.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

class QAction;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class StringGrid;

class SourceLinePicker : public QDialog {
    Q_OBJECT
public:
    // What a kind of picker shows.
    struct Setup {
        QString caption;      // window caption
        QString title;        // pResult
        QString importHint;   // hint of "引入(&I)"
        QStringList captions; // row 0, one per column
        int qtyCol = 0;       // right-aligned number columns
        int openCol = 0;
        int unitCol = 0; // centred
        QString exportSheet;
        int exportPermission = 0;  // 0: the export needs no permission
        bool exportLogged = false; // a written workbook is logged under the caption
    };

    // ---- read by the caller after the window closed
    bool bOK = false;
    QStringList sInterID;
    QStringList sEntryID;

    // ---- controls
    QLabel* pResult = nullptr;
    QPushButton* sprefresh = nullptr;
    QPushButton* spImport = nullptr;
    QPushButton* spExit = nullptr;
    QToolButton* spb = nullptr;
    QMenu* pm = nullptr;
    QDateEdit* dtpfrom = nullptr;
    QDateEdit* dtpend = nullptr;
    StringGrid* advgrid = nullptr;
    QMenu* pmgrid = nullptr;
    QAction* sbexcel = nullptr;

    // ---- handlers
    virtual void FormShow();
    void sprefreshClick();
    void spImportClick();
    void spExitClick();
    void spbClick();
    void sbexcelClick();
    void applyQuickDate(report::QuickDate which);

    void SetupLineGrid();
    void QueryLines();
    // The ticked lines' bill ids, in grid order, without repeats.
    QList<qint64> GetCheckedInterIDs() const;
    void CollectCheckedLines();

protected:
    SourceLinePicker(const Setup& setup, QWidget* parent);

    // The kind's filter box goes here, after the dates.
    QHBoxLayout* filterRow = nullptr;

    // The rows of the lines the filters select, read as the grid shows them.
    virtual std::shared_ptr<const orderimport::PagedPickerRows> listRows() = 0;
    // The distinct customers of the bills `interIds`.
    virtual QStringList customersOf(const QList<qint64>& interIds) = 0;

    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitColumns();
    Setup m_setup;
    std::shared_ptr<const orderimport::PagedPickerRows> m_rows;
    bool m_shown = false;
};
