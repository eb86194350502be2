#pragma once
// TfrmBillInfoEdit "单据编号名称 - 编辑": the display name, the number prefix
// and the description of one bill type. The settings window opens it for
// the selected row and reloads its list afterwards.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TfrmBillInfoEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBillInfoEdit(QWidget* parent = nullptr);

    QString TYPEID; // the FTypeID edited

    QLineEdit* edcaptionname = nullptr;
    QLineEdit* edprefix = nullptr;
    QLineEdit* eddescription = nullptr;
    QPushButton* btnYES = nullptr;
    QPushButton* btnNO = nullptr;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
