// The delivery-note editor under a clerk's load, on a SQLite test database:
// 200 products put on lines through the posted add-product event (prices,
// default quantity and amounts filled), then 200 quantity edits each with its
// line arithmetic and the totals. The per-edit figure is taken at 20 and at
// 200 lines: only the totals sum should grow with the lines. Goal: under
// 1 ms per edit on average. Prints the figures; asserts nothing.

#include "BillFields.h"
#include "BillParas.h"
#include "ProductEvents.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "uniSaleBill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdio>

namespace {

constexpr int kProducts = 200;

void products()
{
    Transaction t;
    for (int id = 1; id <= kProducts; ++id)
        sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, FUnit, "
                                 "FSalePrice1, FCBPrice, FWeight, FHide, FIndex) "
                                 "VALUES (:id, 1, :c, '铜芯线', :m, :s, '米', :p, 5, 0.2, 0, :id)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("c"), QStringLiteral("P%1").arg(id)},
                   {QStringLiteral("m"), QStringLiteral("BV%1").arg(id % 20)},
                   {QStringLiteral("s"), QStringLiteral("%1").arg(id)},
                   {QStringLiteral("p"), 10 + id * 0.5}});
    t.commit();
}

// The average time of `edits` quantity edits spread over the first `lines` lines.
double editMicros(TfrmSaleBill& w, int lines, int edits)
{
    const int col = w.advgrid->column(bills::fld::FQTY);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < edits; ++i) {
        const int row = 1 + i % lines;
        // What the grid does when the clerk ends the edit: the typed text is
        // in the cell, then the handler runs.
        w.advgrid->setCells(col, row, QString::number(1 + i % 7) + QStringLiteral(",000"));
        w.advgridCellValidate(col, row);
    }
    return double(t.nsecsElapsed()) / 1000.0 / edits;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestDb db;
    LoadSysParas();
    LoadBillTypes();
    testusers::loginAdmin();
    SysParas.PriceSource = QStringLiteral("销售价1");
    SysParas.AutoFillPrice = QStringLiteral("1");
    SysParas.TIAOMAINPUTQTY = QStringLiteral("1");
    SysParas.DefRowCount = QStringLiteral("2");
    products();

    // 20 lines first, for the small-bill figure.
    TfrmSaleBill small;
    small.show();
    for (int id = 1; id <= 20; ++id)
        PostAddProduct(&small, id);
    app.processEvents();
    const double at20 = editMicros(small, 20, 200);

    TfrmSaleBill w;
    w.show();
    app.processEvents();
    QElapsedTimer t;
    t.start();
    for (int id = 1; id <= kProducts; ++id)
        PostAddProduct(&w, id);
    app.processEvents();
    const double addMs = double(t.nsecsElapsed()) / 1e6;
    const double at200 = editMicros(w, kProducts, 200);

    std::printf("products put on lines: %d in %.1f ms (%.3f ms per product)\n", kProducts, addMs, addMs / kProducts);
    std::printf("lines filled: %d, total amount %s\n", w.advgrid->lastDataRow(), qPrintable(w.pamount->text()));
    std::printf("quantity edit with totals, 20 lines:  %.1f us on average\n", at20);
    std::printf("quantity edit with totals, 200 lines: %.1f us on average\n", at200);
    std::printf("ratio 200/20 lines: %.2f (goal: under 1000 us per edit)\n", at200 / at20);
    return 0;
}
