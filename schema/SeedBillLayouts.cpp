/*
 * Fills picxGridsetting with the default columns of the bill editors' line grids and of the
 * stock-on-hand grid. Builder functions return the columns as lists, a table ties each layout name
 * to its builder, and both seeding functions walk that table and write through the same insert
 * routine. That routine adds a column only where the layout has no row for its field, so rows
 * already held are never changed. One entry point fills every layout without asking; the other
 * first reads what each layout holds and leaves a customised one alone.
 */
#include "SeedBillLayouts.h"

#include "SeedLayouts.h"
#include "Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <QList>
#include <QString>
#include <QStringList>


namespace {

// One row of picxGridsetting before it is written. The lists fill it by position and may stop
// early, so the last three members fall back to left-aligned, editable and saved; to set saved, a
// row has to spell out align and readOnly as well.
struct Column {
    // Goes into both FCOLID and findex. Each list numbers its own columns, so the same field can
    // have another number elsewhere: fcompany is 25 on the sale bill and 17 on the order.
    int colId;
    QString field;
    QString caption;
    int width;
    // Left empty, it is stored as null, not as an empty text.
    QString editor;
    int align = -1; // -1 left, 0 centred, 1 right
    bool readOnly = false;
    bool saved = true; // FIsSave 0
};

// Columns 45-49 (link properties) and 60 (pieces) are the upgrade's rows.
QList<Column> saleBillColumns()
{
    const QString fl = QStringLiteral("edFloat");
    const QString combo = QStringLiteral("edComboEdit");
    QList<Column> c{
        // The keys are written by the save itself, never from the grid.
        {1, QStringLiteral("FInterID"), QStringLiteral("单据内码"), 0, {}, -1, true, false},
        {2, QStringLiteral("FEntryID"), QStringLiteral("序号"), 0, {}, 0, true, false},
        {3, QStringLiteral("fbianma"), QStringLiteral("产品编码"), 70, QStringLiteral("edEditBtn")},
        {4, QStringLiteral("fname"), QStringLiteral("产品名称"), 90, combo},
        {5, QStringLiteral("fxinghao"), QStringLiteral("型号"), 90, combo},
        {6, QStringLiteral("fguige"), QStringLiteral("规格"), 80, combo},
        {7, QStringLiteral("fcolor"), QStringLiteral("颜色"), 50, combo},
        {8, QStringLiteral("fpack"), QStringLiteral("包装"), 50, combo},
        {9, QStringLiteral("funit"), QStringLiteral("单位"), 40, combo, 0},
        {10, QStringLiteral("fqty"), QStringLiteral("数量"), 70, fl, 1},
        {11, QStringLiteral("fprice"), QStringLiteral("单价"), 60, fl, 1},
        {12, QStringLiteral("famount"), QStringLiteral("金额"), 80, fl, 1},
        {13, QStringLiteral("FWeight"), QStringLiteral("重量"), 0, fl, 1},
        {14, QStringLiteral("fdescription"), QStringLiteral("备注"), 120, {}},
        {15, QStringLiteral("ffenduan"), QStringLiteral("分段"), 0, {}},
        {16, QStringLiteral("FBatchNo"), QStringLiteral("批号"), 0, {}},
        {17, QStringLiteral("funit2"), QStringLiteral("单位2"), 0, combo, 0},
        {18, QStringLiteral("FQty2"), QStringLiteral("数量2"), 0, fl, 1},
        {19, QStringLiteral("FPrice2"), QStringLiteral("单价2"), 0, fl, 1},
        {20, QStringLiteral("FZhekou"), QStringLiteral("折扣"), 0, fl, 1},
        {21, QStringLiteral("FZhekouAmount"), QStringLiteral("折扣额"), 0, fl, 1},
        // Derived from quantity and price: shown, never typed.
        {22, QStringLiteral("FAmountBefore"), QStringLiteral("折前金额"), 0, fl, 1, true},
        {23, QStringLiteral("FShuilv"), QStringLiteral("税率"), 0, fl, 1},
        {24, QStringLiteral("FGRCB"), QStringLiteral("成本价"), 0, fl, 1},
        {25, QStringLiteral("fcompany"), QStringLiteral("生产厂家"), 0, combo},
    };
    // Takes 26 to 30, from 25 + 1 to 25 + 5.
    for (int i = 1; i <= 5; ++i)
        c.append({25 + i, QStringLiteral("fguige%1").arg(i), QStringLiteral("规格%1").arg(i), 0, {}});
    // Takes 31 to 34.
    for (int i = 1; i <= 4; ++i)
        c.append({30 + i, QStringLiteral("FTDQty%1").arg(i), QStringLiteral("推导性数量%1").arg(i), 0, fl, 1});
    // Takes 35 to 44. The next number used here is 50, which leaves 45 to 49 free for the
    // upgrade's link properties.
    for (int i = 1; i <= 10; ++i)
        c.append({34 + i, QStringLiteral("FCQty%1").arg(i), QStringLiteral("颜色数量%1").arg(i), 0, fl, 1});
    // The order line a line was drawn from: kept, never typed.
    c.append({50, QStringLiteral("FQuoteInterID"), QStringLiteral("订单内码"), 0, {}, 0, true});
    c.append({51, QStringLiteral("FQuoteEntryID"), QStringLiteral("订单行号"), 0, {}, 0, true});
    // Starts at 2 because the first remark is the plain fdescription at 14. Taking i itself as the
    // offset gives 52 to 59, right after the order reference at 50 and 51 and just short of the
    // pieces at 60.
    for (int i = 2; i <= 9; ++i)
        c.append({50 + i, QStringLiteral("fdescription%1").arg(i), QStringLiteral("备注%1").arg(i), 0, {}});
    return c;
}

// The sales order's lines. Columns 37-50 (link properties, memos 2-5,
// pieces, derived quantities) are the upgrade's rows.
QList<Column> orderBillColumns()
{
    // Up to fdescription the numbers match the sale bill's; from 17 on the two lists part, so a
    // number must not be carried from one to the other.
    const QString fl = QStringLiteral("edFloat");
    const QString combo = QStringLiteral("edComboEdit");
    QList<Column> c{
        {1, QStringLiteral("FInterID"), QStringLiteral("单据内码"), 0, {}, -1, true, false},
        {2, QStringLiteral("FEntryID"), QStringLiteral("序号"), 0, {}, 0, true, false},
        {3, QStringLiteral("fbianma"), QStringLiteral("产品编码"), 70, QStringLiteral("edEditBtn")},
        {4, QStringLiteral("fname"), QStringLiteral("产品名称"), 90, combo},
        {5, QStringLiteral("fxinghao"), QStringLiteral("型号"), 90, combo},
        {6, QStringLiteral("fguige"), QStringLiteral("规格"), 80, combo},
        {7, QStringLiteral("fcolor"), QStringLiteral("颜色"), 50, combo},
        {8, QStringLiteral("fpack"), QStringLiteral("包装"), 50, combo},
        {9, QStringLiteral("funit"), QStringLiteral("单位"), 40, combo, 0},
        {10, QStringLiteral("fqty"), QStringLiteral("数量"), 70, fl, 1},
        {11, QStringLiteral("fprice"), QStringLiteral("单价"), 60, fl, 1},
        {12, QStringLiteral("famount"), QStringLiteral("金额"), 80, fl, 1},
        {13, QStringLiteral("FWeight"), QStringLiteral("重量"), 0, fl, 1},
        {14, QStringLiteral("fdescription"), QStringLiteral("备注"), 120, {}},
        {15, QStringLiteral("ffenduan"), QStringLiteral("分段"), 0, {}},
        {16, QStringLiteral("FBatchNo"), QStringLiteral("批号"), 0, {}},
        {17, QStringLiteral("fcompany"), QStringLiteral("生产厂家"), 0, combo},
        {18, QStringLiteral("FGRCB"), QStringLiteral("成本价"), 0, fl, 1},
        {19, QStringLiteral("fjhdate"), QStringLiteral("交货日期"), 0, {}},
    };
    // Takes 20 to 24, and the next loop 25 to 34, so the two delivered quantities land on 35 and
    // 36 and the upgrade's rows can begin at 37.
    for (int i = 1; i <= 5; ++i)
        c.append({19 + i, QStringLiteral("fguige%1").arg(i), QStringLiteral("规格%1").arg(i), 0, {}});
    for (int i = 1; i <= 10; ++i)
        c.append({24 + i, QStringLiteral("FCQty%1").arg(i), QStringLiteral("颜色数量%1").arg(i), 0, fl, 1});
    // What the delivery notes drew: refreshed by every save, never typed.
    c.append({35, QStringLiteral("FOutQty"), QStringLiteral("已送货数量"), 0, fl, 1, true, false});
    // The last value false marks the column as not saved: the figure is worked out elsewhere, and
    // the grid must not write back an old one.
    c.append({36, QStringLiteral("FNoOutQty"), QStringLiteral("未送货数量"), 0, fl, 1, true, false});
    return c;
}

// The stock bills' lines ("cqstockbill" for products, "cqstockbillYCL" for
// materials). Link properties 32-36, memos 2-5 at 40-43 and the pieces at 44
// (the material layout's at 40) are the upgrade's rows.
QList<Column> stockBillColumns()
{
    // Serves two layouts, so an edit here changes the defaults of the product and the material
    // bills together. The type column at 3 moves the product fields one number up from the sale
    // bill's: fqty is 11 here and 10 there.
    const QString fl = QStringLiteral("edFloat");
    const QString combo = QStringLiteral("edComboEdit");
    QList<Column> c{
        // Written by the save itself: shown, never saved from the grid.
        {1, QStringLiteral("finterid"), QStringLiteral("单据内码"), 0, {}, -1, true, false},
        {2, QStringLiteral("fentryid"), QStringLiteral("序号"), 0, {}, 0, true, false},
        {3, QStringLiteral("ftype"), QStringLiteral("类型"), 0, {}, 0, true, false},
        {4, QStringLiteral("fbianma"), QStringLiteral("产品编码"), 70, QStringLiteral("edEditBtn")},
        {5, QStringLiteral("fname"), QStringLiteral("产品名称"), 90, combo},
        {6, QStringLiteral("fxinghao"), QStringLiteral("型号"), 90, combo},
        {7, QStringLiteral("fguige"), QStringLiteral("规格"), 80, combo},
        {8, QStringLiteral("fcolor"), QStringLiteral("颜色"), 50, combo},
        {9, QStringLiteral("fpack"), QStringLiteral("包装"), 50, combo},
        {10, QStringLiteral("funit"), QStringLiteral("单位"), 40, combo, 0},
        {11, QStringLiteral("fqty"), QStringLiteral("数量"), 70, fl, 1},
        {12, QStringLiteral("fprice"), QStringLiteral("单价"), 60, fl, 1},
        {13, QStringLiteral("famount"), QStringLiteral("金额"), 80, fl, 1},
        {14, QStringLiteral("FWeight"), QStringLiteral("重量"), 0, fl, 1},
        {15, QStringLiteral("FStockPlace"), QStringLiteral("仓位"), 60, combo},
        {16, QStringLiteral("FBatchNo"), QStringLiteral("盘号"), 60, {}},
    };
    // Takes 17 to 21, and the next loop 22 to 31. The remark then follows at 37, which keeps 32 to
    // 36 open for the link properties.
    for (int i = 1; i <= 5; ++i)
        c.append({16 + i, QStringLiteral("fguige%1").arg(i), QStringLiteral("规格%1").arg(i), 0, {}});
    for (int i = 1; i <= 10; ++i)
        c.append({21 + i, QStringLiteral("FCQty%1").arg(i), QStringLiteral("颜色数量%1").arg(i), 0, fl, 1});
    c.append({37, QStringLiteral("fdescription"), QStringLiteral("备注"), 120, {}});
    // The delivery-note line a stock-out line was drawn from: kept, never typed.
    c.append({38, QStringLiteral("FSaleInterID"), QStringLiteral("送货单内码"), 0, {}, 0, true});
    // Read-only but still saved, unlike the keys at the top: the grid has to write the reference
    // back, or the line would lose its link to the delivery note.
    c.append({39, QStringLiteral("FSaleEntryID"), QStringLiteral("送货单行号"), 0, {}, 0, true});
    return c;
}

// The purchase bills' lines ("cqcgbill", stock-in and return alike). The
// link properties are the table's own columns here; the pieces at 38 are
// the upgrade's row.
QList<Column> procureBillColumns()
{
    // There is no FStockPlace in this list, so the batch number is at 15 and what follows sits one
    // lower than on the stock bill.
    const QString fl = QStringLiteral("edFloat");
    const QString combo = QStringLiteral("edComboEdit");
    QList<Column> c{
        // Written by the save itself: shown, never saved from the grid.
        {1, QStringLiteral("finterid"), QStringLiteral("单据内码"), 0, {}, -1, true, false},
        {2, QStringLiteral("fentryid"), QStringLiteral("序号"), 0, {}, 0, true, false},
        {3, QStringLiteral("ftype"), QStringLiteral("类型"), 0, {}, 0, true, false},
        {4, QStringLiteral("fbianma"), QStringLiteral("材料编码"), 70, QStringLiteral("edEditBtn")},
        {5, QStringLiteral("fname"), QStringLiteral("材料名称"), 90, combo},
        {6, QStringLiteral("fxinghao"), QStringLiteral("型号"), 90, combo},
        {7, QStringLiteral("fguige"), QStringLiteral("规格"), 80, combo},
        {8, QStringLiteral("fcolor"), QStringLiteral("颜色"), 50, combo},
        {9, QStringLiteral("fpack"), QStringLiteral("包装"), 50, combo},
        {10, QStringLiteral("funit"), QStringLiteral("单位"), 40, combo, 0},
        {11, QStringLiteral("fqty"), QStringLiteral("数量"), 70, fl, 1},
        {12, QStringLiteral("fprice"), QStringLiteral("单价"), 60, fl, 1},
        {13, QStringLiteral("famount"), QStringLiteral("金额"), 80, fl, 1},
        {14, QStringLiteral("FWeight"), QStringLiteral("重量"), 0, fl, 1},
        {15, QStringLiteral("fbatchno"), QStringLiteral("盘号"), 60, {}},
    };
    // Takes 16 to 20, and the next loop 21 to 30, up to the remark at 31.
    for (int i = 1; i <= 5; ++i)
        c.append({15 + i, QStringLiteral("fguige%1").arg(i), QStringLiteral("规格%1").arg(i), 0, {}});
    for (int i = 1; i <= 10; ++i)
        c.append({20 + i, QStringLiteral("FCQty%1").arg(i), QStringLiteral("颜色数量%1").arg(i), 0, fl, 1});
    c.append({31, QStringLiteral("fdescription"), QStringLiteral("备注"), 120, {}});
    // Takes 32 to 36. These belong to the base list here, so a newly seeded layout has them
    // without the upgrade, and the number 38 for the pieces stays clear.
    for (int i = 1; i <= 5; ++i)
        c.append({31 + i, QStringLiteral("FLinkProperty%1").arg(i), QStringLiteral("关联属性%1").arg(i), 0, {}});
    return c;
}

// The stock-on-hand grid: name, model and specification at 1-3, the
// quantity at 6 and the unit at 7 (the stock pop-up colours and aligns by
// these places). The pieces at 23 are the upgrade's row.
QList<Column> queryStockColumns()
{
    // No column names an editor, so FEDITORTYPE is null throughout this layout. New columns belong
    // at the end, since 1 to 3, 6 and 7 are places other code counts on.
    QList<Column> c{
        {1, QStringLiteral("FNAME"), QStringLiteral("产品名称"), 100, {}},
        {2, QStringLiteral("FXINGHAO"), QStringLiteral("型号"), 90, {}},
        {3, QStringLiteral("FGUIGE"), QStringLiteral("规格"), 80, {}},
        {4, QStringLiteral("FCOLOR"), QStringLiteral("颜色"), 50, {}},
        {5, QStringLiteral("FPACK"), QStringLiteral("包装"), 50, {}},
        {6, QStringLiteral("FQTY"), QStringLiteral("数量"), 80, {}, 1},
        {7, QStringLiteral("FUNIT"), QStringLiteral("单位"), 40, {}, 0},
        {8, QStringLiteral("FBATCHNO"), QStringLiteral("盘号"), 60, {}},
        {9, QStringLiteral("FSTOCK"), QStringLiteral("仓库"), 80, {}},
        {10, QStringLiteral("STOCKPLACE"), QStringLiteral("仓位"), 60, {}},
        {11, QStringLiteral("FPRICE"), QStringLiteral("单价"), 70, {}, 1},
        {12, QStringLiteral("FAMOUNT"), QStringLiteral("金额"), 80, {}, 1},
    };
    // Takes 13 to 22, just below the pieces at 23. These quantities are centred, while FQTY itself
    // is aligned right.
    for (int i = 1; i <= 10; ++i)
        c.append({12 + i, QStringLiteral("FCQTY%1").arg(i), QStringLiteral("颜色数量%1").arg(i), 0, {}, 0});
    // Has to run after the appends, so that the ten colour columns become read-only too.
    for (Column& col : c)
        col.readOnly = true;
    return c;
}

// Writes the columns of one layout that have no row yet and returns how many it wrote. A second
// run over the same layout finds every field and returns 0.
int seedLayout(const QSqlDatabase& db, const QString& layout, const QList<Column>& cols)
{
    int written = 0;
    for (const Column& c : cols) {
        // Layout and field are compared without regard to case, so a row held as FQTY counts as
        // fqty and no second one is written. An existing row keeps its own caption, width and
        // place, even where the list says otherwise.
        if (sql::scalar(db,
                        QStringLiteral("select count(*) from picxGridsetting where %1 and %2")
                            .arg(sql::ciEq(QStringLiteral("ftablename"), QStringLiteral("t")),
                                 sql::ciEq(QStringLiteral("ffieldname"), QStringLiteral("f"))),
                        {{QStringLiteral("t"), layout}, {QStringLiteral("f"), c.field}})
                .toInt()
            > 0)
            continue;
        // The caption and the number are each bound once by name and fill two columns. Both flags
        // are turned round on the way: saved becomes FIsSave 0, and read-only becomes FReadOnly 0,
        // with -1 for editable. The sale bill's FInterID is thus written with FIsSave 1 and
        // FReadOnly 0, its fqty with 0 and -1. An empty editor is bound as a null of string type,
        // so the parameter still has a type.
        sql::exec(
            db,
            QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname, FSTR1, fwidth, falign, "
                           "FIsSave, FReadOnly, FEDITORTYPE, FNULL, FCOLID, findex) "
                           "values (:t, :f, :c, :c, :w, :a, :s, :r, :e, 0, :n, :n)"),
            {{QStringLiteral("t"), layout},
             {QStringLiteral("f"), c.field},
             {QStringLiteral("c"), c.caption},
             {QStringLiteral("w"), c.width},
             {QStringLiteral("a"), c.align},
             {QStringLiteral("s"), c.saved ? 0 : 1},
             {QStringLiteral("r"), c.readOnly ? 0 : -1},
             {QStringLiteral("e"), c.editor.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.editor)},
             {QStringLiteral("n"), c.colId}});
        ++written;
    }
    return written;
}

