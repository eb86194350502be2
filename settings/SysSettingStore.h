#pragma once
// What the system settings window reads and writes: the parameter rows it
// shows (pisysparameter), the company row (cqcompanyinfo, FItemID 1), the
// shown print parameters and the delivery-note template names. No widgets.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace syssetting {

// The TSysParas fields the window writes, in the order it writes them.
const QStringList& SavedFields();

// One company edit: control name, label, column of cqcompanyinfo.
struct CompanyColumn {
    QString control;
    QString label;
    QString column;
};
// The fourteen edits in showing and writing order.
const QList<CompanyColumn>& CompanyColumns();

// The company texts in CompanyColumns() order; all empty without a row.
QStringList LoadCompanyInfo();

// Writes every field of `values` (TSysParas field -> text) to its parameter
// row and the company texts to row 1, all in one transaction. Only after the
// commit are the values put into SysParas and USESKIN into setting.ini, so a
// failure leaves the database, the memory and the file as they were.
// Throws DbError.
void SaveSettings(const QHash<QString, QString>& values, const QStringList& company);

// The shown print parameters in their order (FHide 0, by FIndex).
struct PrintParaRow {
    qint64 itemId = 0;
    QString name;
    QString value;
};
QList<PrintParaRow> LoadShownPrintParas();
void DeletePrintPara(qint64 itemId);

// The names of the delivery-note templates (print function 103).
QStringList DeliveryTemplateNames();

} // namespace syssetting
