/*
 * Loads, saves and deletes announcements, each a row in cq_gg with its recipients in cq_gg_user.
 * Loading reads the announcement rows first and then runs one recipient query for each. User id 0
 * in the recipient table stands for everybody, a rule that reading and saving share. Saving and
 * deleting touch both tables inside one Transaction, which must reach commit() for the change to
 * last.
 */
#include "AnnouncementStore.h"

#include "FuncLibCommon.h"
#include "Sql.h"
#include "SysParas.h"

namespace users {

namespace {

// rowOf reads these columns by position, so a change of order here must be made there too. The
// trailing space lets a WHERE clause be appended directly.
const QString kColumns = QStringLiteral(
    "SELECT FItemID, FCaption, fbegdate, fenddate, FContent, fcreateman, fcreatedate, FValid FROM cq_gg ");

QString dateText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    const QDate d = sql::toDate(v);
    // A value that does not parse as a date is shown as its own text instead of being dropped.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
}

Announcement rowOf(const QSqlQuery& q)
{
    Announcement a;
    a.id = q.value(0).toLongLong();
    a.caption = q.value(1).toString();
    a.begDate = q.value(2).toString();
    a.endDate = q.value(3).toString();
    a.content = q.value(4).toString();
    a.createMan = q.value(5).toString();
    a.createDate = dateText(q.value(6));
    a.valid = q.value(7).toInt() == 1;
    return a;
}

// The LEFT JOIN keeps recipient rows without a matching user, above all the row for user 0. One
// such row makes the text kAllUsers whatever other rows exist; otherwise the names are joined in
// order of user id, as in "A,B". The ids go into recipients in either case, 0 included.
void readRecipients(Announcement& a)
{
    QSqlQuery q = sql::exec(QStringLiteral("SELECT r.FUserID, u.FUserName FROM cq_gg_user r "
                                           "LEFT JOIN cq_user u ON u.FUserID = r.FUserID "
                                           "WHERE r.FItemID = :id ORDER BY r.FUserID"),
                            {{QStringLiteral("id"), a.id}});
    QStringList names;
    bool everybody = false;
    while (q.next()) {
        const qint64 user = q.value(0).toLongLong();
        a.recipients << user;
        if (user == 0)
            everybody = true;
        else
            names << q.value(1).toString();
    }
    a.recipientText = everybody ? kAllUsers : names.join(QLatin1Char(','));
}

} // namespace

QList<Announcement> LoadAnnouncements(AnnouncementFilter filter)
{
    // The always-true condition lets each filter add its part with AND; any filter other than
    // Valid and Invalid loads every announcement.
    QString where = QStringLiteral("WHERE 1 = 1 ");
    if (filter == AnnouncementFilter::Valid)
        where += QStringLiteral("AND FValid = 1 ");
    else if (filter == AnnouncementFilter::Invalid)
        where += QStringLiteral("AND FValid = 0 ");
    QList<Announcement> out;
    QSqlQuery q = sql::exec(kColumns + where + QStringLiteral("ORDER BY FItemID"));
    while (q.next())
        out << rowOf(q);
    for (Announcement& a : out)
        readRecipients(a);
    return out;
}

std::optional<Announcement> LoadAnnouncement(qint64 id)
{
    QSqlQuery q = sql::exec(kColumns + QStringLiteral("WHERE FItemID = :id"), {{QStringLiteral("id"), id}});
    if (!q.next())
        return std::nullopt;
    Announcement a = rowOf(q);
    readRecipients(a);
    return a;
}

QString AnnouncementTitle(qint64 id)
{
    // An id without a row gives an empty title.
    return sql::scalar(QStringLiteral("SELECT FCaption FROM cq_gg WHERE FItemID = :id"), {{QStringLiteral("id"), id}})
        .toString();
}

QList<Recipient> AnnouncementUsers()
{
    QList<Recipient> out;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FUserID, FUserName FROM cq_user WHERE FValid = 1 ORDER BY FUserID"));
    while (q.next())
        out << Recipient{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

// Returns the id the announcement is stored under. An id of 0 or less gets the next key; a
// positive id that has no row is inserted under that same id, and one that has a row is updated.
qint64 SaveAnnouncement(const Announcement& a, const QDate& today)
{
    Transaction t;
    qint64 id = a.id;
    Binds b{{QStringLiteral("caption"), funclib::text(a.caption.trimmed())},
            {QStringLiteral("beg"), funclib::text(a.begDate)},
            {QStringLiteral("end"), funclib::text(a.endDate)},
            {QStringLiteral("content"), funclib::text(a.content.trimmed())},
            {QStringLiteral("man"), funclib::text(SysParas.UserName)},
            {QStringLiteral("made"), today},
            {QStringLiteral("valid"), a.valid ? 1 : 0}};
    // An edit updates the row in place: it is never gone, not even for a moment.
    const bool exists = id > 0
                        && sql::scalar(QStringLiteral("SELECT 1 FROM cq_gg WHERE FItemID = :id"),
                                       {{QStringLiteral("id"), id}})
                               .isValid();
    if (!exists) {
        if (id <= 0)
            id = t.nextKey(QStringLiteral("cq_gg"), QStringLiteral("FItemID"));
        b.insert(QStringLiteral("id"), id);
        sql::exec(
            QStringLiteral(
                "INSERT INTO cq_gg (FItemID, FCaption, fbegdate, fenddate, FContent, fcreateman, fcreatedate, FValid) "
                "VALUES (:id, :caption, :beg, :end, :content, :man, :made, :valid)"),
            b);
    } else {
        b.insert(QStringLiteral("id"), id);
        sql::exec(QStringLiteral(
                      "UPDATE cq_gg SET FCaption = :caption, fbegdate = :beg, fenddate = :end, FContent = :content, "
                      "fcreateman = :man, fcreatedate = :made, FValid = :valid WHERE FItemID = :id"),
                  b);
    }
    const Binds idOnly{{QStringLiteral("id"), id}};
    // The recipients are replaced as a whole: the old rows go, then the new list is written, so a
    // user taken off the list needs no separate handling.
    sql::exec(QStringLiteral("DELETE FROM cq_gg_user WHERE FItemID = :id"), idOnly);
    // Repeats and 0 are dropped, and an empty result becomes the single row 0. Recipients 5, 5, 7
    // are stored as 5 and 7; an empty list, or 0 alone, is stored as 0 for everybody.
    QList<qint64> users;
    for (qint64 u : a.recipients)
        if (u != 0 && !users.contains(u))
            users << u;
    if (users.isEmpty())
        users << 0;
    for (qint64 u : users)
        sql::exec(QStringLiteral("INSERT INTO cq_gg_user (FItemID, FUserID) VALUES (:id, :u)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("u"), u}});
    t.commit();
    return id;
}

void DeleteAnnouncement(qint64 id)
{
    // One transaction covers both deletes, so recipient rows do not outlive their announcement if
    // the second fails.
    Transaction t;
    const Binds b{{QStringLiteral("id"), id}};
    sql::exec(QStringLiteral("DELETE FROM cq_gg WHERE FItemID = :id"), b);
    sql::exec(QStringLiteral("DELETE FROM cq_gg_user WHERE FItemID = :id"), b);
    t.commit();
}

} // namespace users
