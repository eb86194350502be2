// Every template the database creator ships opens in the designer window
// and saves back byte for byte, also after each of its controls, its grid
// and its parameters went through the editors.

#include "DefaultTemplates.h"
#include "MsgBox.h"
#include "reportdesigner/ReportDesigner.h"
#include "uniReportDesign.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

class TestTemplateRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void defaultTemplates_data();
    void defaultTemplates();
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

QTEST_MAIN(TestTemplateRoundTrip)
#include "tst_templateroundtrip.moc"
