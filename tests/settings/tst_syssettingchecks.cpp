// The tests "确定(&Y)" runs before the settings are written, without a window.

#include "SysSettingChecks.h"

#include <QTemporaryDir>
#include <QtTest>

using syssetting::Entries;
using syssetting::Tab;

// Fills an Entries form, passes it to syssetting::CheckSettings and examines both outcomes: the
// refusal that comes back (message, tab and control) and the entries, which the call rewrites in
// place. Cases built on good() change a few entries of a passing form, so the change explains the
// result; the defaults test starts from a bare Entries instead. The start-number and precision
// helpers are also called directly with tables of examples. The metatype declaration makes Tab
// known to Qt's meta-type system, through which QtTest keeps the tab column.
Q_DECLARE_METATYPE(syssetting::Tab)

namespace {

// A form that passes every test.
Entries good()
{
    Entries e;
    e.defRowCount = QStringLiteral("5");
    e.autoSearchDay = QStringLiteral("7");
    // Four digits set the limit that the start-number rows of refusals_data rely on; another value
    // here moves it.
    e.billNoDecimal = QStringLiteral("4");
    e.beginBillNo = QStringLiteral("0");
    e.tiaomaLength = QStringLiteral("5");
    e.stockPriceTop = QStringLiteral("5");
    return e;
}

// Lets a table row name the entry it changes. A row for another entry needs a branch here first:
// an unknown name ends in QFAIL, which records the failure and returns from this helper, not from
// the calling test.
void setField(Entries& e, const QString& field, const QString& value)
{
    if (field == QLatin1String("defRowCount"))
        e.defRowCount = value;
    else if (field == QLatin1String("autoSearchDay"))
        e.autoSearchDay = value;
    else if (field == QLatin1String("billNoDecimal"))
        e.billNoDecimal = value;
    else if (field == QLatin1String("beginBillNo"))
        e.beginBillNo = value;
    else if (field == QLatin1String("tiaomaLength"))
        e.tiaomaLength = value;
    else if (field == QLatin1String("defaultShuilv"))
        e.defaultShuilv = value;
    else if (field == QLatin1String("tiaomaQty"))
        e.tiaomaQty = value;
    else if (field == QLatin1String("stockPriceTop"))
        e.stockPriceTop = value;
    else
        QFAIL("unknown field");
}

} // namespace

