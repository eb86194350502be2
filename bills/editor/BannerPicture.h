#pragma once
// The picture behind the banner of every bill window: resource/billtop.jpg
// in the application home, shown when it exists. Administrators replace it
// from the delivery note (a double-click on its banner).

#include <QString>

class QWidget;

namespace bills {

QString BannerPicturePath();

// Shows `picture` (a file) behind `banner`; nothing when it does not exist.
void ShowBannerPicture(QWidget* banner, const QString& picture = BannerPicturePath());

// Copies `picked` over the banner picture: the folder is made when missing,
// a read-only old picture is replaced, and the old one stays until the new
// copy is complete. False (and the reason) when it could not be copied.
bool ReplaceBannerPicture(const QString& picked, QString* error = nullptr);

} // namespace bills
