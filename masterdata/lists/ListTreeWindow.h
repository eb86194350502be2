#pragma once
// What TfrmAssistant and Tfrmcwset share: a header, a tree of fixed list
// names on the left, and on the right "新增", "删除", "导出", the grid's
// title and the grid. A double click edits a row; the record id sits in
// grid column 1. The two windows differ in their lists, texts,
// permissions and dialogs, which they hand in.

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class StringGrid;

struct ListTreeSetup {
    QString caption; // window title and the log's module
    QString header;
    QString gridTitle;
    QStringList nodes;
    qint32 editRight = 0;
    qint32 deleteRight = 0;
    qint32 exportRight = 0;
    QString addLog, editLog, deleteLog, exportLog;
    QString deleteMemoSeparator; // between node text and name in the delete row's memo
    QString sheetTitle;
};

class ListTreeWindow : public QWidget {
    Q_OBJECT
public:
    QLabel* lbTitle;
    QTreeWidget* tree;
    QPushButton* sbAddLinker;
    QPushButton* sbdeleteLinker;
    QPushButton* sbexcel;
    QLabel* lbGridTitle;
    StringGrid* advgrid;

    void treeChange();
    void sbAddLinkerClick();
    void advgridDblClick();
    void sbdeleteLinkerClick();
    void sbexcelClick();

    // The selected node's text; empty when none is selected.
    QString selectedNode() const;
    // Shows the list of the selected node again.
    void showList();

protected:
    ListTreeWindow(ListTreeSetup setup, QWidget* parent);

    // Lays out the grid for the node and fills its rows.
    virtual void fillGrid(const QString& node) = 0;
    // The node's dialog for a new row or the grid row `row`, modal.
    virtual void runDialog(const QString& node, bool isNew, int row) = 0;
    virtual void deleteRow(const QString& node, const QString& id) = 0;

    // Lays the grid out: sorting off, one empty data row, captions and widths
    // from column 1 on (column 1 "ID", out of sight), header row centred.
    void setupGrid(const QStringList& captions, const QList<int>& widths);
    // Writes rows from grid row 1 on, the row number in column 0.
    void writeRows(const QList<QStringList>& rows);

    void showEvent(QShowEvent* event) override;

    const ListTreeSetup m_setup;

private:
    bool allowed(qint32 permission);
    QString idOfCurrentRow() const;
    bool m_shown = false;
};
