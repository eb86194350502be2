#pragma once
// Tfrmsalebillmanagement, "查找历史单据(销售)": finds stored delivery notes,
// returns and orders by date range and search words, and opens, starts,
// audits, un-audits, voids, deletes, signs back, prints and exports them.
// The lists are the six definitions of SaleFinderQueries; the window is the
// report window with the finder's own buttons.

#include "BillStates.h"
#include "SaleFinderQueries.h"
#include "window/ReportWindow.h"

#include <optional>

class QAction;
class QMenu;
class QPushButton;

class Tfrmsalebillmanagement : public ReportWindow {
    Q_OBJECT
public:
    explicit Tfrmsalebillmanagement(QWidget* parent = nullptr);

    // Handlers, by control.
    void FormShow();
    void edtypeChange();
    void sbsearchClick();
    void advgridDblClick();
    void sbnewbillClick();
    void sbdeleteClick();
    void sbexcelClick();
    void sbmoreClick();
    void nprintClick();
    void nqianhuiClick();
    void nbatchprintClick();
    void nbatchqianhuiClick();
    void ngridsettingClick();
    void nsavegridpropertyClick();
    void nAUDITClick();
    void nfanshenClick();
    void nzuofeiClick();
    void aptitleDblClick();

    QPushButton* sbnewbill = nullptr;
    QPushButton* sbdelete = nullptr;
    QPushButton* sbmore = nullptr;
    QMenu* pmmore = nullptr;
    QAction* nprint = nullptr;
    QAction* nqianhui = nullptr;
    QAction* nbatchprint = nullptr;
    QAction* nbatchqianhui = nullptr;
    QAction* ngridsetting = nullptr;
    QAction* nsavegridproperty = nullptr;
    QAction* nAUDIT = nullptr;
    QAction* nfanshen = nullptr;
    QAction* nzuofei = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    salefinder::Kind kind() const;
    const salefinder::KindRow& kindRow() const;
    // BILLSHOWSTYLE: 0 one row per line, 1 one row per bill, -1 anything else.
    static int showStyle();
    // The kind's permission for an action (module * 100 + action); refused: the message.
    bool permitted(int action);
    // The window that opens a stored bill: by the row's own ftype for
    // cqsalebill, so a return never lands in the delivery-note editor.
    QString editorFor(const QString& id) const;
    QString storedField(const QString& field, const QString& id) const;
    void updateCommands();
    // Audit, un-audit, void and sign back through the bill framework's state
    // table: permission, the state read again, the question, one transaction.
    void runStateCommand(bills::StateCommand command);

    bool m_shown = false;
};
