#pragma once
// TfrmPrintEdit "打印参数": adds or edits one print parameter (a named text
// every print template can show, such as a letterhead line). The settings
// window's print-parameter page opens it and reloads its list afterwards.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmPrintEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintEdit(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString ITEMID; // the row edited

    QLineEdit* edname = nullptr;
    QPlainTextEdit* edvalue = nullptr;
    QPushButton* btnYES = nullptr;
    QPushButton* btnNO = nullptr;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_shown = false;
};
