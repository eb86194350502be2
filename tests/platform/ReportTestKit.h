#pragma once
// Helpers of the report engine tests: the bill fixture, its detail rows, and
// reading a PDF back with poppler's command-line tools.

#include "reportengine/ReportTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtTest>

namespace reporttest {

inline QString fixture(const QString& name)
{
    // The build's own path: __FILE__ may be relative to a shared compiler cache.
    return QStringLiteral(MERLO_FIXTURES "/reportengine/") + name;
}

inline QStringList billFields()
{
    return {QStringLiteral("序号"), QStringLiteral("品名"),     QStringLiteral("数量"),    QStringLiteral("单价"),
            QStringLiteral("金额"), QStringLiteral("客户名称"), QStringLiteral("单据编号")};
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

// A page of characters whose glyphs CJK fonts may share with radicals, in a
// serif, a sans and a kai face, to read back from a PDF's text layer.
inline report::ReportTemplate radicalTextTemplate(const QString& marker)
{
    report::ReportTemplate t;
    t.page.paper = QSizeF(210, 148);
    t.page.orientation = report::Orientation::Landscape;
    t.pageHeader.height = 40;
    double y = 0;
    for (const char* family : {"宋体", "黑体", "楷体"}) {
        report::Control c;
        c.rect = QRectF(0, y, 180, 10);
        c.text = marker + QStringLiteral(" 禾岚科技 金额 页 大 角 行 金 目 人");
        c.font.family = QString::fromUtf8(family);
        c.font.size = 12;
        t.pageHeader.controls << c;
        y += 12;
    }
    return t;
}

// The text of one page (1-based), or of the whole file with page 0.
inline QString pdfText(const QString& path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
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

// A word of a PDF's text layer with its box in points from the page's
// top-left corner. The text layer keeps the glyphs a clip hides: a figure
// cut at its box still reads whole here, and only its box tells.
struct PdfWord {
    QString text;
    QRectF box;
};

inline QList<PdfWord> pdfWords(const QString& path, int page)
{
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                              QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out.append({text, QRectF(topLeft, bottomRight)});
    }
    return out;
}

// True when every word reading `text` on the page lies within x = left..right
// (millimetres from the paper's left edge), give or take a quarter of a
// millimetre; false also when there is no such word.
inline bool wordsWithin(const QList<PdfWord>& words, const QString& text, double left, double right)
{
    bool found = false;
    for (const PdfWord& w : words) {
        if (w.text != text)
            continue;
        found = true;
        if (w.box.left() < mmToPt(left - 0.25) || w.box.right() > mmToPt(right + 0.25)) {
            qWarning().noquote() << text << "spans" << w.box.left() * 25.4 / 72 << "to" << w.box.right() * 25.4 / 72
                                 << "mm, its box" << left << "to" << right;
            return false;
        }
    }
    return found;
}

// Collapses the runs of blanks pdftotext puts between laid-out words.
inline QString squeezed(const QString& text)
{
    QString s = text;
    s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return s;
}

} // namespace reporttest