// QtTest runs the private slots as tests; a slot ending in _data fills the table for its namesake,
// which then runs once per row.
class TestSysSettingChecks : public QObject {
    Q_OBJECT

private slots:
    void refusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<Tab>("tab");
        // Accepted rows carry an empty control and Tab::Basic as fillers, since refusals() returns
        // before it compares them.
        QTest::addColumn<QString>("control");
        const Tab b = Tab::Basic;
        // 3 is the smallest row count that passes. A number below it and a text that is no number
        // draw different messages, so both kinds of refusal have a row.
        QTest::newRow("rows 3 accepted") << "defRowCount"
                                         << "3"
                                         << "" << b << "";
        QTest::newRow("rows 2 refused") << "defRowCount"
                                        << "2"
                                        << "默认单据行数必须大于3，请更正!" << b << "edDefRowCount";
        QTest::newRow("rows text") << "defRowCount"
                                   << "abc"
                                   << "默认单据行数输入错误，请更正!" << b << "edDefRowCount";
        QTest::newRow("days 2 accepted") << "autoSearchDay"
                                         << "2"
                                         << "" << b << "";
        QTest::newRow("days 1 refused") << "autoSearchDay"
                                        << "1"
                                        << "自动查单天数必须大于2，请更正!" << b << "edAutoSearchDay";
        // 7.5 lies above the lower limit of 2 and is still refused, with the input error rather
        // than the range message: days must be whole.
        QTest::newRow("days fraction") << "autoSearchDay"
                                       << "7.5"
                                       << "自动查单天数输入错误，请更正!" << b << "edAutoSearchDay";
        QTest::newRow("digits 2 accepted") << "billNoDecimal"
                                           << "2"
                                           << "" << b << "";
        // The digit count is refused on the BillNumbers tab, unlike the row and day counts, which
        // point to Basic.
        QTest::newRow("digits 1 refused") << "billNoDecimal"
                                          << "1"
                                          << "流水编号位数必须大于2，请更正!" << Tab::BillNumbers << "edBILLNODECIMAL";
        QTest::newRow("digits text") << "billNoDecimal"
                                     << "x"
                                     << "流水编号位数输入错误，请更正!" << Tab::BillNumbers << "edBILLNODECIMAL";
        QTest::newRow("start text") << "beginBillNo"
                                    << "A01"
                                    << "起始单号设置错误，必须输入数字!" << Tab::BillNumbers << "edBEGINBILLNO";
        QTest::newRow("start 9999 of 4") << "beginBillNo"
                                         << "9999"
                                         << "" << b << "";
        // With four digits the largest start is 9999; 10000 needs a fifth.
        QTest::newRow("start 10000 of 4") << "beginBillNo"
                                          << "10000"
                                          << "起始单号设置过大，请重新设置!" << Tab::BillNumbers << "edBEGINBILLNO";
        QTest::newRow("barcode 3 accepted") << "tiaomaLength"
                                            << "3"
                                            << "" << b << "";
        // The barcode length is reported on the control edtiaomaqty, while the entry tiaomaQty is
        // reported on edTIAOMAINPUTQTY. The two are easily swapped.
        QTest::newRow("barcode 2 refused") << "tiaomaLength"
                                           << "2"
                                           << "条码最少位数必须大于3，请更正!" << b << "edtiaomaqty";
        // An empty tax rate is allowed, but once something is typed it must be a plain number, so
        // the percent sign in "13%" is refused.
        QTest::newRow("tax empty") << "defaultShuilv"
                                   << ""
                                   << "" << b << "";
        QTest::newRow("tax text") << "defaultShuilv"
                                  << "13%"
                                  << "默认税率输入错误，请更正!" << b << "edDEFAULTSHUILV";
        QTest::newRow("tax infinity") << "defaultShuilv"
                                      << "inf"
                                      << "默认税率输入错误，请更正!" << b << "edDEFAULTSHUILV";
        QTest::newRow("barcode qty nan") << "tiaomaQty"
                                         << "nan"
                                         << "“条码开单自动输入数量”输入错误，请更正!" << b << "edTIAOMAINPUTQTY";
        // Read as 1000, which fits four digits. Were the comma counted as text, this would be
        // refused like "A01".
        QTest::newRow("start grouped") << "beginBillNo"
                                       << "1,000"
                                       << "" << b << "";
        QTest::newRow("barcode qty text") << "tiaomaQty"
                                          << "十"
                                          << "“条码开单自动输入数量”输入错误，请更正!" << b << "edTIAOMAINPUTQTY";
        QTest::newRow("recent count fraction")
            << "stockPriceTop"
            << "2.5"
            << "【存货价格取均价时，默认取最近发生次数】输入错误，请更正!" << Tab::Other << "edSTOCKPRICETOP";
    }

    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(Tab, tab);
        QFETCH(QString, control);
        Entries e = good();
        setField(e, field, value);
        const auto r = syssetting::CheckSettings(e);
        if (message.isEmpty()) {
            // An unexpected refusal prints its own message; the conditional keeps an empty r from
            // being dereferenced.
            QVERIFY2(!r, r ? qPrintable(r->message) : "");
            return;
        }
        // Must precede the comparisons: QVERIFY leaves the test when r is empty, so r-> is reached
        // with a refusal present.
        QVERIFY(r);
        QCOMPARE(r->message, message);
        QCOMPARE(r->tab, tab);
        QCOMPARE(r->control, control);
    }

    // A number box is read as every number is ("1,000" is 1000) and saved
    // without its commas, for the readers of plain figures.
    void numberBoxesAreSavedWithoutCommas()
    {
        Entries e = good();
        e.beginBillNo = QStringLiteral("1,000");
        // The blanks around the figure go as well as the comma.
        e.tiaomaQty = QStringLiteral(" 1,500 ");
        e.defaultShuilv = QStringLiteral("0.13");
        QVERIFY(!syssetting::CheckSettings(e));
        QCOMPARE(e.beginBillNo, QStringLiteral("1000"));
        QCOMPARE(e.tiaomaQty, QStringLiteral("1500"));
        QCOMPARE(e.defaultShuilv, QStringLiteral("0.13"));
    }

    void emptyEntriesTakeTheirDefaults()
    {
        Entries e;
        // The defaults are written into e by the check itself. Digits and barcode length come out
        // as 3 where good() has 4 and 5, so the values cannot stem from that form.
        QVERIFY(!syssetting::CheckSettings(e));
        QCOMPARE(e.defRowCount, QStringLiteral("11"));
        QCOMPARE(e.autoSearchDay, QStringLiteral("7"));
        QCOMPARE(e.billNoDecimal, QStringLiteral("3"));
        QCOMPARE(e.beginBillNo, QStringLiteral("0"));
        QCOMPARE(e.tiaomaLength, QStringLiteral("3"));
        QCOMPARE(e.guigeSeparator, QStringLiteral("*"));
        QCOMPARE(e.guigeDivisor, QStringLiteral("1"));
        QCOMPARE(e.stockPriceTop, QStringLiteral("5"));
    }

    void derivedQuantityNeedsItsSeparatorOnlyWhenOn()
    {
        Entries off = good();
        QVERIFY(!syssetting::CheckSettings(off));
        Entries on = good();
        on.guigeToQty = true;
        // Blanks alone do not count as a separator. With guigeToQty on they are refused, not
        // replaced by the "*" that an empty form receives.
        on.guigeSeparator = QStringLiteral("  ");
        auto r = syssetting::CheckSettings(on);
        QVERIFY(r);
        QCOMPARE(r->message, QStringLiteral("根据规格推导计算数量时，必须输入数字间的分隔符号!"));
        QCOMPARE(r->tab, Tab::Billing);
        on.guigeSeparator = QStringLiteral("*");
        // The separator is valid by now, so the refusal can come from the divisor alone; a number
        // written in words is not accepted.
        on.guigeDivisor = QStringLiteral("一千");
        r = syssetting::CheckSettings(on);
        QVERIFY(r);
        QCOMPARE(r->message, QStringLiteral("分母参数设置错误，必须输入数字!"));
        // An empty divisor is no error even with the option on: it becomes 1.
        on.guigeDivisor.clear();
        QVERIFY(!syssetting::CheckSettings(on));
        QCOMPARE(on.guigeDivisor, QStringLiteral("1"));
    }

    void backupFolderMustExistWhenOn()
    {
        QTemporaryDir dir;
        Entries e = good();
        e.autoBackup = true;
        // A subfolder of a freshly created temporary folder, so it cannot exist yet.
        e.backupFolder = dir.path() + QStringLiteral("/none");
        auto r = syssetting::CheckSettings(e);
        QVERIFY(r);
        QCOMPARE(r->message, QStringLiteral("数据备份存放目录不正确，请选择正确的存放目录!"));
        QCOMPARE(r->control, QStringLiteral("AUTOBACKUPDirectory"));
        // The blanks are cut before the folder is looked up, and the trimmed path is what remains
        // in the entry.
        e.backupFolder = QStringLiteral(" ") + dir.path() + QStringLiteral(" ");
        QVERIFY(!syssetting::CheckSettings(e));
        QCOMPARE(e.backupFolder, dir.path());
        // The same missing folder passes once the backup is off.
        e.autoBackup = false;
        e.backupFolder = dir.path() + QStringLiteral("/none");
        QVERIFY(!syssetting::CheckSettings(e));
    }

    void startNumberAgainstTheDigits_data()
    {
        QTest::addColumn<QString>("start");
        // The rows stream qint64(5) and not a bare 5, because QtTest insists on the exact column
        // type.
        QTest::addColumn<qint64>("digits");
        QTest::addColumn<bool>("fits");
        QTest::newRow("99999 of 5") << "99999" << qint64(5) << true;
        QTest::newRow("100000 of 5") << "100000" << qint64(5) << false;
        // 9999999999 exceeds the 32-bit maximum of 2147483647, so the comparison needs a wider
        // type.
        QTest::newRow("9999999999 of 10") << "9999999999" << qint64(10) << true;
        QTest::newRow("10000000000 of 10") << "10000000000" << qint64(10) << false;
        QTest::newRow("99 of 2") << "99" << qint64(2) << true;
        // The limit is the largest number of that many digits, not the next power of ten: 99.5 is
        // below 100 but above 99 and is refused, while 5.5 passes.
        QTest::newRow("99.5 of 2") << "99.5" << qint64(2) << false;
        QTest::newRow("5.5 of 2") << "5.5" << qint64(2) << true;
    }

    void startNumberAgainstTheDigits()
    {
        QFETCH(QString, start);
        QFETCH(qint64, digits);
        QFETCH(bool, fits);
        QCOMPARE(syssetting::BeginBillNoFits(start, digits), fits);
    }

    void tenDigitsAcceptTenNines()
    {
        // Takes the ten-digit limit through the whole form, where the digit count arrives as text.
        Entries e = good();
        e.billNoDecimal = QStringLiteral("10");
        e.beginBillNo = QStringLiteral("9999999999");
        QVERIFY(!syssetting::CheckSettings(e));
        e.beginBillNo = QStringLiteral("10000000000");
        QVERIFY(syssetting::CheckSettings(e));
    }

    void precisionExamples_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("example");
        QTest::addColumn<bool>("ok");
        // The sample number is 1234.56: "#0" rounds it to 1235, "#0.0" to 1234.6, and "#0.0000"
        // pads it to 1234.5600.
        QTest::newRow("#,##0.00") << "#,##0.00"
                                  << "1,234.56" << true;
        QTest::newRow("#0") << "#0"
                            << "1235" << true;
        QTest::newRow("#0.0000") << "#0.0000"
                                 << "1234.5600" << true;
        QTest::newRow("blanks") << " #0.0 "
                                << "1234.6" << true;
        // Letters are printed as they stand, so an example exists for a refused pattern too. That
        // is why the two functions are compared separately.
        QTest::newRow("letters") << "abc"
                                 << "abc1234.56" << false;
        QTest::newRow("unit after") << "#0.00元"
                                    << "1234.56元" << false;
    }

    void precisionExamples()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, example);
        QFETCH(bool, ok);
        QCOMPARE(syssetting::PrecisionExample(pattern), example);
        QCOMPARE(syssetting::PrecisionPatternOk(pattern), ok);
    }
};

// The guiless main creates no QApplication, so code tested here must not create widgets.
QTEST_GUILESS_MAIN(TestSysSettingChecks)
#include "tst_syssettingchecks.moc"
