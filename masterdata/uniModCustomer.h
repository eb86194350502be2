#pragma once
// "商户资料": the modal editor of one customer or supplier. It writes no log
// row; the browser does.

#include <QDialog>
#include <QMap>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TfrmModCustomer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModCustomer(QWidget* parent = nullptr);

    bool l_IFNEW = true; // a new record, or record l_ItemID
    QString l_ItemID;
    QString l_ParentID; // the class the record is written into

    QTabWidget* PageControl1;
    QLineEdit* fname;
    QLineEdit* fbianma;
    QLineEdit* edzhekou;
    QLineEdit* FYEWUYUAN;
    QComboBox* fgroup;
    QComboBox* FPRICESTYLE;
    QPlainTextEdit* fmemo;
    QRadioButton* rbcustomer;
    QRadioButton* rbsupplier;
    QPushButton* btnSave;
    QPushButton* btnExit;

    // The plain text box of a column (fname, fphone, ffaren, ...); null for
    // a column without one.
    QLineEdit* edit(const QString& column) const { return m_edits.value(column); }

    void FormShow();
    void LoadCustomer();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QMap<QString, QLineEdit*> m_edits; // by lower-case column
    bool m_shown = false;
};
