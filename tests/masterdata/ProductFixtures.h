#pragma once
// Rows and answers that the product tests share.

#include "TestUsers.h"
#include "Sql.h"
#include "SysParas.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QtTest>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace fx {

inline void productClass(int id, int parent, const QString& name, int index, int hide = 0)
{
    // The tests lay out their own classes: the new database's starting
    // class "未分类" gives way.
    sql::exec(QStringLiteral("DELETE FROM cqproductclass WHERE FParentID = 0 AND FName = '未分类'"));
    sql::exec(
        QStringLiteral(
            "INSERT INTO cqproductclass (FClassID, FParentID, FName, FHide, FIndex) VALUES (:id, :p, :n, :h, :i)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("p"), parent},
         {QStringLiteral("n"), name},
         {QStringLiteral("h"), hide},
         {QStringLiteral("i"), index}});
}

struct Product {
    int id;
    int classId;
    QString name;
    QString model;
    QString spec;
    QString code = QString();
    QString barcode = QString();
    int hide = 0;
    int index = 1;
};

inline void product(const Product& p)
{
    sql::exec(
        QStringLiteral(
            "INSERT INTO cqproduct (FModelID, FClassID, FName, FXinghao, FGuige, FBianma, ftiaoma, FUnit, FHide, FIndex) "
            "VALUES (:id, :c, :n, :m, :s, :code, :bar, '米', :h, :i)"),
        {{QStringLiteral("id"), p.id},
         {QStringLiteral("c"), p.classId},
         {QStringLiteral("n"), p.name},
         {QStringLiteral("m"), p.model},
         {QStringLiteral("s"), p.spec},
         {QStringLiteral("code"), p.code},
         {QStringLiteral("bar"), p.barcode},
         {QStringLiteral("h"), p.hide},
         {QStringLiteral("i"), p.index}});
}

// Types into a box as a user does: Latin text key by key, Chinese text
// through the input method, as an IME commits it.
inline void typeText(QWidget* edit, const QString& text)
{
    QString ascii;
    auto flush = [&] {
        if (!ascii.isEmpty())
            QTest::keyClicks(edit, ascii);
        ascii.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            ascii += c;
            continue;
        }
        flush();
        QInputMethodEvent ime;
        ime.setCommitString(QString(c));
        QApplication::sendEvent(edit, &ime);
    }
    flush();
}

using testusers::loginAdmin;
using testusers::loginUser;

// The operation-log rows as "module|function|memo", oldest first.
inline QStringList logRows()
{
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FModule, FFunction, FMemo FROM piOperation ORDER BY FItemID"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|')
                   + q.value(2).toString();
    return out;
}

inline QString value(const QString& statement, const Binds& binds = {})
{
    const QVariant v = sql::scalar(statement, binds);
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// Runs `act` on the next modal dialog of type T as soon as it is shown (the
// handler that opened it is still inside exec()).
template <typename T>
void whenModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, tries] {
        if (++*tries > 1000) { // no dialog came: the test's own checks say so
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dlg);
        }
    });
    timer->start();
}

} // namespace fx
