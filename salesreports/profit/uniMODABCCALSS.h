#pragma once
// TfrmMODABCCALSS "ABC分类设定": the three class thresholds of the ABC
// analyses. Writes no log row.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmMODABCCALSS : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMODABCCALSS(QWidget* parent = nullptr);

    void FormShow();
    // False: a message was shown and the dialog stays open.
    bool btnYESClick();
    void btnNOClick();

    QLineEdit* edA = nullptr;
    QLineEdit* edB = nullptr;
    QLineEdit* edC = nullptr;
    QPushButton* btnYES = nullptr;
    QPushButton* btnNO = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