// The line layouts a new database starts with, by name: every bill editor's
// and the stock-on-hand grid's. A kind with a line layout of its own adds
// its row here; the creator and the upgrade both seed from this list.
struct LineLayout {
    const char* name;
    // A function and not a finished list, so the columns are built when a seeding asks for them
    // and not while the program's static objects are being set up.
    QList<Column> (*columns)();
};

// cqstockbill and cqstockbillYCL share a builder but are seeded as separate layouts, each with
// rows of its own. Both seeding functions and lineLayoutNames() go through this array, so a line
// added here reaches all three.
const LineLayout kLineLayouts[] = {
    {"cqsalebill", &saleBillColumns},     {"cqorderbill", &orderBillColumns},   {"cqstockbill", &stockBillColumns},
    {"cqstockbillYCL", &stockBillColumns}, {"cqcgbill", &procureBillColumns}, {"QUERYSTOCK", &queryStockColumns},
};

// A layout that holds only the rows the upgrade adds (or none) gets the
// columns it is built from; a layout of the company's own is left alone.
int seedWhereMissing(const QSqlDatabase& db, const QString& layout, const QStringList& held,
                     const QList<Column>& cols)
{
    // Where the upgrade's rows are already there, seedLayout skips their fields and writes the
    // rest around them, which is why the base lists leave those numbers free.
    return seed::holdsOnlyUpgradeRows(layout, held) ? seedLayout(db, layout, cols) : 0;
}

} // namespace

