// The people's boxes of the editors as a clerk meets them from the main
// window: names in pinyin order as they are read, and names added since
// the editor opened offered once the list opens.

#include "GuardedTestMain.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "RegisterWindows.h"
#include "Schema.h"
#include "Settings.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "uniMain.h"
#include "uniSaleBill.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

namespace {

void addCustomer(int id, const QString& name, const QString& type = QStringLiteral("客户"), int hidden = 0)
{
    sql::exec(
        QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide) VALUES (:i, 1, :n, :t, :h)"),
        {{QStringLiteral("i"), id},
         {QStringLiteral("n"), name},
         {QStringLiteral("t"), type},
         {QStringLiteral("h"), hidden}});
}

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestNameLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }

    // The editors' lists of earlier names and texts (the line grid's cells
    // too) are read off an index led by their column, a seek a name: without
    // one each seek reads every line on PostgreSQL. The makers and memos,
    // which most lines lack, are walked without the empty ones, off an index
    // that holds only the others.
    void editorListsLeadAnIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("nonEmpty");
        const QList<std::pair<const char*, QStringList>> boxes{
            {"cqsalebill", {"fyewuyuan", "fjingshou", "fsiji", "fpaystyle", "fchepai", "fcontractno", "fname", "fxinghao",
                            "fguige", "fcompany", "fdescription", "fdescription2", "fdescription9"}},
            {"cqorderbill", {"fyewuyuan", "fjingshou", "fcontractno", "fname", "fxinghao", "fguige", "fcompany"}},
            {"cqcgbill", {"fyewuyuan", "fjingshou", "fname", "fxinghao", "fguige"}},
            {"cqstockbill", {"fjingshou", "fuse", "fname", "fxinghao", "fguige"}},
            {"cqsaleshoukuan", {"fjingshou", "fyewuyuan"}},
            {"cqcgfukuan", {"fjingshou", "fyewuyuan"}},
            {"piperfinance", {"fjingshou"}}};
        for (const auto& [table, columns] : boxes) {
            for (const QString& c : columns)
                QTest::addRow("%s %s", table, qPrintable(c))
                    << QString::fromLatin1(table) << c
                    << (c == QLatin1String("fcompany") || c.startsWith(QLatin1String("fdescription")));
        }
    }

    void editorListsLeadAnIndex()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, nonEmpty);
        const TableDef* t = schema::table(table);
        QVERIFY(t);
        const QString kept = QStringLiteral("where %1 <> ''").arg(column);
        bool led = false;
        for (const QStringList& k : t->indexes) {
            const bool partial = k.last().startsWith(QLatin1String("where "));
            led = led
                  || (k.first().compare(column, Qt::CaseInsensitive) == 0
                      && (!partial || (nonEmpty && k.last().compare(kept, Qt::CaseInsensitive) == 0)));
        }
        QVERIFY(led);
    }

    // The models of earlier lines under each name walk an index the name
    // and the model lead in that order; the specifications of each model one
    // the model and the specification lead.
    void narrowedListsWalkTwoColumnIndexes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("column");
        for (const char* table : {"cqsalebill", "cqorderbill", "cqcgbill", "cqstockbill"}) {
            QTest::addRow("%s models of names", table) << QString::fromLatin1(table) << "fname"
                                                        << "fxinghao";
            QTest::addRow("%s specifications of models", table) << QString::fromLatin1(table) << "fxinghao"
                                                                << "fguige";
        }
        QTest::addRow("contracts of customers") << "cqsalebill"
                                                << "fcs"
                                                << "fcontractno";
    }

    void narrowedListsWalkTwoColumnIndexes()
    {
        QFETCH(QString, table);
        QFETCH(QString, by);
        QFETCH(QString, column);
        const TableDef* t = schema::table(table);
        QVERIFY(t);
        bool led = false;
        for (const QStringList& k : t->indexes)
            led = led
                  || (k.size() >= 2 && k[0].compare(by, Qt::CaseInsensitive) == 0
                      && k[1].compare(column, Qt::CaseInsensitive) == 0 && !k.last().startsWith(QLatin1String("where ")));
        QVERIFY(led);
    }

    void deliveryNoteOffersNamesAddedSinceItOpened()
    {
        TestDb db;
        settings::Write(settings::NetType, QStringLiteral("0"));
        settings::Write(settings::DataPath, db.address());
        LoginOK = false;
        SysParas = TSysParas();
        MsgBoxRecorder boxes;
        TfrmMain w;
        testkit::onModal<TFRMLOGIN>([](TFRMLOGIN* d) {
            d->edUser->setEditText(QStringLiteral("系统管理员"));
            d->edPassword->setText(QString());
            QTest::mouseClick(d->btnLogin, Qt::LeftButton);
        });
        w.show();
        QTRY_VERIFY(LoginOK);
        w.TimerFirst->stop();
        // Stored in code order (张 5F20, 长 957F, 厦 53A6 ...).
        addCustomer(501, QStringLiteral("张三"));
        addCustomer(502, QStringLiteral("长沙电缆"));
        addCustomer(503, QStringLiteral("厦门电器"));
        addCustomer(504, QStringLiteral("银行"));
        addCustomer(505, QStringLiteral("北方供应"), QStringLiteral("供应商"));
        // Another window is open: the sales order.
        QTest::mouseClick(w.button(QStringLiteral("x3")), Qt::LeftButton);
        QTest::mouseClick(w.button(QStringLiteral("x1")), Qt::LeftButton);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        auto* note = qobject_cast<TfrmSaleBill*>(w.mdiArea()->activeSubWindow()->widget());
        QVERIFY(note);
        QComboBox* customers = note->ptitle->combo(QStringLiteral("edcs"));
        QComboBox* salesmen = note->ptitle->combo(QStringLiteral("edyewuyuan"));
        QVERIFY(customers && salesmen);
        QCOMPARE(items(customers), (QStringList{QStringLiteral("长沙电缆"), QStringLiteral("厦门电器"),
                                                QStringLiteral("银行"), QStringLiteral("张三")}));
        QVERIFY(items(salesmen).isEmpty());

        // Meanwhile a customer is added (and one hidden), a note saved with a
        // new salesman.
        addCustomer(506, QStringLiteral("重庆五金"));
        addCustomer(507, QStringLiteral("阿隐藏"), QStringLiteral("客户"), 1);
        // Lines without a salesman, empty or NULL, name none.
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fyewuyuan) "
                                 "VALUES (90, 1, 1, 'SH-90', '张三', '曾五'), (91, 1, 1, 'SH-91', '张三', '陈四'), "
                                 "(91, 2, 1, 'SH-91', '张三', '陈四'), (92, 1, 1, 'SH-92', '张三', ''), "
                                 "(93, 1, 1, 'SH-93', '张三', NULL)"));
        customers->setFocus();
        customers->setEditText(QStringLiteral("张"));
        // The list is read again as it opens; what was typed stays.
        const QRect box = customers->rect();
        QTest::mouseClick(customers, Qt::LeftButton, {}, QPoint(box.right() - 4, box.center().y()));
        QTRY_VERIFY(customers->view()->isVisible());
        QCOMPARE(items(customers),
                 (QStringList{QStringLiteral("长沙电缆"), QStringLiteral("重庆五金"), QStringLiteral("厦门电器"),
                              QStringLiteral("银行"), QStringLiteral("张三")}));
        customers->hidePopup();
        QCOMPARE(customers->currentText(), QStringLiteral("张"));
        salesmen->setFocus();
        QTest::keyClick(salesmen, Qt::Key_F4);
        QTRY_VERIFY(salesmen->view()->isVisible());
        QCOMPARE(items(salesmen), (QStringList{QStringLiteral("陈四"), QStringLiteral("曾五")}));
        salesmen->hidePopup();
        QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join('\n')));
        w.mdiArea()->closeAllSubWindows();
        w.AutoShowTimer->stop();
    }
};

MERLO_GUARDED_TEST_MAIN(TestNameLists)
#include "tst_db_namelists.moc"
