/*
 * Supplies what a test hands to BillStore::saveBill: the bill kind, a filled document, the grid
 * columns and the save options. Lines given as plain text pass through note() into a BillDocument,
 * with no figure worked out on the way. The user name is read from the global SysParas each time a
 * note or its options are built, so it has to be set before either. The other helpers run SQL
 * directly and need an open database.
 */
#pragma once
// Delivery notes for the bill tests: grid columns as a layout gives them,
// documents typed as a clerk would, and readers of what a save stored.

#include "BillDocument.h"
#include "BillKinds.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "BillStore.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestUsers.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace billkit {

inline TCols column(const QString& field, const QString& caption, const QString& editor = QString(), int required = 0,
                    int isSave = 0)
{
    TCols c;
    c.ffieldname = field;
    c.fshowname = caption;
    c.FEDITORTYPE = editor;
    c.FNULL = required;
    c.FIsSave = isSave;
    return c;
}

// The columns of a delivery-note grid, in grid order.
inline bills::GridColumns noteColumns()
{
    // The number columns share this editor, while the text and id columns leave theirs null. The
    // last two, finterid and fentryid, are the ones that pass isSave as 1.
    const QString f = QStringLiteral("edFloat");
    return {column("fbianma", "编码"),
            column("fname", "产品名称"),
            column("fxinghao", "型号"),
            column("fguige", "规格"),
            column("fcolor", "颜色"),
            column("fpack", "包装"),
            column("funit", "单位"),
            column("fqty", "数量", f),
            column("fprice", "单价", f),
            column("famount", "金额", f),
            column("FZHEKOU", "折扣", f),
            column("FGRCB", "成本", f),
            column("fweight", "重量", f),
            column("FJIANQTY", "件数", f),
            column("FCQTY1", "颜色1", f),
            column("fdescription", "备注"),
            column("FQuoteInterID", "订单ID"),
            column("FQuoteEntryID", "订单行"),
            column("fstock", "仓库"),
            column("finterid", "ID", QString(), 0, 1),
            column("fentryid", "行号", QString(), 0, 1)};
}

// Callers fill this by position, so the member order matters: {"M0", "S0", "2", "3", "6"} is
// model, spec, quantity, price and amount, and the rest keep their defaults. The amount must be
// given to match, here 2 x 3 = 6.
struct Line {
    QString model, spec, qty, price, amount;
    QString name = QStringLiteral("电线");
    QString weight = QString();
    QString extra = QString(); // fdescription
};

inline bills::BillDocument note(const QString& customer, const QList<Line>& lines)
{
    bills::BillDocument d(bills::DeliveryNote);
    d.billNo = QStringLiteral("临时号");
    d.date = QDate(2026, 12, 1);
    d.status = QStringLiteral("未审核");
    d.setHeader("fcs", customer);
    d.setHeader("fzhidan", SysParas.UserName);
    d.setHeader("fmemo", QStringLiteral("备注"));
    d.setHeader("fstock", QStringLiteral("成品仓库"));
    for (const Line& l : lines) {
        bills::BillLine& b = d.addLine();
        b.setText("fname", l.name);
        b.setText("fxinghao", l.model);
        b.setText("fguige", l.spec);
        b.setText("fqty", l.qty);
        b.setText("fprice", l.price);
        b.setText("famount", l.amount);
        b.setText("fweight", l.weight);
        b.setText("fdescription", l.extra);
    }
    return d;
}

inline bills::SaveOptions options()
{
    bills::SaveOptions o;
    o.savepanduan = QStringLiteral("1");
    o.autoStock = true;
    o.userName = SysParas.UserName;
    return o;
}

inline const bills::BillKind& deliveryNote()
{
    // The pointer is dereferenced unchecked, so the lookup has to find this kind.
    return *bills::billKind(bills::DeliveryNote);
}

// A result that is not a number comes back as 0.
inline int count(const QString& statement, const Binds& b = {})
{
    return sql::scalar(statement, b).toInt();
}

// Every stored row of a table, as text, for "nothing changed" comparisons.
inline QStringList dump(const QString& table)
{
    QStringList rows;
    // A table name cannot be a bound value, so it is put into the text; pass fixed names. The
    // table needs at least two columns for this ordering.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // Rows that tie on the first two columns may arrive in any order; sorting the text makes two
    // dumps comparable.
    rows.sort();
    return rows;
}

// Gives one entry per table, led by its name, so a failed comparison shows which table changed. An
// empty table still gives its name and colon.
inline QStringList dumpAll()
{
    QStringList all;
    for (const char* t : {"cqsalebill", "cqstockbill", "cqorderbill", "piOperation", "picuslink", "cqproduct"})
        all << QString::fromLatin1(t) + QLatin1Char(':') + dump(QString::fromLatin1(t)).join(QLatin1Char('\n'));
    return all;
}

// Writes to picuslink, which dumpAll() reads, so add customers before taking the first dump.
inline void customer(const QString& name, const QString& code)
{
    sql::exec(
        "INSERT INTO picuslink (FParentID, FName, fbianma, FTYPE, fhide, findex) VALUES (1, :n, :c, '客户', 0, 1)",
        {{"n", name}, {"c", code}});
}

} // namespace billkit
