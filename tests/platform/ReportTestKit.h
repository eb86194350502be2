#pragma once
// Helpers of the report engine tests: the bill fixture, its detail rows, and
// reading a PDF back with poppler's command-line tools.

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtTest>

namespace reporttest {

inline QString fixture(const QString& name)
{
    // From the build's fixture folder: __FILE__ may be a relative path when
    // the compiler cache rewrites them.
    return QStringLiteral(MERLO_FIXTURES "/reportengine/") + name;
}

inline QStringList billFields()
{
    return {QStringLiteral("序号"), QStringLiteral("品名"), QStringLiteral("数量"),
            QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("客户名称"),
            QStringLiteral("单据编号")};
}

// Line i (1-based): quantity i, price 1000.25, amount i * 1000.25.
inline QList<QVariantList> billRows(int n)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i) {
        rows.append({i, QStringLiteral("铜芯电缆 YJV-3*%1").arg(i), double(i), 1000.25, i * 1000.25,
                     QStringLiteral("华南电器行"), QStringLiteral("XS-2024-0001")});
    }
    return rows;
}

// Runs a poppler tool and gives its standard output.
inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << program << args << p.readAllStandardError();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Qt's PDF writer names each glyph after the lowest code point that draws
// it, so an ideograph whose glyph the CJK fonts share with a radical (禾, 大,
// 行, 页, ...) reads back as the radical, and a blank as a tab (squeezed()
// takes tabs for blanks). This maps such radicals back to the ideograph that
// shares their glyph, found in the fonts themselves.
inline QString foldRadicals(const QString& text)
{
    static const QHash<char16_t, char16_t> fold = [] {
        QHash<char16_t, char16_t> map;
        for (const char* family : {"Noto Sans CJK SC", "Noto Serif CJK SC"}) {
            const QRawFont raw = QRawFont::fromFont(QFont(QString::fromLatin1(family)));
            QHash<quint32, char16_t> ideographOf;
            for (char16_t uc = 0x9FFF; uc >= 0x4E00; --uc) {
                const QChar c(uc);
                quint32 glyph = 0;
                int n = 1;
                if (raw.glyphIndexesForChars(&c, 1, &glyph, &n) && glyph) ideographOf.insert(glyph, uc);
            }
            for (char16_t uc = 0x2E80; uc <= 0x2FDF; ++uc) {
                const QChar c(uc);
                quint32 glyph = 0;
                int n = 1;
                if (raw.glyphIndexesForChars(&c, 1, &glyph, &n) && glyph && ideographOf.contains(glyph)
                    && !map.contains(uc))
                    map.insert(uc, ideographOf.value(glyph));
            }
        }
        return map;
    }();
    QString out = text;
    for (QChar& c : out) {
        const auto it = fold.constFind(c.unicode());
        if (it != fold.constEnd()) c = QChar(*it);
    }
    return out;
}

// The text of one page (1-based), or of the whole file with page 0.
inline QString pdfText(const QString& path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << path << QStringLiteral("-");
    return foldRadicals(run(QStringLiteral("pdftotext"), args));
}

inline int pdfPages(const QString& path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page size in points as pdfinfo reports it.
inline QSizeF pdfPageSize(const QString& path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

inline double mmToPt(double mm)
{
    return mm / 25.4 * 72.0;
}

// Collapses the runs of blanks pdftotext puts between laid-out words.
inline QString squeezed(const QString& text)
{
    QString s = text;
    s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return s;
}

} // namespace reporttest
