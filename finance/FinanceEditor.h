#pragma once
// The window of a one-row finance bill: a header form bound to one row, the
// status commands, print and export, and the list of recent bills under it.
// One class for the four kinds; what differs comes from the kind's row
// (FinanceKinds.h), and the receipt and payment add their partner lookups
// and debt panels. Handlers keep the names the windows are known by
// (spsavebillClick, edcsExit...) and are a few lines each over
// FinanceStore / FinanceLookups.

#include "BillStates.h"
#include "FinanceKinds.h"
#include "FinanceStore.h"
#include "QuickDates.h"
#include "UnsavedWork.h"

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;
class StringGrid;
class Tfrmbillprintselect;

namespace finance {

class FinanceEditor : public QWidget, public unsaved::ClosingAsks {
    Q_OBJECT
public:
    FinanceEditor(const FinanceKind& kind, qint64 id, QWidget* parent = nullptr);
    ~FinanceEditor() override;

    const FinanceKind& kind() const { return m_kind; }

    // The way in: "0" a new bill, otherwise the key of the stored one.
    QString l_InterID = QStringLiteral("0");
    void GetBillStatus();
    // Boxes changed since the bill on screen was started, opened or saved.
    bool isDirty() const;

    // ---- handlers
    void FormShow();
    void spnewbillClick();
    void spsavebillClick();
    void sppreviewbillClick();
    void sbprintbillClick();
    void spauditClick();
    void spmoreClick();
    void nfanshenClick();
    void nzuofeiClick();
    void nexcelClick();
    void sbsearchClick();
    void applyQuickDate(report::QuickDate which);
    void advgridDblClickCell(int col, int row);
    void edcsExit();
    void edcsbianmaExit();
    void edcontractnoExit();
    void edInvoiceNoExit();
    void edoutstocknoDblClick(); // the payment's purchase-number box too
    void pcsDblClick();
    void phtDblClick();
    void pfpDblClick();

    // ---- controls (those a kind does not use stay hidden)
    QLabel* aptitle = nullptr;
    QPushButton* spnewbill = nullptr;
    QPushButton* spsavebill = nullptr;
    QPushButton* sppreviewbill = nullptr;
    QPushButton* sbprintbill = nullptr;
    QPushButton* spaudit = nullptr;
    QPushButton* spmore = nullptr;
    QMenu* pmmore = nullptr;
    QComboBox* edcs = nullptr;
    QComboBox* edcsbianma = nullptr;
    QComboBox* edaccount = nullptr;
    QLineEdit* edamount = nullptr;
    QComboBox* edstyle = nullptr;
    QLineEdit* edBillNo = nullptr;
    QLineEdit* edzbbillno = nullptr;
    QLineEdit* edmemo = nullptr;
    QDateEdit* eddate = nullptr;
    QComboBox* edInvoiceNo = nullptr;
    QComboBox* edcontractno = nullptr;
    QComboBox* edoutstockno = nullptr; // "edinstockno" in the payment
    QComboBox* edzhidan = nullptr;
    QComboBox* edjingshou = nullptr;
    QComboBox* edyewuyuan = nullptr;
    QLabel* pcs = nullptr;
    QLabel* pht = nullptr;
    QLabel* pfp = nullptr;
    QPushButton* spkuaijie = nullptr;
    QMenu* pmdate = nullptr;
    QDateEdit* dtpfrom = nullptr;
    QDateEdit* dtpto = nullptr;
    QPushButton* sbsearch = nullptr;
    StringGrid* advgrid = nullptr;

    // Tests drive the print chooser and name the export file through these.
    std::function<void(Tfrmbillprintselect&)> runChooser;
    QString exportFile;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool typedWork() const override;
    bool askToClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The form, in the order it stands: banner and commands, the header
    // boxes placed by kind with the debt panels beside them, the recent list.
    void buildForm();
    void buildBanner(QVBoxLayout* outer);
    void buildShortcuts();
    void makeHeaderBoxes(QWidget* form);
    void placeHeaderBoxes(QWidget* form, QGridLayout* grid);
    void buildDebtPanels(QWidget* form, QGridLayout* grid);
    void setHeaderTabOrder();
    void buildRecentList(QVBoxLayout* outer);
    QWidget* boxOf(const QString& column) const;
    Values values() const;
    // What the boxes hold now is the bill as started, opened or saved.
    void markClean() { m_clean = values(); }
    void setValues(const Values& v);
    void setTitle(bool isNew);
    void fillPickLists(bool withCode);
    bool permitted(int action);
    void runState(bills::StateCommand command);
    void print(bool preview);
    bool SaveBill();
    // Before a save: a lost save of this window is looked up. Stored: the
    // window shows that bill and says so (Saved), with what was typed since
    // kept as an edit of it (NotSaved); not known: said, nothing saved
    // (NotSaved); not stored: the save goes on (SaveOn).
    enum class Settled { SaveOn, Saved, NotSaved };
    Settled settleLostSave();
    void LoadBill();
    void afterSaveLookups();
    // "此客户欠款" / "此供方欠款": the current balance of the partner in the
    // name box, read from the database; empty for an empty box.
    void showPartnerDebt();
    void guarded(const std::function<void()>& handler);
    // A lookup run by leaving a box or picking from its list, guarded, and
    // never inside another one.
    void lookup(void (FinanceEditor::*handler)());

    const FinanceKind& m_kind;
    bool m_shown = false;
    bool m_inLookup = false;
    QString m_lookedUpPartner; // the partner name the panels and lists were last filled for
    QString m_stamp;           // the save stamp of the stored bill on screen (FinanceStore's Save)
    Values m_clean;            // the boxes as last started, opened or saved (isDirty)
    // A save of this window whose answer was lost, looked up before the next save.
    std::optional<bills::savestamp::LostSave> m_lostSave;
    Values m_lostSent; // what that save sent
};

} // namespace finance

// The windows by the names the program opens them with.
class TfrmSaleShoukuan : public finance::FinanceEditor {
    Q_OBJECT
public:
    explicit TfrmSaleShoukuan(QWidget* parent = nullptr, qint64 id = 0);
};

class TfrmProcureFukuan : public finance::FinanceEditor {
    Q_OBJECT
public:
    explicit TfrmProcureFukuan(QWidget* parent = nullptr, qint64 id = 0);
};

class TfrmShouRuDan : public finance::FinanceEditor {
    Q_OBJECT
public:
    explicit TfrmShouRuDan(QWidget* parent = nullptr, qint64 id = 0);
};

class TfrmZhiChuDan : public finance::FinanceEditor {
    Q_OBJECT
public:
    explicit TfrmZhiChuDan(QWidget* parent = nullptr, qint64 id = 0);
};
