/*
 * Seeds the product grid "cqproduct" with its columns, widths and alignments. productColumns()
 * builds the list and seedLayout() writes it, but only when the layout has no rows at all. It has
 * its own insert because seed::gridRow() does not write falign.
 */
#include "SeedProductLayouts.h"

#include "Sql.h"

#include <QList>
#include <QString>

namespace {

struct Column {
    QString field;
    QString caption;
    int width;
    int align; // -1 left, 0 centred, 1 right
};

// Positions follow the order of appending: nine fixed columns, FSalePrice1 to FSalePrice5 at
// 10-14, FCBPrice to FTCL at 15-22, FLinkProperty1 to 5 at 23-27 and FMemo1 to FMemo20 at 28-47.
QList<Column> productColumns()
{
    QList<Column> cols{
        {QStringLiteral("FModelID"), QStringLiteral("ID"), 40, 0},
        {QStringLiteral("FBianma"), QStringLiteral("物料编码"), 80, -1},
        {QStringLiteral("ftiaoma"), QStringLiteral("条码"), 90, -1},
        {QStringLiteral("FName"), QStringLiteral("物料名称"), 100, -1},
        {QStringLiteral("FXinghao"), QStringLiteral("物料型号"), 100, -1},
        {QStringLiteral("FGuige"), QStringLiteral("规格"), 100, -1},
        {QStringLiteral("FUnit"), QStringLiteral("单位"), 50, 0},
        {QStringLiteral("FUnit2"), QStringLiteral("单位2"), 50, 0},
        {QStringLiteral("FFactoryPrice"), QStringLiteral("出厂价"), 70, 1},
    };
    for (int i = 1; i <= 5; ++i)
        cols.append({QStringLiteral("FSalePrice%1").arg(i), QStringLiteral("销售价%1").arg(i), 70, 1});
    cols.append({QStringLiteral("FCBPrice"), QStringLiteral("销售成本价"), 80, 1});
    cols.append({QStringLiteral("FProcurePrice"), QStringLiteral("采购进货价"), 80, 1});
    cols.append({QStringLiteral("FStockPrice"), QStringLiteral("存货价格"), 70, 1});
    cols.append({QStringLiteral("FWeight"), QStringLiteral("单重"), 60, 1});
    cols.append({QStringLiteral("FJIANQTY"), QStringLiteral("件数"), 50, 1});
    cols.append({QStringLiteral("FMinStock"), QStringLiteral("最小库存"), 70, 1});
    cols.append({QStringLiteral("FMaxStock"), QStringLiteral("最大库存"), 70, 1});
    cols.append({QStringLiteral("FTCL"), QStringLiteral("提成率"), 60, 1});
    // These and the memo columns start with width 0, so they have a row and a number but take no
    // room in the grid.
    for (int i = 1; i <= 5; ++i)
        cols.append({QStringLiteral("FLinkProperty%1").arg(i), QStringLiteral("关联属性%1").arg(i), 0, -1});
    for (int i = 1; i <= 20; ++i)
        cols.append({QStringLiteral("FMemo%1").arg(i), QStringLiteral("备注%1").arg(i), 0, -1});
    return cols;
}

// One existing row stops the whole layout, so a column that was deleted does not come back and a
// partly filled layout is not completed. It opens no transaction; without one around it, a failure
// midway could leave some rows that block the next attempt.
void seedLayout(const QSqlDatabase& db, const QString& layout, const QList<Column>& cols)
{
    if (sql::scalar(db, QStringLiteral("select count(*) from picxGridsetting where ftablename=:layout"),
                    {{QStringLiteral("layout"), layout}})
            .toInt()
        > 0)
        return;
    int position = 0;
    for (const Column& c : cols) {
        // Counted from 1 and bound once as :pos, which fills both FCOLID and findex.
        ++position;
        sql::exec(
            db,
            QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname, FSTR1, fwidth, falign, "
                           "FCOLID, findex) values (:layout, :field, :caption, :caption, :width, :align, :pos, :pos)"),
            {{QStringLiteral("layout"), layout},
             {QStringLiteral("field"), c.field},
             {QStringLiteral("caption"), c.caption},
             {QStringLiteral("width"), c.width},
             {QStringLiteral("align"), c.align},
             {QStringLiteral("pos"), position}});
    }
}

} // namespace

void SeedProductLayouts(const QSqlDatabase& db)
{
    seedLayout(db, QStringLiteral("cqproduct"), productColumns());
}
