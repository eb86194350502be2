#pragma once
// The bill kinds: their cqStockBillType rows as a new database holds them,
// and the process-wide record of their number prefixes and display names.

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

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

// One bill kind with its starting cqStockBillType row: the storage half of
// the kind's registry row (bills/BillKinds), which takes its table, key,
// ftype, name, warehouse, direction and goods from here.
struct BillKindDef {
    int typeId;
    QString code;        // sd, ss, ...: the kind's short name
    QString name;        // FName, fixed
    QString prefix;      // FPrefix
    QString description; // FDescription
    int index;           // FIndex
    QString table;       // FTableName
    QString idField;     // FInterIDFieldByName
    int ftype;           // the rows' ftype in `table`; 0: a table of one kind
    QString condition;   // the rows of this kind in `table` ("ftype=2", "1=1"), from ftype
    // [STOCKSELECTED] <type id>: the warehouse an editor of the kind starts
    // at until one is chosen; empty: the kind remembers no warehouse.
    QString warehouse = {};
    StockWay way = StockWay::None; // in or out of stock (a sale's delivery is out)
    Goods goods = Goods::None;     // products or materials

    // -1 for a kind whose rows store their figures negative (the stock-outs).
    int stockSign() const { return way == StockWay::Out ? -1 : 1; }

    // FBillNoSQL: the id of the latest bill of the kind; ends in a condition
    // so the numbering can append " and ..." to it.
    QString billNoSql() const;
};

// The kinds, in FTypeID order.
const QList<BillKindDef>& billKinds();
const BillKindDef* billKind(int typeId);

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
// A test's own kind appended to the numbering rows (a later kind, as a
// release would add it); the registry's seam (bills::testing) calls it.
void addNumberingRow(const BillKindDef& k);
} // namespace kindtesting

// Fills BillParas from cqStockBillType: prefix and display name of each
// kind, as stored (not trimmed); rows of no kind are passed over.
void LoadBillTypes(const QSqlDatabase& db);
void LoadBillTypes();
