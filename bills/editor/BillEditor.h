#pragma once
// The window of every line-grid bill editor: banner with the title and the
// command buttons, the header built from the kind's fields, the line grid,
// the totals under it. Handlers keep the names the windows have always had
// (FormShow, GetBillStatus, spnewbillClick, advgridCellValidate, ...) and each
// is a few lines calling the controller and the bill logic.
//
// A concrete editor is a thin subclass: it hands in its kind and fills the
// variation points below. The store that saves, loads and changes states
// plugs into the controller (setPersistence); until it does, the commands
// that need it stay disabled with the tip "尚未提供".

#include "BillController.h"
#include "BillDocument.h"
#include "BillGrid.h"
#include "BillHeader.h"
#include "BillStates.h"
#include "BillStore.h"
#include "BillTotals.h"
#include "ProductLookup.h"
#include "StaleEdits.h"
#include "UnsavedWork.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QAction;
class QKeyEvent;

namespace bills {

class BillEditor : public QWidget, public unsaved::ClosingAsks {
    Q_OBJECT
    // First of the members: the public fields below refer into it.
    std::unique_ptr<BillController> m_controller;

public:
    BillEditor(const BillKind& kind, QWidget* parent = nullptr);
    ~BillEditor() override;

    BillController& controller() { return *m_controller; }
    // The way in of openers: set l_InterID, call GetBillStatus, show.
    qint64& l_InterID;
    bool& b_IfEdit;
    bool& b_IfFirstSave;

    // --- controls the Parts name
    QLabel* pResult = nullptr; // banner title
    QToolButton* spImport = nullptr;
    QToolButton* spnewbill = nullptr;
    QToolButton* speditbill = nullptr;
    QToolButton* spsavebill = nullptr;
    QToolButton* sppreviewbill = nullptr;
    QToolButton* sbprintbill = nullptr;
    QToolButton* spaudit = nullptr;
    QToolButton* sbqianhui = nullptr;
    QToolButton* spmore = nullptr;
    QWidget* ptitleBox = nullptr; // the folding header panel
    BillHeader* ptitle = nullptr;
    QToolButton* sbmore = nullptr;
    QToolButton* sbmore2 = nullptr;
    QLabel* lBillStatus = nullptr;
    QLabel* ldayintime = nullptr;
    QLabel* lzhidantime = nullptr;
    // The barcode bar: a row of its own between header and grid, shown
    // while barcode entry is on.
    QWidget* ptools = nullptr;
    QWidget* tiaomaBox = nullptr;           // caption and box
    QLineEdit* edtiaoma = nullptr;          // barcode box
    QToolButton* sbsearch = nullptr;        // "搜索"
    QToolButton* spselectproduct = nullptr; // "快捷录入产品"
    QLabel* ltiaomamsg = nullptr;           // what the last code found or not
    BillGrid* advgrid = nullptr;
    QLabel* pqty = nullptr;
    QLabel* pamount = nullptr;
    QLabel* pweight = nullptr;
    QLabel* pdaxie = nullptr;
    QWidget* pweightparent = nullptr;
    QWidget* pdaxieparent = nullptr;
    QMenu* pm1 = nullptr;
    QMenu* pmgrid = nullptr;

    // --- the window (Parts' handler names)
    void FormShow();
    void GetBillStatus();
    void SetEditMode(int mode); // 1 view, 0 edit
    void spnewbillClick();
    void speditbillClick();
    void spmoreClick();
    void sbmoreClick();
    void sbmore2Click();
    void FormClose();

    // --- the grid
    void naddrowClick();
    void ndeleterowClick();
    void nmoveupClick();
    void nmovedownClick();
    void mni1Click();
    void mni2Click();
    void nexcelClick();
    void ngripropertysetClick();
    void nsavegridpropertyClick();
    void advgridCellValidate(int col, int row);
    void advgridEllipsClick(int col, int row);
    void advgridDblClickCell(int col, int row);
    // A data line's stock on hand, modal (the stock query's view right, while
    // EJECTSTOCKINFO is "1").
    void stockPopup(int row);
    // Whether a double-click on line `row` opens the stock pop-up: allowed,
    // switched on, and the line names a model or a specification.
    bool stockPopupApplies(int row) const;

    // --- products into lines
    void WMAddProduct(qint32 modelId);
    void tiaomasearch(const QString& text);
    void edtiaomaChange();
    // Enter in the barcode box or "搜索": the box holds a whole code. It adds
    // its product, or says that none has it; the focus stays in the box.
    void sbsearchClick();
    void spselectproductClick();

    // --- the store's commands (BillEditorCommands.cpp)
    void spsavebillClick();
    void spauditClick();
    void sbqianhuiClick();
    void nfanshenClick();
    void nzuofeiClick();
    void ncopyClick();
    // The bill on screen: header, labels and every grid row.
    BillDocument documentFromWindow() const;

    // The totals under the grid, computed from the grid now.
    void RefreshTotals();
    // Unsaved edits since the bill was started, loaded or saved, the text
    // typed into a cell still open among them.
    bool isDirty() const;

