// Which rows a save keeps, which columns it refuses and how cells are bound.
#include "BillTestKit.h"
#include "LineCases.h"
#include "SaveChecks.h"

#include <QtTest>

using namespace bills;

// Each test calls one savechecks function directly on lines built in memory, with its rows
// supplied by the slot of the same name plus _data. Qt Test pairs them by that name, so the two
// must be renamed together.
class TestSaveChecks : public QObject {
    Q_OBJECT
private slots:
    void lineCounts_data();
    void lineCounts();
    void typedRowsAreNeverDropped_data();
    void typedRowsAreNeverDropped();
    void requiredColumns_data();
    void requiredColumns();
    void cellValue_data();
    void cellValue();
};

// By these rows rule 1 wants a model or a specification, 2 wants both, and 3 is content with a
// name, model or specification. Cells holding only blanks count as empty.
void TestSaveChecks::lineCounts_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("counts");
    QTest::newRow("1 model only") << "1"
                                  << ""
                                  << "BV"
                                  << "" << true;
    QTest::newRow("1 spec only") << "1"
                                 << ""
                                 << ""
                                 << "2.5" << true;
    // Two things at once: the name does not help under rule 1, and the single blank in the model
    // is not taken for a model.
    QTest::newRow("1 name only") << "1"
                                 << "电线"
                                 << " "
                                 << "" << false;
    QTest::newRow("2 model only") << "2"
                                  << ""
                                  << "BV"
                                  << "" << false;
    QTest::newRow("2 both") << "2"
                            << ""
                            << "BV"
                            << "2.5" << true;
    QTest::newRow("3 name only") << "3"
                                 << "电线"
                                 << ""
                                 << "" << true;
    QTest::newRow("3 blanks") << "3"
                              << "  "
                              << " "
                              << "  " << false;
    // All three cells are filled, so only the unknown rule can be the reason for the refusal.
    QTest::newRow("other value") << "4"
                                 << "电线"
                                 << "BV"
                                 << "2.5" << false;
    // The rule is trimmed before it is compared; otherwise " 2 " would fall among the unknown
    // values, which accept no line.
    QTest::newRow("padded rule") << " 2 "
                                 << ""
                                 << "BV"
                                 << "2.5" << true;
}

void TestSaveChecks::lineCounts()
{
    QFETCH(QString, rule);
    QFETCH(QString, name);
    QFETCH(QString, model);
    QFETCH(QString, spec);
    QFETCH(bool, counts);
    BillLine l;
    l.setText("fname", name);
    l.setText("fxinghao", model);
    l.setText("fguige", spec);
    QCOMPARE(savechecks::lineCounts(l, rule), counts);
}

