#pragma once
// Announcements (cq_gg) and their recipients (cq_gg_user; one row with user
// 0 means every user). A save or a deletion is one transaction.
// Every function throws DbError when a statement fails.

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace users {

// The filter of the list: 1 all, 2 valid, 3 invalid.
enum class AnnouncementFilter { All = 1, Valid = 2, Invalid = 3 };

struct Announcement {
    qint64 id = 0;            // FItemID; 0 for a new one
    QString caption;          // FCaption
    QString begDate;          // fbegdate, "yyyy-MM-dd"
    QString endDate;          // fenddate
    QString content;          // FContent
    QString createMan;        // fcreateman
    QString createDate;       // fcreatedate as text, "yyyy-MM-dd"
    bool valid = true;        // FValid
    QList<qint64> recipients; // FUserID of cq_gg_user; {0}: every user
    QString recipientText;    // "[所有用户]" or the names joined by ","
};

inline const QString kAllUsers = QStringLiteral("[所有用户]");

QList<Announcement> LoadAnnouncements(AnnouncementFilter filter);
std::optional<Announcement> LoadAnnouncement(qint64 id);
QString AnnouncementTitle(qint64 id);

// The valid users (id, name) in FUserID order: whom an announcement may name.
struct Recipient {
    qint64 id = 0;
    QString name;
};
QList<Recipient> AnnouncementUsers();

// Stores the announcement: a new one takes the largest id plus one. Caption
// and content trimmed; the logged-in user and `today` become its editor and
// edit date; no recipient (or only 0) stores the one row 0. Returns the id.
qint64 SaveAnnouncement(const Announcement& a, const QDate& today = QDate::currentDate());

void DeleteAnnouncement(qint64 id);

} // namespace users
