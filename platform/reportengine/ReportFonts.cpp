#include "ReportFonts.h"

#include <QFontDatabase>
#include <QHash>

namespace report {

namespace {

// Faces whose radicals (U+2E80-U+2FDF) are glyphs of their own. A PDF names
// each glyph after the lowest code point that draws it; in fonts that share
// one glyph between a radical and an ideograph (the Noto CJK faces do), the
// saved text would read ⽲ for 禾 and ⾦ for 金, and searching a PDF for a
// company name or "金额" would find nothing.
const QString kSans = QStringLiteral("WenQuanYi Zen Hei");
const QString kSerif = QStringLiteral("AR PL UMing CN");
const QString kMono = QStringLiteral("WenQuanYi Zen Hei Mono");

const QHash<QString, QString>& windowsFamilies()
{
    // Keys upper-cased: Windows font names are matched without letter case.
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const char* serif :
             {"宋体", "新宋体", "SIMSUN", "NSIMSUN", "仿宋", "仿宋_GB2312", "FANGSONG", "楷体", "楷体_GB2312", "KAITI",
              "隶书", "LISU", "华文宋体", "华文楷体", "华文仿宋", "TIMES NEW ROMAN"})
            m.insert(QString::fromUtf8(serif), kSerif);
        for (const char* sans : {"黑体", "SIMHEI", "微软雅黑", "MICROSOFT YAHEI", "幼圆", "YOUYUAN", "华文细黑",
                                 "华文黑体", "TAHOMA", "ARIAL", "VERDANA", "SEGOE UI", "MS SANS SERIF", "CALIBRI"})
            m.insert(QString::fromUtf8(sans), kSans);
        for (const char* mono : {"COURIER NEW", "COURIER", "LUCIDA CONSOLE", "CONSOLAS"})
            m.insert(QString::fromUtf8(mono), kMono);
        return m;
    }();
    return map;
}

bool installed(const QString& family)
{
    static const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
}

} // namespace

QString installedFamily(const QString& windowsFamily)
{
    const QString key = windowsFamily.trimmed().toUpper();
    const auto it = windowsFamilies().constFind(key);
    if (it != windowsFamilies().constEnd() && installed(*it))
        return *it;
    if (!key.isEmpty() && it == windowsFamilies().constEnd() && installed(windowsFamily.trimmed()))
        return windowsFamily.trimmed();
    return kSans;
}

QFont makeFont(const FontSpec& spec)
{
    QFont f;
    QString family = installedFamily(spec.family);
    // The serif face has no bold of its own, and an emboldened serif glyph
    // leaves a print queue's PDF as a picture without text: bold serif text
    // prints in the sans face, as Chinese forms set bold text in Hei anyway.
    if (spec.bold && family == kSerif)
        family = kSans;
    // The CJK family second: a Latin family chosen by name still finds its
    // Chinese glyphs there.
    f.setFamilies({family, kSans});
    f.setPointSizeF(spec.size > 0 ? spec.size : 9);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace report
