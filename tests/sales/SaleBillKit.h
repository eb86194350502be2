#pragma once
// What the delivery-note window tests share: a logged-in database with the
// parameters loaded, a few products and customers, and the editor opened as
// the main window opens it.

#include "BillEditorKit.h"
#include "BillParas.h"
#include "ProductEvents.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "uniSaleBill.h"

#include <QApplication>
#include <QDateEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace salekit {

inline void product(int id, const QString& code, const QString& name, const QString& model, const QString& spec,
                    const QString& barcode = QString(), double price = 0, double weight = 0, double perPiece = 0)
{
    sql::exec(
        QStringLiteral("INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, ftiaoma, FUnit, "
                       "FUnit2, FSalePrice1, FCBPrice, FWeight, FJIANQTY, FLinkProperty1, FHide, FIndex) "
                       "VALUES (:id, 1, :code, :n, :m, :s, :b, '米', '卷', :p, 6, :w, :j, '国标', 0, :id)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("code"), code},
         {QStringLiteral("n"), name},
         {QStringLiteral("m"), model},
         {QStringLiteral("s"), spec},
         {QStringLiteral("b"), barcode},
         {QStringLiteral("p"), price},
         {QStringLiteral("w"), weight == 0 ? QVariant() : QVariant(weight)},
         {QStringLiteral("j"), perPiece}});
}

inline void customer(int id, const QString& name, const QString& code, const QString& factor = QString())
{
    sql::exec(
        QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, fbianma, FTYPE, FZHEKOU, fhide, findex) "
                       "VALUES (:id, 1, :n, :c, '客户', :z, 0, :id)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("n"), name},
         {QStringLiteral("c"), code},
         {QStringLiteral("z"), factor}});
}

// A database as the program opens it: parameters and kinds loaded, an
// administrator logged in, prices from 销售价1.
struct Db {
    TestDb db;
    Db()
    {
        LoadSysParas();
        LoadBillTypes();
        testusers::loginAdmin();
        SysParas.PriceSource = QStringLiteral("销售价1");
        SysParas.DefaultCS = QString();
        SysParas.tiaomastart = QStringLiteral("0");
    }
};

struct Editor {
    std::unique_ptr<TfrmSaleBill> w = std::make_unique<TfrmSaleBill>();
    Editor() { billkit::showActive(*w); }
    // A key as the keyboard sends it: to the control that has the focus.
    void press(int key)
    {
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f);
        QTest::keyClick(f, Qt::Key(key));
        // A command key's command runs once the key's delivery is over.
        QCoreApplication::processEvents();
    }
    bills::BillGrid* grid() const { return w->advgrid; }
    int col(const QString& field) const { return w->advgrid->column(field); }
    QString cell(const QString& field, int row) const { return w->advgrid->cells(col(field), row); }
    QString header(const QString& column) const { return w->header(column); }

    // Types into a grid cell as a user does: the cell opens on the first
    // key, Enter ends the edit.
    void type(const QString& field, int row, const QString& text)
    {
        billkit::typeIntoCell(*w->advgrid, col(field), row, text);
    }
    void post(qint32 id) { PostAddProduct(w.get(), id); }
    void settle() { QCoreApplication::processEvents(); }
};

} // namespace salekit
