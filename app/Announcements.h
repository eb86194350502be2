#pragma once
// Stepping through the announcements the logged-in user may see, newest first.

#include <QString>

struct AnnouncementStep {
    QString caption;
    QString content;
    qint64 tag = 0; // the id now shown; 0 when the next step starts again from the newest
};

// The next older announcement after `tag` (0: the newest) for user `userId`:
// addressed to everyone (0) or to the user, not hidden, not withdrawn.
AnnouncementStep ShowNextAnnouncement(qint64 userId, qint64 tag);
