#pragma once
// What the small master-data dialogs share: "确定" runs the dialog's own
// check and save, "取消" closes, l_IFOK tells the opener a save happened,
// and the dialog's FormShow runs once at the first show. A database error in
// either reaches the user as an error box.

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QPushButton;

class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    bool l_IFOK = false; // true after a save

    QPushButton* btnYES = nullptr;
    QPushButton* btnNO = nullptr;

    virtual void FormShow() = 0;
    virtual void btnYESClick() = 0;
    void btnNOClick();

protected:
    ConfirmDialog(const QString& caption, QWidget* parent);

    // Makes "确定" (the default button when yesIsDefault) and "取消" and
    // returns their row, pushed to the right. Called where the dialog wants
    // them in its tab order.
    QHBoxLayout* makeButtons(bool yesIsDefault = true);
    // A save went through: l_IFOK and close.
    void acceptSaved();

    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
