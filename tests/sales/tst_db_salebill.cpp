// The delivery-note editor driven as a clerk drives it, offscreen on a test
// database: a new note, typing in the line grid, products from the picker's
// events, the barcode box, codes and models typed, modes and permissions.

#include "BillFields.h"
#include "BillNumbers.h"
#include "IniFile.h"
#include "MsgBox.h"
#include "ProductBrowser.h"
#include "SaleBillKit.h"
#include "ModalDialogs.h"
#include "Settings.h"
#include "uniProductSelect.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>

using namespace salekit;
using bills::BillGrid;

// Each test makes its own Db first, then sets the parameters and stores the rows it needs, and
// only then opens an Editor, which takes up its settings while it is built. A test that changes a
// setting later opens a second Editor to see the effect. The Db, declared first, is destroyed
// last, after the editors that use it.
class TestSaleBill : public QObject {
    Q_OBJECT

private slots:
    void aNewNote()
    {
        Db db;
        customer(2, QStringLiteral("甲公司"), QStringLiteral("JG"));
        // Counts the caption row too: 5 gives a grid of five rows, of which four are lines.
        SysParas.DefRowCount = QStringLiteral("5");
        SysParas.DefaultCS = QStringLiteral("甲公司");
        SysParas.BILLNOSTYLE = QStringLiteral("9");
        Editor e;
        QCOMPARE(e.grid()->rowCount(), 5);
        QCOMPARE(e.w->ptitle->date(QStringLiteral("fdate"))->date(), QDate::currentDate());
        QCOMPARE(e.header(QStringLiteral("fzhidan")), SysParas.UserName);
        QCOMPARE(e.header(QStringLiteral("fcs")), QStringLiteral("甲公司"));
        // Asking for a number again gives the one in the header, so showing it in a new note does
        // not use it up. Its prefix is the code of the default customer, which is why the customer
        // has to be filled in first.
        QCOMPARE(e.header(QStringLiteral("fbillno")), GetNewBillNo(103, QStringLiteral("JG")));
        QVERIFY(e.header(QStringLiteral("fbillno")).startsWith(QStringLiteral("JG-")));
        QCOMPARE(e.w->pResult->text(), QStringLiteral(" 送货单 - 编辑"));
        QVERIFY(e.w->b_IfEdit);
        QVERIFY(e.w->b_IfFirstSave);
        // An id of 0 stands for a note that is not stored yet; opening a stored one puts its id
        // here.
        QCOMPARE(e.w->l_InterID, qint64(0));
        QCOMPARE(e.w->windowTitle(), QStringLiteral("销售(送货)单"));
        QVERIFY(e.w->minimumWidth() >= 900 && e.w->minimumHeight() >= 550);
        // The hidden row numbers and the layout's first visible column.
        QCOMPARE(e.grid()->colWidth(0), 0);
        QCOMPARE(e.grid()->cells(e.col(bills::fld::FNAME), 0), QStringLiteral("产品名称"));
        // The warehouse list holds every warehouse, the remembered one chosen.
        QCOMPARE(e.w->ptitle->combo(QStringLiteral("edstock"))->currentText(), QStringLiteral("成品仓库"));
    }

