// What an export writes each grid column as: the layout's field and the
// schema decide, never the look of a cell.

#include "ColumnKinds.h"

#include <QtTest>

// Feeds pairs of layout and field names to ColumnKindOf and compares the answer with the expected
// kind. The data function lists the pairs as named rows, and Qt Test runs kindOfAField once for
// each of them. The metatype declaration comes first because a ColumnKind has to pass through a
// QVariant to travel in a test column.
Q_DECLARE_METATYPE(ColumnKind)

class TestColumnKinds : public QObject {
    Q_OBJECT
private slots:
    void kindOfAField_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("field");
        QTest::addColumn<ColumnKind>("kind");
        // T, N and A keep the table narrow; the row names tell what each pair stands for.
        const auto T = ColumnKind::Text, N = ColumnKind::Number, A = ColumnKind::Auto;
        QTest::newRow("product specification") << "cqproduct"
                                               << "FGuige" << T;
        QTest::newRow("product barcode") << "cqproduct"
                                         << "ftiaoma" << T;
        QTest::newRow("product code, other letter case") << "cqproduct"
                                                         << "fbianma" << T;
        QTest::newRow("product model") << "cqproduct"
                                       << "FXinghao" << T;
        QTest::newRow("sale price") << "cqproduct"
                                    << "FSalePrice1" << N;
        QTest::newRow("unit weight") << "cqproduct"
                                     << "FWeight" << N;
        QTest::newRow("id") << "cqproduct"
                            << "FModelID" << N;
        // Text storage does not settle the kind by itself: this price and the rate below are
        // expected as Number, while the partner discount, also kept as text, is expected as Text.
        QTest::newRow("stock price kept as text") << "cqproduct"
                                                  << "FStockPrice" << N;
        QTest::newRow("commission rate kept as text") << "cqproduct"
                                                      << "FTCL" << N;
        QTest::newRow("link property (added by the upgrade)") << "cqproduct"
                                                              << "FLinkProperty1" << T;
        QTest::newRow("partner phone") << "picuslink"
                                       << "fphone" << T;
        QTest::newRow("partner discount kept as text") << "picuslink"
                                                       << "FZHEKOU" << T;
        QTest::newRow("contact mobile") << "piperlink"
                                        << "fmobile" << T;
        // Here the layout's name is a window title rather than a table's name, and its fields
        // still have to get definite kinds.
        QTest::newRow("finder: bill number") << "销售查单-送货单"
                                             << "fbillno" << T;
        QTest::newRow("finder: contract number") << "销售查单-送货单"
                                                 << "fcontractno" << T;
        QTest::newRow("finder: quantity") << "销售查单-送货单"
                                          << "fqty" << N;
        QTest::newRow("finder: amount") << "销售查单-送货单"
                                        << "famount" << N;
        QTest::newRow("finder: day") << "销售查单-送货单"
                                     << "Fdate" << T;
        // Auto is the answer when nothing is known of the field, for an unknown name as for an
        // empty one.
        QTest::newRow("a name no table has") << "cqproduct"
                                             << "flirun_unknown" << A;
        QTest::newRow("no field") << "cqproduct"
                                  << "" << A;
    }
    void kindOfAField()
    {
        QFETCH(QString, layout);
        QFETCH(QString, field);
        QFETCH(ColumnKind, kind);
        // Compared as ints, so that a failure prints both values.
        QCOMPARE(int(ColumnKindOf(layout, field)), int(kind));
    }
};

QTEST_GUILESS_MAIN(TestColumnKinds)
#include "tst_columnkinds.moc"
