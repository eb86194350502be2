#pragma once
// The report object every print goes through: it holds one template (loaded
// from a ".grf" file), the detail data and parameter values of the next
// print, and the printer to print on. A batch loads the template once and,
// per bill, sets new detail data and parameter values and prints.
//
//   report::Report r;
//   r.LoadFromFile(path);                        // throws ReportError
//   r.Printer().setPrinterName(name);            // paper size and orientation stay
//   for (int i = 1; i <= r.PageHeader().count(); ++i)
//       if (r.PageHeader().item(i).name.toUpper() == "LOGOIMAGE") ...loadPictureFromFile(logo)
//   if (r.DetailGrid())
//       r.setDetailQuery(db, "select * from pntSaleBill where 单据内码 = :id order by 序号",
//                        {{"id", id}});
//   r.setConstantFields(printParameters);        // "空白内容" and the print texts
//   if (r.Parameters().IndexByName("本单总金额") > 0)
//       r.ParameterByName("本单总金额")->setNumber(total);
//   bool printed = r.Print(false);
//
// Errors (a foreign template, a failed query, no printer) are thrown as
// ReportError with a message for the user.

#include "ReportData.h"
#include "reportengine/ReportError.h"
#include "reportengine/ReportTemplate.h"

#include <QPageLayout>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace report {

class ReportDocument;
class Report;

// The printer settings of the report. The paper size and orientation belong
// to the template and stay as they are when the printer name changes.
class ReportPrinter {
public:
    QString printerName() const;
    // An empty name leaves the template's own printer. A name that no
    // installed printer has prints on the default printer (said once).
    void setPrinterName(const QString& name);

    QSizeF paperSize() const; // mm, the sheet's two sides
    void setPaperSize(const QSizeF& mm);
    Orientation orientation() const;
    void setOrientation(Orientation o);

private:
    friend class Report;
    explicit ReportPrinter(Report* r) : m_report(r) {}
    Report* m_report;
};

// The template's parameters by position (1..count) and by name.
class ReportParameters {
public:
    int count() const;
    // Position of the parameter `name` (letter case ignored); 0 when the
    // template defines none of that name.
    int IndexByName(const QString& name) const;
    Parameter& item(int position);

private:
    friend class Report;
    explicit ReportParameters(Report* r) : m_report(r) {}
    Report* m_report;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // ---- the template -------------------------------------------------------
    void LoadFromFile(const QString& path);
    void SaveToFile(const QString& path) const;
    // The template as the designer edits it.
    ReportTemplate& templ() { return m_tmpl; }
    const ReportTemplate& templ() const { return m_tmpl; }
    void setTemplate(const ReportTemplate& t);

    ReportPrinter& Printer() { return m_printer; }
    Band& PageHeader() { return m_tmpl.pageHeader; }
    // Null when the template has no detail grid.
    report::DetailGrid* DetailGrid() { return m_tmpl.hasDetailGrid ? &m_tmpl.detailGrid : nullptr; }

    ReportParameters& Parameters() { return m_parameters; }
    // Null when the template defines no parameter of that name. A value set
    // is the parameter's value until the next LoadFromFile; unset parameters
    // print the value the template gives them.
    Parameter* ParameterByName(const QString& name);

    // ---- the data -----------------------------------------------------------
    // The detail records: a query on the program's open connection with bound
    // values (run at each print; an empty text gives no rows), or rows.
    void setDetailQuery(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds = {});
    void setDetailRows(const QStringList& fields, const QList<QVariantList>& rows);
    // Fields every record carries, such as "空白内容" and the print texts.
    void setConstantFields(const QVariantMap& fields);

    // ---- output -------------------------------------------------------------
    // Prints on the report's printer, through the print dialog when asked.
    // False when nothing was printed (the dialog was cancelled).
    bool Print(bool ShowPrintDialog);
    // Shows the preview window, with its own print button. Modal: returns when
    // it closes, true when the user printed from it. Not modal: returns at once.
    bool PrintPreview(bool ShowModal = true, QWidget* parent = nullptr);
    // Writes the print as a PDF file; returns the number of pages.
    int ExportPdf(const QString& path);

    // Lays out the print with the current data: runs the detail query.
    std::unique_ptr<ReportDocument> prepare();
    // Draws a prepared print on a printer already set up (page range honoured).
    static void printDocument(const ReportDocument& doc, QPrinter& printer);
    // The page layout of the template, without margins (the engine places
    // everything itself from the paper's corner).
    QPageLayout pageLayout() const;

    // Where the engine's notices go (a printer name that falls back to the
    // default printer); the program shows them to the user. By default, and
    // after a null handler, they go to the log.
    static void setNoticeHandler(std::function<void(const QString&)> handler);

    // Sets up `printer` for the report's printer: the named printer, or the
    // default one. Throws ReportError when the computer has no printer.
    void setUpPrinter(QPrinter& printer) const;

private:
    friend class ReportPrinter;
    friend class ReportParameters;

    ReportTemplate m_tmpl;
    QString m_printerName;
    ReportData m_data;
    ReportPrinter m_printer;
    ReportParameters m_parameters;
};

} // namespace report
