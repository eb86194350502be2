// The settings window "系统设置" driven as an administrator drives it: what
// it shows, what "确定(&Y)" refuses and writes, what "退出(&C)" leaves alone,
// and a save that fails half-way.

#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "Pictures.h"
#include "Settings.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "UpDown.h"
#include "grid/StringGrid.h"
#include "uniSysSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// fname -> value of the company that changed every setting.
QList<QPair<QString, QString>> fixture()
{
    // A missing file stops the program. Returning an empty list instead would let the loops over
    // the fixture run zero times and the tests pass without checking a value.
    QFile f(QStringLiteral(MERLO_FIXTURES "/settings/parameters.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture missing");
    QList<QPair<QString, QString>> out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The line is cut at its first tab, so a value may be empty or hold further tabs. Lines
        // that are neither blank nor start with "#" need that tab. The file is split at plain
        // newlines, and a carriage return would become part of the value.
        const int tab = int(line.indexOf(QLatin1Char('\t')));
        out.append({line.left(tab), line.mid(tab + 1)});
    }
    return out;
}

// Goes past SysParas to the table itself, so a test can tell what was saved from what is merely in
// memory. NULL and an empty text both come back as an empty string.
QString stored(const QString& fname)
{
    return sql::scalar(QStringLiteral("SELECT fparameter FROM pisysparameter WHERE fname = :n"),
                       {{QStringLiteral("n"), fname}})
        .toString();
}

// A picture of the whole table for comparing before and after. As a hash it does not depend on the
// order in which the database returns the rows.
QHash<QString, QString> allStored()
{
    QHash<QString, QString> out;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT fname, fparameter FROM pisysparameter"));
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

// Finds the field through the definition whose caption equals the parameter's name, then reads it
// from SysParas by its member pointer. An unknown name gives a text that appears in the failure
// message, instead of an empty value that could pass for an empty setting.
QString memoryOf(const QString& fname)
{
    for (const SysParamDef& d : sysParamDefs()) {
        if (d.caption == fname)
            return SysParas.*(d.member);
    }
    return QStringLiteral("<no field>");
}

// Writes the fixture over existing rows; a name without a row is not added, and the later
// comparison with stored() would show it. LoadSysParas() has to come last, because the memory
// would otherwise keep the values from before the updates.
void storeFixture()
{
    for (const auto& p : fixture())
        sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = :v WHERE fname = :n"),
                  {{QStringLiteral("v"), p.second}, {QStringLiteral("n"), p.first}});
    LoadSysParas();
}

// The column is put into the text because a column name cannot be bound; callers pass fixed names.
// Row 1 is the company the window edits.
QString company(const char* column)
{
    return sql::scalar(QStringLiteral("SELECT %1 FROM cqcompanyinfo WHERE FItemID = 1").arg(QLatin1String(column)))
        .toString();
}

// Owns the settings window and finds its controls by object name. Tests declare it after their
// TestDb, so the window is destroyed first and the database is still there while it goes.
struct Window {
    std::unique_ptr<TFRMSYSSETTING> w;
    QLineEdit* edit(const char* name) const { return w->control<QLineEdit>(QString::fromLatin1(name)); }
    QRadioButton* radio(const char* name) const { return w->control<QRadioButton>(QString::fromLatin1(name)); }
    // Clicks a choice as a user does: its tab first.
    void choose(int tab, const char* name) const
    {
        // A button on a tab page that is not current is not visible and cannot be clicked as a
        // user would, hence the change of tab and the wait. If a check fails here, its macro
        // returns from choose() alone: the test is marked as failed, but its remaining lines still
        // run.
        w->pc->setCurrentIndex(tab);
        QRadioButton* b = radio(name);
        QTRY_VERIFY(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(b->isChecked());
    }
};

// Logs in before the window is built. Callers make a TestDb first, and call LoadSysParas() after
// changing rows, so that the window opens on current values. The function returns a value, so it
// cannot use QVERIFY, which contains a bare return; qFatal takes its place. The window is
// activated because some tests ask for keyboard focus.
Window open()
{
    testusers::loginAdmin();
    Window x{std::make_unique<TFRMSYSSETTING>()};
    x.w->show();
    if (!QTest::qWaitForWindowExposed(x.w.get()))
        qFatal("settings window not shown");
    x.w->activateWindow();
    return x;
}

} // namespace

