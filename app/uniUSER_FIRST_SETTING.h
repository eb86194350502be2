#pragma once
// Asks once, at the first start of a new database, for the company letterhead
// that printed bills carry.

#include "Letterhead.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmUSER_FIRST_SETTING : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUSER_FIRST_SETTING(QWidget* parent = nullptr);

    QLineEdit* edCName;
    QLineEdit* edCAddress;
    QLineEdit* edCPhone;
    QLineEdit* edCFax;
    QPushButton* btnOK;
    QPushButton* btnClose;

    void FormShow();
    void btnOKClick();
};
