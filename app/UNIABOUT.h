#pragma once
// The about box: product name, versions and the logged-in user.

#include <QDialog>

class QLabel;

class TFRMABOUT : public QDialog {
    Q_OBJECT
public:
    explicit TFRMABOUT(QWidget* parent = nullptr);

    QLabel* ilogo;
    QLabel* linfo1;
    QLabel* linfo2;
    QLabel* linfo3;
    QLabel* luser;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow();
};