// The tests share a pattern: prepare a database, load SysParas, open the window, act, then
// compare. A save has up to four targets, which are the parameter rows, the company row, SysParas
// and the settings file, and the tests compare them separately because one can change without the
// others.
class TestSysSetting : public QObject {
    Q_OBJECT

private slots:
    // A round trip: stored values are shown, saved without an edit, and must come back the same. A
    // control that misreads its value or writes it in another form changes a row and is caught.
    void showsEveryStoredValueAndSavesItBack()
    {
        TestDb db;
        storeFixture();
        Window x = open();
        TFRMSYSSETTING* w = x.w.get();
        QCOMPARE(w->pc->currentIndex(), 0);
        QCOMPARE(w->pc->count(), 6);
        // What the boxes show, one box of each kind.
        QVERIFY(x.radio("showdaxie_no")->isChecked());
        QVERIFY(x.radio("AutoNewBill_yes")->isChecked());
        QVERIFY(x.radio("rbzeroprice_yes")->isChecked());
        QVERIFY(x.radio("EJECTSTOCKINFO_NO")->isChecked());
        QVERIFY(x.radio("PRICEZHEKOU_yes")->isChecked());
        QVERIFY(x.radio("xsdqslzy_dj")->isChecked());
        QVERIFY(x.radio("rbxg3")->isChecked());
        QVERIFY(x.radio("rbnosavehint")->isChecked());
        QVERIFY(x.radio("BILLSHOWSTYLE_1")->isChecked());
        QVERIFY(x.radio("TUIDAOSUANFA_4")->isChecked());
        QVERIFY(x.radio("AUTOHINTSKOUKUAN_1")->isChecked());
        QVERIFY(x.radio("STOCKPRICEFROM_2")->isChecked());
        QVERIFY(x.radio("CBPRICEFROM_2")->isChecked());
        QVERIFY(x.radio("GuigeToQty_yes")->isChecked());
        QVERIFY(x.radio("AUTOBACKUP_no")->isChecked());
        QVERIFY(w->cbtiaomastart->isChecked());
        QCOMPARE(x.edit("eddefaultcs")->text(), QStringLiteral("张记电线"));
        QCOMPARE(x.edit("edDefRowCount")->text(), QStringLiteral("12"));
        QCOMPARE(x.edit("edtiaomaqty")->text(), QStringLiteral("8"));
        QCOMPARE(x.edit("edAutoSearchDay")->text(), QStringLiteral("30"));
        QCOMPARE(x.edit("edBEGINBILLNO")->text(), QStringLiteral("99999"));
        QCOMPARE(x.edit("edGuigeToQtyFG")->text(), QStringLiteral("x"));
        QCOMPARE(w->cbBILLNOSTYLE->currentIndex(), 5);
        QCOMPARE(w->edPriceSource->currentText(), QStringLiteral("最近该客户售价"));
        QCOMPARE(w->edCSINFOSOURCE->currentText(), QStringLiteral("客户资料"));
        QCOMPARE(w->edqtyround->currentText(), QStringLiteral("#,##0.000"));
        QCOMPARE(w->lbjineround->text(), QStringLiteral("1,234.56"));
        // The sample follows the pattern's decimals: "#,##0.000" gives three, so 1234.56 is shown
        // as 1,234.560, while the amount beside it has two.
        QCOMPARE(w->lbqtyround->text(), QStringLiteral("1,234.560"));
        QCOMPARE(w->cbONLYMODULE->currentIndex(), 0);
        QCOMPARE(w->edPRINTERNAME->currentIndex(), 0);

        // Taken before the click so that parameters missing from the fixture can be compared too;
        // a save must not blank a row the window has no box for.
        const QHash<QString, QString> before = allStored();
        MsgBoxRecorder rec;
        QTest::mouseClick(w->btnsave, Qt::LeftButton);
        QVERIFY2(rec.shown.empty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // The flag and the dialog result are checked as a pair. After a refused or failed save the
        // flag has to stay false.
        QVERIFY(w->l_IFOK);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        // Every parameter row holds the value shown, and so does the memory.
        for (const auto& p : fixture()) {
            QCOMPARE(stored(p.first), p.second);
            QCOMPARE(memoryOf(p.first), p.second);
        }
        // Rows the window does not show are left as they were.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(stored(it.key()), it.value());
    }

    void userChangesReachTheRowsTheMemoryAndTheFile()
    {
        TestDb db;
        LoadSysParas();
        Window x = open();
        TFRMSYSSETTING* w = x.w.get();
        x.choose(0, "showdaxie_no");
        x.choose(0, "USESKIN_yes");
        x.choose(1, "TUIDAOSUANFA_2");
        x.edit("eddefaultcs")->setText(QStringLiteral("  王五电料  "));
        x.edit("edDefRowCount")->setText(QStringLiteral("6"));
        auto* ud = w->control<UpDown>(QStringLiteral("uddefrowcount"));
        // The arrow counts on from the typed text, not from the number loaded at the start: 6
        // becomes 7, and 7 is what gets saved.
        QTest::mouseClick(ud->up, Qt::LeftButton);
        QCOMPARE(x.edit("edDefRowCount")->text(), QStringLiteral("7"));
        w->edPriceSource->setCurrentIndex(2);
        // This choice is stored as a number one higher than its index, here 3 as "4", whereas the
        // price source above is stored by the text of its entry.
        w->cbBILLNOSTYLE->setCurrentIndex(3);
        x.edit("edCName")->setText(QStringLiteral(" 禾岚电线厂 "));
        // An apostrophe would end a quoted SQL text early, so this name comes back whole only if
        // it is passed to the database as a value.
        x.edit("edShuihao")->setText(QStringLiteral("O'Brien 44"));
        MsgBoxRecorder rec;
        QTest::mouseClick(w->btnsave, Qt::LeftButton);
        QVERIFY2(rec.shown.empty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(stored(QStringLiteral("显示大写")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("推导性数量的算法")), QStringLiteral("2"));
        QCOMPARE(stored(QStringLiteral("默认客户")), QStringLiteral("王五电料"));
        QCOMPARE(stored(QStringLiteral("默认单据行数")), QStringLiteral("7"));
        QCOMPARE(stored(QStringLiteral("填充单据单价来源于")), QStringLiteral("销售价2"));
        QCOMPARE(stored(QStringLiteral("单据编号方式")), QStringLiteral("4"));
        QCOMPARE(SysParas.DefRowCount, QStringLiteral("7"));
        QCOMPARE(SysParas.showdaxie, QStringLiteral("0"));
        QCOMPARE(SysParas.BILLNOSTYLE, QStringLiteral("4"));
        QCOMPARE(SysParas.USESKIN, QStringLiteral("1"));
        // The skin switch is kept in the settings file as well as in the parameters, and both
        // copies must agree after a save.
        QCOMPARE(settings::Read(settings::DataUseSkin), QStringLiteral("1"));
        QCOMPARE(company("FCName"), QStringLiteral("禾岚电线厂"));
        QCOMPARE(company("FShuihao"), QStringLiteral("O'Brien 44"));
    }

    // Each row names one box, a value it must refuse, the exact warning, and the tab the window
    // has to turn to. Four values are numbers below their limit; two are texts where a number is
    // needed.
    void refusedEntries_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tab");
        QTest::newRow("默认单据行数 2") << "edDefRowCount"
                                        << "2"
                                        << "默认单据行数必须大于3，请更正!" << 0;
        QTest::newRow("自动查单天数 1") << "edAutoSearchDay"
                                        << "1"
                                        << "自动查单天数必须大于2，请更正!" << 0;
        QTest::newRow("流水号位数 1") << "edBILLNODECIMAL"
                                      << "1"
                                      << "流水编号位数必须大于2，请更正!" << 4;
        QTest::newRow("条形码最短长度 2") << "edtiaomaqty"
                                          << "2"
                                          << "条码最少位数必须大于3，请更正!" << 0;
        QTest::newRow("默认税率 text") << "edDEFAULTSHUILV"
                                       << "百分之十三"
                                       << "默认税率输入错误，请更正!" << 0;
        QTest::newRow("最近次数 text") << "edSTOCKPRICETOP"
                                       << "五"
                                       << "【存货价格取均价时，默认取最近发生次数】输入错误，请更正!" << 2;
    }

    void refusedEntries()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(int, tab);
        TestDb db;
        LoadSysParas();
        const QHash<QString, QString> before = allStored();
        Window x = open();
        TFRMSYSSETTING* w = x.w.get();
        // A valid change made beside the wrong one. It must not reach the table, which shows that
        // the entries are checked before anything is written.
        x.edit("eddefaultcs")->setText(QStringLiteral("不会写入"));
        // Starts on a tab that none of the data rows expects, so arriving at the right one is the
        // work of the refusal.
        w->pc->setCurrentIndex(5);
        QLineEdit* e = w->control<QLineEdit>(box);
        e->setText(value);
        MsgBoxRecorder rec;
        QTest::mouseClick(w->btnsave, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.shown[0].kind, MsgBox::Kind::Warning);
        QCOMPARE(rec.shown[0].caption, QStringLiteral("禾岚科技"));
        QCOMPARE(w->pc->currentIndex(), tab);
        // Waits for the focus, as it may arrive after the click has returned. The cursor has to
        // end up in the box that needs correcting.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e));
        QVERIFY(w->isVisible());
        QVERIFY(!w->l_IFOK);
        QCOMPARE(allStored(), before);
    }

