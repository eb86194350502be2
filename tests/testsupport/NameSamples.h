#pragma once
// Names with characters of several readings, in the order a Chinese reader
// files them: 长沙 under chang (the collator alone reads zhang), 重庆 under
// chong but 重工 under zhong, 大厦 sha but 厦门 xia, 银行 hang (before
// 银河, he), the surname 曾 zeng (not ceng), 单 at the start of a name shan
// (the surname: after 丹阳 and 工商, not dan between them). Every place
// that sorts names gives this order.

#include <QStringList>

namespace testkit {

inline QStringList NamesAsRead()
{
    return {QStringLiteral("长沙电缆"), QStringLiteral("常州线材"), QStringLiteral("成都电缆"),
            QStringLiteral("重庆五金"), QStringLiteral("大连线缆"), QStringLiteral("大厦物业"),
            QStringLiteral("丹阳线缆"), QStringLiteral("工商五金"), QStringLiteral("单记五金店"),
            QStringLiteral("厦门电器"), QStringLiteral("银行"),     QStringLiteral("银河五金"),
            QStringLiteral("曾记线材"), QStringLiteral("张三"),     QStringLiteral("重工机械")};
}

// Product names as they are filed: 单 at the start of goods is dan (单塑铜线
// beside 丹阳线, before 工商), never the surname shan.
inline QStringList GoodsAsRead()
{
    return {QStringLiteral("长沙线"),   QStringLiteral("单芯线"), QStringLiteral("丹阳线"),
            QStringLiteral("单塑铜线"), QStringLiteral("工商线"), QStringLiteral("善化线")};
}

} // namespace testkit
