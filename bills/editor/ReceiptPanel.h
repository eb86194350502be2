#pragma once
// "pkuan": the receipt panel of a bill editor that takes money on the bill
// itself: style, amount of this receipt, its date, and the button that
// records it now. Its three values travel with the bill (FSelfShoukuanStyle,
// FSelfShoukuanAmount, FSelfShoukuanDate); the recording itself is the
// editor's (it knows the bill and the permissions).

#include <QFrame>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace bills {

class BillDocument;

class ReceiptPanel : public QFrame {
    Q_OBJECT
public:
    explicit ReceiptPanel(QWidget* parent = nullptr);

    QComboBox* edstyle;
    QLineEdit* edwei;
    QDateEdit* edskdate;
    QPushButton* btnshoukuan;

    QString amount() const;
    void setAmount(const QString& text);
    QString style() const;

    // The three values into / out of a bill.
    void toDocument(BillDocument& d) const;
    void fromDocument(const BillDocument& d);
    // A new bill: style kept, amount "0.00", today.
    void reset();

signals:
    void receiveClicked();      // btnshoukuan
    void amountDoubleClicked(); // edwei: fetch the open balance
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

} // namespace bills
