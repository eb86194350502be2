#pragma once
// TfrmAddPrintModule "管理打印模板": adds or edits one template record (name,
// print function, description) and stores the template file the user picks
// into it. The print chooser opens it for its "管理" menu.

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmAddPrintModule : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddPrintModule(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString l_ItemID = QStringLiteral("0");
    QString l_ModuleName;
    QString l_GongnengName;
    QString l_Description;
    bool l_IFOK = false; // out: the record was stored

    QLineEdit* edName = nullptr;
    QLineEdit* edpath = nullptr;
    QPushButton* btnBrowse = nullptr;
    QLineEdit* edDescription = nullptr;
    QComboBox* edGongneng = nullptr;
    QCheckBox* cbnofile = nullptr;
    QPushButton* btnYES = nullptr;
    QPushButton* btnNO = nullptr;

    // Picks the template file for the browse button (a file dialog; tests
    // replace it).
    std::function<QString(QWidget*)> chooseFile;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
