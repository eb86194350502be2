#pragma once
// The bill kinds that the line-grid editors serve, as plain data: one row per
// kind says which table and layout it uses, which permissions guard it, which
// arithmetic and price source its lines take, what follows a save and how its
// header is laid out. Each row is made from the kind's entry
// (schema/KindFacts.cpp), a stock kind's from the entry alone; a kind whose
// editor differs adds its function here and a thin subclass of the editor
// with its own hooks.

#include "BillParas.h"
#include "BillSettings.h"
#include "PermissionCatalog.h"
#include "ProductLookup.h"
#include "SysParas.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <iterator>
#include <utility>

namespace bills {

// How a line's amounts are derived.
enum class LineMath {
    Discounted, // amount with discount, second quantity and price (delivery note)
    Returned,   // the same amounts; a typed model is priced only beside its specification (return)
    Simple,     // amount = quantity x price (order)
    Stock,      // stock bills: no discount
    Purchase,   // the stock arithmetic with the purchase price (AutoGetJH, FProcurePrice)
};

// Where a product entered on a line takes its default prices from.
enum class PriceFrom {
    Sales,
    Purchase,
    None,
    Cost, // the product's cost price FCBPrice (stock bills)
};

// What a product entered by its id (picker, barcode) does to its line.
enum class ProductEntry {
    FreshLine,    // discount, second quantity and second price emptied
    KeptDiscount, // the clerk's discount and second figures kept (the order)
    // Kept too, and the product's factory price written even without the
    // automatic price fill (the return).
    FactoryPrice,
};

// The stock arithmetic's price fill: the setting that switches it (also for
// a product entered with PriceFrom::Cost) and the product's price a typed
// code, model or specification copies into the line.
struct StockPrices {
    QString BillSettings::*enabled = &BillSettings::AutoFillPrice;
    QString ProductRow::*price = &ProductRow::cbPrice;
};

// The control a header field is edited with.
enum class HeaderControl {
    Edit,         // free text
    FixedEdit,    // shown, never typed into (the bill number of a delivery note)
    DisabledEdit, // shown greyed (maker, printed by)
    Combo,        // free text with a list of earlier values
    List,         // a choice of the list only (warehouse)
    Date,
};

struct HeaderField {
    QString control; // widget name as the Parts give it ("edcs")
    QString column;  // the bill table's column ("fcs")
    int captionId;   // FCOLID in the caption layout; 0 none
    QString caption; // the default label (the hint of a field without a label)
    HeaderControl kind;
    int block; // 1..3, the folding header's blocks
};

// Rows that a save derives in the stock tables (part of the save transaction).
struct AutoStockRule {
    int autoTypeId = 0;                       // fautotypeid of the derived rows; 0: the kind writes none
    int stockFtype = 0;                       // ftype of the derived cqstockbill rows (2 out, 1 in)
    int numberKind = 0;                       // bill kind their numbers are drawn for
    QString style;                            // FStyle
    QString memoPrefix;                       // memo = prefix + bill number + "自动生成"
    int sign = 1;                             // -1: quantities, amounts and weights negated
    QString TSysParas::*enabled = nullptr;    // "1" writes the rows
    QString TSysParas::*withPrices = nullptr; // "0" leaves price and amount out
};

// What a save does after writing the lines.
struct FollowUps {
    bool orderQuantities = false; // refresh quoted order lines
    bool quickMasterData = false; // record new customers and products
    bool costUpdate = false;      // keep the line cost
    bool receiptPrompt = false;   // offer to take a receipt
    bool ownDeliveredQty = false; // an order: its lines' delivered and open quantities
    bool shippedQty = false;      // a stock-out bill: the delivery-note lines it draws from
    bool purchasePrice = false;   // AutoSaveJH "1": a line's price becomes its product's purchase price
};

// What the state commands (BillStates) need beyond table, module and name.
struct KindStates {
    bool quotesOrders = false;                   // its lines quote order lines: void, un-audit and delete refresh them
    QString deleteWord;                          // "销售(送货)单" in the delete question
    QString partyColumn = QStringLiteral("fcs"); // the name after the number in the delete question
    QString goneText;                            // a stored bill no longer there; empty: the never-saved refusal
    bool automaticLocked = false; // rows another bill wrote (fautoid > 0) are neither un-audited, voided nor deleted
    bool shipsSales = false;      // stock-out rows: void and delete refresh the delivery notes they point at
    // Every read and write of a command names the kind's rows ("ftype=1"),
    // for tables whose other kinds share the bill numbers' keys.
    bool byKindRows = false;
};

// The kind's row in the finders. The list layouts are `layout` and
// `layout` + "2" (BILLSHOWSTYLE "0" / "1"); the layout editor's captions are
// "表格设置 - 查询" + the part after the dash, with the same "2". The query
// builders stay beside their SQL in the finder's folder (finderKindOf()).
struct KindFinder {
    QString caption;               // the kind box's text
    QString layout;                // "销售查单-送货单"; empty: the finder names its own
    bool deleteStateFirst = false; // a state that forbids delete is said before the delete right is asked
};

struct BillKind {
    int typeId = 0;                                 // cqStockBillType.FTypeID: number kind, print function, INI key
    QString windowKey;                              // the editor class that opens it
    QString table;                                  // lines and header live here, one row per line
    int ftype = 0;                                  // the rows' ftype; 0 for a table of one kind
    QString keyColumn = QStringLiteral("FInterID"); // the bill's key (FItemID for vouchers)
    // false: a one-row bill without lines (the finance bills, FinanceEditor);
    // such a kind is in kindRegistry() but not in billKinds().
    bool lines = true;
    QString fixedName; // cqStockBillType.FName: the title while the display name is empty
    KindStates states;
    KindFinder finder;
    QStringList stockStyles;           // the stock bills' FStyle choices (cbstyle), first one preset
    bool importsDeliveryLines = false; // "引入": a new bill starts from delivery-note lines
    // The print chooser's detail rows: the table whose lines it reads by
    // FInterID with the print fields; empty: the chooser's own query.
    QString printDetailTable;
    // A one-row kind without a print view: the chooser prints the bill's
    // own row of `table`.
    bool printsOwnRow = false;
    QString lineLayout;                  // picxGridsetting layout of the line grid
    QString captionLayout;               // header-caption layout; empty: fixed captions
    int module = 0;                      // permission module (module::DeliveryNote); its rights: permission()
    StockWay way = StockWay::None;       // which way its rows move stock (from the numbering row)
    Goods goods = Goods::None;           // products or materials (from the numbering row)
    QString stockMemoryKey;              // [STOCKSELECTED] key; empty: no warehouse memory
    QString defaultWarehouse;            // when the key is missing
    bool numberWithCustomerCode = false; // GetNewBillNo with the customer's code
    QString newBillTitle;                // title suffix of a new bill opened by its way in ("编辑" / "新增")
    bool hasDefaultCustomer = false;
    bool foldingHeader = false;
    bool signBack = false;
    // The salesman box (edyewuyuan) takes a change only with the module's
    // right::Salesman (sales bills); false: it follows the edit mode.
    bool salesmanRight = false;
    bool copyCommands = false;  // "复制上一格" / "复制上一行" and the grid's own menu
    bool layoutCommands = true; // "表格属性设置", header double click
    // The totals read "数量:", "金额:", "重量:", "大写:" (false: "合计数量:",
    // "合计金额:", "合计重量:", "大写金额:").
    bool shortTotalCaptions = false;
    LineMath math = LineMath::Discounted;
    PriceFrom prices = PriceFrom::Sales;
    ProductEntry productEntry = ProductEntry::FreshLine;
    QString listTable;                        // table the line lists read earlier values from
    QString TSysParas::*listSwitch = nullptr; // "1" lists from cqproduct, "2" from listTable
    QString TSysParas::*memoMemory = nullptr; // "1": memo columns list earlier memos
    StockPrices stockPrices;                  // LineMath::Stock and PriceFrom::Cost only
    FollowUps followUps;
    AutoStockRule autoStock;
    QList<HeaderField> header;
    // The header columns every stored row repeats, in statement order; empty:
    // the delivery note's list (BillStore::headerColumns()).
    QStringList storedHeader;
    // Lines that delivery notes quote keep their place: no line of such a
    // bill may be deleted or moved (the quotes point at FEntryID).
    bool quotedLinesFixed = false;
    // A cell that is not a number stops the line step with an error box
    // (the delivery note stops silently).
    bool reportConversionErrors = false;
    // Loading shows quantity, price, amount, cost and weight even when 0,
    // and the pieces as stored (the delivery note leaves zeros empty).
    bool zeroFiguresShown = false;
    // A failing read of the line lists or the recent prices shows the error
    // (the delivery note swallows it and goes on with nothing).
    bool reportLookupErrors = false;
    // Line figures stored with the sign turned and turned back on loading
    // (upper-case field names); empty: stored as typed.
    QStringList storedNegated;
    // The header field a save cannot do without, and its refusal.
    QString requiredColumn = QStringLiteral("fcs");
    QString requiredText = QStringLiteral("必须输入【客户名称】！");
    // Further header fields a save needs, checked in this order after it.
    QList<QPair<QString, QString>> alsoRequired;
    // The partners the name box lists (picuslink.FTYPE).
    QString partyType = QStringLiteral("客户");
    // The header field that takes the focus after that refusal; empty: the
    // required field itself.
    QString requiredFocus;
    // -1: quantities, amounts, weights, pieces and colour quantities are
    // stored negative and shown positive (stock-out bills).
    int storedSign = 1;
    // Header columns that a new bill keeps from the one before.
    QStringList keptOnNew;

