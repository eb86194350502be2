#pragma once
// The bill kinds: their entries (KindFacts.cpp) with the cqStockBillType
// rows a new database holds, and the process-wide record of their number
// prefixes and display names.

#include "SysParas.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The type ids of the bill kinds (cqStockBillType.FTypeID): their numbers,
// print function and warehouse memory key. Code names a kind by these, never
// by its number; bills/BillKinds gives them as bills::DeliveryNote and so on.
namespace kindid {
// By family: stock, sales, purchases, money.
inline constexpr int ProductStockIn = 1, ProductStockOut = 2, MaterialStockIn = 11, MaterialStockOut = 12;
inline constexpr int SalesOrder = 102, DeliveryNote = 103, SaleReceiptBill = 104, SalesReturn = 105;
inline constexpr int ProcureIn = 112, SupplierPaymentBill = 113, ProcureReturn = 114;
inline constexpr int IncomeBill = 150, ExpenseBill = 151;
// Type ids and module numbers a test's own kinds take: no kind of the
// program ever does (a test of the registry holds it).
inline constexpr int TestKindsFrom = 900;
inline constexpr int TestModulesFrom = 9000;
} // namespace kindid

// The prefix and display name of every kind as its cqStockBillType row
// holds them (FPrefix, FCaptionName), by type id; a kind without a row
// has neither.
struct TBillParas {
    QHash<int, QString> prefixes;
    QHash<int, QString> names;

    QString prefix(int typeId) const { return prefixes.value(typeId); }
    QString name(int typeId) const { return names.value(typeId); }
};

extern TBillParas BillParas;

// Which way a kind's rows move the stock, and which goods they move. The
// stock reports, the finders' signs and the clearing of automatic rows ask
// these, never a list of ftype values.
enum class StockWay { None, In, Out };
enum class Goods { None, Product, Material };

// A kind's permission module: its place in the module tree and the actions
// its windows test (the catalogue's items are made from it).
struct KindModule {
    int id = 0;              // FModuleID; 0: none
    int group = 0;           // the top group it hangs under (1 基础资料 .. 5 财务管理)
    QString name = {};       // "产品进仓": the module's and its items' name
    QList<int> actions = {}; // right::View, ...: one catalogue item each
};

// What sets one stock kind apart from the others (the stock kinds share the
// table cqstockbill, the one stock editor, its arithmetic and the stock
// finder): each choice written out, so a kind made from another's entry
// shows what it takes over.
// Customer: the "客户:" box, kept on a new bill.
enum class StockParty { None, Customer };
// DeliveryLines: "引入" starts a bill from delivery-note lines.
enum class StockImport { None, DeliveryLines };
// DeliveryNotes: its save, void and delete refresh the shipped quantities of
// the delivery notes its lines point at.
enum class StockShips { Nothing, DeliveryNotes };
// The price fill: AutoFillPrice and the cost price FCBPrice, or AutoGetJH
// and the purchase price FProcurePrice.
enum class StockPricing { Cost, Purchase };
// The print chooser's lines: the print views of its goods, or its own rows.
enum class StockPrint { GoodsViews, StoredRows };
struct StockChoices {
    QString lineLayout = {}; // "cqstockbill" (products) or "cqstockbillYCL" (materials)
    StockParty party = StockParty::None;
    QString styleCaption = {}; // the style box's label, "出仓类型:"
    QStringList styles = {};   // FStyle choices, the first preset
    StockImport imports = StockImport::None;
    StockShips ships = StockShips::Nothing;
    StockPricing pricing = StockPricing::Cost;
    QString TSysParas::*listSwitch = nullptr; // "1" lists from cqproduct, "2" from the earlier stock lines
    QString requiredFocus = {}; // the field that takes the focus when no warehouse is chosen; "": the warehouse
    StockPrint print = StockPrint::GoodsViews;
};

// One bill kind's facts, its one entry (schema/KindFacts.cpp): its
// cqStockBillType row as a new database holds it, its module with its
// actions, the window key its editor opens by, and for a stock kind its
// choices. The registry row (bills/BillKinds) is made from it; the
// creator, the upgrade and the catalogue read it.
struct BillKindDef {
    int typeId = 0;
    QString code = {};                            // sd, ss, ...: the kind's short name
    QString name = {};                            // FName, fixed
    QString prefix = {};                          // FPrefix
    QString description = {};                     // FDescription
    int index = 0;                                // FIndex
    QString table = {};                           // FTableName
    QString idField = QStringLiteral("FInterID"); // FInterIDFieldByName
    int ftype = 0;                                // the rows' ftype in `table`; 0: a table of one kind
    // [STOCKSELECTED] <type id>: the warehouse an editor of the kind starts
    // at until one is chosen; empty: the kind remembers no warehouse.
    QString warehouse = {};
    StockWay way = StockWay::None; // in or out of stock (a sale's delivery is out)
    Goods goods = Goods::None;     // products or materials
    KindModule module = {};
    QString windowKey = {}; // "TfrmOutStockBill": the editor opens by it
    // A stock kind (rows of cqstockbill, the one stock editor): its choices.
    std::optional<StockChoices> stock = std::nullopt;

    // The rows of this kind in `table` ("ftype=2", "1=1").
    QString condition() const { return ftype ? QStringLiteral("ftype=%1").arg(ftype) : QStringLiteral("1=1"); }
    // -1 for a kind whose rows store their figures negative (the stock-outs).
    int stockSign() const { return way == StockWay::Out ? -1 : 1; }

    // FBillNoSQL: the id of the latest bill of the kind; ends in a condition
    // so the numbering can append " and ..." to it.
    QString billNoSql() const;
};

// The kinds, in FTypeID order.
const QList<BillKindDef>& billKinds();
const BillKindDef* billKind(int typeId);
// The permission module of a kind (its entry's); 0 for no kind.
int moduleOfKind(int typeId);

// The table the stock bills and the automatic stock rows share.
inline const QString kStockTable = QStringLiteral("cqstockbill");
// The ftype values of the kinds whose rows are cqstockbill rows moving stock
// that way, in the numbering list's order.
QList<int> stockFtypes(StockWay way);

// The cqStockBillType row of a kind as a new database holds it, with the
// columns it fills (the creator and the upgrade write the same row).
QStringList billTypeColumns();
QVariantList billTypeRow(const BillKindDef& k);
// Inserts the kinds' rows a database lacks, probed by FTypeID; a row that is
// there keeps what the user made of it. Returns the number inserted.
int AddMissingBillTypes(const QSqlDatabase& db);

namespace kindtesting {
// A test's own kind appended to the entries (a later kind, as a release
// would add it): the numbering rows and the catalogue take it up; the
// registry's seam (bills::testing) calls it.
void addKind(const BillKindDef& k);
} // namespace kindtesting

// Fills BillParas from cqStockBillType: prefix and display name of each
// kind, as stored (not trimmed); rows of no kind are passed over.
void LoadBillTypes(const QSqlDatabase& db);
void LoadBillTypes();
