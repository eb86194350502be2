#pragma once
// TfrmClearData "清空账套数据(账套初始化)": empties master data, business
// bills up to a cut-off day, the delivery-note templates or the operation
// log, each after its own question. Administrators only.

#include "DataClearing.h"

#include <QDialog>
#include <QHash>

class QDateEdit;
class QPushButton;

class TfrmClearData : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClearData(QWidget* parent = nullptr);

    QDateEdit* dtpend = nullptr;
    QPushButton* btnNO = nullptr;
    QPushButton* button(clearing::Group group) const { return m_buttons.value(int(group)); }

    void FormShow();
    // One group: the question, then the clearing with the button disabled.
    void clearClick(clearing::Group group);
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Only "关闭(&C)" closes the dialog; Esc does not.
    void reject() override {}

private:
    QHash<int, QPushButton*> m_buttons;
};