    // The catalogue item of an action of the kind's module; AdminOnly for
    // one the catalogue does not hold.
    qint32 permission(int action) const { return permissionOf(module, action); }
    // -1: the rows' figures are stored negative (a stock-out).
    int stockSign() const { return way == StockWay::Out ? -1 : 1; }
    // The name the user gave the kind (FCaptionName, "单据设置").
    QString displayNameText() const { return BillParas.name(typeId); }
    bool storedNegatedField(const QString& field) const { return storedNegated.contains(field, Qt::CaseInsensitive); }
};

// The actions of a kind's module are the catalogue's (right::View, ...).
namespace action = ::right;

// Every bill kind, in type-id order: the line kinds and the one-row
// finance kinds, one row made from each entry (BillKindDef,
// schema/KindFacts.cpp), which gives its storage facts, module, window key
// and, for a stock kind, every choice.
const QList<BillKind>& kindRegistry();
// nullptr for a type id that is no bill kind.
const BillKind* registeredKind(int typeId);
// The kind whose rows a table's row of that ftype is (a table of one kind:
// any ftype); nullptr for none.
const BillKind* kindOfRows(const QString& table, int ftype);

// The permission id of an action of a kind's module, asked of the
// permission catalogue (AdminOnly for an item it does not hold or a type id
// that is no kind): the rights other windows test on a kind's bills.
qint32 kindPermission(int typeId, int action);

// The registry's rows with lines (the line-grid editors), in type-id order:
// a view, not a copy, so every look-up hands out the registry's own rows.
class LineKinds {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = BillKind;
        using difference_type = std::ptrdiff_t;
        using pointer = const BillKind*;
        using reference = const BillKind&;

