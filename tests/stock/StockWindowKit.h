#pragma once
// What the stock editor window tests share: a database with the stock
// kinds' numbering and warehouses, and an editor window opened, shown and
// typed into as a user does.
#include "BillNumbers.h"
#include "BillParas.h"
#include "MsgBox.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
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

template <typename W>
struct Editor {
    std::unique_ptr<W> w;
    explicit Editor(qint64 id = 0)
    {
        {
            MsgBoxRecorder opening;
            w = std::make_unique<W>(nullptr, id);
            for (const auto& b : opening.shown)
                QVERIFY2(b.kind != MsgBox::Kind::Error, qPrintable(b.text));
        }
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    int col(const QString& field) const { return w->advgrid->column(field); }
    QString cell(const QString& field, int row) const { return w->advgrid->cells(col(field), row); }
    void type(const QString& field, int row, const QString& text)
    {
        w->advgrid->setFocus();
        w->advgrid->setCurrentCell(col(field), row);
        QVERIFY(w->advgrid->editCell(col(field), row));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != static_cast<QWidget*>(w->advgrid->view()));
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    QString title() const { return w->pResult->text(); }
};

inline int count(const QString& statement, const Binds& b = {}) { return sql::scalar(statement, b).toInt(); }

} // namespace stockkit
