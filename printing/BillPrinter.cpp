/*
 * Takes one report object from a stored template to paper or preview. Loading comes first: it sets
 * the printer and the logo and remembers the template's parameters. Each bill then replaces the
 * constant fields, the detail query and the parameters before it is output. A batch reuses the
 * same loaded report, so whatever one bill sets must be set again or reset for the next.
 */
#include "BillPrinter.h"

#include "AppHome.h"
#include "BillParas.h"
#include "PrintParaFields.h"
#include "SysParas.h"
#include "TemplateStore.h"

#include <QFileInfo>

bool BillPrinter::LoadTemplate(const QString& name, QString* message, const QString& missingText)
{
    // Staging writes to the path that WorkFile gives for the same name, so the load below reads
    // the copy just written.
    if (!ExtractTemplateFile(name)) {
        if (message)
            *message = missingText;
        return false;
    }
    LoadTemplateFile(templates::WorkFile(name));
    return true;
}

void BillPrinter::LoadTemplateFile(const QString& path)
{
    m_report.LoadFromFile(path);
    afterLoad();
}

void BillPrinter::afterLoad()
{
    // This copy must be taken before a bill fills anything in, because FillAmountDigits goes back
    // to it for every bill.
    m_defaults = m_report.templ().parameters;
    // The paper size and orientation stay the template's when the printer changes.
    const QString printer = SysParas.PRINTERNAME.trimmed();
    if (!printer.isEmpty())
        m_report.Printer().setPrinterName(printer);

    const QString logo = AppHome::file(QStringLiteral("gif/COMLOGO.gif"));
    if (!QFileInfo::exists(logo))
        return;
    report::Band& header = m_report.PageHeader();
    for (int i = 1; i <= header.count(); ++i) {
        if (header.item(i).name.toUpper() != QLatin1String("LOGOIMAGE"))
            continue;
        // A logo that cannot be read ends the step; the print goes on.
        if (!header.item(i).loadPictureFromFile(logo))
            break;
    }
}

void BillPrinter::PrepareBill(int gongneng, int option, const QString& interId, const QString& dataSql,
                              const Binds& dataBinds)
{
    QVariantMap constants{{QStringLiteral("空白内容"), QString()}};
    for (const auto& [name, value] : GetPrintParas())
        constants.insert(name, value);
    m_report.setConstantFields(constants);
    // The constant fields are set before this test, so a template without a grid still gets the
    // print parameters. Its query is cleared, and no total is read.
    if (!m_report.DetailGrid()) {
        m_report.setDetailQuery(sql::defaultDb(), QString());
        return;
    }
    const billprint::DetailSource source = billprint::DetailFor(gongneng, option, interId, dataSql, dataBinds);
    m_report.setDetailQuery(sql::defaultDb(), source.sql, source.binds);
    const double total = billprint::BillTotal(source);
    billprint::FillAmountDigits(m_report, total, m_defaults);
    billprint::FillCapitalWords(m_report, total);
    if (gongneng == kindid::DeliveryNote) {
        bool ok = false;
        const qint64 id = interId.trimmed().toLongLong(&ok);
        if (ok)
            billprint::FillSaleAmounts(m_report, billprint::SaleBillAmounts(id));
    }
}

bool BillPrinter::Output(int ifPreview, bool showDialog, QWidget* parent)
{
    if (ifPreview == 0)
        return m_report.Print(showDialog);
    if (ifPreview == 1) {
        m_report.PrintPreview(true, parent);
        return true;
    }
    return false;
}

int BillPrinter::PrintBatch(const QStringList& ids, int option, const Sink& print)
{
    int printed = 0;
    for (const QString& id : ids) {
        if (id.trimmed().isEmpty())
            continue;
        PrepareBill(kindid::DeliveryNote, option, id, QString());
        // A print that returns false is not counted and the batch goes on: ids 12, blank and 15,
        // with 15 refused, return 1. An exception ends the batch.
        if (print ? print(m_report) : m_report.Print(false))
            ++printed;
    }
    return printed;
}
