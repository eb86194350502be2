// The delivery note's aids driven as a clerk drives them: money taken on the
// note, the customer fill-in of the header, and the recent-price panel.
#include "SaleBillKit.h"

#include "BillFields.h"
#include "BillNumbers.h"
#include "CustomerFillIn.h"
#include "MsgBox.h"
#include "ReceiptFromBill.h"
#include "ReceiptPanel.h"
#include "RecentPricePanel.h"
#include "WindowRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace salekit;
namespace fld = bills::fld;

namespace {

// The quote would end an SQL literal and the percent sign is a LIKE wildcard, so this name comes
// through only where it is bound as a value. The letters outside ASCII check that the text is
// stored and read back unchanged.
const QString kCustomer = QStringLiteral("O'Brien 100% 线缆");

// The binds default to none, for statements without placeholders.
int count(const QString& statement, const Binds& b = {})
{
    return sql::scalar(statement, b).toInt();
}

// A note of 1200.00 for the customer, saved through the window and opened
// for editing again.
void saveNote(Editor& e, const QString& amount = QStringLiteral("0.00"))
{
    e.w->ptitle->setValue(fld::FCS, kCustomer);
    e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
    e.type(fld::FGUIGE, 1, QStringLiteral("2.5"));
    e.type(fld::FQTY, 1, QStringLiteral("100"));
    e.type(fld::FPRICE, 1, QStringLiteral("12"));
    // The amount must be on the panel before the save button is clicked, because the save itself
    // may offer the receipt, depending on AUTOHINTSKOUKUAN.
    e.w->pkuan->setAmount(amount);
    QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
    // A stored note has an id above zero. The window is now in view mode with the money panel
    // disabled, so a test that goes on working with the note calls edit() next.
    QVERIFY(e.w->l_InterID > 0);
}

// Needs a note that is already saved. The check on b_IfEdit stops here if the click did not switch
// the mode, since the steps that follow need the panel enabled.
void edit(Editor& e)
{
    QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
    QVERIFY(e.w->b_IfEdit);
}

// Leaves a header box as the keyboard does: the focus moves on.
void leave(Editor& e, const QString& control)
{
    // The box has to hold the focus first, or there is nothing for it to lose. Events are
    // processed after each move so that whatever the focus change sets off is finished before the
    // caller reads the header.
    QWidget* box = e.w->ptitle->control(control);
    box->setFocus();
    QApplication::processEvents();
    e.w->ptitle->control(QStringLiteral("edzbbillno"))->setFocus();
    QApplication::processEvents();
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for its namesake. Every test creates its Db before it touches settings, rights or windows,
// and being created first it is destroyed last. Settings and logins that a window should obey are
// set before that window's Editor is built.
class TestSaleBillAids : public QObject {
    Q_OBJECT

private slots:
    // --- money taken on the note

    void receiptOfTheOpenBalance()
    {
        Db db;
        customer(2, kCustomer, QStringLiteral("OB"));
        Editor e;
        QVERIFY(e.w->pkuan->isVisible());
        QCOMPARE(e.w->pkuan->amount(), QStringLiteral("0.00"));
        MsgBoxRecorder boxes;
        saveNote(e);
        QVERIFY(!e.w->pkuan->isEnabled()); // view mode
        edit(e);
        QVERIFY(e.w->pkuan->isEnabled());
        // Asked for before the click, so that it can be compared with the fbillno of the row the
        // click writes. The comparison holds only if asking for a number does not use it up.
        const QString number = GetNewBillNo(104, QString());
        // The thousands separator has to be accepted: the text "1,200" is stored as 1200.0.
        e.w->pkuan->edwei->setText(QStringLiteral("1,200"));
        e.w->pkuan->edstyle->setEditText(QStringLiteral("转账"));
        QTest::mouseClick(e.w->pkuan->btnshoukuan, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("成功收款！本次收款后，本单剩余未收款:0.00"));
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Information);
        // There is no WHERE clause, so the failing second next() further down proves that the
        // click wrote exactly one receipt. In the row, fbillno is the receipt's own number and
        // foutstockno is the number of the delivery note it belongs to.
        QSqlQuery q = sql::exec(
            QStringLiteral("SELECT famount, ftype, FBillStatus, fmemo, foutstockno, fdate, fbillno, "
                           "fcs, fstyle, fzhidan FROM cqsaleshoukuan"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 1200.0);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toString(), QStringLiteral("未审核"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("由送货单生成"));
        QCOMPARE(q.value(4).toString(), e.header(fld::FBILLNO));
        QCOMPARE(sql::toDate(q.value(5)), QDate::currentDate());
        QCOMPARE(q.value(6).toString(), number);
        QCOMPARE(q.value(7).toString(), kCustomer);
        QCOMPARE(q.value(8).toString(), QStringLiteral("转账"));
        QCOMPARE(q.value(9).toString(), SysParas.UserName);
        QVERIFY(!q.next());
        // Taking the money also leaves one entry in the operation log.
        QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FFunction = '其它' AND FMemo = '送货单界面收款操作'"),
                 1);
        // No question was asked for the exact balance.
        for (const auto& b : boxes.shown)
            QVERIFY(b.kind != MsgBox::Kind::Question);
        // Now settled.
        QTest::mouseClick(e.w->pkuan->btnshoukuan, Qt::LeftButton);
        // The first receipt brought the balance to 1200 - 1200 = 0, so a second click is turned
        // down and the table still holds one row.
        QCOMPARE(boxes.lastText(), bills::receipt::Settled);
        QCOMPARE(count("SELECT COUNT(*) FROM cqsaleshoukuan"), 1);
    }

    void moreThanOpenAsksFirst()
    {
        Db db;
        Editor e;
        MsgBoxRecorder boxes;
        saveNote(e);
        edit(e);
        // 300 more than the 1200.00 that is open, which is allowed only after a question.
        e.w->pkuan->edwei->setText(QStringLiteral("1500"));
        boxes.answer(false);
        QTest::mouseClick(e.w->pkuan->btnshoukuan, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), bills::receipt::TooMuch);
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Question);
        // Answering no stores nothing and puts the focus back in the amount box, ready for a
        // correction.
        QCOMPARE(count("SELECT COUNT(*) FROM cqsaleshoukuan"), 0);
        QCOMPARE(QApplication::focusWidget(), e.w->pkuan->edwei);
        // The amount is not typed again, so the 1500 must have survived the refusal. Answering yes
        // stores it whole and the remainder goes below zero: 1200 - 1500 = -300.00.
        boxes.answer(true);
        QTest::mouseClick(e.w->pkuan->btnshoukuan, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("成功收款！本次收款后，本单剩余未收款:-300.00"));
        QCOMPARE(count("SELECT COUNT(*) FROM cqsaleshoukuan WHERE famount = 1500"), 1);
    }

    void refusals_data()
    {
        // The column names must be the ones that refusals() fetches.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << "abc" << bills::receipt::BadAmount;
        // Zero reads as a number, so it gets a different text from the letters, and an empty box
        // has a third text of its own.
        QTest::newRow("zero") << "0" << bills::receipt::NotPositive;
        QTest::newRow("empty") << "" << bills::receipt::NoAmount;
    }

    void refusals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, text);
        Db db;
        Editor e;
        MsgBoxRecorder boxes;
        saveNote(e);
        edit(e);
        e.w->pkuan->edwei->setText(amount);
        QTest::mouseClick(e.w->pkuan->btnshoukuan, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), text);
        // Each refusal returns the focus to the amount box and leaves the receipt table empty.
        QCOMPARE(QApplication::focusWidget(), e.w->pkuan->edwei);
        QCOMPARE(count("SELECT COUNT(*) FROM cqsaleshoukuan"), 0);
    }

    void anUnsavedNoteTakesNothing()
    {
        Db db;
        Editor e;
        MsgBoxRecorder boxes;
        // The amount itself is valid, so the missing save is what the message is about. The button
        // has to react on a new note, or no box would appear at all.
        e.w->pkuan->edwei->setText(QStringLiteral("100"));
        QTest::mouseClick(e.w->pkuan->btnshoukuan, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("单据保存后才能进行收款！"));
    }

    void rightsOfTheReceipt()
    {
        Db db;
        // This window writes the note while the starting rights still apply; the logins with fewer
        // rights come afterwards.
        Editor saver;
        MsgBoxRecorder boxes;
        saveNote(saver);
        const qint64 id = saver.w->l_InterID;
        // Without 110411 the button refuses.
        testusers::loginUser({110210, 110211, 110217});
        Editor e;
        // Opens the stored note in a second window. GetBillStatus() takes no argument, so the id
        // has to be in place before the call, and both have to come before edit().
        e.w->l_InterID = id;
        e.w->GetBillStatus();
        edit(e);
        QVERIFY(e.w->pkuan->isVisible());
        // 100 is well within the open 1200.00, which leaves the missing right as the only ground
        // for refusal.
        e.w->pkuan->edwei->setText(QStringLiteral("100"));
        QTest::mouseClick(e.w->pkuan->btnshoukuan, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        QCOMPARE(count("SELECT COUNT(*) FROM cqsaleshoukuan"), 0);
        // Without 110217 the panel is not shown at all.
        testusers::loginUser({110210, 110211, 110411});
        // A new window is built after the login, so that it starts under the changed rights.
        Editor hidden;
        QVERIFY(!hidden.w->pkuan->isVisible());
    }

    void doubleClickFetchesTheOpenBalance()
    {
        Db db;
        Editor e;
        MsgBoxRecorder boxes;
        saveNote(e);
        edit(e);
        // The double-click only fills in the box with the open balance; no receipt is written
        // until the button is clicked.
        QTest::mouseDClick(e.w->pkuan->edwei, Qt::LeftButton);
        QCOMPARE(e.w->pkuan->amount(), QStringLiteral("1200.00"));
        QCOMPARE(count("SELECT COUNT(*) FROM cqsaleshoukuan"), 0);
    }

    void theSaveOffersTheReceipt()
    {
        Db db;
        // With "1" the save offers a receipt for the amount entered on the panel. When that amount
        // is 0.00 nothing is offered.
        SysParas.AUTOHINTSKOUKUAN = QStringLiteral("1");
        Editor e;
        MsgBoxRecorder boxes;
        boxes.answer(true);
        // 200 of 1200.00 is taken, so the closing message reports 1000.00 still open. The question
        // shows the amount as it was typed, 200 and not 200.00.
        saveNote(e, QStringLiteral("200"));
        QVERIFY(boxes.texts().contains(QStringLiteral("本次收款金额【200】，继续吗?")));
        QCOMPARE(boxes.lastText(), QStringLiteral("成功收款！本次收款后，本单剩余未收款:1000.00"));
        QCOMPARE(count("SELECT COUNT(*) FROM cqsaleshoukuan WHERE famount = 200 AND foutstockno = :n",
                       {{"n", e.header(fld::FBILLNO)}}),
                 1);
        // The amount is kept on the note.
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FSelfShoukuanAmount = 200"), 1);
        // A second save of the same note offers nothing.
        edit(e);
        // Marks where the second save begins, so that the loop looks only at boxes shown from then
        // on and skips the question of the first save.
        const size_t before = boxes.shown.size();
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        for (size_t i = before; i < boxes.shown.size(); ++i)
            QVERIFY(boxes.shown[i].kind != MsgBox::Kind::Question);
        QCOMPARE(count("SELECT COUNT(*) FROM cqsaleshoukuan"), 1);
    }

    void theSaveWithModeTwoOffersTheBalance()
    {
        Db db;
        // With "2" the offer is made even though the panel holds 0.00, and the amount proposed is
        // the whole open balance.
        SysParas.AUTOHINTSKOUKUAN = QStringLiteral("2");
        Editor e;
        MsgBoxRecorder boxes;
        boxes.answer(false);
        saveNote(e);
        QVERIFY(boxes.texts().contains(QStringLiteral("本次收款金额【1200.00】，继续吗?")));
        // Declining writes no receipt, but the proposed 1200.00 stays on the panel.
        QCOMPARE(e.w->pkuan->amount(), QStringLiteral("1200.00"));
        QCOMPARE(count("SELECT COUNT(*) FROM cqsaleshoukuan"), 0);
    }

    void noRightToReceiveIsToldOnlyWhenOffered()
    {
        Db db;
        SysParas.AUTOHINTSKOUKUAN = QStringLiteral("1");
        // 110217 shows the panel, while 110411, the right to take money, is left out.
        testusers::loginUser({110210, 110211, 110217});
        {
            // The amount stays at 0.00, so nothing is offered and the missing right goes
            // unmentioned. The braces end this window and its recorder before the second pair
            // starts.
            Editor e;
            MsgBoxRecorder boxes;
            saveNote(e);
            QVERIFY(!boxes.texts().contains(bills::receipt::NoReceiptRight));
        }
        Editor e;
        MsgBoxRecorder boxes;
        // An amount above zero would lead to an offer, so here the user is told about the missing
        // right and no receipt is written.
        saveNote(e, QStringLiteral("50"));
        QCOMPARE(boxes.lastText(), bills::receipt::NoReceiptRight);
        QCOMPARE(count("SELECT COUNT(*) FROM cqsaleshoukuan"), 0);
    }

    // --- the customer fill-in

    void masterFillEmptiesWhatItDoesNotKnow()
    {
        Db db;
        SysParas.CSINFOSOURCE = QStringLiteral("客户资料");
        Editor e;
        // Old values are planted first, because boxes that were empty from the start could not
        // show that the fill clears them.
        for (const char* c : {"fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fyewuyuan"})
            e.w->ptitle->setValue(QString::fromLatin1(c), QStringLiteral("旧值"));
        e.w->ptitle->setValue(fld::FCSBIANMA, QStringLiteral("KEEP"));
        // No customer has this name. The five boxes are emptied, yet the code in FCSBIANMA is not
        // touched. The quote and percent sign test the lookup as they do in kCustomer.
        e.w->ptitle->setValue(fld::FCS, QStringLiteral("无此客户'%"));
        leave(e, QStringLiteral("edcs"));
        for (const char* c : {"fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fyewuyuan"})
            QVERIFY2(e.header(QString::fromLatin1(c)).isEmpty(), c);
        QCOMPARE(e.header(fld::FCSBIANMA), QStringLiteral("KEEP"));
    }

    void latestNoteFillsAndTheNumberTakesTheCode()
    {
        Db db;
        // Under this style the note number begins with the customer's code, so filling in the
        // customer also has to renew the number.
        SysParas.BILLNOSTYLE = QStringLiteral("9");
        customer(2, kCustomer, QStringLiteral("OB"));
        // Neither note has this value typed in, so it can be traced back to this customer record.
        sql::exec(QStringLiteral("UPDATE picuslink SET FYEWUYUAN = '王五' WHERE FItemID = 2"));
        // The notes are typed with a source that fills no address.
        SysParas.CSINFOSOURCE = QString();
        {
            Editor first;
            MsgBoxRecorder boxes;
            first.w->ptitle->setValue(QStringLiteral("fcsaddress"), QStringLiteral("旧地址"));
            first.w->ptitle->setValue(QStringLiteral("faddress"), QStringLiteral("一号仓"));
            saveNote(first);
        }
        // Saved second, so this is the most recent of the two notes. Its address and phone are the
        // ones the fill has to bring, not those of the first note.
        Editor earlier;
        MsgBoxRecorder boxes;
        earlier.w->ptitle->setValue(QStringLiteral("fcsaddress"), QStringLiteral("新地址"));
        earlier.w->ptitle->setValue(QStringLiteral("fcsphone"), QStringLiteral("8888"));
        earlier.w->ptitle->setValue(QStringLiteral("faddress"), QStringLiteral("二号仓"));
        earlier.w->ptitle->setValue(fld::FCSBIANMA, QStringLiteral("OB"));
        saveNote(earlier);

        SysParas.CSINFOSOURCE = QStringLiteral("最近单据");
        Editor e;
        const QString before = e.header(fld::FBILLNO);
        QVERIFY(!before.startsWith(QStringLiteral("OB")));
        // The name is entered in lower case, so the stored notes have to be found regardless of
        // case.
        e.w->ptitle->setValue(fld::FCS, kCustomer.toLower());
        leave(e, QStringLiteral("edcs"));
        QCOMPARE(e.header(QStringLiteral("fcsaddress")), QStringLiteral("新地址"));
        QCOMPARE(e.header(QStringLiteral("fcsphone")), QStringLiteral("8888"));
        QCOMPARE(e.header(QStringLiteral("fyewuyuan")), QStringLiteral("王五"));
        QCOMPARE(e.header(fld::FCSBIANMA), QStringLiteral("OB"));
        // The header must show the number next in line for the prefix OB, the same one that
        // GetNewBillNo gives when asked here.
        QCOMPARE(e.header(fld::FBILLNO), GetNewBillNo(103, QStringLiteral("OB")));
        QVERIFY(e.header(fld::FBILLNO).startsWith(QStringLiteral("OB")));
        QComboBox* addresses = e.w->ptitle->combo(QStringLiteral("edaddress"));
        QStringList offered;
        for (int i = 0; i < addresses->count(); ++i)
            offered << addresses->itemText(i);
        // The list holds the delivery addresses of both notes, each once and in the order in which
        // the notes were saved.
        QCOMPARE(offered, QStringList({QStringLiteral("一号仓"), QStringLiteral("二号仓")}));
    }

    void viewModeFillsNothingAndOpensNoPicker()
    {
        Db db;
        SysParas.CSINFOSOURCE = QStringLiteral("客户资料");
        Editor e;
        MsgBoxRecorder boxes;
        saveNote(e);
        QVERIFY(!e.w->b_IfEdit);
        int picked = 0;
        // Stands in for the picker dialog: it counts the calls and returns a fixed name, so that
        // no window waits for input.
        e.w->customerFill->pickCustomer = [&](const QString&) {
            ++picked;
            return QStringLiteral("别人");
        };
        const QString address = e.header(QStringLiteral("fcsaddress"));
        // A marker for the fill. No customer record was created, so a fill from the master would
        // empty this box; the text surviving proves that none ran.
        e.w->ptitle->setValue(QStringLiteral("fcsaddress"), QStringLiteral("屏幕上的"));
        // The handlers are called directly as well as through the mouse, so the view mode check
        // has to be in the handlers and not only in the way the events are wired.
        e.w->customerFill->edcsExit();
        e.w->customerFill->edcsbianmaExit();
        e.w->customerFill->edcsDblClick();
        QTest::mouseDClick(e.w->ptitle->combo(QStringLiteral("edcs"))->lineEdit(), Qt::LeftButton);
        QCOMPARE(picked, 0);
        QCOMPARE(e.header(QStringLiteral("fcsaddress")), QStringLiteral("屏幕上的"));
        QCOMPARE(e.header(fld::FCS), kCustomer);
        Q_UNUSED(address);

        // In edit mode the double-click opens the picker; its choice goes
        // into the name box, an empty choice changes nothing.
        edit(e);
        QTest::mouseDClick(e.w->ptitle->combo(QStringLiteral("edcs"))->lineEdit(), Qt::LeftButton);
        QCOMPARE(picked, 1);
        QCOMPARE(e.header(fld::FCS), QStringLiteral("别人"));
        // The answer is empty only if the picker is handed the name now in the box. Any other
        // search text would put a wrong name there, so the last check covers the argument too.
        e.w->customerFill->pickCustomer = [&](const QString& search) {
            ++picked;
            return search == QStringLiteral("别人") ? QString() : QStringLiteral("错");
        };
        e.w->customerFill->edcsDblClick();
        QCOMPARE(picked, 2);
        QCOMPARE(e.header(fld::FCS), QStringLiteral("别人"));
    }

    // --- recent prices

    void recentPricesFollowTheCurrentLine()
    {
        Db db;
        SysParas.IFSHOW5PRICE = QStringLiteral("1");
        // The two sales below belong to a customer, while this test sets none in the window's
        // header. With "0" they have to be found all the same.
        SysParas.SHOW5CUSPRICE = QStringLiteral("0");
        const QString model = QStringLiteral("BV'1%");
        for (const auto& [id, day, price] :
             {std::tuple{1, QDate(2013, 5, 1), 12.0}, std::tuple{2, QDate(2013, 5, 7), 12.5}})
            sql::exec(
                QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fdate, fcs, fxinghao, "
                               "fguige, fprice) VALUES (:id, 1, 1, :no, :d, '甲', :m, '2.5', :p)"),
                {{"id", id}, {"no", QStringLiteral("N%1").arg(id)}, {"d", day}, {"m", model}, {"p", price}});
        SysParas.DefRowCount = QStringLiteral("4");
        Editor e;
        QVERIFY(e.w->pjinqijiage->isVisible());
        QCOMPARE(e.w->pjinqijiage->size(), QSize(110, 110));
        QCOMPARE(e.w->pjinqijiage->l5price->toolTip(), QStringLiteral("价格比率：(即时价格-最近价格)/最近价格"));
        // Placed at the grid's lower right corner.
        const QRect g = e.grid()->rect();
        QCOMPARE(e.w->pjinqijiage->geometry().right(), g.right() - 5);
        QCOMPARE(e.w->pjinqijiage->geometry().bottom(), g.bottom() - 20);
        auto* grid = e.grid();
        // Lower case against the stored upper case model: the price lookup ignores case, and the
        // quote and percent sign count as plain characters.
        grid->setCells(e.col(fld::FXINGHAO), 2, model.toLower());
        grid->setCells(e.col(fld::FGUIGE), 2, QStringLiteral("2.5"));
        grid->setCells(e.col(fld::FPRICE), 2, QStringLiteral("13"));
        // Goes to an empty line first, so that the next call is a real change of line and the
        // panel has to look up prices.
        grid->setCurrentCell(e.col(fld::FQTY), 1);
        QCOMPARE(e.w->pjinqijiage->l5price->text(), QString());
        grid->setCurrentCell(e.col(fld::FQTY), 2);
        // The newest sale comes first, and the ratio is measured against it: (13 - 12.5) / 12.5 =
        // 4.00%.
        QCOMPARE(e.w->pjinqijiage->l5price->text(),
                 QStringLiteral("2013-05-07【12.5】\n2013-05-01【12】\n\n价格比率【4.00%】"));
        // A line without model and specification leaves the panel as it was.
        grid->setCurrentCell(e.col(fld::FQTY), 3);
        QCOMPARE(e.w->pjinqijiage->l5price->text().count(QLatin1Char('\n')), 3);
        // Typing a price refreshes the ratio.
        e.type(fld::FPRICE, 2, QStringLiteral("10"));
        QVERIFY2(e.w->pjinqijiage->l5price->text().endsWith(QStringLiteral("价格比率【-20.00%】")),
                 qPrintable(e.w->pjinqijiage->l5price->text()));
        // A product never sold empties it.
        grid->setCells(e.col(fld::FXINGHAO), 3, QStringLiteral("NEW"));
        grid->setCurrentCell(e.col(fld::FQTY), 3);
        QCOMPARE(e.w->pjinqijiage->l5price->text(), QString());
        // Folding keeps the title bar; closing hides the panel.
        QTest::mouseClick(e.w->pjinqijiage->foldButton, Qt::LeftButton);
        QVERIFY(e.w->pjinqijiage->folded());
        QVERIFY(e.w->pjinqijiage->height() < 40);
        QTest::mouseClick(e.w->pjinqijiage->closeButton, Qt::LeftButton);
        QVERIFY(!e.w->pjinqijiage->isVisible());
    }

    void stockPopUp_data()
    {
        QTest::addColumn<QString>("eject");
        QTest::addColumn<bool>("mayQuery");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("opens");
        // The window opens only when the switch, the right and the registered window are all
        // there. Each later row takes away one of the three.
        QTest::newRow("opens") << "1" << true << true << true;
        QTest::newRow("switched off") << "0" << true << true << false;
        QTest::newRow("without 130710") << "1" << false << true << false;
        QTest::newRow("stock window not there") << "1" << true << false << false;
    }

    void stockPopUp()
    {
        QFETCH(QString, eject);
        QFETCH(bool, mayQuery);
        QFETCH(bool, registered);
        QFETCH(bool, opens);
        Db db;
        SysParas.EJECTSTOCKINFO = eject;
        if (!mayQuery)
            testusers::loginUser({110210, 110211});
        QVariantMap asked;
        int opened = 0;
        if (registered) {
            // The factory only notes the call and its arguments and returns no window, so the test
            // needs no real stock window.
            RegisterWindow(QStringLiteral("TfrmCPCStock"), [&](QWidget*, const WindowArgs& a) -> QWidget* {
                ++opened;
                asked = a.values;
                return nullptr;
            });
        } else {
            // An empty factory makes the window unavailable for this row.
            RegisterWindow(QStringLiteral("TfrmCPCStock"), WindowFactory());
        }
        Editor e;
        MsgBoxRecorder boxes;
        auto* grid = e.grid();
        grid->setCells(e.col(fld::FXINGHAO), 1, QStringLiteral("BV'%"));
        // In view mode; a double-click in new and edit mode, the first click
        // opening the cell, is driven from the main window elsewhere.
        e.w->SetEditMode(1);
        // A line without model and specification opens nothing.
        const auto doubleClick = [&](int row) {
            // The point is taken from the cell's rectangle, and the events go to the viewport
            // because that is where an item view receives its mouse input. A single click comes
            // before the double-click, as with a real mouse.
            const QPoint p = grid->cellRect(e.col(fld::FNAME), row).center();
            QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, p);
        };
        // The empty line is tried first, while the counter must still be 0. In the row where the
        // window opens, this shows that the line's content decides.
        doubleClick(2);
        QCOMPARE(opened, 0);
        doubleClick(1);
        QCOMPARE(opened, opens ? 1 : 0);
        if (opens) {
            QCOMPARE(asked.value(QStringLiteral("edxinghao")).toString(), QStringLiteral("BV'%"));
            QCOMPARE(asked.value(QStringLiteral("edguige")).toString(), QString());
        }
        // When the window does not open, nothing is reported: no message box may appear in any of
        // the rows.
        QVERIFY(boxes.shown.empty());
        // The factory registered above refers to locals of this test, so it is replaced before
        // they go out of scope.
        RegisterWindow(QStringLiteral("TfrmCPCStock"), WindowFactory());
    }

    void recentPricesSwitchedOff()
    {
        Db db;
        SysParas.IFSHOW5PRICE = QStringLiteral("0");
        SysParas.SHOW5CUSPRICE = QStringLiteral("0");
        Editor e;
        QVERIFY(!e.w->pjinqijiage->isVisible());
        int queries = 0;
        // The price query is recognised by the words "fdate, fprice", so this text belongs
        // together with that query's column list.
        sql::setStatementObserver([&](const QString& statement, const Binds&) {
            if (statement.contains(QStringLiteral("fdate, fprice"), Qt::CaseInsensitive))
                ++queries;
        });
        auto* grid = e.grid();
        grid->setCells(e.col(fld::FXINGHAO), 1, QStringLiteral("BV"));
        grid->setCells(e.col(fld::FGUIGE), 1, QStringLiteral("2.5"));
        grid->setCurrentCell(e.col(fld::FQTY), 1);
        grid->setCurrentCell(e.col(fld::FPRICE), 1);
        e.type(fld::FPRICE, 1, QStringLiteral("13"));
        // The observer holds a reference to the local counter and has to be removed before the
        // test ends.
        sql::setStatementObserver({});
        QCOMPARE(queries, 0);
        QCOMPARE(e.w->pjinqijiage->l5price->text(), QString());
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots. The moc output
// is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSaleBillAids)
#include "tst_db_salebillaids.moc"