        const_iterator() = default;
        explicit const_iterator(QList<const BillKind*>::const_iterator it) : m_it(it) {}
        reference operator*() const { return **m_it; }
        pointer operator->() const { return *m_it; }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_it;
            return before;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        QList<const BillKind*>::const_iterator m_it;
    };

    explicit LineKinds(QList<const BillKind*> rows) : m_rows(std::move(rows)) {}
    const_iterator begin() const { return const_iterator(m_rows.cbegin()); }
    const_iterator end() const { return const_iterator(m_rows.cend()); }
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

private:
    QList<const BillKind*> m_rows;
};
const LineKinds& billKinds();
// nullptr for a kind without a line editor; else the registry's row.
const BillKind* billKind(int typeId);
// The stock kinds: the line kinds whose rows are cqstockbill rows (one
// editor, one finder, the print views of their goods), in type-id order.
QList<const BillKind*> stockKinds();

// The registry row of a stock kind, made from its entry (schema/KindFacts.cpp).
BillKind stockKind(const BillKindDef& def);

// The seam through which a test adds a stock kind of its own, as a later
// release would: its entry joins the data layer's list
// (kindtesting::addKind) and its row the registry, and everything derived
// from them (upgrade, catalogue, finders, reports, rights) takes it up. A
// test's kind takes a type id and a module from kindid::TestKindsFrom and
// kindid::TestModulesFrom on.
namespace testing {
void addStockKind(const BillKindDef& entry);
} // namespace testing

using namespace ::kindid;

} // namespace bills
