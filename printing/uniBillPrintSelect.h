#pragma once
// Tfrmbillprintselect "单据打印格式": the one window through which every bill
// (and the customer statement) is printed or previewed. The caller creates
// it on the stack, sets the fields below, runs exec() and then reads
// l_Printed: true when something was printed or previewed, so the caller
// logs and marks the bill printed only then.

#include "BillPrinter.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class StringGrid;

class Tfrmbillprintselect : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbillprintselect(QWidget* parent = nullptr);
    ~Tfrmbillprintselect() override;

    // ---- set by the caller before exec()
    QString l_InterID;    // the bill's key; empty for a batch
    int l_GongnengID = 0; // print function: the bill kind, 1001 the customer statement
    int l_IfPreview = 0;  // 0 print, 1 preview, other values print nothing
    QString l_IDs;        // comma-separated delivery-note keys of a batch
    QString l_DATASQL;    // ready detail query of the functions without a print view
    Binds l_DATABINDS;    // the values bound into l_DATASQL

    // ---- read by the caller after exec()
    bool l_Printed = false;

    // ---- controls
    QLabel* ltitle = nullptr;
    QPushButton* btnManage = nullptr;
    QPushButton* btnUpDown = nullptr;
    QPushButton* btnDesign = nullptr;
    QPushButton* btnClose = nullptr;
    QMenu* pmManage = nullptr;
    QMenu* pmUpDown = nullptr;
    StringGrid* advgrid = nullptr;
    QCheckBox* cbshowdialog = nullptr;
    QCheckBox* cbautoclose = nullptr;
    QComboBox* cbprint = nullptr;
    QPushButton* btnyes = nullptr;

    // ---- handlers
    void FormShow();
    void LoadTemplateList(int gongneng);
    void btnyesClick();
    void nnewClick();
    void neditClick();
    void ndeleteClick();
    void nuploadClick();
    void ndownloadClick();
    void ndesignClick();

    // The selected row's template key (column 1) and name (column 3), trimmed.
    QString selectedKey() const;
    QString selectedName() const;
    void selectTemplate(const QString& name);

    // File choices of upload and download (file dialogs; tests replace them).
    // They get the proposed path and return the chosen one, empty to cancel.
    std::function<QString(QWidget*, const QString&)> chooseUploadFile;
    std::function<QString(QWidget*, const QString&)> chooseDownloadFile;
    // Runs the record dialog modally and says whether it stored a record
    // (tests drive the dialog through it).
    std::function<bool(class TfrmAddPrintModule&)> runRecordDialog;

    // The template designer, when the program has one: it edits the staged
    // working file of the template (name, print function, working file, the
    // function's detail query for the first bill so its fields are known).
    // The chooser stores the file back into the record afterwards.
    // Without it "设计" stays disabled.
    using DesignerOpener = std::function<void(QWidget* parent, const QString& name, int gongneng,
                                              const QString& workFile, const billprint::DetailSource& detail)>;
    static void setDesignerOpener(DesignerOpener opener);

    // The report of the last print (tests read its data and parameters).
    BillPrinter& printer() { return m_printer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTitlePanel();
    QWidget* buildTemplateList();
    QHBoxLayout* buildBottomPanel();
    std::function<void()> guarded(void (Tfrmbillprintselect::*h)());
    void reselectDeliveryNote(const QString& name);

    BillPrinter m_printer;
    bool m_shown = false;
};
