#pragma once
// TfrmImportOrder "将订单内容引入到送货单，快捷生成送货单": the modal picker of
// open sales-order lines. The user ticks lines of one customer and presses
// "引入(&I)"; the caller then reads bOK and the two parallel lists of the
// chosen lines' order ids and line ids, in grid order. It changes no data.

#include "QuickDates.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QAction;
class StringGrid;

class TfrmImportOrder : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportOrder(QWidget* parent = nullptr);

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
    QComboBox* edsearchcontent = nullptr;
    StringGrid* advgrid = nullptr;
    QMenu* pmgrid = nullptr;
    QAction* sbexcel = nullptr;

    // ---- handlers
    void FormShow();
    void sprefreshClick();
    void spImportClick();
    void spExitClick();
    void spbClick();
    void sbexcelClick();
    void applyQuickDate(report::QuickDate which);

    void SetupOrderLineGrid();
    void QueryOpenOrderLines();
    // The ticked lines' order ids, in grid order, without repeats.
    QList<qint64> GetCheckedInterIDs() const;
    void CollectCheckedLines();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitColumns();
    bool m_shown = false;
};
