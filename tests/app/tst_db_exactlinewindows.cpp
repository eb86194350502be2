// A delivery note typed from the main window whose line's exact amount ends
// in half a cent: the cell, the footer and the stored line carry the cent the
// reports give it, rounded once half away from zero, not the cent below that
// binary fractions land on.

#include "BillFields.h"
#include "GuardedTestMain.h"
#include "MainLogin.h"
#include "MsgBox.h"
#include "OpenedWindow.h"
#include "RegisterWindows.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "uniMain.h"
#include "uniSaleBill.h"

#include <QMdiArea>
#include <QToolButton>
#include <QtTest>

#include "BillEditorKit.h"

namespace {

namespace fld = bills::fld;

double storedAmount(qint64 interId, int entry)
{
    return sql::scalar(QStringLiteral("SELECT famount FROM cqsalebill WHERE FInterID = :i AND FEntryID = :e"),
                       {{QStringLiteral("i"), interId}, {QStringLiteral("e"), entry}})
        .toDouble();
}

} // namespace

class TestExactLineWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }

    // Line 1: 2.4 m at 0.45 with a discount of 8.5, less 9.03 of the second
    // unit at 0.10: exactly 0.015, which binary fractions put at 0.0149...
    // Line 2: 1.5 at 0.67, exactly 1.005.
    void aHalfCentLineIsShownTotalledAndStoredRoundedAway()
    {
        TestDb db;
        LoginOK = false;
        SysParas = TSysParas();
        TfrmMain w;
        testkit::LogInMain(w, db);
        sql::exec(QStringLiteral(
            "INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, FUnit, FHide, FIndex) "
            "VALUES (1, 1, 'A1', '电线', 'BV', '2.5', '米', 0, 1)"));
        // The discount and the second unit in sight, as a company that gives
        // them sets its grid.
        sql::exec(QStringLiteral("UPDATE picxGridsetting SET fwidth = 60 WHERE ftablename = 'cqsalebill' AND "
                                 "ffieldname IN ('FQty2', 'FPrice2', 'FZhekou')"));

        // "开送货单" on the main window.
        QToolButton* x1 = w.button(QStringLiteral("x1"));
        QVERIFY(x1 && x1->isEnabled());
        QTest::mouseClick(x1, Qt::LeftButton);
        auto* note = testkit::OpenedWindow<TfrmSaleBill>(w);
        QVERIFY(note);
        QTRY_VERIFY(note->isActiveWindow());
        note->ptitle->setValue(fld::FCS, QStringLiteral("张记"));

        bills::BillGrid& grid = *note->advgrid;
        const auto type = [&grid](const QString& field, int row, const QString& text) {
            QVERIFY2(grid.column(field) > 0, qPrintable(field));
            billkit::typeIntoCell(grid, grid.column(field), row, text);
        };
        const auto cell = [&grid](const QString& field, int row) { return grid.cells(grid.column(field), row); };
        const QList<QPair<QString, QString>> line1{{fld::FXINGHAO, "BV"},  {fld::FGUIGE, "2.5"},
                                                   {fld::FQTY, "2.4"},     {fld::FPRICE, "0.45"},
                                                   {fld::FZHEKOU, "8.5"},  {fld::FQTY2, "-9.03"},
                                                   {fld::FPRICE2, "0.10"}};
        for (const auto& [field, text] : line1)
            type(field, 1, text);
        for (const auto& [field, text] :
             QList<QPair<QString, QString>>{{fld::FXINGHAO, "BV"}, {fld::FGUIGE, "2.5"}, {fld::FQTY, "1.5"},
                                            {fld::FPRICE, "0.67"}})
            type(field, 2, text);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(cell(fld::FAMOUNT, 1), QStringLiteral("0.02"));
        QCOMPARE(cell(fld::FAMOUNTBEFORE, 1), QStringLiteral("0.18"));
        QCOMPARE(cell(fld::FZHEKOUAMOUNT, 1), QStringLiteral("0.16"));
        QCOMPARE(cell(fld::FAMOUNT, 2), QStringLiteral("1.01"));
        QCOMPARE(note->pamount->text(), QStringLiteral("1.03"));

        MsgBoxRecorder boxes;
        QTest::mouseClick(note->spsavebill, Qt::LeftButton);
        QVERIFY2(note->l_InterID > 0, qPrintable(boxes.texts().join('\n')));
        QCOMPARE(storedAmount(note->l_InterID, 1), 0.02);
        QCOMPARE(storedAmount(note->l_InterID, 2), 1.01);
        QCOMPARE(note->pamount->text(), QStringLiteral("1.03"));
        w.mdiArea()->closeAllSubWindows();
    }
};

MERLO_GUARDED_TEST_MAIN(TestExactLineWindows)
#include "tst_db_exactlinewindows.moc"
