#pragma once
// Preview and print of a delivery note, as the delivery-note editor's
// buttons "预览F7" and "打印F8" run them: the permission, the refusal of an
// unsaved bill, the direct print on the template named by ONLYMODULE or the
// print chooser with the delivery note's function, and afterwards the log row and the
// printed-by pair of an unaudited or audited bill. The log row and the pair
// are written only when something was printed or previewed.

#include "BillParas.h"
#include "PermissionCatalog.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;
class Tfrmbillprintselect;
class BillPrinter;

struct SaleBillPrintResult {
    bool printed = false; // printed or previewed
    bool printedByWritten = false;
    QString printedBy; // for the editor's "打印人员:" box
    QString printedAt; // for the label beside it
};

struct SaleBillPrintHooks {
    // Runs the chooser modally (tests drive it); exec() by default.
    std::function<void(Tfrmbillprintselect&)> runChooser;
    // Prints or previews the direct print (tests write a PDF); by default
    // Print(false) or the modal preview.
    std::function<bool(BillPrinter&, bool preview)> directOutput;
};

// What differs between the bill kinds printed from their editors; the
// defaults are the delivery note's.
struct BillPrintProfile {
    int gongneng = kindid::DeliveryNote;                                                 // the chooser's print function
    qint32 permission = permissionOf(moduleOfKind(kindid::DeliveryNote), right::Export); // print and preview
    QString logModule;                                     // the bill's name in the log; empty: the delivery note's
    QString printedByTable = QStringLiteral("cqsalebill"); // empty: no printed-by pair
    bool designatedTemplate = true;                        // ONLYMODULE prints directly
    bool logUnprinted = false;                             // the log row also when the chooser printed nothing
};

// `interId` is the editor's l_InterID ("0" while never saved), `billNo` the
// text of its bill number box.
SaleBillPrintResult PrintSaleBill(QWidget* parent, const QString& interId, const QString& billNo, bool preview,
                                  const SaleBillPrintHooks& hooks = {});
// The same for any kind printed through the chooser.
SaleBillPrintResult PrintBill(QWidget* parent, const BillPrintProfile& profile, const QString& interId,
                              const QString& billNo, bool preview, const SaleBillPrintHooks& hooks = {});