// Rows are "FIELD=value;..." separated by "|". A row holding nothing is
// dropped silently; one holding anything typed that is no line by the rule
// refuses the save, naming the row (from 1), what it lacks and a code of no
// product (only "UNKNOWN" is none here).
void TestSaveChecks::typedRowsAreNeverDropped_data()
{
    // The line column counts from 0 while the message counts from 1, so index 1 goes with 第2行.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("line"); // -1: nothing refused
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");
    const QString modelOrSpec = QStringLiteral("没有【型号】或【规格】，不能保存");
    const QString tail = QStringLiteral("。请补全这一行，或删除它。");
    // Zero in any format, blanks, a unit and FSHUILV do not make a row count as typed, so the
    // second and third rows may be dropped.
    QTest::newRow("empty rows and zero figures") << "1"
                                                 << "FXINGHAO=BV|FQTY=0;FAMOUNT=0.00;FWEIGHT= |FUNIT=米;FSHUILV=13"
                                                 << -1 << "" << "";
    // The first row is a line and is passed over. In the second the lookup rejects UNKNOWN, which
    // puts the clause about the code between what is lacking and the closing advice.
    QTest::newRow("a code of no product") << "1"
                                          << "FXINGHAO=BV|FBIANMA=UNKNOWN;FQTY=6;FPRICE=2;FAMOUNT=12" << 1
                                          << QStringLiteral("第2行") + modelOrSpec
                                                 + QStringLiteral("：编码“UNKNOWN”不是产品库中的产品") + tail
                                          << "FXINGHAO";
    // The leading "|" makes an empty first row, which is skipped but still counted, so the message
    // says row 2. P1 is known to the lookup and the clause about the code is left out.
    QTest::newRow("a known code not filled in") << "1"
                                                 << "|FBIANMA=P1" << 1 << QStringLiteral("第2行") + modelOrSpec + tail
                                                 << "FXINGHAO";
    QTest::newRow("a quantity alone") << "1"
                                      << "FQTY=3" << 0 << QStringLiteral("第1行") + modelOrSpec + tail
                                      << "FXINGHAO";
    // The empty row in the middle keeps its number: the price stands at index 2 and is reported as
    // row 3, as the clerk sees it in the grid.
    QTest::newRow("a price alone, after a line") << "1"
                                                 << "FGUIGE=2.5||FPRICE=1.5" << 2
                                                 << QStringLiteral("第3行") + modelOrSpec + tail << "FXINGHAO";
    QTest::newRow("a weight alone") << "1"
                                    << "FWEIGHT=0.5" << 0 << QStringLiteral("第1行") + modelOrSpec + tail
                                    << "FXINGHAO";
    // Text that cannot be read as a number counts as something typed, unlike 0.00, so it is
    // refused and not lost.
    QTest::newRow("an amount that is no number") << "1"
                                                 << "FAMOUNT=abc" << 0
                                                 << QStringLiteral("第1行") + modelOrSpec + tail << "FXINGHAO";
    // Under rule 1 a name by itself is dropped without a word; the quantity added in the next row
    // is what turns it into a refusal.
    QTest::newRow("a name alone is empty") << "1"
                                           << "FNAME=电线" << -1 << "" << "";
    QTest::newRow("a name and a quantity") << "1"
                                           << "FNAME=电线;FQTY=2" << 0 << QStringLiteral("第1行") + modelOrSpec + tail
                                           << "FXINGHAO";
    QTest::newRow("a name alone is a line by 3") << "3"
                                                 << "FNAME=电线" << -1 << "" << "";
    // The message lists all three cells that would do, but the focus goes to the model and not to
    // the name.
    QTest::newRow("3: a quantity alone") << "3"
                                         << "FQTY=1" << 0
                                         << QStringLiteral("第1行没有【名称】、【型号】或【规格】，不能保存") + tail
                                         << "FXINGHAO";
    // When one of the two cells is filled, the message and the focus both point at the other one,
    // here FGUIGE.
    QTest::newRow("2: a model without its specification")
        << "2"
        << "FXINGHAO=BV;FGUIGE=2.5|FXINGHAO=RVV;FQTY=1" << 1
        << QStringLiteral("第2行没有【规格】，不能保存") + tail << "FGUIGE";
    QTest::newRow("2: a specification without its model") << "2"
                                                          << "FGUIGE=2.5" << 0
                                                          << QStringLiteral("第1行没有【型号】，不能保存") + tail
                                                          << "FXINGHAO";
    // With both cells empty the text joins them with 和, since rule 2 needs both, where rule 1 says
    // 或. The focus falls on the model.
    QTest::newRow("2: neither") << "2"
                                << "FBIANMA=UNKNOWN" << 0
                                << QStringLiteral("第1行没有【型号】和【规格】，不能保存：编码“UNKNOWN”不是产品库中的产品")
                                       + tail
                                << "FXINGHAO";
    // A rule no row can meet is refused as a bill without lines, elsewhere.
    QTest::newRow("another rule") << "4"
                                  << "FQTY=3" << -1 << "" << "";
}

void TestSaveChecks::typedRowsAreNeverDropped()
{
    QFETCH(QString, rule);
    QFETCH(QString, rows);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    QList<BillLine> lines;
    for (const QString& row : rows.split(QLatin1Char('|'))) {
        BillLine& l = lines.emplace_back();
        for (const auto& [field, value] : linecases::pairs(row))
            l.setText(field, value);
    }
    // The pointers are taken only after the list is complete, because emplace_back may move the
    // elements and leave earlier pointers dangling.
    QList<const LineValues*> view;
    for (const BillLine& l : lines)
        view << &l;
    // Stands in for the product lookup and records every code it is asked about, so the number of
    // lookups can be checked as well as their answer.
    QStringList asked;
    const auto r = savechecks::unsavedLine(view, rule, [&](const QString& code) {
        asked << code;
        return code != QLatin1String("UNKNOWN");
    });
    QCOMPARE(r.has_value(), line >= 0);
    // Rows expecting -1 end here, before the empty optional would be read; their lookups are not
    // compared.
    if (!r)
        return;
    QCOMPARE(r->line, line);
    QCOMPARE(r->text, text);
    QCOMPARE(r->focus, focus);
    QVERIFY(r->warning);
    // Only the refused row's code is looked up.
    const QString code = lines[line].trimmed(QStringLiteral("FBIANMA"));
    // An exact list, so the code must be looked up once and no more, and a refused row without a
    // code must cause no lookup at all.
    QCOMPARE(asked, code.isEmpty() ? QStringList() : QStringList{code});
}

