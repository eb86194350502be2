#pragma once
// TReportDesignForm "模板设计": the designer over one template file. The
// caller sets the fields below, runs exec() and afterwards finds in the file
// what was saved last; the window itself only loads and saves that file.
// Closing with edits not saved asks whether to save them.

#include "Sql.h"
#include "reportengine/Report.h"

#include <QDialog>
#include <QString>

class QPushButton;

namespace report {
class ReportDesigner;
}
namespace billprint {
struct DetailSource;
}

class TReportDesignForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportDesignForm(QWidget* parent = nullptr);
    ~TReportDesignForm() override;

    // ---- set by the caller before exec()
    QString l_FilePath; // folder of the file, with a trailing separator
    QString l_FileName; // file name with ".grf"
    QString l_SQL;      // detail query; empty: the designer shows no data
    Binds l_Binds;      // its bound values

    report::Report myGridppReport;
    report::ReportDesigner* myGRDesigner = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSaveClose = nullptr;

    // Loads the file and shows it (done once when the window first shows).
    // False, with the message shown, when the file cannot be loaded.
    bool FormShow();
    // Posts the designer's edits and writes the file. False, with the
    // message shown, when the file cannot be written; the window stays.
    bool SaveTemplate();
    void btnSaveClick();
    void btnSaveCloseClick();

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
    bool m_loaded = false;
    report::ReportTemplate m_saved; // the template as the file holds it
};

// Points the window at the working file of template `name` and the detail
// query (the fields the chooser's "设计" sets).
void SetUpTemplateDesigner(TReportDesignForm& f, const QString& name, const QString& workFile,
                           const billprint::DetailSource& detail);

// The print chooser's "设计": runs the designer modally on the staged
// working file of template `name`, with the print function's detail query
// so the field list is known.
void OpenTemplateDesigner(QWidget* parent, const QString& name, int gongneng, const QString& workFile,
                          const billprint::DetailSource& detail);
