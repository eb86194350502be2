#pragma once
// Helpers of the partner and contact tests: rows written straight into the
// tables, the logged-in user, the operation log, and answering the modal
// windows a handler opens.

#include "GridLayouts.h"
#include "TestUsers.h"
#include "Sql.h"
#include "SysParas.h"
#include "grid/StringGrid.h"

#include <QApplication>
#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace kit {

// A class row of picuslink or piperlink with the given id and order.
inline void addClass(const QString& table, int id, const QString& name, int index = 0, int hide = 0)
{
    // The tests lay out their own classes: the new database's starting
    // class "未分类" gives way.
    sql::exec(QStringLiteral("delete from %1 where FParentID = 0 and FName = '未分类'").arg(table));
    sql::exec(QStringLiteral("insert into %1 (FItemID, FParentID, FName, FHide, FIndex) values (:id, 0, :n, :h, :i)")
                  .arg(table),
              {{QStringLiteral("id"), id},
               {QStringLiteral("n"), name},
               {QStringLiteral("h"), hide},
               {QStringLiteral("i"), index ? index : id}});
}

// A record row; `extra` names further columns and their texts.
inline int addRecord(const QString& table, int parent, const QString& name, int index,
                     const QList<QPair<QString, QString>>& extra = {}, int hide = 0)
{
    QStringList cols{QStringLiteral("FParentID"), QStringLiteral("FName"), QStringLiteral("fhide"),
                     QStringLiteral("findex")};
    Binds b{{QStringLiteral("c0"), parent},
            {QStringLiteral("c1"), name},
            {QStringLiteral("c2"), hide},
            {QStringLiteral("c3"), index}};
    for (const auto& [col, value] : extra) {
        b.insert(QStringLiteral("c%1").arg(cols.size()), value);
        cols << col;
    }
    QStringList params;
    for (int i = 0; i < cols.size(); ++i)
        params << QStringLiteral(":c%1").arg(i);
    sql::exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(','), params.join(',')), b);
    return sql::scalar(QStringLiteral("select max(FItemID) from %1").arg(table)).toInt();
}

inline QString value(const QString& table, const QString& column, int id)
{
    const QVariant v = sql::scalar(QStringLiteral("select %1 from %2 where FItemID = :id").arg(column, table),
                                   {{QStringLiteral("id"), id}});
    return v.isNull() ? QString() : v.toString();
}

inline int count(const QString& statement, const Binds& binds = {})
{
    return sql::scalar(statement, binds).toInt();
}

using testusers::loginAdmin;
using testusers::loginUser;

// The operation log as "module|function|memo", oldest first.
inline QStringList logRows()
{
    QStringList out;
    QSqlQuery q = sql::exec(QStringLiteral("select FModule, FFunction, FMemo from piOperation order by FItemID"));
    while (q.next())
        out << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

// Runs `act` once on the next modal window of type T, as soon as it is up.
// The returned flag tells afterwards whether it ran.
template <class T>
std::shared_ptr<bool> whenModal(std::function<void(T*)> act)
{
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, ran] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        *ran = true;
        act(w);
    });
    timer->start();
    return ran;
}

// Answers the next file dialog with `path`.
inline std::shared_ptr<bool> answerFileDialog(const QString& path)
{
    return whenModal<QFileDialog>([path](QFileDialog* d) {
        d->selectFile(path);
        static_cast<QDialog*>(d)->accept(); // QFileDialog checks the name as its button would
    });
}

// Types text into a widget key by key, Chinese included (QTest::keyClicks
// knows ASCII only).
inline void type(QWidget* w, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

inline void clickCell(StringGrid* g, int col, int row)
{
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, g->cellRect(col, row).center());
}

inline void doubleClickCell(StringGrid* g, int col, int row)
{
    clickCell(g, col, row);
    QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, g->cellRect(col, row).center());
}

// The texts of one grid column over the data rows.
inline QStringList column(const StringGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r <= g->lastDataRow(); ++r)
        out << g->cells(col, r);
    return out;
}

// A partner or staff browser window shown offscreen, with its list grid read
// by field name.
template <class W>
struct BrowserOf {
    W* w = new W;
    BrowserOf()
    {
        w->resize(1000, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    ~BrowserOf() { delete w; }
    BrowserOf(const BrowserOf&) = delete;
    BrowserOf& operator=(const BrowserOf&) = delete;
    int col(const char* field) const { return GetColIndex(*w->advgrid, QString::fromLatin1(field)); }
    QStringList names() const { return column(w->advgrid, col("FName")); }
};

} // namespace kit
