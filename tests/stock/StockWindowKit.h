#pragma once
// What the stock editor window tests share: a database with the stock
// kinds' numbering and warehouses, and an editor window opened, shown and
// typed into as a user does.
#include "BillEditorKit.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "MsgBox.h"
#include "Sql.h"
#include "StockBillEditor.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace stockkit {

struct Db {
    TestDb db;
    Db()
    {
        LoadSysParas();
        testusers::loginAdmin();
        LoadBillTypes();
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("5");
        SysParas.savepanduan = QStringLiteral("1");
        SysParas.savehint = QStringLiteral("0");
        SysParas.AutoNewBill = QStringLiteral("0");
        SysParas.DefRowCount = QStringLiteral("5");
        SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
        sql::exec("DELETE FROM cqstock");
        for (const char* w : {"成品仓库", "原材仓库", "原材仓库2"})
            sql::exec("INSERT INTO cqstock (FName) VALUES (:n)", {{"n", QString::fromUtf8(w)}});
    }
};

// The one stock editor opened on the kind `TypeId`, as its window key opens it.
template <int TypeId>
struct KindEditor : StockBillEditor {
    explicit KindEditor(QWidget* parent = nullptr, qint64 interId = 0) : StockBillEditor(TypeId, parent, interId) {}
};

template <int TypeId>
struct Editor : billkit::Editor<KindEditor<TypeId>> {
    using billkit::Editor<KindEditor<TypeId>>::Editor;
    QString title() const { return this->w->pResult->text(); }
};

inline int count(const QString& statement, const Binds& b = {})
{
    return sql::scalar(statement, b).toInt();
}

} // namespace stockkit
