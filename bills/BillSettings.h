#pragma once
// The settings a bill editor works with, taken once when the editor opens.
// The logic never reads the global parameters itself: the editor hands it
// this snapshot, and tests build one directly.

#include <QString>

namespace bills {

struct BillSettings {
    // number patterns of quantities, prices, amounts and weights
    QString qtyround = QStringLiteral("#0.00");
    QString priceround = QStringLiteral("#0.00");
    QString jineround = QStringLiteral("#0.00");
    QString weighrround = QStringLiteral("#0.00");

    // line arithmetic and product entry
    QString AutoFillPrice;    // "1": entering a product fills cost and prices
    QString AutoGetJH;        // "1": purchase and material lines take the product's prices
    QString PRICEZHEKOU;      // "1": a typed model's price times the customer's factor
    QString CBPRICEFROM;      // "0" product cost, "1" purchases, "2" stock-in rows
    int stockPriceTop = 0;    // rows averaged for the cost; 0: use the product's cost
    QString DEFAULTSHUILV;    // tax rate written on entry
    QString AUTOCALQTY;       // "0" pieces x per piece, "1" pieces x pack
    QString TUIDAOSUANFA;     // formula of the derived quantity, "0".."5"
    QString GuigeToQty;       // "1": the specification gives the quantity
    QString GuigeToQtyFG;     // separator of the specification's numbers
    double divisor = 1;       // GuigeToQtyFM; empty, non-number or 0 reads 1
    bool divisorZero = false; // GuigeToQtyFM is the number 0
    QString TIAOMAINPUTQTY;   // default quantity of an entered product; "" none

    // editor
    int defRowCount = 2;           // grid rows, header included
    QString DefaultCS;             // default customer
    bool barcode = false;          // tiaomastart "1"
    int barcodeMinLength = 0;      // tiaomaweishu
    bool showRecentPrices = false; // IFSHOW5PRICE
    bool showWords = false;        // showdaxie
    bool showWeight = false;       // SHOWWEIGHT
    QString listSwitch;            // xsdqslzy (or the purchase twin): "1" products, "2" earlier bills
    bool memoMemory = false;       // REMSALEMEMO

    // From SysParas: values that are not numbers fall back to safe defaults
    // (rows 2, barcode minimum 0, no default quantity, divisor 1).
    static BillSettings fromSysParas();
};

} // namespace bills
