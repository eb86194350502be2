// Every template the database creator ships opens in the designer window
// and saves back byte for byte, also after each of its controls, its grid
// and its parameters went through the editors; and every figure column of
// each has room for the largest figure in its own type.

#include "DefaultTemplates.h"
#include "MsgBox.h"
#include "reportdesigner/ReportDesigner.h"
#include "reportengine/ReportFonts.h"
#include "uniReportDesign.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

class TestTemplateRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void defaultTemplates_data();
    void defaultTemplates();
    void figuresFitTheirColumns_data();
    void figuresFitTheirColumns();
};

void TestTemplateRoundTrip::defaultTemplates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QList<DefaultTemplate> all = DefaultTemplates();
    QVERIFY(all.size() >= 10);
    for (const DefaultTemplate& d : all)
        QTest::newRow(qPrintable(d.name)) << d.name << d.tmpl.toText();
}

void TestTemplateRoundTrip::defaultTemplates()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(name + QStringLiteral(".grf"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    MsgBoxRecorder boxes;
    TReportDesignForm f;
    f.l_FilePath = dir.path() + QLatin1Char('/');
    f.l_FileName = name + QStringLiteral(".grf");
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    report::ReportDesigner& d = *f.myGRDesigner;
    QVERIFY(!d.Dirty());
    QCOMPARE(d.document()->templ().toText(), bytes);
    for (const report::ControlRef& r : d.document()->allControls()) {
        d.document()->setSelection({r});
        QVERIFY2(!d.properties()->pending(), qPrintable(d.document()->control(r)->name));
        d.properties()->commit();
    }
    d.grid()->commit();
    d.parameters()->commit();
    QCOMPARE(d.document()->undoStack()->count(), 0);
    QVERIFY(!d.grab().isNull());
    // MERLO_SHOT_DIR: a picture of each template in the designer, to look at.
    const QString shots = qEnvironmentVariable("MERLO_SHOT_DIR");
    if (!shots.isEmpty()) {
        if (!d.document()->allControls().isEmpty())
            d.document()->setSelection({d.document()->allControls().constFirst()});
        f.grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    f.btnSaveClose->click();
    QVERIFY(boxes.shown.empty());
    QVERIFY(!f.isVisible());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);
}

void TestTemplateRoundTrip::figuresFitTheirColumns_data()
{
    QTest::addColumn<QString>("name");
    for (const DefaultTemplate& d : DefaultTemplates())
        QTest::newRow(qPrintable(d.name)) << d.name;
}

// Amounts up to 99,999,999.99 and quantities (and prices) up to
// 9999999.99, bold as the totals row prints them, in the width of their
// column less the cell's padding, measured on the PDF writer the prints go
// through.
void TestTemplateRoundTrip::figuresFitTheirColumns()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QPdfWriter device(dir.filePath(QStringLiteral("measure.pdf")));
    device.setResolution(1200);
    const double pxPerMm = device.logicalDpiX() / 25.4;
    for (const DefaultTemplate& d : DefaultTemplates()) {
        if (d.name != name)
            continue;
        report::FontSpec bold = d.tmpl.detailGrid.font;
        bold.bold = true;
        const QFontMetricsF fm(report::makeFont(bold), &device);
        int figures = 0;
        for (const report::GridColumn& c : d.tmpl.detailGrid.columns) {
            if (c.format.isEmpty())
                continue;
            ++figures;
            const QString widest = c.format.contains(QLatin1Char(',')) ? QStringLiteral("99,999,999.99")
                                                                       : QStringLiteral("9999999.99");
            const double room = c.width - 2 * 1.0; // the engine's padding either side
            const double need = fm.horizontalAdvance(widest) / pxPerMm;
            QVERIFY2(
                need <= room,
                qPrintable(QStringLiteral("%1: %2 needs %3 mm, has %4 mm").arg(c.caption, widest).arg(need).arg(room)));
        }
        QVERIFY(figures > 0);
    }
}

QTEST_MAIN(TestTemplateRoundTrip)
#include "tst_templateroundtrip.moc"