    // The first setting decides whether the header is opened at all, and the second counts only
    // when the first is "2": "1" with "2" still gives 100, "2" alone 156, and both at "2" give
    // 188.
    void headerHeights_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("panel2");
        QTest::addColumn<int>("height");
        QTest::newRow("missing") << QString() << QString() << 100;
        QTest::newRow("1") << "1"
                           << "2" << 100;
        QTest::newRow("2 without panel2") << "2" << QString() << 156;
        QTest::newRow("2 with panel2 2") << "2"
                                         << "2" << 188;
    }

    void headerHeights()
    {
        QFETCH(QString, panel);
        QFETCH(QString, panel2);
        QFETCH(int, height);
        Db db;
        // An empty column means that the setting is not written at all, which is how the missing
        // case differs from a stored value.
        if (!panel.isEmpty())
            settings::Write(settings::FormShowSaleBillPanel, panel);
        if (!panel2.isEmpty())
            settings::Write(settings::FormShowSaleBillPanel2, panel2);
        Editor e;
        QCOMPARE(e.w->ptitleBox->height(), height);
        // The last block of fields shows at the full height alone; at 156 it stays hidden.
        QCOMPARE(e.w->ptitle->block(3)->isVisible(), height == 188);
    }

    // One button opens the header from 100 to 156 and the other adds the last block, up to 188.
    // Each click stores the choice at once, without the window being closed.
    void foldingButtonsRememberTheirChoice()
    {
        Db db;
        Editor e;
        QCOMPARE(e.w->ptitleBox->height(), 100);
        QTest::mouseClick(e.w->sbmore, Qt::LeftButton);
        QCOMPARE(e.w->ptitleBox->height(), 156);
        QCOMPARE(settings::Read(settings::FormShowSaleBillPanel), QStringLiteral("2"));
        QTest::mouseClick(e.w->sbmore2, Qt::LeftButton);
        QCOMPARE(e.w->ptitleBox->height(), 188);
        QCOMPARE(settings::Read(settings::FormShowSaleBillPanel2), QStringLiteral("2"));
        QTest::mouseClick(e.w->sbmore, Qt::LeftButton);
        // The first button folds the header from 188 straight back to 100, not by way of 156.
        QCOMPARE(e.w->ptitleBox->height(), 100);
        QCOMPARE(settings::Read(settings::FormShowSaleBillPanel), QStringLiteral("1"));
        // The second setting was last stored as "2", yet the new editor opens folded, because the
        // first one is back at "1".
        Editor again;
        QCOMPARE(again.w->ptitleBox->height(), 100);
    }

    void typingInTheGridComputesTheLineAndTotals()
    {
        Db db;
        SysParas.showdaxie = QStringLiteral("1");
        Editor e;
        // The comma between thousands is accepted and dropped: "1,200" becomes 1200.00, and times
        // 2.5 it gives 3000.00.
        e.type(bills::fld::FQTY, 1, QStringLiteral("1,200"));
        e.type(bills::fld::FPRICE, 1, QStringLiteral("2.5"));
        QCOMPARE(e.cell(bills::fld::FQTY, 1), QStringLiteral("1200.00"));
        QCOMPARE(e.cell(bills::fld::FPRICE, 1), QStringLiteral("2.50"));
        QCOMPARE(e.cell(bills::fld::FAMOUNT, 1), QStringLiteral("3000.00"));
        QCOMPARE(e.w->pqty->text(), QStringLiteral("1200.00"));
        QCOMPARE(e.w->pamount->text(), QStringLiteral("3000.00"));
        QCOMPARE(e.w->pdaxie->text(), QStringLiteral("叁仟元整"));
        QVERIFY(e.w->pdaxieparent->isVisible());
        // A second line adds to the totals; Enter moved on from the price.
        e.type(bills::fld::FQTY, 2, QStringLiteral("3.14159"));
        e.type(bills::fld::FPRICE, 2, QStringLiteral("100"));
        // The quantity is rounded to 3.14 before it is multiplied, so the amount is 314.00. The
        // unrounded 3.14159 would give 314.16, which does not agree with the figures printed on
        // the line.
        QCOMPARE(e.cell(bills::fld::FAMOUNT, 2), QStringLiteral("314.00"));
        QCOMPARE(e.w->pamount->text(), QStringLiteral("3314.00"));
        QVERIFY(e.w->isDirty());
    }

    // The largest quantity, price and amount a clerk types stand whole at
    // the shipped layout's widths, never as "###".
    void typedFiguresStandWholeInTheLines()
    {
        Db db;
        Editor e;
        // Rounded to 123456.79 first; times 99999.99 that is 12345677765.4321, shown as
        // 12345677765.43.
        e.type(bills::fld::FQTY, 1, QStringLiteral("123456.789"));
        e.type(bills::fld::FPRICE, 1, QStringLiteral("99999.99"));
        QCOMPARE(e.cell(bills::fld::FAMOUNT, 1), QStringLiteral("12345677765.43"));
        // A figure found without room while painting widens its column once
        // the paint is done: each is brought into sight as a user scrolls.
        QTableView* view = e.grid()->view();
        // Looked at away from the current cell, which is drawn bold.
        e.grid()->setCurrentCell(e.col(bills::fld::FXINGHAO), 2);
        for (const QString& field : {bills::fld::FQTY, bills::fld::FPRICE, bills::fld::FAMOUNT}) {
            const int c = e.col(field);
            view->scrollTo(e.grid()->model()->index(GridModel::toModelRow(1), c));
            view->viewport()->repaint();
            e.settle();
            // Compares the text as painted with the text the cell holds, so a figure replaced by
            // "###" fails even though its value is right.
            QCOMPARE(e.grid()->cellShownText(c, 1), e.grid()->cells(c, 1));
        }
    }

    // A product code of any look stands whole in its shipped column: a cut
    // one reads as another product's.
    void productCodesStandWholeInTheLines()
    {
        Db db;
        Editor e;
        const int c = e.col(bills::fld::FBIANMA);
        // The column has to exist and be visible, or the check of the painted text below would say
        // nothing about the shipped layout.
        QVERIFY(c > 0 && e.grid()->colWidth(c) > 0);
        const QString code = QStringLiteral("CP-000123-铜芯电缆-A");
        // Written straight into the cell, as no product with this code is stored: the width is
        // being tested, not the lookup.
        e.grid()->setCells(c, 1, code);
        QTableView* view = e.grid()->view();
        e.grid()->setCurrentCell(e.col(bills::fld::FXINGHAO), 2);
        view->scrollTo(e.grid()->model()->index(GridModel::toModelRow(1), c));
        view->viewport()->repaint();
        e.settle();
        QCOMPARE(e.grid()->cellShownText(c, 1), code);
    }

    // The grid starts with the captions and one line, so the first Enter at the end of the line
    // already has to add a row.
    void enterMovesRightAndDownAddsRows()
    {
        Db db;
        SysParas.DefRowCount = QStringLiteral("2");
        Editor e;
        BillGrid* g = e.grid();
        g->setFocus();
        const int last = g->colCount() - 1;
        g->view()->setFocus();
        g->setCurrentCell(e.col(bills::fld::FNAME), 1);
        e.press(Qt::Key_Return);
        QCOMPARE(g->col(), e.col(bills::fld::FXINGHAO));
        // From the last column Enter goes to the next line. There is none, so one is added, taking
        // the count from 2 to 3, and the cursor lands in column 4 of row 2, not in column 0.
        g->setCurrentCell(last, 1);
        e.press(Qt::Key_Return);
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->col(), 4);
        // Row 2 is now the last one, so Down also adds a row, and the count goes to 4.
        e.press(Qt::Key_Down);
        QCOMPARE(g->rowCount(), 4);
        // In view mode Down adds nothing.
        e.w->SetEditMode(1);
        e.press(Qt::Key_Down);
        QCOMPARE(g->rowCount(), 4);
    }

    void productsFromThePicker()
    {
        Db db;
        // Room for the captions and a single line: the second and third product need rows added as
        // they arrive.
        SysParas.DefRowCount = QStringLiteral("2");
        SysParas.AutoFillPrice = QStringLiteral("1");
        SysParas.TIAOMAINPUTQTY = QStringLiteral("2");
        // The first two products share name and model and differ in code, size and price. The
        // sizes checked below show that each id was resolved to its own product.
        product(1, QStringLiteral("A1"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("2.5"), {}, 12.5);
        product(2, QStringLiteral("A2"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("4"), {}, 20);
        product(3, QStringLiteral("A3"), QStringLiteral("护套线"), QStringLiteral("RVV"), QStringLiteral("3*1.5"), {},
                8);
        Editor e;
        // The three requests go out without waiting in between, as quick choices in the picker
        // would. The check after them waits for the third line, and with it for all three.
        e.post(1);
        e.post(2);
        e.post(3);
        QTRY_COMPARE(e.cell(bills::fld::FXINGHAO, 3), QStringLiteral("RVV"));
        QCOMPARE(e.cell(bills::fld::FGUIGE, 1), QStringLiteral("2.5"));
        QCOMPARE(e.cell(bills::fld::FGUIGE, 2), QStringLiteral("4"));
        QCOMPARE(e.grid()->lastDataRow(), 3);
        // The quantity comes from TIAOMAINPUTQTY, set to 2 above, so the amount is 2 x 12.5 =
        // 25.00.
        QCOMPARE(e.cell(bills::fld::FQTY, 1), QStringLiteral("2.00"));
        // The price appears as the product holds it, "12.5", whereas a typed price is brought to
        // the pattern, as in "2.50".
        QCOMPARE(e.cell(bills::fld::FPRICE, 1), QStringLiteral("12.5"));
        QCOMPARE(e.cell(bills::fld::FAMOUNT, 1), QStringLiteral("25.00"));
        QCOMPARE(e.cell(QStringLiteral("FAmountBefore"), 1), QStringLiteral("25.00"));
        QCOMPARE(e.cell(bills::fld::FGRCB, 1), QStringLiteral("6"));
        // Twice each price: 25 + 40 + 16 makes 81.
        QCOMPARE(e.w->pamount->text(), QStringLiteral("81.00"));
    }

    void threePickerDoubleClicksFillThreeLines()
    {
        Db db;
        // The picker opens on its first class when it has more than one; the
        // starting class "未分类" gives way to the test's own.
        sql::exec(QStringLiteral("DELETE FROM cqproductclass"));
        sql::exec(QStringLiteral("INSERT INTO cqproductclass (FClassID, FParentID, FName, FHide, FIndex) "
                                 "VALUES (1, 0, '电线', 0, 1), (2, 0, '电缆', 0, 2)"));
        product(1, QStringLiteral("A1"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("1.5"));
        product(2, QStringLiteral("A2"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("2.5"));
        product(3, QStringLiteral("A3"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("4"));
        Editor e;
        QPointer<TfrmProductSelect> picker = new TfrmProductSelect(e.w.get());
        picker->l_Select = true;
        // Tells the picker which bill takes the chosen products; it is set before the window is
        // shown.
        picker->l_BILLHANDLE = e.w.get();
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        StringGrid* list = picker->browser->advgrid;
        QTRY_COMPARE(list->lastDataRow(), 3);
        QStringList chosen;
        // Chosen out of order on purpose, so that the lines must follow the order of the double
        // clicks and not that of the list.
        for (int r : {3, 1, 2}) {
            const QPoint at = list->cellRect(2, r).center();
            QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->view()->viewport(), Qt::LeftButton, {}, at);
            // Column 1 of the list gives the product's id. The codes were stored as "A" and the
            // id, so the ids collected here yield the codes expected in the lines.
            chosen << list->cells(1, r);
        }
        // The products arrive after the clicks; a size in the third line means that all three are
        // in.
        QTRY_VERIFY(!e.cell(bills::fld::FGUIGE, 3).isEmpty());
        QStringList filled;
        for (int r = 1; r <= 3; ++r)
            filled << e.cell(bills::fld::FBIANMA, r);
        QStringList expected;
        for (const QString& id : chosen)
            expected << QStringLiteral("A") + id;
        QCOMPARE(filled, expected);
        // Deleted while the editor it reports to still exists.
        delete picker;
    }

    // One click on the product-code cell shows its "..." button; the button,
    // or Alt+Down, opens the picker on the products that match what the cell
    // holds.
    void thePickerOpensOnTheCellText()
    {
        Db db;
        product(1, QStringLiteral("A1"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("1.5"));
        product(2, QStringLiteral("R1"), QStringLiteral("护套线"), QStringLiteral("RVV"), QStringLiteral("3*1.5"));
        product(3, QStringLiteral("R2"), QStringLiteral("护套线"), QStringLiteral("RVV"), QStringLiteral("3*2.5"));
        Editor e;
        BillGrid* g = e.grid();
        const int code = e.col(bills::fld::FBIANMA);
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, g->cellRect(code, 1).center());
        // The button is found by its object name, and only after the click on the cell, which is
        // what brings it up.
        auto* dots = g->view()->findChild<QToolButton*>(QStringLiteral("ellipsisButton"));
        QVERIFY(dots && dots->isVisible());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("RVV"));
        QStringList listed;
        QString search;
        // The picker is modal, so the call that opens it does not return until it is closed. What
        // to do with it has to be arranged beforehand: read the search text and the rows, then
        // close it. It is arranged anew for each opening.
        const auto answer = [&] {
            testkit::onModal<TfrmProductSelect>([&](TfrmProductSelect* p) {
                StringGrid* list = p->browser->advgrid;
                search = p->browser->edsearch->text();
                listed.clear();
                for (int r = 1; r <= list->lastDataRow(); ++r) {
                    QStringList row;
                    // The cells of a row are joined, so the check for "RVV" does not depend on
                    // which column shows the model.
                    for (int c = 1; c < list->colCount(); ++c)
                        row << list->cells(c, r);
                    listed << row.join(QLatin1Char(' '));
                }
                p->close();
            });
        };
        answer();
        QTest::mouseClick(dots, Qt::LeftButton);
        QTRY_COMPARE(search, QStringLiteral("RVV")); // after the click has been delivered
        QCOMPARE(listed.size(), 2);
        for (const QString& row : listed)
            QVERIFY2(row.contains(QStringLiteral("RVV")), qPrintable(row));
        // Alt+Down in the cell does the same without the mouse.
        e.w->activateWindow();
        // The closed picker had the focus. The editor must be active again before keys are sent,
        // as they go to whichever widget has the focus.
        QVERIFY(QTest::qWaitForWindowActive(e.w.get()));
        g->view()->setFocus();
        // The second line is used, since the first still holds "RVV".
        g->setCurrentCell(code, 2);
        QVERIFY(g->editCell(code, 2));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("BV"));
        answer();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QCoreApplication::processEvents();
        QCOMPARE(search, QStringLiteral("BV"));
        QCOMPARE(listed.size(), 1);
    }

    void targetLines()
    {
        Db db;
        SysParas.DefRowCount = QStringLiteral("4");
        product(1, QStringLiteral("A1"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("2.5"));
        product(2, QStringLiteral("A2"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("4"));
        Editor e;
        BillGrid* g = e.grid();
        // Rows 1 and 3 hold products, row 2 is empty: the next goes to row 4.
        g->setCells(e.col(bills::fld::FXINGHAO), 1, QStringLiteral("X"));
        g->setCells(e.col(bills::fld::FGUIGE), 3, QStringLiteral("Y"));
        e.post(2);
        QTRY_COMPARE(e.cell(bills::fld::FGUIGE, 4), QStringLiteral("4"));
        QVERIFY(e.cell(bills::fld::FXINGHAO, 2).isEmpty());
        QCOMPARE(g->lastDataRow(), 4);
        // The last row held a product: one row is added for the next.
        e.post(1);
        QTRY_COMPARE(g->lastDataRow(), 5);
        QCOMPARE(e.cell(bills::fld::FGUIGE, 5), QStringLiteral("2.5"));

        // A row with only a name is overwritten.
        Editor f;
        f.grid()->setCells(f.col(bills::fld::FNAME), 1, QStringLiteral("只有名称"));
        f.post(1);
        QTRY_COMPARE(f.cell(bills::fld::FNAME, 1), QStringLiteral("铜线"));
        QCOMPARE(f.cell(bills::fld::FBIANMA, 1), QStringLiteral("A1"));
    }

    void barcodeBox()
    {
        Db db;
        SysParas.tiaomastart = QStringLiteral("1");
        // The shortest code that is looked up while typing. The two barcodes below overlap on
        // purpose: "123" is the start of "1234".
        SysParas.tiaomaweishu = QStringLiteral("3");
        product(5, QStringLiteral("T5"), QStringLiteral("网线"), QStringLiteral("CAT5"), QStringLiteral("8芯"),
                QStringLiteral("123"));
        product(6, QStringLiteral("T6"), QStringLiteral("网线"), QStringLiteral("CAT6"), QStringLiteral("8芯"),
                QStringLiteral("1234"));
        Editor e;
        QVERIFY(e.w->edtiaoma->isVisible());
        e.w->advgrid->view()->setFocus();
        e.press(Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), e.w->edtiaoma);
        // At the third digit "123" is long enough and belongs to a product, so CAT5 is added and
        // the box is emptied. The "4" typed next is then the start of a new code, and CAT6 is not
        // reached.
        QTest::keyClicks(e.w->edtiaoma, QStringLiteral("1234"));
        QTRY_COMPARE(e.cell(bills::fld::FXINGHAO, 1), QStringLiteral("CAT5"));
        QCOMPARE(e.w->edtiaoma->text(), QStringLiteral("4"));
        QCOMPARE(QApplication::focusWidget(), e.w->edtiaoma);
        // Lets pending work finish first, so that a second product arriving late would be seen
        // here.
        e.settle();
        QVERIFY(e.cell(bills::fld::FXINGHAO, 2).isEmpty());
    }

    // A scanner types each code and sends Enter after it. Every code adds
    // its product on the next line; nothing lands in a cell, the focus stays
    // in the box, and a code without a product says so and is replaced by
    // the next one.
    void aBurstOfScansAddsExactlyThoseProducts()
    {
        Db db;
        SysParas.tiaomastart = QStringLiteral("1");
        // A thirteen-digit code is found as soon as its last digit is typed, so the Enter that
        // follows must not add the product again.
        SysParas.tiaomaweishu = QStringLiteral("13");
        SysParas.DefRowCount = QStringLiteral("3");
        SysParas.AutoFillPrice = QStringLiteral("1");
        SysParas.TIAOMAINPUTQTY = QStringLiteral("1");
        QStringList codes;
        // The twelve digits of the pattern and the number i make codes of 13 digits, unlike each
        // other in the last digit alone.
        for (int i = 1; i <= 8; ++i) {
            // The fifth is an 8-digit code, shorter than the minimum: only
            // its Enter finds it.
            const QString code = i == 5 ? QStringLiteral("69000005") : QStringLiteral("690000000000%1").arg(i);
            codes << code;
            product(10 + i, QStringLiteral("C%1").arg(i), QStringLiteral("电缆"), QStringLiteral("YJV%1").arg(i),
                    QStringLiteral("3*%1").arg(i), code, 10 * i);
        }
        product(1, QStringLiteral("A1"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("2.5"), {}, 12.5);
        Editor e;
        e.post(1);
        QTRY_COMPARE(e.cell(bills::fld::FXINGHAO, 1), QStringLiteral("BV"));
        e.type(bills::fld::FQTY, 1, QStringLiteral("50"));
        QCOMPARE(e.cell(bills::fld::FQTY, 1), QStringLiteral("50.00"));
        QStringList before;
        for (int c = 1; c < e.grid()->colCount(); ++c)
            before << e.grid()->cells(c, 1);

        e.grid()->view()->setFocus();
        e.press(Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), e.w->edtiaoma);
        MsgBoxRecorder boxes;
        // The keys go to whatever has the focus, as those of a real scanner do, and not to the box
        // by name. If the focus left the box, the next code would be typed somewhere else and the
        // checks below would fail.
        const auto scan = [&](const QString& code) {
            QTest::keyClicks(QApplication::focusWidget(), code);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        for (int i = 0; i < codes.size(); ++i) {
            scan(codes.at(i));
            // An unknown code in the middle of the burst. It leaves a message, and its digits must
            // not join up with the code that follows.
            if (i == 2) {
                scan(QStringLiteral("6999999999999"));
                QCOMPARE(e.w->ltiaomamsg->text(), QStringLiteral("没有条码为“6999999999999”的产品"));
                QCOMPARE(QApplication::focusWidget(), e.w->edtiaoma);
            }
        }
        e.settle();
        QCOMPARE(QApplication::focusWidget(), e.w->edtiaoma);
        QVERIFY(e.w->edtiaoma->text().isEmpty());
        QVERIFY(e.w->ltiaomamsg->text().isEmpty());
        QVERIFY(boxes.shown.empty());
        // The line entered by hand and eight scans: the unknown code took no line, and no code was
        // added twice.
        QCOMPARE(e.grid()->lastDataRow(), 9);
        for (int i = 1; i <= 8; ++i) {
            QCOMPARE(e.cell(bills::fld::FXINGHAO, i + 1), QStringLiteral("YJV%1").arg(i));
            QCOMPARE(e.cell(bills::fld::FGUIGE, i + 1), QStringLiteral("3*%1").arg(i));
            QCOMPARE(e.cell(bills::fld::FQTY, i + 1), QStringLiteral("1.00"));
        }
        QStringList after;
        for (int c = 1; c < e.grid()->colCount(); ++c)
            after << e.grid()->cells(c, 1);
        QCOMPARE(after, before);
        // Only a whole code adds: Enter on a stray digit says so.
        scan(QStringLiteral("7"));
        // A single digit is reported as it stands and is not matched against codes that contain
        // it.
        QCOMPARE(e.w->ltiaomamsg->text(), QStringLiteral("没有条码为“7”的产品"));
        e.settle();
        QCOMPARE(e.grid()->lastDataRow(), 9);
    }

    // The barcode bar is a row of its own between header and grid: it hides
    // no header field, and it carries the picker and search buttons.
    void theBarcodeBarHasARowOfItsOwn()
    {
        Db db;
        SysParas.tiaomastart = QStringLiteral("1");
        Editor e;
        billkit::checkBarcodeBar(*e.w);
        QCOMPARE(billkit::totalCaptions(*e.w), QStringList({"合计数量:", "合计金额:", "合计重量:", "大写金额:"}));
        // Off: no bar, and F9 leaves the focus where it was.
        SysParas.tiaomastart = QStringLiteral("0");
        // A new editor, because the first one was built with the bar switched on.
        Editor off;
        QVERIFY(!off.w->ptools->isVisible());
        off.grid()->view()->setFocus();
        off.press(Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(off.grid()->view()));
    }

    // Enter walks the cells a clerk types into: hidden and grey columns are
    // stepped over, and after the line's last one it goes to the name of
    // the next line.
    void enterWalksTheEntryCellsOnly()
    {
        Db db;
        SysParas.DefRowCount = QStringLiteral("2");
        Editor e;
        BillGrid* g = e.grid();
        // The amount before discount is grey; show it between price and amount.
        g->setColWidth(e.col(QStringLiteral("FAmountBefore")), 60);
        // The column is given a width and moved among the entry columns, so that Enter has to pass
        // it for being closed to typing. Hidden, it would be skipped for another reason and prove
        // nothing.
        g->moveColumn(e.col(QStringLiteral("FAmountBefore")), e.col(bills::fld::FAMOUNT));
        QStringList walked;
        g->view()->setFocus();
        g->setCurrentCell(e.col(bills::fld::FNAME), 1);
        // The limit of 30 steps ends the loop if Enter gets stuck in a cell.
        for (int i = 0; i < 30 && g->row() == 1; ++i) {
            walked << g->fieldOf(g->col()).toUpper();
            e.press(Qt::Key_Return);
        }
        QCOMPARE(walked, QStringList({"FNAME", "FXINGHAO", "FGUIGE", "FCOLOR", "FPACK", "FUNIT", "FQTY", "FPRICE",
                                      "FAMOUNT", "FDESCRIPTION"}));
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->fieldOf(g->col()).toUpper(), QStringLiteral("FNAME"));
        // Leaving the only line added a row: the captions and two lines.
        QCOMPARE(g->rowCount(), 3);
    }

    void codeAndModelTyped()
    {
        Db db;
        SysParas.AutoFillPrice = QStringLiteral("1");
        SysParas.PRICEZHEKOU = QStringLiteral("0");
        SysParas.DefRowCount = QStringLiteral("5");
        product(1, QStringLiteral("A1"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("2.5"), {}, 12.5);
        // Two products with the code "D", so that the code alone does not tell which one is meant.
        product(2, QStringLiteral("D"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("4"));
        product(3, QStringLiteral("D"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("6"));
        Editor e;
        // A code that belongs to one product fills the line with its name, model, unit and price.
        e.type(bills::fld::FBIANMA, 1, QStringLiteral("A1"));
        QCOMPARE(e.cell(bills::fld::FNAME, 1), QStringLiteral("铜线"));
        QCOMPARE(e.cell(bills::fld::FXINGHAO, 1), QStringLiteral("BV"));
        QCOMPARE(e.cell(bills::fld::FUNIT, 1), QStringLiteral("米"));
        QCOMPARE(e.cell(bills::fld::FPRICE, 1), QStringLiteral("12.5"));
        // Two products share the code: nothing is filled.
        e.type(bills::fld::FBIANMA, 2, QStringLiteral("D"));
        QVERIFY(e.cell(bills::fld::FNAME, 2).isEmpty());
        QVERIFY(e.cell(bills::fld::FXINGHAO, 2).isEmpty());
        // An unknown model keeps units and code and empties the properties.
        e.grid()->setCells(e.col(bills::fld::FUNIT), 3, QStringLiteral("卷"));
        e.grid()->setCells(e.col(QStringLiteral("FLinkProperty1")), 3, QStringLiteral("旧"));
        // No product has this model. The property left from before must go, because it no longer
        // describes the line, while the unit put in by hand stays.
        e.type(bills::fld::FXINGHAO, 3, QStringLiteral("ZZZ"));
        QCOMPARE(e.cell(bills::fld::FUNIT, 3), QStringLiteral("卷"));
        QVERIFY(e.cell(QStringLiteral("FLinkProperty1"), 3).isEmpty());
        QVERIFY(e.cell(bills::fld::FPRICE, 3).isEmpty());
    }

    void customerFactorOnATypedModel()
    {
        Db db;
        SysParas.AutoFillPrice = QStringLiteral("1");
        SysParas.PRICEZHEKOU = QStringLiteral("1");
        customer(2, QStringLiteral("乙公司"), QStringLiteral("YG"), QStringLiteral("0.9"));
        product(1, QStringLiteral("A1"), QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("2.5"), {}, 100);
        Editor e;
        e.w->ptitle->setValue(QStringLiteral("fcs"), QStringLiteral("乙公司"));
        // The customer and the size are in place before the model is typed, since it is the
        // model's entry that looks up the price.
        e.grid()->setCells(e.col(bills::fld::FGUIGE), 1, QStringLiteral("2.5"));
        e.type(bills::fld::FXINGHAO, 1, QStringLiteral("BV"));
        // The customer's factor 0.9 applies to the product's price of 100 and gives 90.
        QCOMPARE(e.cell(bills::fld::FPRICE, 1), QStringLiteral("90"));
        QVERIFY(e.cell(bills::fld::FPRICE2, 1).isEmpty());
    }

    void aStoredAuditedNoteOpensReadOnly()
    {
        Db db;
        sql::exec(QStringLiteral(
            "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FBillStatus) VALUES (7, 1, 1, 'N7', '已审核')"));
        Editor e;
        MsgBoxRecorder boxes;
        // Setting the id is not enough: GetBillStatus() reads the stored status and switches the
        // window to viewing.
        e.w->l_InterID = 7;
        e.w->GetBillStatus();
        QCOMPARE(e.w->pResult->text(), QStringLiteral(" 送货单 - 查看"));
        QVERIFY(!e.w->b_IfEdit);
        QVERIFY(!e.w->b_IfFirstSave);
        QVERIFY(!e.grid()->isEditable());
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！"));
        QVERIFY(!e.w->b_IfEdit);
        QCOMPARE(e.w->pResult->text(), QStringLiteral(" 送货单 - 查看"));
        // Row commands do nothing in view mode, not even a box.
        const int rows = e.grid()->rowCount();
        // The refusal above is already recorded, so the count is kept here to show that the row
        // commands add no box of their own.
        const size_t shown = boxes.shown.size();
        e.w->naddrowClick();
        e.w->ndeleterowClick();
        QCOMPARE(e.grid()->rowCount(), rows);
        QCOMPARE(boxes.shown.size(), shown);
        QVERIFY(e.w->edtiaoma->isReadOnly());
    }

    void openedByKeyWithAnId()
    {
        Db db;
        sql::exec(QStringLiteral(
            "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FBillStatus) VALUES (9, 1, 1, 'N9', '未审核')"));
        // The id goes to the constructor, which loads the status itself; here no call of
        // GetBillStatus() is needed.
        TfrmSaleBill w(nullptr, 9);
        QCOMPARE(w.l_InterID, qint64(9));
        QCOMPARE(w.pResult->text(), QStringLiteral(" 送货单 - 查看"));
        // An open note may be edited.
        w.speditbillClick();
        // Unlike an audited note, one with the status "未审核" changes to editing when the button is
        // pressed.
        QCOMPARE(w.pResult->text(), QStringLiteral(" 送货单 - 编辑"));
        QVERIFY(w.b_IfEdit);
    }

    void aReturnIsRefused()
    {
        Db db;
        sql::exec(QStringLiteral(
            "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FBillStatus) VALUES (8, 1, 2, 'R8', '未审核')"));
        Editor e;
        MsgBoxRecorder boxes;
        // A return is kept in the same table under another ftype. Asked to open one, the window
        // shows a single message, puts the id back to 0 and stays an editable new note, so the
        // return cannot be saved over.
        e.w->l_InterID = 8;
        e.w->GetBillStatus();
        QCOMPARE(boxes.shown.size(), size_t(1));
        QCOMPARE(e.w->l_InterID, qint64(0));
        QVERIFY(e.w->b_IfEdit);
    }

    void withoutTheEditPermission()
    {
        Db db;
        testusers::loginUser({110210});
        // Switched on so that the barcode box is there and can be checked for being read-only.
        SysParas.tiaomastart = QStringLiteral("1");
        Editor e;
        MsgBoxRecorder boxes;
        const int rows = e.grid()->rowCount();
        e.w->naddrowClick();
        // Without the right a row command answers with a message, whereas with it, in view mode,
        // the same command does nothing silently.
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        QCOMPARE(e.grid()->rowCount(), rows);
        e.w->advgridEllipsClick(e.col(bills::fld::FBIANMA), 1);
        // Each refused action adds one box: the row command, the button in the code cell, then the
        // new note below.
        QCOMPARE(boxes.shown.size(), size_t(2));
        QVERIFY(e.w->edtiaoma->isReadOnly());
        QTest::mouseClick(e.w->spnewbill, Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), size_t(3));
        // The salesman box needs its own permission.
        QVERIFY(!e.w->ptitle->control(QStringLiteral("edyewuyuan"))->isEnabled());
    }

    void readOnlyColumnsAreGreyAndClosed()
    {
        Db db;
        // A stored 0 is what closes the column, the reverse of what the field's name suggests. It
        // is changed before the editor opens and reads the layout.
        sql::exec(QStringLiteral(
            "UPDATE picxGridsetting SET FReadOnly = 0 WHERE ftablename = 'cqsalebill' AND ffieldname = 'fprice'"));
        Editor e;
        const int c = e.col(bills::fld::FPRICE);
        QCOMPARE(e.grid()->cellColor(c, 1), QColor(0xE9, 0xEC, 0xED));
        // The grey marks the lines; the caption in row 0 keeps its own colour.
        QVERIFY(e.grid()->cellColor(c, 0) != QColor(0xE9, 0xEC, 0xED));
        QVERIFY(!e.grid()->canEditCell(c, 1));
        QVERIFY(e.grid()->canEditCell(e.col(bills::fld::FQTY), 1));
    }

    void braceAsksBeforeDroppingEdits()
    {
        Db db;
        Editor e;
        e.type(bills::fld::FNAME, 1, QStringLiteral("BV"));
        MsgBoxRecorder boxes;
        // The first question is answered with no, so the typed line must survive; the second is
        // answered with yes and empties it.
        boxes.answer(false);
        QLineEdit* memo = e.w->ptitle->edit(QStringLiteral("edmemo"));
        memo->setFocus();
        // The brace is typed into a field of the header and works as the command for a new note.
        QTest::keyClick(memo, '{');
        QCoreApplication::processEvents();
        QCOMPARE(boxes.shown.size(), size_t(1));
        QVERIFY(boxes.shown.front().kind == MsgBox::Kind::Question);
        QCOMPARE(e.cell(bills::fld::FNAME, 1), QStringLiteral("BV"));
        boxes.answer(true);
        memo->setFocus();
        QTest::keyClick(memo, '{');
        QCoreApplication::processEvents();
        QVERIFY(e.cell(bills::fld::FNAME, 1).isEmpty());
        // A note begun this way reads "新增", while a freshly opened editor reads "编辑".
        QCOMPARE(e.w->pResult->text(), QStringLiteral(" 送货单 - 新增"));
        QCOMPARE(e.w->lBillStatus->text(), QStringLiteral("未审核"));
        // A clean bill starts anew without a question.
        memo->setFocus();
        QTest::keyClick(memo, '{');
        QCoreApplication::processEvents();
        // Still the two questions from before, one declined and one accepted: the emptied note has
        // no changes to lose.
        QCOMPARE(boxes.shown.size(), size_t(2));
    }

    void rowCommands()
    {
        Db db;
        SysParas.DefRowCount = QStringLiteral("4");
        Editor e;
        BillGrid* g = e.grid();
        const int name = e.col(bills::fld::FNAME);
        for (int r = 1; r <= 3; ++r)
            g->setCells(name, r, QString::number(r));
        // The row commands act on the row of the current cell, so each step chooses its row first.
        g->setCurrentCell(name, 2);
        e.w->nmoveupClick();
        QCOMPARE(g->cells(name, 1), QStringLiteral("2"));
        QCOMPARE(g->cells(name, 2), QStringLiteral("1"));
        g->setCurrentCell(name, 1);
        e.w->nmoveupClick(); // the first row stays
        QCOMPARE(g->cells(name, 1), QStringLiteral("2"));
        g->setCurrentCell(name, 3);
        e.w->mni2Click(); // copy the line down into the last row
        QCOMPARE(g->cells(name, 4), QStringLiteral("3"));
        g->setCurrentCell(name, 4);
        e.w->mni1Click(); // from the last row a row is added first
        // Captions and five lines, reading 2, 1, 3, 3, 3.
        QCOMPARE(g->rowCount(), 6);
        QCOMPARE(g->cells(name, 5), QStringLiteral("3"));
        g->setCurrentCell(name, 1);
        e.w->ndeleterowClick();
        QCOMPARE(g->rowCount(), 5);
        // Deleting the first line moves the others up: 1, 3, 3, 3.
        QCOMPARE(g->cells(name, 1), QStringLiteral("1"));
        // Column 0 holds the row numbers, and they are counted anew after the deletion, with no
        // gap left.
        QCOMPARE(g->cells(0, 4), QStringLiteral("4"));
    }

    void closingRemembersTheWarehouse()
    {
        Db db;
        sql::exec(QStringLiteral("INSERT INTO cqstock (FItemID, FName, FType) VALUES (3, '二号仓', '产品类型')"));
        {
            // The inner block destroys this editor before the next one opens, so the warehouse can
            // reach that one only through the stored setting.
            Editor e;
            e.w->ptitle->combo(QStringLiteral("edstock"))->setCurrentIndex(2);
            e.w->close();
        }
        // The name is stored, not its position in the list, so a warehouse added or removed
        // elsewhere does not shift the choice.
        QCOMPARE(settings::Read(settings::StockSelected(103)), QStringLiteral("二号仓"));
        Editor again;
        QCOMPARE(again.w->ptitle->combo(QStringLiteral("edstock"))->currentText(), QStringLiteral("二号仓"));
        // A name that no warehouse has any more. The box then stays without a choice, at index -1,
        // instead of falling back on the first warehouse and booking goods there unnoticed.
        settings::Write(settings::StockSelected(103), QStringLiteral("拆掉的仓"));
        Editor gone;
        QCOMPARE(gone.w->ptitle->combo(QStringLiteral("edstock"))->currentIndex(), -1);
    }
};

QTEST_MAIN(TestSaleBill)
#include "tst_db_salebill.moc"
