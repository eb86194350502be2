// The bill types: the checks of the editor, the editor driven as a user, and
// the list of the settings window that opens it.

#include "BillTypeStore.h"
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "uniBillInfoEdit.h"
#include "uniSysSetting.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "ModalDialogs.h"

#include <functional>

namespace {

using testkit::onModal;

// Reads the three texts straight from the table, so a test sees what was stored and not what a
// dialog still holds. An unknown type gives an empty list, which cannot equal three expected
// texts, and a NULL column comes back as an empty string.
QStringList row(int typeId)
{
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FCaptionName, FPrefix, FDescription FROM cqStockBillType WHERE FTypeID = :id"),
        {{QStringLiteral("id"), typeId}});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

} // namespace

class TestBillInfoEdit : public QObject {
    Q_OBJECT

private slots:
    // An empty message with an empty focus means the entry is accepted. In the refused rows, focus
    // is the name of the box at fault. The rows lean on the bill types TestDb brings along: 103 is
    // the type being edited, and the order owns the name "销售订单" and the prefix "XD-".
    void checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // These are the values type 103 already has, so the search for duplicates must leave out
        // the edited type itself.
        QTest::newRow("own name and prefix") << "送货单"
                                             << "XS-"
                                             << ""
                                             << "";
        QTest::newRow("empty name") << "  "
                                    << "XS-"
                                    << "必须输入【显示名称】！"
                                    << "edcaptionname";
        QTest::newRow("empty prefix") << "送货单"
                                      << " "
                                      << "必须输入【编号前缀】！"
                                      << "edprefix";
        QTest::newRow("name of the order") << "销售订单"
                                           << "XS-"
                                           << "【显示名称】已经使用，请重新输入！"
                                           << "edcaptionname";
        // The name is trimmed before it is compared; with its blanks kept it would differ from the
        // order's name and pass.
        QTest::newRow("name of the order, blanks") << "  销售订单 "
                                                   << "XS-"
                                                   << "【显示名称】已经使用，请重新输入！"
                                                   << "edcaptionname";
        QTest::newRow("prefix of the order") << "送货单"
                                             << "XD-"
                                             << "【编号前缀】已经使用，请重新输入！"
                                             << "edprefix";
        QTest::newRow("prefix of a hidden type") << "送货单"
                                                 << "HID-"
                                                 << "【编号前缀】已经使用，请重新输入！"
                                                 << "edprefix";
        // Prefixes are compared by exact letter case, so "xd-" is free although "XD-" is taken.
        QTest::newRow("letter case differs") << "送货单"
                                             << "xd-"
                                             << ""
                                             << "";
    }

    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDb db;
        // Gives the hidden-type row something to collide with: a prefix stays taken even when its
        // type is hidden.
        sql::exec(QStringLiteral("UPDATE cqStockBillType SET FHide = 1, FPrefix = 'HID-' WHERE FTypeID = 151"));
        QString box;
        QCOMPARE(billtypes::CheckBillType(103, name, prefix, &box), message);
        QCOMPARE(box, focus);
    }

    // One dialog goes through a refusal and then a success. The refusal must leave the window open
    // and the row untouched, and the same window must then save corrected texts without being
    // opened again.
    void editorSavesTrimmedTexts()
    {
        TestDb db;
        TfrmBillInfoEdit dlg;
        // The type is set before show(), because the boxes are expected to hold its texts as soon
        // as the window is up.
        dlg.TYPEID = QStringLiteral("103");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.edcaptionname->text(), QStringLiteral("送货单"));
        QCOMPARE(dlg.edprefix->text(), QStringLiteral("XS-"));
        QCOMPARE(dlg.eddescription->text(), QStringLiteral("销售送货单据"));
        MsgBoxRecorder rec;
        dlg.edprefix->setText(QStringLiteral("XD-"));
        QTest::mouseClick(dlg.btnYES, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("【编号前缀】已经使用，请重新输入！")});
        QCOMPARE(rec.shown[0].kind, MsgBox::Kind::Information);
        QVERIFY(dlg.isVisible());
        QCOMPARE(row(103),
                 (QStringList{QStringLiteral("送货单"), QStringLiteral("XS-"), QStringLiteral("销售送货单据")}));
        dlg.edcaptionname->setText(QStringLiteral(" 出货单 "));
        dlg.edprefix->setText(QStringLiteral(" CH- "));
        // A description may be left empty, unlike the name and the prefix, and this save must go
        // through without a message.
        dlg.eddescription->clear();
        QTest::mouseClick(dlg.btnYES, Qt::LeftButton);
        // The recorder still holds the one box of the refused attempt, so the second click raised
        // none.
        QCOMPARE(rec.shown.size(), size_t(1));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(row(103), (QStringList{QStringLiteral("出货单"), QStringLiteral("CH-"), QString()}));
    }

    // Saving without an edit meets the type's own name and prefix in the table; they must not
    // count as used by another type.
    void unchangedValuesSave()
    {
        TestDb db;
        TfrmBillInfoEdit dlg;
        dlg.TYPEID = QStringLiteral("102");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        MsgBoxRecorder rec;
        QTest::mouseClick(dlg.btnYES, Qt::LeftButton);
        QVERIFY(rec.shown.empty());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(row(102),
                 (QStringList{QStringLiteral("销售订单"), QStringLiteral("XD-"), QStringLiteral("客户的销售订单")}));
    }

    void settingsListOpensTheEditorAndReloads()
    {
        TestDb db;
        testusers::loginAdmin();
        LoadSysParas();
        TFRMSYSSETTING w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        StringGrid* g = w.billgrid;
        // Column 1 carries the type number. It is hidden from the user but still readable, and it
        // is the key by which the row is found below.
        QVERIFY(g->isColumnHidden(1));
        // Zero stands for "not found", since the search starts at row 1.
        int at = 0;
        for (int r = 1; r <= g->lastDataRow(); ++r) {
            if (g->cells(1, r) == QLatin1String("103"))
                at = r;
        }
        QVERIFY(at > 0);
        QCOMPARE(g->cells(3, at), QStringLiteral("送货单"));
        QCOMPARE(g->cells(4, at), QStringLiteral("XS-"));
        QCOMPARE(g->cellAlignment(5, at), Qt::AlignRight | Qt::AlignVCenter);
        // The grid takes the column first and the row second. The edit button works on the current
        // row, so this choice decides which type the editor gets.
        g->setCurrentCell(2, at);
        // Cancelled: the list is read again and shows the same row.
        onModal<TfrmBillInfoEdit>([](TfrmBillInfoEdit* d) {
            d->edprefix->setText(QStringLiteral("NO-"));
            QTest::mouseClick(d->btnNO, Qt::LeftButton);
        });
        // The handler has to be registered before this click, because the editor is modal and the
        // click comes back after it has closed.
        QTest::mouseClick(w.sbbilledit, Qt::LeftButton);
        QCOMPARE(g->cells(4, at), QStringLiteral("XS-"));
        // Stays empty if the handler does not run, so the later comparison with "103" also proves
        // that the editor was opened.
        QString opened;
        onModal<TfrmBillInfoEdit>([&opened](TfrmBillInfoEdit* d) {
            opened = d->TYPEID;
            d->edcaptionname->setText(QStringLiteral("出货单"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.sbbilledit, Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("103"));
        QCOMPARE(g->cells(3, at), QStringLiteral("出货单"));
        // The grid cell above shows that the list was reloaded; this shows that the new name
        // really reached the table.
        QCOMPARE(row(103).value(0), QStringLiteral("出货单"));
    }
};

MERLO_GUARDED_TEST_MAIN(TestBillInfoEdit)
#include "tst_db_billinfoedit.moc"
