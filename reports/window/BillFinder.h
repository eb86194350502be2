#pragma once
// The bill finders' one window: a report window listing the stored bills of
// a few kinds (one row per line or one per bill, by BILLSHOWSTYLE), with the
// commands every finder has: open, new, delete, audit, un-audit, void,
// export, the layout editor and saving widths. A finder is a table of kinds
// and, where it has more (printing, signing back), a thin subclass.
//
// The window remembers which kind its rows belong to: after a refused search
// for another kind the list is emptied, so no command ever takes a bill of
// one kind for a bill of another.

#include "BillStates.h"
#include "PermissionCatalog.h"
#include "ReportDef.h"
#include "window/ReportWindow.h"

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPushButton;

struct FinderKind {
    QString caption;    // the kind box's text
    QString table;      // where the bill's rows live
    int ftype = 0;      // the rows' ftype in a table shared by kinds; 0: the table is the kind's own
    int module = 0;     // permission module; its rights are asked through permissionOf()
    QString editorKey;  // the window that opens a bill of the kind
    int billKind = 0;   // the kind its state commands work by
    QString layouts[2]; // by BILLSHOWSTYLE "0" / "1"
    QString settingCaptions[2];
    std::function<const report::Definition&()> builders[2];
    std::function<QString()> billName; // the module text of log rows
    // Delete: a state that forbids it is said before the delete right is asked.
    bool deleteStateFirst = false;
    QString keyColumn = QStringLiteral("FInterID"); // the bill's key in its table and in the list
};

class BillFinder : public ReportWindow {
    Q_OBJECT
public:
    struct Setup {
        ReportWindow::Options options;
        QList<FinderKind> kinds;
        QString partyType;    // "客户" or "供应商": the search box's list
        QString widthsModule; // the log module of "保存表格宽度和列顺序"
        // The headers of the list before a search and after a refused one,
        // over one empty row; none: the kind's layout.
        QList<report::Column> emptyColumns;
        // A state command writes the bill's new state into its listed row;
        // false: the list shows the old state until the next search.
        bool showsNewState = true;
        // A state command with no bill to act on (nothing listed, or a
        // layout without the key) still refuses a user without its right.
        bool rightWithoutBill = false;
    };

    // The finder's names of its kinds' actions (the catalogue's right::).
    static constexpr int Search = right::View;
    static constexpr int New = right::Edit;
    static constexpr int Export = right::Export;
    static constexpr int SignBack = right::SignBack;

    explicit BillFinder(const Setup& setup, QWidget* parent = nullptr);

    // Handlers, by control.
    void FormShow();
    void edtypeChange();
    void sbsearchClick();
    void advgridDblClick();
    void sbnewbillClick();
    void sbdeleteClick();
    void sbexcelClick();
    void sbmoreClick();
    void ngridsettingClick();
    void nsavegridpropertyClick();
    void nAUDITClick();
    void nfanshenClick();
    void nzuofeiClick();

    QPushButton* sbnewbill = nullptr;
    QPushButton* sbdelete = nullptr;
    QPushButton* sbmore = nullptr;
    QMenu* pmmore = nullptr;
    QAction* ngridsetting = nullptr;
    QAction* nsavegridproperty = nullptr;
    QAction* nAUDIT = nullptr;
    QAction* nfanshen = nullptr;
    QAction* nzuofei = nullptr;

    // The kind in the kind box, and the kind of the rows listed (nullptr
    // before the first search and after a refused one for another kind).
    const FinderKind& kindRow() const;
    int kindIndexListed() const { return m_listed; }

protected:
    void showEvent(QShowEvent* e) override;

    // The "更多" menu's items, for a finder to place among its own.
    void addLayoutItems();
    // withAudit false: un-audit and void only (bills audited in their editors).
    void addStateItems(bool withAudit = true);
    // Offers the new-bill button when the kind's editor is built.
    virtual void updateCommands();
    // The drop-down lists FormShow fills: the parties of the search box.
    virtual void fillLists();
    // Whether a listed bill may be opened; a refusal is shown here.
    virtual bool mayOpen(const QString& id);
    // The list a search shows for the kind in the box: by BILLSHOWSTYLE
    // the kind's builder; nullptr shows nothing.
    virtual const report::Definition* listDefinition();

    // BILLSHOWSTYLE: 0 one row per line, 1 one row per bill, -1 anything else.
    static int showStyle();
    // The kind's permission for an action; refused: the message.
    bool permitted(int action);
    // The key cell of the selected row, by the kind's key column.
    std::optional<QString> selectedKey() const;
    // A field of the stored bill in the kind's table.
    QString storedField(const QString& field, const QString& id) const;
    // The window that opens a stored bill: by the row's own ftype where kinds
    // share a table, so a bill never lands in another kind's editor.
    QString editorFor(const QString& id) const;
    // Audit, un-audit, void and sign back through the bill framework's state
    // table: permission, the state read again, the question, one transaction.
    void runStateCommand(bills::StateCommand command);

    // The list before a search: the empty columns or the kind's layout.
    void showEmptyList();

    Setup m_setup;

private:
    int m_listed = -1;
    bool m_shown = false;
};
