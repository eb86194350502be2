// Every skin the program ships keeps what it paints readable (4.5:1 or
// more): the grid's header, plain and alternate rows, the selected row, the
// current cell, rows and totals rows in the colours the reports and finders
// give them, a marked subtotal text (also without a skin), and disabled text
// of the common controls and menus. Read from the painted pixels, with the
// sheets of skin/ and the colours the code sets.

#include "Contrast.h"
#include "GuardedTestMain.h"
#include "Ledger.h"
#include "PaintedContrast.h"
#include "ReportDef.h"
#include "ReportRunner.h"
#include "SaleReportQueries.h"
#include "SalesReportDefs.h"
#include "editor/BillGrid.h"
#include "grid/StringGrid.h"
#include "window/ReportWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QString kText = QStringLiteral("合计 8,888.00");

// The sheets to try: none (the desktop's own look) and every shipped skin.
QList<QPair<QString, QString>> sheets()
{
    QList<QPair<QString, QString>> out{{QStringLiteral("(none)"), QString()}};
    const QDir shipped(QStringLiteral(MERLO_FIXTURES "/../../skin"));
    for (const QString& f : shipped.entryList({QStringLiteral("*.qss")}, QDir::Files)) {
        QFile in(shipped.filePath(f));
        if (in.open(QIODevice::ReadOnly))
            out << qMakePair(f, QString::fromUtf8(in.readAll()));
    }
    return out;
}

// A row colour of the program's lists, with where it comes from.
struct Ground {
    const char* what;
    QColor colour;
};

QList<Ground> rowGrounds()
{
    const report::LedgerLayout ledger;
    return {
        {"report subtotal row", report::Grouping{}.colour},
        {"statement opening row", salereport::kOpeningColour},
        {"statement receipt row", salereport::kReceiptColour},
        {"statement subtotal row", salereport::kSubtotalColour},
        {"sales subtotal row", salesrpt::kSubtotalColour},
        {"sales return row", salesrpt::kReturnColour},
        {"ledger opening row", ledger.openingColour},
        {"ledger lowering row", ledger.lowerColour},
        {"bill read-only cell", bills::BillGrid::readOnlyColor()},
        {"bad import cell", QColor(Qt::red)},
        {"marked import cell", QColor(Qt::blue)},
    };
}

struct Finding {
    QString where;
    testkit::PaintedText read;
};

QString describe(const QString& sheet, const Finding& f)
{
    return QStringLiteral("%1, %2: %3 on %4 is %5:1")
        .arg(sheet, f.where, f.read.text.name(), f.read.ground.name())
        .arg(f.read.ratio, 0, 'f', 2);
}

// The pixels of a widget's rectangle, in the shot of `page`, less a margin
// (borders and frames are no text).
QRect inside(const QWidget* w, const QWidget* page, int margin)
{
    return QRect(w->mapTo(page, QPoint(0, 0)), w->size()).adjusted(margin, margin, -margin, -margin);
}

} // namespace

