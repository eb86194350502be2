#pragma once
// The print action of the print chooser, without its window: stage the
// chosen template, load it, point it at the printer and the company logo,
// then print or preview one bill, or print a batch of delivery notes one
// after another on the template loaded once.
//
//   BillPrinter p;
//   if (!p.LoadTemplate(name, &message)) ...;         // staged and loaded
//   p.PrepareBill(kindid::DeliveryNote, billprint::AllData, id, {});    // data and parameters
//   bool printed = p.Output(0, showDialog, parent);
//
// Errors of the database and the engine are thrown (DbError, ReportError).

#include "BillPrintData.h"
#include "reportengine/Report.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class BillPrinter {
public:
    BillPrinter() = default;

    report::Report& report() { return m_report; }

    // Stages the template `name` from the database as its working file and
    // loads it; sets the printer from PRINTERNAME and the company logo into
    // page-header controls named "LOGOIMAGE". False, with the message for
    // the user, when the template cannot be staged. `missingText` is that
    // message (callers differ in wording).
    bool LoadTemplate(const QString& name, QString* message,
                      const QString& missingText = QStringLiteral("打印模板不存在，请重新下载此打印模板！"));

    // The template as a file already staged (tests, the designer).
    void LoadTemplateFile(const QString& path);

    // Detail records and parameters of one bill of print function
    // `gongneng`. A template without a detail grid gets neither.
    void PrepareBill(int gongneng, int option, const QString& interId, const QString& dataSql,
                     const Binds& dataBinds = {});

    // 0 prints (through the printer dialog when asked), 1 previews, any
    // other value does nothing. True when something was printed or the
    // preview was shown.
    bool Output(int ifPreview, bool showDialog, QWidget* parent = nullptr);

    // Prints each delivery note of `ids` in order on the loaded template,
    // without a dialog. `print` replaces the printer (tests write PDFs);
    // the number of bills printed is returned.
    using Sink = std::function<bool(report::Report&)>;
    int PrintBatch(const QStringList& ids, int option, const Sink& print = {});

private:
    void afterLoad();

    report::Report m_report;
    QList<report::Parameter> m_defaults; // the parameters as the template gives them
};
