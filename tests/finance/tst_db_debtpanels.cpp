// The debt panels beside the partner box of the receipt and the payment, in
// the assembled program: logged in through the login, each editor opened by
// its button of the main window with the other one open, driven by keys,
// the clipboard and the box's list as a clerk drives them. The panel shows
// the current balance of the partner now in the box, however the name got
// there, and nothing of a partner no longer there.

#include "FinanceEditor.h"
#include "FinanceTestKit.h"
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "OpenedWindow.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "uniMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "ModalDialogs.h"

#include <memory>
#include <tuple>

using namespace fintest;

namespace {

const QString kCustomerA = QStringLiteral("华东电缆");
const QString kCustomerB = QStringLiteral("O'Neil 线材");
const QString kSupplierA = QStringLiteral("铜材厂");
const QString kSupplierB = QStringLiteral("塑料粒子厂");

// Customers owing 1830.50 and 760.00; suppliers owed 4312.00 and 6229.00
// (each a bill less money already taken or paid, a void row counting nothing).
void balances()
{
    partner(kCustomerA, QStringLiteral("客户"), QStringLiteral("KA"), QStringLiteral("王五"));
    partner(kCustomerB, QStringLiteral("客户"), QStringLiteral("KB"), QStringLiteral("赵六"));
    partner(kSupplierA, QStringLiteral("供应商"), QStringLiteral("GA"), QStringLiteral("钱七"));
    partner(kSupplierB, QStringLiteral("供应商"), QStringLiteral("GB"), QStringLiteral("孙八"));
    billLine(QStringLiteral("cqsalebill"), 1, 1, QStringLiteral("SD1"), kCustomerA, 2030.50);
    money(QStringLiteral("cqsaleshoukuan"), 1, 1, kCustomerA, 200, QStringLiteral("SD1"));
    billLine(QStringLiteral("cqsalebill"), 2, 1, QStringLiteral("SD2"), kCustomerB, 760);
    money(QStringLiteral("cqsaleshoukuan"), 2, 1, kCustomerB, 500, QStringLiteral("SD2"), QDate(2024, 5, 10),
          QStringLiteral("已作废"));
    billLine(QStringLiteral("cqcgbill"), 1, 1, QStringLiteral("CG1"), kSupplierA, 5312);
    money(QStringLiteral("cqcgfukuan"), 1, 1, kSupplierA, 1000, QStringLiteral("CG1"));
    billLine(QStringLiteral("cqcgbill"), 2, 1, QStringLiteral("CG2"), kSupplierB, 6229);
}

void typeLogin(TFRMLOGIN* d)
{
    d->edUser->setEditText(QStringLiteral("系统管理员"));
    d->edPassword->clear();
    QTest::mouseClick(d->btnLogin, Qt::LeftButton);
}

// The name put into the box through the clipboard, as a clerk pastes it
// from a list or a message: the box is emptied first with its own keys.
void paste(QComboBox* box, const QString& name)
{
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QGuiApplication::clipboard()->setText(name);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// The name typed through the input method, as Chinese is typed: the
// composed word is committed into the box.
void typeWord(QComboBox* box, const QString& word)
{
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QInputMethodEvent commit;
    commit.setCommitString(word);
    QApplication::sendEvent(box, &commit);
}

// Picks the name from the box's drop-down list with the mouse.
bool pick(QComboBox* box, const QString& name)
{
    const int index = box->findText(name);
    if (index < 0)
        return false;
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    box->showPopup();
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitForWindowExposed(list->window()))
        return false;
    const QModelIndex item = list->model()->index(index, box->modelColumn(), list->rootIndex());
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    return !list->isVisible();
}

} // namespace

class TestDebtPanels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }

    void init()
    {
        LoginOK = false;
        SysParas = TSysParas();
        m_db = std::make_unique<TestDb>();
        settings::Write(settings::NetType, QStringLiteral("0"));
        settings::Write(settings::DataPath, m_db->address());
        balances();
        m_main = std::make_unique<TfrmMain>();
        testkit::onModal<TFRMLOGIN>(typeLogin);
        m_main->show();
        QTRY_VERIFY(LoginOK);
        m_main->TimerFirst->stop();
        m_main->AutoShowTimer->stop();
        SysParas.jineround = QStringLiteral("#0.00");
        SysParas.savehint = QStringLiteral("0");
        SysParas.DefaultCS = QString();
        // Keys and focus changes reach the main window once the closed
        // login has handed the activation back.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        m_main->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_main.get()));
        // Both editors from their buttons; the one a test drives is brought
        // to the front by its button again.
        for (const char* control : {"f3", "f5"}) {
            QToolButton* b = m_main->button(QString::fromLatin1(control));
            QVERIFY(b && b->isEnabled());
            m_main->agbClick(3);
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
    }

    void cleanup()
    {
        if (m_main) {
            // The partners typed are given up.
            MsgBoxRecorder quiet;
            quiet.answer(true);
            quiet.answer(true);
            m_main->mdiArea()->closeAllSubWindows();
            m_main.reset();
        }
        m_db.reset();
    }

    void receiptPanelFollowsTheCustomerInTheBox();
    void paymentPanelFollowsTheSupplierInTheBox();

private:
    template <class W>
    W* front(const char* control)
    {
        m_main->agbClick(3);
        QTest::mouseClick(m_main->button(QString::fromLatin1(control)), Qt::LeftButton);
        return testkit::OpenedWindow<W>(*m_main);
    }

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<TfrmMain> m_main;
};