class TestSkinContrast : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { qApp->setStyleSheet(QString()); }

    void contrastOfKnownPairs_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("alike") << QColor(0x12, 0x34, 0x56) << QColor(0x12, 0x34, 0x56) << 1.0;
        QTest::newRow("grey 77 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("steel text on pink") << QColor(0xe3, 0xe6, 0xe8) << QColor(0xF4, 0xC6, 0xD8) << 1.20;
        QTest::newRow("blue on pink") << QColor(Qt::blue) << QColor(255, 128, 255) << 4.0;
    }

    void contrastOfKnownPairs()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(std::abs(contrast::Ratio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrast::Ratio(a, b))));
        QVERIFY(std::abs(contrast::Ratio(b, a) - ratio) < 0.01);
    }

    void readableColoursKeepWhatReads_data()
    {
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("plain");  // ReadableOn
        QTest::addColumn<bool>("keepsHue"); // ShadedToRead keeps the hue
        QTest::newRow("black on white kept") << QColor(Qt::white) << QColor(Qt::black) << QColor(Qt::black) << true;
        QTest::newRow("light on pink: black")
            << QColor(0xF4, 0xC6, 0xD8) << QColor(0xe3, 0xe6, 0xe8) << QColor(Qt::black) << false;
        QTest::newRow("dark on dark: white")
            << QColor(0x1f, 0x23, 0x26) << QColor(0x2b, 0x2f, 0x33) << QColor(Qt::white) << false;
        QTest::newRow("blue on pink: darker blue")
            << QColor(255, 128, 255) << QColor(Qt::blue) << QColor(Qt::black) << true;
        QTest::newRow("blue on steel: lighter blue")
            << QColor(0x1f, 0x23, 0x26) << QColor(Qt::blue) << QColor(Qt::white) << true;
        QTest::newRow("mid grey ground") << QColor(0x77, 0x77, 0x77) << QColor(0x70, 0x70, 0x70) << QColor(Qt::black)
                                         << false;
    }

    void readableColoursKeepWhatReads()
    {
        QFETCH(QColor, ground);
        QFETCH(QColor, text);
        QFETCH(QColor, plain);
        QFETCH(bool, keepsHue);
        QCOMPARE(contrast::ReadableOn(ground, text), plain);
        const QColor shaded = contrast::ShadedToRead(ground, text);
        QVERIFY2(contrast::Ratio(shaded, ground) >= contrast::kReadable, qPrintable(shaded.name()));
        if (keepsHue)
            QCOMPARE(shaded.hslHue(), text.hslHue());
        // What already reads is never changed.
        if (contrast::Ratio(text, ground) >= contrast::kReadable) {
            QCOMPARE(shaded, text);
            QCOMPARE(contrast::ReadableOn(ground, text), text);
        }
    }

    void everySkinPaintsGridsReadably()
    {
        const QList<Ground> grounds = rowGrounds();
        QStringList unreadable;
        for (const auto& [name, sheet] : sheets()) {
            qApp->setStyleSheet(sheet);
            QWidget page;
            auto* lay = new QVBoxLayout(&page);
            auto* g = new StringGrid;
            lay->addWidget(g);
            // Rows: plain, alternate, the coloured rows, a marked subtotal,
            // the selected row, the current cell's row; then the footer.
            const int first = 3;
            const int marked = first + int(grounds.size());
            const int selected = marked + 1;
            const int current = selected + 1;
            g->setColCount(3);
            g->setRowCount(current + 2);
            g->setFloatingFooter(true);
            g->setFooterColor(ReportWindow::Options{}.footerColour);
            g->setCells(1, 0, QStringLiteral("单号"));
            g->setCells(2, 0, QStringLiteral("金额"));
            g->setColWidth(1, 160);
            g->setColWidth(2, 160);
            g->view()->setAlternatingRowColors(true);
            for (int r = 1; r <= current; ++r) {
                g->setCells(1, r, kText);
                g->setCells(2, r, kText);
            }
            for (int i = 0; i < grounds.size(); ++i)
                g->setRowColor(first + i, grounds[i].colour);
            g->setRowColor(marked, report::Grouping{}.colour);
            g->setCellFontStyle(1, marked, true, true, report::kMarkColour);
            g->setCells(1, g->footerRow(), kText);
            g->setActiveCellColor(QColor(182, 202, 234), true); // the bill grids' current cell
            g->setCurrentCell(2, current);
            g->view()->selectionModel()->select(g->model()->index(GridModel::toModelRow(selected), 1),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            page.resize(420, 40 + 22 * (current + 3));
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            const QImage shot = page.grab().toImage();

            QList<Finding> found;
            const QPoint viewport = g->view()->viewport()->mapTo(&page, QPoint(0, 0));
            const auto cell = [&](int col, int row, const QString& where) {
                const QRect r = g->cellRect(col, row).translated(viewport).adjusted(2, 2, -3, -3);
                found << Finding{where, testkit::ReadPainted(shot, r)};
            };
            cell(1, 1, QStringLiteral("plain row"));
            cell(1, 2, QStringLiteral("alternate row"));
            for (int i = 0; i < grounds.size(); ++i)
                cell(2, first + i, QString::fromLatin1(grounds[i].what));
            cell(1, marked, QStringLiteral("marked subtotal text"));
            cell(1, selected, QStringLiteral("selected row"));
            cell(2, current, QStringLiteral("current cell"));
            QHeaderView* header = g->view()->horizontalHeader();
            const QPoint headerAt = header->viewport()->mapTo(&page, QPoint(0, 0));
            found << Finding{
                QStringLiteral("header"),
                testkit::ReadPainted(shot, QRect(headerAt.x() + header->sectionViewportPosition(1) + 3,
                                                 headerAt.y() + 3, header->sectionSize(1) - 6, header->height() - 6))};
            const QPoint footerAt = g->footerWidget()->mapTo(&page, QPoint(0, 0));
            found << Finding{
                QStringLiteral("totals row"),
                testkit::ReadPainted(shot, g->footerCellRect(1).translated(footerAt).adjusted(3, 3, -3, -3))};

            for (const Finding& f : found) {
                // Each area holds text, or the reading would prove nothing.
                QVERIFY2(f.read.ratio > 1.0, qPrintable(describe(name, f)));
                if (f.read.ratio < contrast::kReadable)
                    unreadable << describe(name, f);
            }
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
    }

    // The skins' own disabled colours (without a skin, disabled text is the
    // desktop style's own, dimmed on purpose).
    void everySkinPaintsDisabledTextReadably()
    {
        QStringList unreadable;
        for (const auto& [name, sheet] : sheets()) {
            if (sheet.isEmpty())
                continue;
            qApp->setStyleSheet(sheet);
            QWidget page;
            auto* lay = new QVBoxLayout(&page);
            auto* label = new QLabel(kText);
            auto* edit = new QLineEdit(kText);
            auto* button = new QPushButton(kText);
            auto* tool = new QToolButton;
            tool->setText(kText);
            auto* check = new QCheckBox(kText);
            auto* combo = new QComboBox;
            combo->addItem(kText);
            auto* grid = new StringGrid;
            grid->setColCount(2);
            grid->setRowCount(2);
            grid->setColWidth(1, 160);
            grid->setCells(1, 1, kText);
            for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(edit), static_cast<QWidget*>(button),
                               static_cast<QWidget*>(tool), static_cast<QWidget*>(check), static_cast<QWidget*>(combo),
                               static_cast<QWidget*>(grid)}) {
                w->setEnabled(false);
                w->setMinimumHeight(26);
                lay->addWidget(w);
            }
            page.resize(260, 360);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            const QImage shot = page.grab().toImage();
            QList<Finding> found{
                {QStringLiteral("disabled label"), testkit::ReadPainted(shot, inside(label, &page, 1))},
                {QStringLiteral("disabled box"), testkit::ReadPainted(shot, inside(edit, &page, 4))},
                {QStringLiteral("disabled button"), testkit::ReadPainted(shot, inside(button, &page, 4))},
                {QStringLiteral("disabled tool button"), testkit::ReadPainted(shot, inside(tool, &page, 4))},
                {QStringLiteral("disabled check box"),
                 testkit::ReadPainted(shot, inside(check, &page, 1).adjusted(24, 0, 0, 0))},
                {QStringLiteral("disabled drop-down"),
                 testkit::ReadPainted(shot, inside(combo, &page, 4).adjusted(0, 0, -24, 0))},
            };
            const QPoint viewport = grid->view()->viewport()->mapTo(&page, QPoint(0, 0));
            found << Finding{
                QStringLiteral("disabled grid"),
                testkit::ReadPainted(shot, grid->cellRect(1, 1).translated(viewport).adjusted(2, 2, -3, -3))};

            QMenu menu;
            menu.addAction(QStringLiteral("可用的项"));
            QAction* off = menu.addAction(kText);
            off->setEnabled(false);
            menu.popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            const QImage menuShot = menu.grab().toImage();
            found << Finding{QStringLiteral("disabled menu item"),
                             testkit::ReadPainted(menuShot, menu.actionGeometry(off).adjusted(4, 2, -4, -2))};
            menu.hide();

            for (const Finding& f : found) {
                QVERIFY2(f.read.ratio > 1.0, qPrintable(describe(name, f)));
                if (f.read.ratio < contrast::kReadable)
                    unreadable << describe(name, f);
            }
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
    }
};

MERLO_GUARDED_TEST_MAIN(TestSkinContrast)
#include "tst_skincontrast.moc"