    // The provisional number and the header of a new bill.
    QString header(const QString& column) const { return ptitle->value(column); }

protected:
    // --- variation points, empty by default
    // Extra controls of a kind beside the header fields (built once, when
    // the window is first shown).
    virtual void extraHeaderControls() {}
    // After the store saved the bill (the receipt prompt, a new bill).
    virtual void afterSave() {}
    // Offered after a save stored the bill (the receipt taken on it);
    // b_IfFirstSave tells a first save.
    virtual void receiptPrompt() {}
    // After a product was written into grid row `row`.
    virtual void productChosen(int row) { Q_UNUSED(row); }
    // Values a kind keeps outside the header fields (the receipt panel):
    // into the bill read from the window, back from a bill shown, opened or
    // closed with the edit mode, reset for a new bill.
    virtual void extraToDocument(BillDocument& d) const { Q_UNUSED(d); }
    virtual void extraFromDocument(const BillDocument& d) { Q_UNUSED(d); }
    virtual void extraEditMode(bool edit) { Q_UNUSED(edit); }
    virtual void extraNewBill() {}
    // Loads the stored bill l_InterID into the window (the store's part).
    virtual void LoadBill();

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool typedWork() const override;
    bool askToClose() override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

    // What a kind's print path reports back to the editor: whether
    // anything was printed or previewed, and the printed-by pair it stored.
    struct PrintOutcome {
        bool printed = false;
        bool printedByWritten = false;
        QString printedBy;
        QString printedAt;
    };
    using PrintRunner =
        std::function<PrintOutcome(QWidget* parent, qint64 interId, const QString& billNo, bool preview)>;
    // Opens "预览F7" and "打印F8" on the kind's own print path.
    void installPrinting(PrintRunner run);

    const BillKind& kind() const { return *m_kind; }
    // The panel under the grid with the totals; kinds add their own panels.
    QWidget* bottomPanel() const { return m_bottom; }
    ProductLookup& products() { return *m_products; }
    void setDirty(bool on) { m_dirty = on; }
    // The question before unsaved edits are given up for `instead` ("关闭窗口",
    // "新增一张送货单"), asked only while there are some: true to go on.
    bool mayDiscard(const QString& instead);
    // Puts a stored or saved bill on screen: header, labels, lines, totals.
    void showDocument(const BillDocument& d);
    // The permission test of a command, with the refusal box; true: allowed.
    bool allowed(int action);
    bool gridHasFocus() const;
    // Focus coming back from another window (the main window's page keys,
    // a dialog) to a control outside the grid goes back into the grid when
    // the grid had it before, so its keys work without the mouse.
    void focusCameIn(QWidget* w, Qt::FocusReason why);

private:
    void buildBanner();
    void buildHeaderPanel();
    void buildBarcodeBar();
    // Posts the product of a barcode found and readies the box for the next.
    void barcodeFound(qint32 modelId);
    void buildBottom();
    void buildMenus();
    void fillLists();
    void setHeaderHeight(int h);
    int headerHeight() const;
    void newBillNumber();
    void keyPreview(QObject* receiver, QKeyEvent* k, bool* swallow);
    void notYet(QToolButton* b);
    void installStore();
    void runStateCommand(StateCommand command);
    // Deleting or moving lines of an order that delivery notes quote: the
    // refusal box; true when refused.
    bool quotedLinesRefused();
    void printBill(bool preview);
    // Before a save: a lost save of this window is looked up; stored, the
    // window shows that bill as saved and says so, with what was typed since
    // kept as an edit of it. True: the save goes on.
    bool settleLostSave();
    // Before a save: the lines whose arithmetic a failure stopped are worked
    // out again; false (the save refused, naming the line) when that fails.
    bool settleStaleLines();
    // The kind's arithmetic of a cell edit.
    EditOutcome runCellEdit(LineValues& line, const QString& field);
    // The keyboard on line `line` (from 0), in the column of `field` when the
    // grid shows it.
    void focusLine(int line, const QString& field);
    // The stored bill on screen takes `typed` as an edit; false when it may
    // not be edited.
    bool keepTypingOverStored(BillDocument typed);

    const BillKind* m_kind;
    std::unique_ptr<ProductLookup> m_products;
    std::unique_ptr<BillStore> m_store;
    PrintRunner m_print;
    QWidget* m_banner = nullptr;
    QWidget* m_bottom = nullptr;
    bool m_shown = false;
    bool m_focusAway = false;   // the focus is outside this window
    bool m_focusInGrid = false; // where it was when last inside
    bool m_dirty = false;
    bool m_extrasBuilt = false;
    // The save stamp of the stored bill on screen: a save refuses when the
    // stored rows hold another one (saved or deleted elsewhere meanwhile).
    QString m_stamp;
    // A save of this window whose answer was lost; looked up before the
    // next save (settleLostSave).
    std::optional<savestamp::LostSave> m_lostSave;
    BillDocument m_lostSent; // what that save sent, as on screen then
    // Cell edits whose arithmetic a failure stopped, run again later.
    StaleEdits m_stale;
};

} // namespace bills
