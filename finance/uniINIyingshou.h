#pragma once
// TfrmINIyingshou "应收应付余额初始化": the opening receivables of customers
// and opening payables to suppliers, listed by mode, added and edited in the
// dialogs TfrmINIyingshouADD / TfrmINIyingfuADD, deleted and exported. The
// rows are kept by OpeningStore; nothing here writes a log row.

#include "OpeningStore.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class StringGrid;

namespace finance {

// The dialog of one opening; the list window sets l_IFNEW and l_InterID.
class OpeningDialog : public QDialog {
    Q_OBJECT
public:
    OpeningDialog(OpeningSide side, QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString l_InterID = QStringLiteral("0");
    bool l_IFOK = false;

    void FormShow();
    void btnYESClick();
    void btnNOClick();

    QComboBox* edcs = nullptr;
    QComboBox* edyewuyuan = nullptr;
    QLineEdit* edamount = nullptr;
    QDateEdit* eddate = nullptr;
    QLineEdit* edmemo = nullptr;
    QPushButton* btnYES = nullptr;
    QPushButton* btnNO = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OpeningSide m_side;
    bool m_shown = false;
};

} // namespace finance

class TfrmINIyingshouADD : public finance::OpeningDialog {
    Q_OBJECT
public:
    explicit TfrmINIyingshouADD(QWidget* parent = nullptr);
};

class TfrmINIyingfuADD : public finance::OpeningDialog {
    Q_OBJECT
public:
    explicit TfrmINIyingfuADD(QWidget* parent = nullptr);
};

class TfrmINIyingshou : public QWidget {
    Q_OBJECT
public:
    explicit TfrmINIyingshou(QWidget* parent = nullptr);

    finance::OpeningSide side() const;

    void FormShow();
    void LoadOpeningReceivables();
    void LoadOpeningPayables();
    void spnewbillClick();
    void advgridDblClickCell(int col, int row);
    void sbdeleteClick();
    void sbexcelClick();

    QLabel* ltitle = nullptr;
    QPushButton* spnewbill = nullptr;
    QPushButton* sbdelete = nullptr;
    QPushButton* sbexcel = nullptr;
    QRadioButton* rbcs = nullptr;
    QRadioButton* rbgys = nullptr;
    StringGrid* advgrid = nullptr;

    // Runs a dialog modally (tests fill and confirm it); exec() by default.
    std::function<void(finance::OpeningDialog&)> runDialog;
    QString exportFile; // tests name the export's file

protected:
    void showEvent(QShowEvent* e) override;

private:
    void load(finance::OpeningSide side);
    void openDialog(bool isNew, const QString& id);
    QString selectedId() const;
    void guarded(const std::function<void()>& handler);
    bool m_shown = false;
};
