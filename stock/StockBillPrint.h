#pragma once
// Preview and print of a stock bill, as the editors' "预览F7" and
// "打印F8" run them: the kind's print permission (xx13), the refusal of an
// unsaved bill, the print chooser with the bill kind as print function (and
// the material bills' detail query), then the log row "打印" whether or not
// anything was printed.

#include <QString>

#include <functional>

class QWidget;
class Tfrmbillprintselect;

namespace bills {
struct BillKind;
}

struct StockBillPrintHooks {
    // Runs the chooser modally (tests drive it); exec() by default.
    std::function<void(Tfrmbillprintselect&)> runChooser;
};

// The detail query the chooser gets (":id" bound to the bill): the material
// bills hand it their stored rows after the print parameters; the product
// bills none (the chooser reads their print view).
QString StockBillDetailQuery(const bills::BillKind& kind);

// true when the chooser printed or previewed.
bool PrintStockBill(QWidget* parent, const bills::BillKind& kind, qint64 interId, const QString& billNo, bool preview,
                    const StockBillPrintHooks& hooks = {});

// The hooks every stock editor's print path uses (tests set them).
StockBillPrintHooks& stockBillPrintHooks();
