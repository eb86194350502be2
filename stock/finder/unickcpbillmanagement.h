#pragma once
// Tfrmckcpbillmanagement, "查找历史单据" (仓存历史单据): lists the stock bills
// of one of the four stock kinds over a date range, narrowed by warehouse,
// model and specification, and opens, starts, audits, un-audits, voids,
// deletes and exports them. The lists are the eight definitions of
// StockFinderQueries; the window is the report window with the finder's
// own boxes and buttons; the state commands are the bill framework's table.
//
// The window remembers which kind its rows belong to: a refused search for
// another kind empties the list, and every action works on the kind of the
// rows shown, so a bill never reaches the editor, the permission or the
// statement of another kind.

#include "BillStates.h"
#include "StockFinderQueries.h"
#include "window/ReportWindow.h"

#include <optional>

class QAction;
class QMenu;
class QPushButton;

class Tfrmckcpbillmanagement : public ReportWindow {
    Q_OBJECT
public:
    explicit Tfrmckcpbillmanagement(QWidget* parent = nullptr);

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

    report::Filters filters() const override;

    QComboBox* edstock = nullptr;
    QComboBox* edxinghao = nullptr;
    QComboBox* edguige = nullptr;
    QPushButton* sbnewbill = nullptr;
    QPushButton* sbdelete = nullptr;
    QPushButton* sbmore = nullptr;
    QMenu* pmmore = nullptr;
    QAction* nAUDIT = nullptr;
    QAction* nfanshen = nullptr;
    QAction* nzuofei = nullptr;
    QAction* ngridsetting = nullptr;
    QAction* nsavegridproperty = nullptr;

    // The kind in the kind box, and the kind of the rows listed (none after
    // a refused search).
    const stockfinder::KindRow& kindRow() const;
    const stockfinder::KindRow* listedKind() const { return m_listed; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // BILLSHOWSTYLE: 0 one row per line, 1 one row per bill, -1 anything else.
    static int showStyle();
    bool permitted(const stockfinder::KindRow& k, int action);
    // The id of the selected row: nullopt when the list has no id column or
    // no kind; empty on subtotal, footer and empty rows.
    std::optional<QString> selectedBill() const;
    // The stored ftype of the bill is the listed kind's; otherwise the
    // refusal is shown.
    bool ofListedKind(qint64 id, const QString& refusalEnd);
    void showEmptyList();
    void updateCommands();
    void fillLists();
    void runStateCommand(bills::StateCommand command);

    const stockfinder::KindRow* m_listed = nullptr;
    bool m_shown = false;
};