void TestDebtPanels::receiptPanelFollowsTheCustomerInTheBox()
{
    MsgBoxRecorder boxes;
    auto* r = front<TfrmSaleShoukuan>("f3");
    QVERIFY(r);
    QVERIFY(r->pcs->text().isEmpty());

    // Pasted, then Tab: the panel fills as the box is left.
    paste(r->edcs, kCustomerA);
    QCOMPARE(r->edcs->currentText(), kCustomerA);
    QCOMPARE(r->pcs->text(), QString()); // nothing yet while the box is being typed in
    QTest::keyClick(r->edcs, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != r->edcs);
    QCOMPARE(r->pcs->text(), QStringLiteral("1830.50"));
    QCOMPARE(r->edcsbianma->currentText(), QStringLiteral("KA"));

    // Pasted, then Enter: Enter leaves the box for the next one.
    paste(r->edcs, kCustomerB);
    QTest::keyClick(r->edcs, Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != r->edcs);
    QCOMPARE(r->pcs->text(), QStringLiteral("760.00"));
    QCOMPARE(r->edyewuyuan->currentText(), QStringLiteral("赵六"));

    // Picked from the list: the panel changes at once, the box still focused.
    QVERIFY(pick(r->edcs, kCustomerA));
    QCOMPARE(r->edcs->currentText(), kCustomerA);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(r->edcs));
    QCOMPARE(r->pcs->text(), QStringLiteral("1830.50"));

    // Emptied and left: no figure of the customer who was there.
    QTest::keyClick(r->edcs, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(r->edcs, Qt::Key_Delete);
    QTest::keyClick(r->edcs, Qt::Key_Tab);
    QCOMPARE(r->pcs->text(), QString());

    // Found by the code typed into the code box: the panel follows the name the code brings,
    // and a code of no customer empties both.
    for (const auto& [code, name, owed] :
         {std::tuple{"KB", kCustomerB, QStringLiteral("760.00")}, std::tuple{"ZZ", QString(), QString()}}) {
        QTest::mouseClick(r->edcsbianma->lineEdit(), Qt::LeftButton);
        QTest::keyClick(r->edcsbianma, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(r->edcsbianma, QString::fromLatin1(code));
        QTest::keyClick(r->edcsbianma, Qt::Key_Tab);
        QCOMPARE(r->edcs->currentText(), name);
        QCOMPARE(r->pcs->text(), owed);
    }

    // A customer of no bills owes nothing; the panel says so rather than keeping the last figure.
    paste(r->edcs, QStringLiteral("新客户"));
    QTest::keyClick(r->edcs, Qt::Key_Tab);
    QCOMPARE(r->pcs->text(), QStringLiteral("0.00"));
    QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join('\n')));
}

void TestDebtPanels::paymentPanelFollowsTheSupplierInTheBox()
{
    MsgBoxRecorder boxes;
    auto* p = front<TfrmProcureFukuan>("f5");
    QVERIFY(p);
    paste(p->edcs, kSupplierA);
    QTest::keyClick(p->edcs, Qt::Key_Tab);
    QCOMPARE(p->pcs->text(), QStringLiteral("4312.00"));

    // 新增F2, the supplier typed given up, empties the supplier and the
    // panel; the next supplier's figure is his own.
    boxes.answer(true);
    QTest::mouseClick(p->spnewbill, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("本单的修改还未有保存，确实要放弃这些修改并新增一张")
                                        + p->kind().billName() + QStringLiteral("吗？")});
    boxes.shown.clear();
    QVERIFY(p->edcs->currentText().isEmpty());
    QCOMPARE(p->pcs->text(), QString());
    QCOMPARE(p->pfp->text(), QString());
    typeWord(p->edcs, kSupplierB);
    QCOMPARE(p->edcs->currentText(), kSupplierB);
    QTest::keyClick(p->edcs, Qt::Key_Tab);
    QCOMPARE(p->pcs->text(), QStringLiteral("6229.00"));

    // Another machine pays supplier B meanwhile: leaving the box again, or
    // the double-click that copies the figure, reads the balance as it is now.
    money(QStringLiteral("cqcgfukuan"), 50, 1, kSupplierB, 811.50, QStringLiteral("CG2"));
    QTest::mouseDClick(p->pcs, Qt::LeftButton);
    QCOMPARE(p->pcs->text(), QStringLiteral("5417.50"));
    QCOMPARE(p->edamount->text(), QStringLiteral("5417.50"));

    // Saved: the panel shows what supplier B owes after this payment.
    p->edamount->setText(QStringLiteral("1,000"));
    QTest::mouseClick(p->spsavebill, Qt::LeftButton);
    QVERIFY2(p->l_InterID != QLatin1String("0"), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(p->pcs->text(), QStringLiteral("4417.50"));

    // Picked from the list after a save: the other supplier's own figure.
    QVERIFY(pick(p->edcs, kSupplierA));
    QCOMPARE(p->pcs->text(), QStringLiteral("4312.00"));
    QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join('\n')));
}

MERLO_GUARDED_TEST_MAIN(TestDebtPanels)
#include "tst_db_debtpanels.moc"
