#include "ContactFill.h"

#include "Lookups.h"
#include "Sql.h"

#include <QSqlQuery>

namespace bills {

namespace {

// Header column -> master column, in the order the boxes are filled.
const QList<QPair<QString, QString>> kBoxes{{QStringLiteral("fcsphone"), QStringLiteral("fphone")},
                                            {QStringLiteral("fcsfax"), QStringLiteral("ffax")},
                                            {QStringLiteral("faddress"), QStringLiteral("faddress")}};

// The first row of a query as column -> text; empty texts when there is none.
QHash<QString, QString> firstRow(const QString& statement, const Binds& b, const QStringList& columns)
{
    QHash<QString, QString> row;
    QSqlQuery q = sql::exec(statement, b);
    const bool found = q.next();
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns[i], found ? FieldText(q.value(i)).trimmed() : QString());
    return row;
}

} // namespace

CustomerFill FillContact(const QString& name, const ContactFillOptions& o, const QHash<QString, QString>& current)
{
    CustomerFill f;
    const Binds byName{{QStringLiteral("n"), name.trimmed()}};
    const QString master = QStringLiteral("SELECT %2 FROM picuslink WHERE %1 ORDER BY FItemID LIMIT 1")
                               .arg(sql::ciEq(QStringLiteral("FName"), QStringLiteral("n")));
    // The salesman always comes from the customer record, even one typed by hand.
    f.values.insert(QStringLiteral("fyewuyuan"),
                    firstRow(master.arg(QStringLiteral("FYEWUYUAN")), byName, {QStringLiteral("fyewuyuan")})
                        .value(QStringLiteral("fyewuyuan")));

    QHash<QString, QString> found;
    if (o.source == SourceMaster) {
        QStringList cols;
        for (const auto& b : kBoxes)
            cols << b.second;
        const QHash<QString, QString> row = firstRow(master.arg(cols.join(QStringLiteral(", "))), byName, cols);
        for (const auto& b : kBoxes)
            found.insert(b.first, row.value(b.second));
    } else if (o.source == SourceLatestBill) {
        if (!sql::isKnownTable(o.billTable))
            throw DbError(QStringLiteral("未知的单据表：") + o.billTable, QString());
        // The newest bill of the customer in the table (delivery notes and
        // returns alike in cqsalebill).
        const qint64 id = sql::scalar(QStringLiteral("SELECT MAX(FInterID) FROM %1 WHERE %2")
                                          .arg(o.billTable, sql::ciEq(QStringLiteral("fcs"), QStringLiteral("n"))),
                                      byName)
                              .toLongLong();
        QStringList cols;
        for (const auto& b : kBoxes)
            cols << b.first;
        found = firstRow(QStringLiteral("SELECT %1 FROM %2 WHERE FInterID = :id ORDER BY FEntryID LIMIT 1")
                             .arg(cols.join(QStringLiteral(", ")), o.billTable),
                         {{QStringLiteral("id"), id}}, cols);
    } else {
        return f;
    }
    for (const auto& b : kBoxes) {
        if (o.overwrite || current.value(b.first).trimmed().isEmpty())
            f.values.insert(b.first, found.value(b.first));
    }
    return f;
}

} // namespace bills