    void startNumberAgainstTheDigits_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("accepted");
        // Five digits hold at most 99999; the next number, 100000, needs a sixth and is refused.
        QTest::newRow("5: 99999") << "5"
                                  << "99999" << true;
        QTest::newRow("5: 100000") << "5"
                                   << "100000" << false;
        // Ten nines are more than a 32-bit integer can hold (2147483647), so the start number has
        // to be read and compared in a wider type.
        QTest::newRow("10: 9999999999") << "10"
                                        << "9999999999" << true;
        QTest::newRow("2: 0") << "2"
                              << "0" << true;
    }

    void startNumberAgainstTheDigits()
    {
        QFETCH(QString, digits);
        QFETCH(QString, start);
        QFETCH(bool, accepted);
        TestDb db;
        LoadSysParas();
        Window x = open();
        // Both boxes are filled before the click, because the start number is judged against the
        // digits entered now, not those stored.
        x.edit("edBILLNODECIMAL")->setText(digits);
        x.edit("edBEGINBILLNO")->setText(start);
        MsgBoxRecorder rec;
        QTest::mouseClick(x.w->btnsave, Qt::LeftButton);
        if (accepted) {
            QVERIFY2(rec.shown.empty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
            QCOMPARE(stored(QStringLiteral("起始单号")), start);
            QCOMPARE(stored(QStringLiteral("单据编号流水号位数")), digits);
        } else {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("起始单号设置过大，请重新设置!")});
            QCOMPARE(x.w->pc->currentIndex(), 4);
            // "0" is the start number the test database comes with, so the refused value was not
            // written.
            QCOMPARE(stored(QStringLiteral("起始单号")), QStringLiteral("0"));
        }
    }

    // Starts from the changed company, whose values differ from the defaults: 12 rows must become
    // 11, the separator "x" must become "*", and start number 99999 must become 0. With the
    // defaults already stored, a save that wrote nothing would pass.
    void emptyBoxesSaveTheirDefaults()
    {
        TestDb db;
        storeFixture();
        Window x = open();
        TFRMSYSSETTING* w = x.w.get();
        x.choose(1, "GuigeToQty_no");
        for (const char* name :
             {"edBEGINBILLNO", "edGuigeToQtyFG", "edGuigeToQtyFM", "edSTOCKPRICETOP", "edDefRowCount"})
            x.edit(name)->clear();
        // Just the typed text is emptied; clear() on a combo box would remove its list of patterns
        // as well.
        w->edqtyround->setEditText(QString());
        MsgBoxRecorder rec;
        QTest::mouseClick(w->btnsave, Qt::LeftButton);
        QVERIFY2(rec.shown.empty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(stored(QStringLiteral("起始单号")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("规格推导计算数量分隔符")), QStringLiteral("*"));
        QCOMPARE(stored(QStringLiteral("规格推导计算数量后分母参数")), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("存货价格取均价时取最近次数")), QStringLiteral("5"));
        QCOMPARE(stored(QStringLiteral("数量精度")), QStringLiteral("#0.00"));
        QCOMPARE(stored(QStringLiteral("默认单据行数")), QStringLiteral("11"));
        QCOMPARE(stored(QStringLiteral("根据规格推导计算数量")), QStringLiteral("0"));
    }

    // One parameter holds both the switch and the folder: a path means backup is on, an empty
    // value means off. Choosing "no" must therefore save an empty value, even though the window
    // was opened with a folder.
    void backupOffSavesNoFolder()
    {
        TestDb db;
        QTemporaryDir dir;
        sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = :v WHERE fname = '退出时自动备份数据库'"),
                  {{QStringLiteral("v"), dir.path()}});
        LoadSysParas();
        Window x = open();
        QVERIFY(x.radio("AUTOBACKUP_yes")->isChecked());
        QCOMPARE(x.edit("AUTOBACKUPDirectory")->text(), dir.path());
        x.choose(0, "AUTOBACKUP_no");
        MsgBoxRecorder rec;
        QTest::mouseClick(x.w->btnsave, Qt::LeftButton);
        QVERIFY(rec.shown.empty());
        QCOMPARE(stored(QStringLiteral("退出时自动备份数据库")), QString());
        QCOMPARE(SysParas.AUTOBACKUP, QString());
    }

    // Stored values that match no choice must not be shown as some other choice. On saving, the
    // two kinds of control differ: the combo box writes the empty text it shows, so "批发价" is lost,
    // while the radio groups with nothing checked leave their rows alone.
    void unknownChoicesShowNothing()
    {
        TestDb db;
        sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = '批发价' WHERE fname = '填充单据单价来源于'"));
        sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = '9' WHERE fname = '推导性数量的算法'"));
        sql::exec(
            QStringLiteral("UPDATE pisysparameter SET fparameter = '2' WHERE fname = '销售送货单价使用客户折扣率'"));
        LoadSysParas();
        Window x = open();
        QCOMPARE(x.w->edPriceSource->currentIndex(), -1);
        // The buttons are numbered 0 to 5, so the stored 9 belongs to none of them.
        for (int i = 0; i < 6; ++i)
            QVERIFY(!x.w->control<QRadioButton>(QStringLiteral("TUIDAOSUANFA_%1").arg(i))->isChecked());
        // A yes/no pair has to compare with both values; treating whatever is not "1" as no would
        // check a button for the stored 2.
        QVERIFY(!x.radio("PRICEZHEKOU_yes")->isChecked());
        QVERIFY(!x.radio("PRICEZHEKOU_no")->isChecked());
        MsgBoxRecorder rec;
        QTest::mouseClick(x.w->btnsave, Qt::LeftButton);
        QVERIFY(rec.shown.empty());
        QCOMPARE(stored(QStringLiteral("填充单据单价来源于")), QString());
        // A choice shown with nothing chosen keeps what it holds.
        QCOMPARE(stored(QStringLiteral("推导性数量的算法")), QStringLiteral("9"));
        QCOMPARE(stored(QStringLiteral("销售送货单价使用客户折扣率")), QStringLiteral("2"));
    }

    void precisionBoxTestsItsPatternWhenLeft()
    {
        TestDb db;
        LoadSysParas();
        Window x = open();
        TFRMSYSSETTING* w = x.w.get();
        // A box on a hidden page cannot take the focus, so its tab is brought forward first.
        w->pc->setCurrentIndex(2);
        MsgBoxRecorder rec;
        w->edjineround->setFocus();
        QTRY_VERIFY(w->edjineround->hasFocus());
        w->edjineround->setEditText(QStringLiteral("#,##0.00"));
        // Moving to the neighbouring box is what sets off the test of the pattern; setting the
        // text alone does not show a result here.
        w->edpriceround->setFocus();
        QTRY_COMPARE(w->lbjineround->text(), QStringLiteral("1,234.56"));
        QVERIFY(rec.shown.empty());
        w->edjineround->setFocus();
        QTRY_VERIFY(w->edjineround->hasFocus());
        w->edjineround->setEditText(QStringLiteral("abc"));
        w->edpriceround->setFocus();
        QTRY_COMPARE(rec.texts(), QStringList{QStringLiteral("数据精度格式设置错误！")});
        QCOMPARE(rec.shown[0].kind, MsgBox::Kind::Warning);
        // After the warning the focus returns to the box with the bad pattern, although the user
        // had already moved on.
        QTRY_VERIFY(w->edjineround->hasFocus());
    }

    // Covers a save that breaks after the parameters have been written. The rows can come back
    // with the transaction, but SysParas and the settings file are outside it, so they may change
    // only once the database part has succeeded.
    void failedSaveLeavesEverythingAsItWas()
    {
        TestDb db;
        LoadSysParas();
        const QHash<QString, QString> before = allStored();
        // Copies of the two places a rollback does not reach, taken before the window is opened.
        const QString rowsBefore = SysParas.DefRowCount;
        const QString skinBefore = settings::Read(settings::DataUseSkin);
        Window x = open();
        TFRMSYSSETTING* w = x.w.get();
        x.edit("edDefRowCount")->setText(QStringLiteral("9"));
        x.edit("eddefaultcs")->setText(QStringLiteral("半途而废"));
        x.choose(0, "USESKIN_yes");
        // The company row is written after every parameter: without its
        // table the save fails at the end.
        // PostgreSQL keeps the print views on it unless they go too.
        sql::exec(sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL
                      ? QStringLiteral("DROP TABLE cqcompanyinfo CASCADE")
                      : QStringLiteral("DROP TABLE cqcompanyinfo"));
        MsgBoxRecorder rec;
        QTest::mouseClick(w->btnsave, Qt::LeftButton);
        // The fault box follows the click once its event is over.
        QTRY_COMPARE(rec.shown.size(), size_t(1));
        QCOMPARE(rec.shown[0].kind, MsgBox::Kind::Error);
        QVERIFY(w->isVisible());
        QVERIFY(!w->l_IFOK);
        // The parameters written before the failure are back to their old values, so they share
        // one transaction with the company row.
        QCOMPARE(allStored(), before);
        QCOMPARE(SysParas.DefRowCount, rowsBefore);
        QCOMPARE(settings::Read(settings::DataUseSkin), skinBefore);
    }

    // Edits of three kinds, a parameter box, a company box and a radio button, are dropped
    // together. The memory is compared too, so a click on a choice may not change SysParas before
    // the save.
    void closeWritesNothing()
    {
        TestDb db;
        LoadSysParas();
        const QHash<QString, QString> before = allStored();
        Window x = open();
        x.edit("edDefRowCount")->setText(QStringLiteral("9"));
        x.edit("edCName")->setText(QStringLiteral("另一家"));
        x.choose(0, "showdaxie_no");
        MsgBoxRecorder rec;
        QTest::mouseClick(x.w->btnclose, Qt::LeftButton);
        QVERIFY(!x.w->isVisible());
        QCOMPARE(x.w->result(), int(QDialog::Rejected));
        QCOMPARE(allStored(), before);
        QCOMPARE(SysParas.showdaxie, QStringLiteral("1"));
        QVERIFY(company("FCName") != QStringLiteral("另一家"));
    }

    void printParametersAreDeletedOnYesOnly()
    {
        TestDb db;
        LoadSysParas();
        // Inserted before the window is opened, so that the grid already lists it. The number 901
        // lets the checks count this one row without caring which others exist.
        sql::exec(QStringLiteral("INSERT INTO cqprintpara (FItemID, FName, FValue, FHide, FIndex) "
                                 "VALUES (901, '开户行', '工商银行', 0, 901)"));
        Window x = open();
        TFRMSYSSETTING* w = x.w.get();
        StringGrid* g = w->pntgrid;
        // Zero means "not found", as the search starts at row 1.
        int row = 0;
        for (int r = 1; r <= g->lastDataRow(); ++r) {
            if (g->cells(2, r) == QStringLiteral("开户行"))
                row = r;
        }
        // On a failure the message gives the number of rows and the first four names, which tells
        // an empty list from one that holds other entries.
        QVERIFY2(row > 0, qPrintable(QStringLiteral("%1 rows: %2 %3 %4 %5")
                                         .arg(g->lastDataRow())
                                         .arg(g->cells(2, 1), g->cells(2, 2), g->cells(2, 3), g->cells(2, 4))));
        QCOMPARE(g->cells(3, row), QStringLiteral("工商银行"));
        QVERIFY(g->isColumnHidden(1));
        g->setCurrentCell(2, row);
        MsgBoxRecorder rec;
        rec.answer(false);
        QTest::mouseClick(w->sbpntdelete, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("确实要删除打印参数【开户行】吗？")});
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqprintpara WHERE FItemID = 901")).toInt(), 1);
        // Read after the refused question and before the accepted one, so the difference of one
        // row comes from the deletion.
        const int rows = g->lastDataRow();
        rec.answer(true);
        QTest::mouseClick(w->sbpntdelete, Qt::LeftButton);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqprintpara WHERE FItemID = 901")).toInt(), 0);
        QCOMPARE(g->lastDataRow(), rows - 1);
        // One row fewer could also mean that the wrong line was taken out of the grid, so the name
        // itself must be gone.
        for (int r = 1; r <= g->lastDataRow(); ++r)
            QVERIFY(g->cells(2, r) != QStringLiteral("开户行"));
    }

    void logoIsStoredAtOnceAndKeptOnClose()
    {
        TestDb db;
        LoadSysParas();
        Window x = open();
        MsgBoxRecorder rec;
        QTemporaryDir dir;
        // The name says GIF but the content is plain text: the file has to be judged by what is in
        // it. It must raise one box and leave no logo stored.
        const QString text = dir.filePath(QStringLiteral("note.gif"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        QVERIFY(!x.w->loadLogoFile(text));
        QCOMPARE(rec.shown.size(), size_t(1));
        QVERIFY(LoadPhoto(QStringLiteral("COMLOGO.gif")).isNull());
        QVERIFY(x.w->loadLogoFile(QStringLiteral(MERLO_FIXTURES "/settings/logo.gif")));
        QVERIFY(x.w->APLOGO->pixmap().width() > 0);
        // The logo does not wait for the save button: leaving by the close button, which drops
        // other edits, must keep it.
        QTest::mouseClick(x.w->btnclose, Qt::LeftButton);
        QFile gif(QStringLiteral(MERLO_FIXTURES "/settings/logo.gif"));
        QVERIFY(gif.open(QIODevice::ReadOnly));
        // The bytes equal those of the file, so the picture is stored as it is and not encoded
        // anew. The name is written in other letter case than above, which shows that the lookup
        // ignores case.
        QCOMPARE(LoadPhoto(QStringLiteral("comlogo.GIF")), gif.readAll());
    }

    void upgradeTwiceAddsNothingTheSecondTime()
    {
        TestDb db;
        LoadSysParas();
        // Removes two sets of grid settings so that the first upgrade has something to add;
        // otherwise it could pass by doing nothing.
        sql::exec(QStringLiteral("DELETE FROM picxGridsetting WHERE ftablename = '销售查单-送货单'"));
        sql::exec(QStringLiteral("DELETE FROM picxGridsetting WHERE ftablename = '送货单表头文字'"));
        // The last two of the five counts, at index 3 and 4, belong to the deleted sets. The first
        // three cover whole tables, where rows added twice would show.
        const auto counts = [] {
            return QList<int>{
                sql::scalar(QStringLiteral("SELECT COUNT(*) FROM picxGridsetting")).toInt(),
                sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cq_ModulePermission")).toInt(),
                sql::scalar(QStringLiteral("SELECT COUNT(*) FROM pisysparameter")).toInt(),
                sql::scalar(QStringLiteral("SELECT COUNT(*) FROM picxGridsetting WHERE ftablename = '销售查单-送货单'"))
                    .toInt(),
                sql::scalar(QStringLiteral("SELECT COUNT(*) FROM picxGridsetting WHERE ftablename = '送货单表头文字'"))
                    .toInt()};
        };
        Window x = open();
        MsgBoxRecorder rec;
        QTest::mouseClick(x.w->btnUPDATEDATABASE, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库升级成功！")});
        const QList<int> first = counts();
        QVERIFY(first[3] > 0);
        QCOMPARE(first[4], 24);
        QTest::mouseClick(x.w->btnUPDATEDATABASE, Qt::LeftButton);
        QCOMPARE(rec.texts().size(), 2);
        // The second run reports success like the first but must find its rows present and add
        // none in any of the counted tables.
        QCOMPARE(counts(), first);
    }

    // The whole list of boxes is compared, so an additional message or an error box would fail the
    // test as well as a missing answer.
    void reportEngineNeedsNoRegistration()
    {
        TestDb db;
        LoadSysParas();
        Window x = open();
        MsgBoxRecorder rec;
        QTest::mouseClick(x.w->btnprintregister, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("打印控件重新注册成功。")});
    }
};

MERLO_GUARDED_TEST_MAIN(TestSysSetting)
#include "tst_db_syssetting.moc"
