/*
 * Finds the banner picture, paints it through a style sheet, and replaces it by way of a temporary
 * copy beside it, which is renamed once complete.
 */
#include "BannerPicture.h"

#include "AppHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace bills {

QString BannerPicturePath()
{
    return AppHome::file(QStringLiteral("resource/billtop.jpg"));
}

void ShowBannerPicture(QWidget* banner, const QString& picture)
{
    if (!banner || !QFileInfo(picture).isFile())
        return;
    QString url = QFileInfo(picture).absoluteFilePath();
    // Backslashes go first: in the other order the one that escapes a quote would itself become a
    // slash and the quote would end the url early.
    url.replace(QLatin1Char('\\'), QLatin1Char('/')).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    banner->setAttribute(Qt::WA_StyledBackground, true);
    // The #name selector keeps the picture off the banner's child widgets. Both values go into one
    // arg call, so a "%1" in the path stays literal.
    banner->setStyleSheet(
        QStringLiteral("#%1 { border-image: url(\"%2\") 0 0 0 0 stretch stretch; }").arg(banner->objectName(), url));
}

bool ReplaceBannerPicture(const QString& picked, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString target = BannerPicturePath();
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("无法建立文件夹") + folder);
    const QString part = target + QStringLiteral(".new");
    // QFile::copy never overwrites, so a leftover .new would make each later copy fail.
    QFile::remove(part);
    if (!QFile::copy(picked, part))
        return fail(QStringLiteral("无法复制图片到") + folder);
    if (QFile::exists(target)) {
        // Windows refuses to delete a read-only file.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        if (!QFile::remove(target)) {
            QFile::remove(part);
            return fail(QStringLiteral("无法替换") + target);
        }
    }
    // QFile::rename does not overwrite either, hence the removal before it.
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return fail(QStringLiteral("无法替换") + target);
    }
    return true;
}

} // namespace bills
