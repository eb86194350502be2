/*
 * Finds one announcement for a user: it selects at most two visible ids below `tag`, newest first,
 * and reads the text of the first. The second row only shows that an older one exists. With ids 9,
 * 7 and 4, successive calls return tags 9, 7 and 0.
 */
#include "Announcements.h"

#include "Sql.h"

AnnouncementStep ShowNextAnnouncement(qint64 userId, qint64 tag)
{
    Binds b{{QStringLiteral("user"), userId}};
    QString where = QStringLiteral(
        "FUserID IN (0, :user) AND fhide = 0 AND FItemID NOT IN (SELECT FItemID FROM cq_gg WHERE FValid = 0)");
    if (tag != 0) {
        where += QStringLiteral(" AND FItemID < :tag");
        b.insert(QStringLiteral("tag"), tag);
    }
    QSqlQuery q = sql::exec(QStringLiteral("SELECT DISTINCT FItemID FROM cq_gg_user WHERE ") + where
                                + QStringLiteral(" ORDER BY FItemID DESC LIMIT 2"),
                            b);
    AnnouncementStep step;
    int rows = 0;
    qint64 id = 0;
    while (q.next()) {
        if (rows++ == 0)
            id = q.value(0).toLongLong();
    }
    // Nothing visible, or nothing older than the tag: the texts stay empty and the tag 0.
    if (rows == 0)
        return step;
    QSqlQuery gg = sql::exec(QStringLiteral("SELECT FCaption, FContent FROM cq_gg WHERE FItemID = :id"),
                             {{QStringLiteral("id"), id}});
    if (gg.next()) {
        step.caption = gg.value(0).toString();
        step.content = gg.value(1).toString();
    }
    // With no older one left, the next step wraps to the newest.
    step.tag = rows < 2 ? 0 : id;
    return step;
}
