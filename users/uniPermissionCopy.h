#pragma once
// "权限复制": replaces another ordinary user's permissions by a copy of this
// user's.

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

class TfrmPermissionCopy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPermissionCopy(QWidget* parent = nullptr);

    QString l_UserID; // the source of the copy
    QString l_UserName;

    QLabel* lHINT;
    QListWidget* LB;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
