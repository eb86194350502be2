#pragma once
// TFRMSYSSETTING "系统设置": the company-wide system parameters and the
// company information, saved together by "确定(&Y)"; the print parameters,
// the bill types, the logo and the two maintenance buttons act at once.
// Administrators only (the main window tests permission 0 first).

#include "SysSettingChecks.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class StringGrid;
class UpDown;

class TFRMSYSSETTING : public QDialog {
    Q_OBJECT
public:
    explicit TFRMSYSSETTING(QWidget* parent = nullptr);

    bool l_IFOK = false; // true once a save went through

    QTabWidget* pc = nullptr;
    QPushButton* btnsave = nullptr;
    QPushButton* btnclose = nullptr;
    QPushButton* btnUPDATEDATABASE = nullptr;
    QPushButton* btnprintregister = nullptr;

    // The four precision boxes and their examples.
    QComboBox* edqtyround = nullptr;
    QComboBox* edpriceround = nullptr;
    QComboBox* edjineround = nullptr;
    QComboBox* edweightround = nullptr;
    QLabel* lbqtyround = nullptr;
    QLabel* lbpriceround = nullptr;
    QLabel* lbjineround = nullptr;
    QLabel* lbweightround = nullptr;

    QComboBox* cbBILLNOSTYLE = nullptr;
    QComboBox* cbONLYMODULE = nullptr;
    QComboBox* edPRINTERNAME = nullptr;
    QComboBox* edPriceSource = nullptr;
    QComboBox* edCSINFOSOURCE = nullptr;
    QCheckBox* cbtiaomastart = nullptr;

    // Print parameters, bill types, logo.
    StringGrid* pntgrid = nullptr;
    StringGrid* billgrid = nullptr;
    QToolButton* sbpntnew = nullptr;
    QToolButton* sbpntedit = nullptr;
    QToolButton* sbpntdelete = nullptr;
    QToolButton* sbbilledit = nullptr;
    QLabel* APLOGO = nullptr;

    // The box of a control name ("edDefRowCount", "showdaxie_yes", "edCName").
    template <typename T>
    T* control(const QString& name) const
    {
        return findChild<T*>(name);
    }

    void FormShow();
    void btnsaveClick();
    void btncloseClick();
    // A precision box was left: its example is recomputed and tested.
    bool precisionExit(QComboBox* box);

    // The actions that do not wait for "确定(&Y)".
    void LoadPrintParaGrid();
    void LoadBillTypeGrid();
    void sbpntnewClick();
    void sbpnteditClick();
    void sbpntdeleteClick();
    void sbbilleditClick();
    void APLOGODblClick();
    // Shows the picture file and stores it as the company logo at once.
    bool loadLogoFile(const QString& path);
    void btnprintregisterClick();
    void btnUPDATEDATABASEClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Choice {
        const char* name;
        const char* code;
        const char* caption;
    };

    QVBoxLayout* addPage(const char* objectName, const char* title);
    QFormLayout* addGroup(QVBoxLayout* page, const char* title);
    void addYesNo(QFormLayout* form, const QString& field, const QString& yesName, const QString& noName,
                  const char* label, bool designedYes = true, const char* hint = nullptr);
    // The pair named <field>_yes and <field>_no.
    void addYesNo(QFormLayout* form, const char* field, const char* label);
    void addChoice(QFormLayout* form, const QString& field, const char* label, std::initializer_list<Choice> choices,
                   bool designedFirst = true);
    QLineEdit* addEdit(QFormLayout* form, const QString& field, const char* name, const char* label,
                       const char* hint = nullptr);
    QLineEdit* addSpinEdit(QFormLayout* form, const QString& field, const char* name, const char* upDownName,
                           const char* label, int minimum, int maximum, bool masked);
    QComboBox* addList(QFormLayout* form, const QString& field, const char* name, const char* label,
                       const QStringList& items);
    QComboBox* addPrecision(QFormLayout* form, const QString& field, const char* name, const char* label,
                            QLabel** example);

    void buildBasicPage();
    void addBarcodeSwitch(QFormLayout* form);
    void addAutoBackup(QFormLayout* form);
    void buildBillingPage();
    void buildOtherPage();
    void buildPrintPage();
    void buildBillNumberPage();
    void buildCompanyPage();

    void showLogo();
    syssetting::Entries entries() const;
    void putBack(const syssetting::Entries& e);

    // How each saved parameter is shown and read back, by TSysParas field.
    QHash<QString, std::function<void(const QString&)>> m_show;
    QHash<QString, std::function<QString()>> m_read;
    QList<QLineEdit*> m_company;
    bool m_shown = false;
};