// Does not ask whether a layout is the company's own: any default column without a row is written,
// so on a customised layout a column removed on purpose would come back. It is therefore meant for
// a new database; the upgrade's way in is SeedMissingLineLayouts.
void SeedBillLayouts(const QSqlDatabase& db)
{
    for (const LineLayout& l : kLineLayouts)
        seedLayout(db, QString::fromLatin1(l.name), l.columns());
}

int SeedMissingLineLayouts(const QSqlDatabase& db)
{
    // Read for all layouts before the first insert, so the decision for each rests on what the
    // database held at the start and not on rows written in this run.
    const QHash<QString, QStringList> held = seed::layoutFields(db, lineLayoutNames());
    int written = 0;
    for (const LineLayout& l : kLineLayouts) {
        const QString name = QString::fromLatin1(l.name);
        // The lookup uses upper case, so cqstockbillYCL is sought as CQSTOCKBILLYCL. A layout
        // without an entry gives an empty list, the case of a layout that holds no rows.
        written += seedWhereMissing(db, name, held.value(name.toUpper()), l.columns());
    }
    return written;
}

// Gives the names in the order and spelling of kLineLayouts; a caller that looks them up in
// upper-case keys has to convert them, as SeedMissingLineLayouts does.
QStringList lineLayoutNames()
{
    QStringList names;
    for (const LineLayout& l : kLineLayouts)
        names << QString::fromLatin1(l.name);
    return names;
}
