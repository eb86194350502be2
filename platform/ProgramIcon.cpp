#include "ProgramIcon.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A green rounded square with a copper wire across it and the mark "禾".
    const QRectF box(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QPainterPath rounded;
    rounded.addRoundedRect(box, size * 0.18, size * 0.18);
    p.fillPath(rounded, QColor(0x1f, 0x7a, 0x4d));
    p.setPen(QPen(QColor(0xe0, 0x8a, 0x2e), size * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(size * 0.16, size * 0.80), QPointF(size * 0.84, size * 0.80));
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK")});
    f.setPixelSize(int(size * 0.62));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size * 0.86), Qt::AlignCenter, QStringLiteral("禾"));
    return pm;
}

} // namespace

QIcon ProgramIcon()
{
    // Drawn on each call: a static icon would outlive the application's pixmaps.
    QIcon icon;
    for (int s : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(drawIcon(s));
    return icon;
}