void TestSaveChecks::requiredColumns_data()
{
    // Two lines; cells as "qty1;qty2" and "price1;price2", text "t1;t2".
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("all filled") << "1;2"
                                << "3;4"
                                << "a;b"
                                << "";
    // In a float column a zero counts as not filled in, and one such cell on either line is enough
    // to refuse the column.
    QTest::newRow("0.00 on line 2") << "1;0.00"
                                    << "3;4"
                                    << "a;b"
                                    << "【数量】列数据录入不完整，请检查！";
    QTest::newRow("empty float") << ";2"
                                 << "3;4"
                                 << "a;b"
                                 << "【数量】列数据录入不完整，请检查！";
    // The comma is dropped before the value is judged, so 0,000.00 is a zero like 0.00.
    QTest::newRow("grouped zero") << "1;0,000.00"
                                  << "3;4"
                                  << "a;b"
                                  << "【数量】列数据录入不完整，请检查！";
    QTest::newRow("rightmost of two") << "0;2"
                                      << "3;0"
                                      << "a;b"
                                      << "【单价】列数据录入不完整，请检查！";
    QTest::newRow("blank text rightmost") << "0;2"
                                          << "3;4"
                                          << "a; "
                                          << "【备注】列数据录入不完整，请检查！";
    // The unreadable price ends the check with what was found up to there. The quantity is
    // therefore named, although the empty text further right would otherwise have taken its place.
    QTest::newRow("not a number stops") << "0;2"
                                        << "abc;4"
                                        << ";b"
                                        << "【数量】列数据录入不完整，请检查！";
    // Here the unreadable cell comes before any fault, so nothing is refused and the zero price is
    // not reached.
    QTest::newRow("not a number first") << "x;2"
                                        << "0;4"
                                        << "a;b"
                                        << "";
}

void TestSaveChecks::requiredColumns()
{
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    // The name column is built without the -1 the others have and stays empty on both lines; since
    // "all filled" expects no refusal, this also shows that such a column is not demanded.
    const GridColumns cols{billkit::column("fname", "名称"), billkit::column("fqty", "数量", "edFloat", -1),
                           billkit::column("fprice", "单价", "edFloat", -1),
                           billkit::column("fdescription", "备注", QString(), -1)};
    BillLine a, b;
    // Splits one data cell over the two lines: "1;0.00" puts 1 on line a and 0.00 on line b.
    // Blanks are kept, which the "a; " row depends on.
    const auto put = [&](const QString& field, const QString& cells) {
        a.setText(field, cells.section(';', 0, 0));
        b.setText(field, cells.section(';', 1, 1));
    };
    put("fqty", qty);
    put("fprice", price);
    put("fdescription", text);
    const Refusal r = savechecks::requiredColumns({&a, &b}, cols);
    QCOMPARE(r.text, refusal);
    QCOMPARE(r.warning, !refusal.isEmpty());
}

void TestSaveChecks::cellValue_data()
{
    QTest::addColumn<QString>("text");
    // QFETCH needs the exact type declared here, so the kinds must stay char literals.
    QTest::addColumn<char>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("grouped") << " 1,200.50 " << 'n' << true << QVariant(1200.5);
    // An empty number or id is accepted as zero, not reported as a fault.
    QTest::newRow("empty number") << "" << 'n' << true << QVariant(0.0);
    // The whole text has to be a number; a leading 12 is not picked out of it.
    QTest::newRow("words") << "12abc" << 'n' << false << QVariant();
    QTest::newRow("sql text") << "1); drop table x;--" << 'n' << false << QVariant();
    // The value is beyond the range of a double and is refused, so no infinity is bound.
    QTest::newRow("infinite") << "1e999" << 'n' << false << QVariant();
    QTest::newRow("order id") << " 7 " << 'i' << true << QVariant(qint64(7));
    QTest::newRow("empty id") << "" << 'i' << true << QVariant(qint64(0));
    // An id must be whole: 7.5 is refused, neither cut to 7 nor rounded to 8.
    QTest::newRow("bad id") << "7.5" << 'i' << false << QVariant();
    // Text passes through unchanged, outer blanks and apostrophe included, whereas numbers and ids
    // are trimmed.
    QTest::newRow("text kept") << " O'Neil " << 't' << true << QVariant(QStringLiteral(" O'Neil "));
    QTest::newRow("day") << "2026-12-01" << 'd' << true << QVariant(QDate(2026, 12, 1));
    // There is no month 13; the day is refused and not rolled over into the next year.
    QTest::newRow("bad day") << "2026-13-01" << 'd' << false << QVariant();
}

void TestSaveChecks::cellValue()
{
    QFETCH(QString, text);
    QFETCH(char, kind);
    QFETCH(bool, ok);
    QFETCH(QVariant, value);
    bool parsed = false;
    const QVariant v = savechecks::cellValue(text, kind, &parsed);
    QCOMPARE(parsed, ok);
    // For a refused text only the flag matters; the empty QVariant in those rows is a filler and
    // is not compared.
    if (ok)
        QCOMPARE(v, value);
}

QTEST_GUILESS_MAIN(TestSaveChecks)
#include "tst_savechecks.moc"
