/*
 * Loads the name and address printed on bills, builds the phone and fax line, and stores all three
 * in cqprintpara. Hidden rows are skipped when loading yet still written when saving.
 * LetterheadContactLine touches no database; its result is meant as the contact line given to
 * SaveLetterhead.
 */
#include "Letterhead.h"

#include "Sql.h"

Letterhead LoadLetterhead()
{
    // Read by display order; saving writes by row number.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FValue FROM cqprintpara WHERE FHide = 0 ORDER BY FIndex ASC"));
    Letterhead out;
    if (q.next()) {
        out.name = q.value(0).toString();
        out.address = q.next() ? q.value(0).toString() : out.name;
    }
    return out;
}

QString LetterheadContactLine(const QString& phone, const QString& fax)
{
    QString line;
    if (!phone.trimmed().isEmpty())
        line = QStringLiteral("电话：") + phone.trimmed();
    if (!fax.trimmed().isEmpty())
        line += QStringLiteral("  传真：") + fax.trimmed();
    // With a fax alone the line would start with the two blanks that part it from the phone; the
    // trim takes them off.
    return line.trimmed();
}

void SaveLetterhead(const QString& name, const QString& address, const QString& contactLine)
{
    // An UPDATE adds no rows, so rows 1 to 3 must already exist for the texts to be kept.
    const QString update = QStringLiteral("UPDATE cqprintpara SET FValue = :v WHERE FItemID = :id");
    Transaction t;
    sql::exec(t.db(), update, {{QStringLiteral("v"), name}, {QStringLiteral("id"), 1}});
    sql::exec(t.db(), update, {{QStringLiteral("v"), address}, {QStringLiteral("id"), 2}});
    sql::exec(t.db(), update, {{QStringLiteral("v"), contactLine}, {QStringLiteral("id"), 3}});
    t.commit();
}
