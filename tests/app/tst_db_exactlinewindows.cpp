// A delivery note typed from the main window whose line's exact amount ends
// in half a cent: the cell, the footer and the stored line carry the cent the
// reports give it, rounded once half away from zero, not the cent below that
// binary fractions land on.

#include "BillEditor.h"
#include "BillFields.h"
#include "BillGrid.h"
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "RegisterWindows.h"
#include "Sql.h"
#include "TestDb.h"

#include <QtTest>

#include "BillEditorKit.h"
#include "EditorWindowsKit.h"

namespace editorkit {

class TestExactLineWindows : public QObject {
    Q_OBJECT
    Shell s;

    double storedAmount(qint64 interId, int entry)
    {
        return sql::scalar(QStringLiteral("SELECT famount FROM cqsalebill WHERE FInterID = :i AND FEntryID = :e"),
                           {{QStringLiteral("i"), interId}, {QStringLiteral("e"), entry}})
            .toDouble();
    }

private slots:
    void initTestCase()
    {
        RegisterBuiltWindows();
        s.start();
        // The discount and the second unit in sight, as a company that gives
        // them sets its grid.
        sql::exec(QStringLiteral("UPDATE picxGridsetting SET fwidth = 60 WHERE ftablename = 'cqsalebill' AND "
                                 "ffieldname IN ('FQty2', 'FPrice2', 'FZhekou')"));
    }
    void cleanupTestCase() { s.stop(); }

    // Line 1: 2.4 m at 0.45 with a discount of 8.5, less 9.03 of the second
    // unit at 0.10: exactly 0.015, which binary fractions put at 0.0149...
    // Line 2: 1.5 at 0.67, exactly 1.005.
    void aHalfCentLineIsShownTotalledAndStoredRoundedAway()
    {
        // "开送货单" on the main window.
        auto* note = qobject_cast<BillEditor*>(s.open(editorOf(bills::DeliveryNote)));
        QVERIFY(note);
        note->ptitle->setValue(fld::FCS, QStringLiteral("张记"));

        BillGrid& grid = *note->advgrid;
        const auto type = [&grid](int row, const QList<QPair<QString, QString>>& cells) {
            for (const auto& [field, text] : cells) {
                QVERIFY2(grid.column(field) > 0, qPrintable(field));
                billkit::typeIntoCell(grid, grid.column(field), row, text);
            }
        };
        const auto cell = [&grid](const QString& field, int row) { return grid.cells(grid.column(field), row); };
        type(1, {{fld::FXINGHAO, "BV"},
                 {fld::FGUIGE, "2.5"},
                 {fld::FQTY, "2.4"},
                 {fld::FPRICE, "0.45"},
                 {fld::FZHEKOU, "8.5"},
                 {fld::FQTY2, "-9.03"},
                 {fld::FPRICE2, "0.10"}});
        type(2, {{fld::FXINGHAO, "BV"}, {fld::FGUIGE, "2.5"}, {fld::FQTY, "1.5"}, {fld::FPRICE, "0.67"}});
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(cell(fld::FAMOUNT, 1), QStringLiteral("0.02"));
        QCOMPARE(cell(fld::FAMOUNTBEFORE, 1), QStringLiteral("0.18"));
        QCOMPARE(cell(fld::FZHEKOUAMOUNT, 1), QStringLiteral("0.16"));
        QCOMPARE(cell(fld::FAMOUNT, 2), QStringLiteral("1.01"));
        QCOMPARE(note->pamount->text(), QStringLiteral("1.03"));

        MsgBoxRecorder boxes;
        QTest::mouseClick(note->spsavebill, Qt::LeftButton);
        const qint64 saved = note->l_InterID;
        QVERIFY2(saved > 0, qPrintable(boxes.texts().join('\n')));
        QCOMPARE(storedAmount(saved, 1), 0.02);
        QCOMPARE(storedAmount(saved, 2), 1.01);
        QCOMPARE(note->pamount->text(), QStringLiteral("1.03"));
    }
};

} // namespace editorkit

MERLO_GUARDED_TEST_MAIN(editorkit::TestExactLineWindows)
#include "tst_db_exactlinewindows.moc"
