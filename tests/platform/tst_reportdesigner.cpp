// The template designer driven like a user: placing, selecting, moving and
// resizing controls with the mouse and the keyboard, every edit undone and
// redone exactly, the property, grid and parameter editors, page setup, and
// the designer's Post / Dirty contract with its report.

#include "ReportTestKit.h"

#include "MsgBox.h"
#include "reportdesigner/ReportDesigner.h"
#include "reportengine/Report.h"
#include "reportengine/ReportDocument.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

using namespace report;

namespace {

// Sets name, place and text and leaves the rest at Control's defaults, so tests can compare whole
// controls with ==. The rectangle is in millimetres from the band's top left corner.
Control textBox(const QString& name, const QRectF& r, const QString& text)
{
    Control c;
    c.name = name;
    c.rect = r;
    c.text = text;
    return c;
}

// A page header with two texts and a line, a grid of two columns.
ReportTemplate sample()
{
    ReportTemplate t;
    t.title = QStringLiteral("送货单");
    // Kept equal to one of the page setup's presets: pageSetupCustomPaper expects to find this
    // paper by its name in the list.
    t.page.paper = QSizeF(241, 93);
    t.page.orientation = Orientation::Landscape;
    t.page.margins = QMarginsF(5, 5, 5, 5);
    t.pageHeader.height = 20;
    t.pageHeader.controls << textBox(QStringLiteral("标题"), QRectF(10, 5, 30, 6), QStringLiteral("送货单"))
                          << textBox(QStringLiteral("客户"), QRectF(60, 12, 40, 6),
                                     QStringLiteral("客户：[#客户名称#]"));
    Control line;
    line.kind = Control::Kind::Line;
    line.name = QStringLiteral("线1");
    // A flat line: the height is zero, and it runs from the band's left edge to 200 mm. Tests that
    // need bare paper in this band go right of that.
    line.rect = QRectF(0, 19, 200, 0);
    t.pageHeader.controls << line;
    t.hasDetailGrid = true;
    t.detailGrid.columns = {
        GridColumn{QStringLiteral("品名"), QStringLiteral("品名"), 60, Align::Left, QString()},
        GridColumn{QStringLiteral("金额"), QStringLiteral("金额"), 25, Align::Right, QStringLiteral("#,##0.00"), true}};
    t.reportFooter.height = 8;
    Parameter p;
    p.name = QStringLiteral("本单总金额");
    p.type = Parameter::Type::Number;
    p.value = 0.0;
    p.format = QStringLiteral("#,##0.00");
    // The sample has this one parameter, so the property editor lists it at index 0 and a new one
    // in the parameter list becomes row 1.
    t.parameters << p;
    return t;
}

Band& bandOf(ReportTemplate& t, BandId id)
{
    switch (id) {
    case BandId::PageHeader:
        return t.pageHeader;
    case BandId::ReportHeader:
        return t.reportHeader;
    case BandId::ReportFooter:
        return t.reportFooter;
    case BandId::PageFooter:
        return t.pageFooter;
    }
    // Reached just for a value outside the enumeration, as each case above returns; the page
    // header then stands in.
    return t.pageHeader;
}

// Lets the one switch serve const templates too. The cast only picks a member to refer to; nothing
// is written through it, and the result is const again.
const Band& bandOf(const ReportTemplate& t, BandId id)
{
    return bandOf(const_cast<ReportTemplate&>(t), id);
}

QPoint centre(const QRect& r)
{
    return r.center();
}

} // namespace

// Drives a real, shown designer over a small sample template. Tests act through mouse, keys,
// actions or the panels' own widgets, then read the outcome from the design document, not from
// pixels. Places are worked out in millimetres and turned into widget points through the canvas,
// so the tests don't depend on the zoom. Most of them also count undo steps, since one gesture or
// one finished entry must make one edit.
class TestReportDesigner : public QObject {
    Q_OBJECT

private:
    // Declared before the designer, which is given its address, so that it is destroyed after it.
    // It lives through all the tests; init gives it a fresh template each time.
    Report m_report;
    std::unique_ptr<ReportDesigner> m_designer;

    DesignerDocument& doc() { return *m_designer->document(); }
    DesignCanvas& canvas() { return *m_designer->canvas(); }
    // Dereferences without a check, so the control must exist. An index is a place in the band's
    // list and shifts when an earlier control is deleted: after alignAndDelete the line is at 0.
    const Control& control(BandId b, int i) { return *doc().control({b, i}); }

    // One complete gesture in widget coordinates, with a stop halfway so that the canvas sees
    // movement before the end point. With from and to equal it amounts to a click, which
    // placeFromPalette uses.
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(&canvas(), Qt::LeftButton, mods, from);
        QTest::mouseMove(&canvas(), (from + to) / 2);
        QTest::mouseMove(&canvas(), to);
        QTest::mouseRelease(&canvas(), Qt::LeftButton, mods, to);
    }

private slots:
    void init();
    // Qt Test runs this after each test, failed ones too, so selection, undo history and replaced
    // dialogs don't reach the next one.
    void cleanup() { m_designer.reset(); }

    void loadedReportIsNotDirty();
    void mouseMoveAndResize_data();
    void mouseMoveAndResize();
    void arrowKeys_data();
    void arrowKeys();
    void undoRestoresExactlyAndRedoReapplies();
    void placeFromPalette_data();
    void placeFromPalette();
    void controlsDroppedOnAnotherBandMoveIntoIt_data();
    void controlsDroppedOnAnotherBandMoveIntoIt();
    void bandLowerEdgeDraggedSetsItsHeight_data();
    void bandLowerEdgeDraggedSetsItsHeight();
    void selectionByCtrlClickAndRubberBand();
    void alignAndDelete();
    void propertyEditorEdits();
    void propertyRowsFollowTheKind_data();
    void propertyRowsFollowTheKind();
    void editorsLeaveControlsAsTheyAre();
    void pictureFromFile();
    void gridEditor();
    void parameterList();
    void pageSetupCustomPaper();
    void postAndDirty();
    void saveButtonAsksTheHost();
    void fieldListAddsColumns();
    void previewShowsTheDesign();
};

void TestReportDesigner::init()
{
    // The template goes in before setReport, so the designer loads the sample and starts with an
    // empty history. The fixed window size and the wait for exposure come before any test asks the
    // canvas for positions.
    m_report.setTemplate(sample());
    m_designer = std::make_unique<ReportDesigner>();
    m_designer->resize(1400, 900);
    m_designer->setReport(&m_report);
    m_designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_designer.get()));
}

void TestReportDesigner::loadedReportIsNotDirty()
{
    QVERIFY(!m_designer->Dirty());
    // Loading must change nothing, not even fill in defaults, and must leave no step that could be
    // undone.
    QCOMPARE(doc().templ(), sample());
    QVERIFY(!doc().undoStack()->canUndo());
}

void TestReportDesigner::mouseMoveAndResize_data()
{
    QTest::addColumn<bool>("resize");
    QTest::addColumn<QPointF>("mm");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("move right and down") << false << QPointF(10, 3) << QRectF(20, 8, 30, 6);
    QTest::newRow("move left, half mm") << false << QPointF(-4.5, 0) << QRectF(5.5, 5, 30, 6);
    // From (10, 5) the move would end at (-10, -15); both coordinates are held at 0 and the size
    // is kept.
    QTest::newRow("move past the band's edge stops there") << false << QPointF(-20, -20) << QRectF(0, 0, 30, 6);
    QTest::newRow("resize wider and taller") << true << QPointF(12, 2) << QRectF(10, 5, 42, 8);
    // 30 - 40 and 6 - 10 are both negative, so width and height each stop at 1 mm while the top
    // left corner stays.
    QTest::newRow("resize below 1 mm keeps 1 mm") << true << QPointF(-40, -10) << QRectF(10, 5, 1, 1);
}

void TestReportDesigner::mouseMoveAndResize()
{
    QFETCH(bool, resize);
    QFETCH(QPointF, mm);
    QFETCH(QRectF, expected);
    const ControlRef ref{BandId::PageHeader, 0};
    const QRect box = canvas().controlRect(ref);
    // The click selects first and makes no edit: the count of one at the end is the drag's alone.
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, centre(box));
    QCOMPARE(doc().selection(), QList<ControlRef>{ref});
    // Pulling at the bottom right corner of the selected control resizes it; pulling at its middle
    // moves it.
    const QPoint from = resize ? box.bottomRight() : centre(box);
    const double s = canvas().pixelsPerMm();
    // Rounding to whole pixels is off by up to half a pixel, yet the expected rectangle is exact:
    // the design must not keep such fractions.
    const QPoint to = from + QPoint(qRound(mm.x() * s), qRound(mm.y() * s));
    drag(from, to);
    QCOMPARE(control(BandId::PageHeader, 0).rect, expected);
    QCOMPARE(control(BandId::PageHeader, 1).rect, QRectF(60, 12, 40, 6)); // not selected: stays
    QCOMPARE(doc().undoStack()->count(), 1);                              // one gesture, one edit
}

void TestReportDesigner::arrowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << QRectF(11, 5, 30, 6);
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << QRectF(10, 4, 30, 6);
    // With Ctrl the step is 0.1 mm instead of 1 mm: 10 becomes 9.9.
    QTest::newRow("ctrl+left fine") << int(Qt::Key_Left) << int(Qt::ControlModifier) << QRectF(9.9, 5, 30, 6);
    QTest::newRow("shift+right wider") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QRectF(10, 5, 31, 6);
    // With Shift the arrows change the size and the top left corner stays: up takes 1 mm off the
    // height, 6 to 5.
    QTest::newRow("shift+up lower") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << QRectF(10, 5, 30, 5);
}

void TestReportDesigner::arrowKeys()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QRectF, expected);
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, centre(canvas().controlRect({BandId::PageHeader, 0})));
    QTest::keyClick(&canvas(), Qt::Key(key), Qt::KeyboardModifiers(mods));
    QCOMPARE(control(BandId::PageHeader, 0).rect, expected);
    // A repeated key isn't merged with the one before. The total of two also shows that the
    // selecting click made no step.
    QTest::keyClick(&canvas(), Qt::Key(key), Qt::KeyboardModifiers(mods));
    QCOMPARE(doc().undoStack()->count(), 2); // one step per key
    // Nothing selected: the keys move nothing.
    QTest::keyClick(&canvas(), Qt::Key_Escape);
    const ReportTemplate before = doc().templ();
    QTest::keyClick(&canvas(), Qt::Key(key), Qt::KeyboardModifiers(mods));
    QCOMPARE(doc().templ(), before);
}

void TestReportDesigner::undoRestoresExactlyAndRedoReapplies()
{
    // The template's text form is compared, so undo has to restore the design byte for byte and
    // not just nearly.
    const QByteArray original = doc().templ().toText();
    const ControlRef ref{BandId::PageHeader, 1};
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, centre(canvas().controlRect(ref)));
    const double s = canvas().pixelsPerMm();
    // First of four edits on this control, which starts at (60, 12) and 40 by 6: the drag makes x
    // 67, Down makes y 13, Shift+Right makes the width 41, and Delete removes it.
    drag(centre(canvas().controlRect(ref)), centre(canvas().controlRect(ref)) + QPoint(qRound(7 * s), 0));
    QTest::keyClick(&canvas(), Qt::Key_Down);
    QTest::keyClick(&canvas(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&canvas(), Qt::Key_Delete);
    QCOMPARE(doc().band(BandId::PageHeader).controls.size(), 2);
    const QByteArray edited = doc().templ().toText();

    QAction* undo = m_designer->action(QStringLiteral("actUndo"));
    QAction* redo = m_designer->action(QStringLiteral("actRedo"));
    for (int i = 0; i < 4; ++i)
        undo->trigger();
    // Four steps use up the history, which shows that each of the four edits made exactly one.
    QVERIFY(!undo->isEnabled());
    QCOMPARE(doc().templ().toText(), original);
    // Dirty follows the state and not the fact that something was edited: undone back to the
    // start, the design counts as unchanged.
    QVERIFY(!m_designer->Dirty());
    for (int i = 0; i < 4; ++i)
        redo->trigger();
    QCOMPARE(doc().templ().toText(), edited);
    // Undo one step with Ctrl+Z on the page: the deleted control is back at its place.
    m_designer->activateWindow();
    // Qt matches a window's shortcut only while that window is active, so Ctrl+Z has to wait for
    // this, with the focus on the page.
    QVERIFY(QTest::qWaitForWindowActive(m_designer.get()));
    canvas().setFocus();
    QTest::keyClick(&canvas(), Qt::Key_Z, Qt::ControlModifier);
    // The state just before Delete, with the drag and both keys still applied.
    QCOMPARE(control(BandId::PageHeader, 1).rect, QRectF(67, 13, 41, 6));
    QCOMPARE(control(BandId::PageHeader, 1).name, QStringLiteral("客户"));
}

void TestReportDesigner::placeFromPalette_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRectF>("drawn"); // mm in the report footer; empty size: a click
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("text by dragging") << "actText" << int(Control::Kind::Text) << QRectF(20, 1, 50, 6)
                                      << QRectF(20, 1, 50, 6);
    // Nothing is drawn, so the control gets a size of its own, 30 by 6 mm, with its corner at the
    // click.
    QTest::newRow("field by a click") << "actField" << int(Control::Kind::Field) << QRectF(30, 2, 0, 0)
                                      << QRectF(30, 2, 30, 6);
    // The footer is 8 mm high and the picture 15, so placing it must raise the band to at least
    // 15.
    QTest::newRow("picture grows the band")
        << "actPicture" << int(Control::Kind::Picture) << QRectF(0, 0, 20, 15) << QRectF(0, 0, 20, 15);
    // Drawn half a millimetre out of level, the line comes out flat with height 0.
    QTest::newRow("flat line") << "actLine" << int(Control::Kind::Line) << QRectF(5, 4, 100, 0.5)
                               << QRectF(5, 4, 100, 0);
}

void TestReportDesigner::placeFromPalette()
{
    QFETCH(QString, action);
    QFETCH(int, kind);
    QFETCH(QRectF, drawn);
    QFETCH(QRectF, expected);
    m_designer->action(action)->trigger();
    // The action alone places nothing; it sets the kind that the next drag on the page will draw.
    QVERIFY(canvas().placeKind().has_value());
    const QPoint from = canvas().toWidget(BandId::ReportFooter, drawn.topLeft());
    const QPoint to = canvas().toWidget(BandId::ReportFooter, drawn.bottomRight());
    drag(from, to);
    // The kind is used up by one placing, so the next drag selects or moves again.
    QVERIFY(!canvas().placeKind().has_value());
    const Band& band = doc().band(BandId::ReportFooter);
    QCOMPARE(band.controls.size(), 1);
    QCOMPARE(int(band.controls[0].kind), kind);
    QCOMPARE(band.controls[0].rect, expected);
    QVERIFY(!band.controls[0].name.isEmpty());
    QVERIFY(band.height >= expected.bottom());
    // The new control is selected at once, so the property editor can go on with it.
    QCOMPARE(doc().selection(), (QList<ControlRef>{{BandId::ReportFooter, 0}}));
    QCOMPARE(doc().undoStack()->count(), 1);
}

// The sample lays out (mm from the paper's top): page header 5-25, report
// header 25-30 (empty, shown 5 mm), grid 30-49, report footer 49-57, page
// footer 83-88 (empty, at the sheet's foot). The footer gets one control.
void TestReportDesigner::controlsDroppedOnAnotherBandMoveIntoIt_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("picked"); // controls of `from`, the first one grabbed
    QTest::addColumn<QPointF>("moveMm");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<QRectF>>("landed"); // in `to`, in the order picked
    QTest::addColumn<double>("toHeight");
    const int ph = int(BandId::PageHeader), rh = int(BandId::ReportHeader), rf = int(BandId::ReportFooter),
              pf = int(BandId::PageFooter);
    // Control 0 lies 5 mm into a band that starts at 5, so at 10 on the paper. Moved by 41 it is
    // at 51, which is 2 mm into the footer starting at 49.
    QTest::newRow("page header into report footer")
        << ph << QList<int>{0} << QPointF(5, 41) << rf << QList<QRectF>{QRectF(15, 2, 30, 6)} << 8.0;
    // From 17 on the paper to 26, 1 mm into the report header. Its lower edge is at 7, so the
    // band, whose own height was 0, becomes 7 and not the 5 it is shown with.
    QTest::newRow("into an empty band, which grows to hold it")
        << ph << QList<int>{1} << QPointF(0, 9) << rh << QList<QRectF>{QRectF(60, 1, 40, 6)} << 7.0;
    // The grabbed control picks the band for both. The second one lands at 58, below the footer's
    // end at 57, but still goes in, at 9, and the footer grows to 15.
    QTest::newRow("two together keep their distance")
        << ph << QList<int>{0, 1} << QPointF(0, 41) << rf << QList<QRectF>{QRectF(10, 2, 30, 6), QRectF(60, 9, 40, 6)}
        << 15.0;
    // The control's top comes to 81, above the page footer's 83, while the point held by the mouse
    // is at 84, inside it. The place would be -2 and is held at 0.
    QTest::newRow("above the band's top it stops at the top")
        << ph << QList<int>{0} << QPointF(0, 71) << pf << QList<QRectF>{QRectF(10, 0, 30, 6)} << 6.0;
    // Moving up works the same way: 50 - 40 is 10 on the paper, 5 mm into the page header, which
    // is high enough and keeps its 20.
    QTest::newRow("footer up into the page header")
        << rf << QList<int>{0} << QPointF(-90.5, -40) << ph << QList<QRectF>{QRectF(9.5, 5, 40, 6)} << 20.0;
    // The mouse ends at 35, inside the grid, which takes no controls. The control keeps its band
    // at 27 mm, past the band's 20, and here the height doesn't grow.
    QTest::newRow("dropped on the grid it stays in its band")
        << ph << QList<int>{0} << QPointF(0, 22) << ph << QList<QRectF>{QRectF(10, 27, 30, 6)} << 20.0;
}

void TestReportDesigner::controlsDroppedOnAnotherBandMoveIntoIt()
{
    QFETCH(int, from);
    QFETCH(QList<int>, picked);
    QFETCH(QPointF, moveMm);
    QFETCH(int, to);
    QFETCH(QList<QRectF>, landed);
    QFETCH(double, toHeight);
    ReportTemplate t = sample();
    t.reportFooter.controls << textBox(QStringLiteral("合计"), QRectF(100, 1, 40, 6), QStringLiteral("合计："));
    m_report.setTemplate(t);
    // The designer works on its own copy, so a template set on the report afterwards is not seen
    // until Reload.
    m_designer->Reload();
    const ReportTemplate before = doc().templ();
    const BandId fromBand = BandId(from), toBand = BandId(to);
    QList<Control> moving;
    QList<ControlRef> refs;
    for (int i : picked) {
        refs.append({fromBand, i});
        // Copied before the drag: afterwards the references no longer name these controls, as they
        // have left their band.
        moving.append(*doc().control({fromBand, i}));
    }
    doc().setSelection(refs);
    // Grabbing a control that is already selected must keep the whole selection, or the second one
    // would stay behind.
    const QPoint grab = centre(canvas().controlRect(refs.first()));
    const double s = canvas().pixelsPerMm();
    drag(grab, grab + QPoint(qRound(moveMm.x() * s), qRound(moveMm.y() * s)));

    QCOMPARE(doc().undoStack()->count(), 1); // one gesture, one edit
    const QList<Control>& target = doc().band(toBand).controls;
    // Controls that change band are appended to the target's list in the order picked; those that
    // stay keep their index.
    const int first = fromBand == toBand ? picked.first() : int(target.size() - picked.size());
    if (fromBand != toBand) {
        QCOMPARE(doc().band(fromBand).controls.size(), bandOf(before, fromBand).controls.size() - picked.size());
        QCOMPARE(target.size(), bandOf(before, toBand).controls.size() + picked.size());
    }
    QList<ControlRef> now;
    for (int i = 0; i < picked.size(); ++i) {
        const ControlRef ref{toBand, fromBand == toBand ? picked[i] : first + i};
        now.append(ref);
        // The old copy with just the new rectangle, so a lost name, text, font or other property
        // shows up as well.
        Control expected = moving[i];
        expected.rect = landed[i];
        QCOMPARE(*doc().control(ref), expected); // all but the place kept
    }
    QCOMPARE(doc().selection(), now); // still selected where they went
    // The height is part of the same edit, so the one undo below has to take it back too.
    QCOMPARE(doc().band(toBand).height, toHeight);

    const ReportTemplate after = doc().templ();
    m_designer->action(QStringLiteral("actUndo"))->trigger();
    QCOMPARE(doc().templ(), before);
    QCOMPARE(doc().templ().toText(), before.toText());
    QVERIFY(!m_designer->Dirty());
    m_designer->action(QStringLiteral("actRedo"))->trigger();
    QCOMPARE(doc().templ(), after);
}

void TestReportDesigner::bandLowerEdgeDraggedSetsItsHeight_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<double>("moveMm");
    QTest::addColumn<double>("height"); // afterwards
    QTest::addColumn<int>("steps");     // undo steps the drag made
    QTest::newRow("page header taller") << int(BandId::PageHeader) << 6.0 << 26.0 << 1;
    // 20 - 4.5 is 15.5, though the line lies at 19 and a text ends at 18: the controls don't hold
    // the edge.
    QTest::newRow("page header lower, past its controls") << int(BandId::PageHeader) << -4.5 << 15.5 << 1;
    // The band's own height is 0 but it is shown 5 mm high. The drag counts from the edge one
    // sees, so 5 + 3 makes 8.
    QTest::newRow("an empty band from where it shows") << int(BandId::ReportHeader) << 3.0 << 8.0 << 1;
    // 8 - 20 would be negative and is held at 0.
    QTest::newRow("report footer no lower than nothing") << int(BandId::ReportFooter) << -20.0 << 0.0 << 1;
    QTest::newRow("page footer") << int(BandId::PageFooter) << 2.0 << 7.0 << 1;
    // A tenth of a millimetre is too little to change the height, and then no empty step may go on
    // the undo stack.
    QTest::newRow("a jiggle changes nothing") << int(BandId::PageHeader) << 0.1 << 20.0 << 0;
}

void TestReportDesigner::bandLowerEdgeDraggedSetsItsHeight()
{
    QFETCH(int, band);
    QFETCH(double, moveMm);
    QFETCH(double, height);
    QFETCH(int, steps);
    const ReportTemplate before = doc().templ();
    const BandId id = BandId(band);
    // Taken from the canvas and not from the band: an empty band's height is 0, and its edge is
    // drawn elsewhere.
    double shown = 0;
    for (const DesignCanvas::BandArea& a : canvas().bandAreas())
        if (a.band == id)
            shown = a.height;
    // Right of every control, on the band's lower edge.
    const QPoint edge = canvas().toWidget(id, QPointF(220, shown));
    drag(edge, edge + QPoint(0, qRound(moveMm * canvas().pixelsPerMm())));

    QCOMPARE(doc().band(id).height, height);
    QVERIFY(doc().selection().isEmpty()); // the edge is no control
    // The template from before with just this height changed, so a control moved or a neighbouring
    // band altered by the drag would be noticed.
    ReportTemplate expected = before;
    bandOf(expected, id).height = height;
    QCOMPARE(doc().templ(), expected); // nothing else changed
    QCOMPARE(doc().undoStack()->count(), steps);
    // Without a step there is nothing to undo, and the rest would test nothing.
    if (steps == 0)
        return;
    m_designer->action(QStringLiteral("actUndo"))->trigger();
    QCOMPARE(doc().templ(), before);
    QCOMPARE(doc().templ().toText(), before.toText());
    m_designer->action(QStringLiteral("actRedo"))->trigger();
    QCOMPARE(doc().templ(), expected);
}

void TestReportDesigner::selectionByCtrlClickAndRubberBand()
{
    const ControlRef a{BandId::PageHeader, 0}, b{BandId::PageHeader, 1}, line{BandId::PageHeader, 2};
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, centre(canvas().controlRect(a)));
    QTest::mouseClick(&canvas(), Qt::LeftButton, Qt::ControlModifier, centre(canvas().controlRect(b)));
    // The selection keeps the order of the clicks, which matters to the align actions, as the
    // first one selected leads.
    QCOMPARE(doc().selection(), (QList<ControlRef>{a, b}));
    // Both move together.
    QTest::keyClick(&canvas(), Qt::Key_Right);
    QCOMPARE(control(BandId::PageHeader, 0).rect.x(), 11.0);
    QCOMPARE(control(BandId::PageHeader, 1).rect.x(), 61.0);
    // Ctrl+click again takes one out.
    QTest::mouseClick(&canvas(), Qt::LeftButton, Qt::ControlModifier, centre(canvas().controlRect(a)));
    QCOMPARE(doc().selection(), QList<ControlRef>{b});
    // A rubber band over the line only.
    const QPoint from = canvas().toWidget(BandId::PageHeader, QPointF(150, 17));
    const QPoint to = canvas().toWidget(BandId::PageHeader, QPointF(190, 19.5));
    // The band covers just 40 mm of the 200 mm line, so touching is enough to select. It starts at
    // x = 150, well clear of the second text, which now ends at 101.
    drag(from, to);
    QCOMPARE(doc().selection(), QList<ControlRef>{line});
    // A click on empty paper clears the selection.
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, canvas().toWidget(BandId::ReportFooter, QPointF(150, 4)));
    QVERIFY(doc().selection().isEmpty());
}

void TestReportDesigner::alignAndDelete()
{
    // Control 1 is named first and is the one the others follow. In the opposite order control 0
    // would stay where it is and the checks below would fail.
    doc().setSelection({{BandId::PageHeader, 1}, {BandId::PageHeader, 0}});
    m_designer->action(QStringLiteral("actAlignLeft"))->trigger();
    QCOMPARE(control(BandId::PageHeader, 0).rect, QRectF(60, 5, 30, 6));
    m_designer->action(QStringLiteral("actSameWidth"))->trigger();
    QCOMPARE(control(BandId::PageHeader, 0).rect, QRectF(60, 5, 40, 6));
    m_designer->action(QStringLiteral("actAlignBottom"))->trigger();
    // The leader ends at 12 + 6 = 18, so a control 6 mm high has to start at 12.
    QCOMPARE(control(BandId::PageHeader, 0).rect, QRectF(60, 12, 40, 6));
    m_designer->action(QStringLiteral("actDelete"))->trigger();
    QCOMPARE(doc().band(BandId::PageHeader).controls.size(), 1);
    // Both texts are gone in one step, and the line has moved up from index 2 to 0.
    QCOMPARE(control(BandId::PageHeader, 0).kind, Control::Kind::Line);
    QVERIFY(doc().selection().isEmpty());
    QCOMPARE(doc().undoStack()->count(), 4);
}

void TestReportDesigner::propertyEditorEdits()
{
    PropertyPanel& p = *m_designer->properties();
    doc().setSelection({{BandId::PageHeader, 1}});
    QCOMPARE(p.edText->text(), QStringLiteral("客户：[#客户名称#]"));
    // setText doesn't emit editingFinished, so the entry stays pending until the signal is sent by
    // hand, as leaving the field would do.
    p.edText->setText(QStringLiteral("收货单位：[#客户名称#]"));
    QVERIFY(p.pending());
    QVERIFY(m_designer->Dirty()); // typed, not yet finished
    emit p.edText->editingFinished();
    QVERIFY(!p.pending());
    p.edName->setText(QStringLiteral("收货单位"));
    emit p.edName->editingFinished();
    p.cbFont->setCurrentText(QStringLiteral("黑体"));
    emit p.cbFont->lineEdit()->editingFinished();
    // Spin boxes, check boxes and the alignment list take effect as soon as their value changes;
    // the text fields need the signal.
    p.spFontSize->setValue(12);
    p.chBold->setChecked(true);
    p.cbAlign->setCurrentIndex(2);
    p.chBorder->setChecked(true);
    p.edColor->setText(QStringLiteral("#c00000"));
    emit p.edColor->editingFinished();
    p.spW->setValue(55.5);
    const Control& c = control(BandId::PageHeader, 1);
    QCOMPARE(c.text, QStringLiteral("收货单位：[#客户名称#]"));
    QCOMPARE(c.name, QStringLiteral("收货单位"));
    QCOMPARE(c.font.family, QStringLiteral("黑体"));
    QCOMPARE(c.font.size, 12.0);
    QVERIFY(c.font.bold);
    QCOMPARE(c.align, Align::Right);
    QVERIFY(c.border);
    QCOMPARE(c.color, QColor(0xc0, 0, 0));
    QCOMPARE(c.rect, QRectF(60, 12, 55.5, 6));
    // One step per property: text, name, font, size, bold, alignment, border, colour and width.
    QCOMPARE(doc().undoStack()->count(), 9);

    // A colour that reads as none goes back to the control's own.
    p.edColor->setText(QStringLiteral("not a colour"));
    emit p.edColor->editingFinished();
    QCOMPARE(control(BandId::PageHeader, 1).color, QColor(0xc0, 0, 0));
    QCOMPARE(p.edColor->text(), QStringLiteral("#c00000"));

    // A parameter box is bound to a parameter with a format.
    doc().addControl(BandId::ReportFooter, [] {
        Control k;
        k.kind = Control::Kind::Parameter;
        k.rect = QRectF(0, 0, 30, 6);
        return k;
    }());
    // Adding a control also selects it, so the panel already shows the new box and the edits below
    // go to it.
    QCOMPARE(p.cbParameter->findText(QStringLiteral("本单总金额")), 0);
    p.cbParameter->setCurrentIndex(0);
    // setCurrentIndex alone doesn't emit activated, which stands for a choice made by the user.
    emit p.cbParameter->activated(0);
    p.cbFormat->setCurrentText(QStringLiteral("￥#,##0.00"));
    emit p.cbFormat->lineEdit()->editingFinished();
    QCOMPARE(control(BandId::ReportFooter, 0).parameter, QStringLiteral("本单总金额"));
    QCOMPARE(control(BandId::ReportFooter, 0).format, QStringLiteral("￥#,##0.00"));
}

void TestReportDesigner::propertyRowsFollowTheKind_data()
{
    // The editors a control of each kind shows, one letter each: text,
    // field, parameter, format (r), font, bold (the style row), colour, wrap
    // (with border), pen, fill (l), picture (i); "." where hidden.
    QTest::addColumn<int>("kind");
    // The position counts: each letter stands at its editor's place in the test's list, so both
    // must change together when an editor is added.
    QTest::addColumn<QString>("shown");
    QTest::newRow("text") << int(Control::Kind::Text) << "t...fbcwp..";
    QTest::newRow("field") << int(Control::Kind::Field) << ".d.rfbcwp..";
    QTest::newRow("parameter") << int(Control::Kind::Parameter) << "..arfbcwp..";
    QTest::newRow("picture") << int(Control::Kind::Picture) << "..........i";
    QTest::newRow("line") << int(Control::Kind::Line) << "......c.p..";
    QTest::newRow("rect") << int(Control::Kind::Rect) << "......c.pl.";
}

void TestReportDesigner::propertyRowsFollowTheKind()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    PropertyPanel& p = *m_designer->properties();
    const QList<QWidget*> editors{p.edText,  p.cbField, p.cbParameter, p.cbFormat, p.cbFont,    p.chBold,
                                  p.edColor, p.chWrap,  p.spPen,       p.edFill,   p.btnPicture};
    const QString letters = QStringLiteral("tdarfbcwpli");
    // Guards the pairing below, where one index runs through the editors and the letters.
    QCOMPARE(editors.size(), letters.size());
    // Each kind after one that shows other rows: the rows follow the
    // selection both ways.
    for (const Control::Kind first : {Control::Kind::Picture, Control::Kind::Text}) {
        for (const Control::Kind k : {first, Control::Kind(kind)}) {
            Control c;
            c.kind = k;
            c.name = QStringLiteral("k%1").arg(int(k));
            c.rect = QRectF(0, 0, 20, 5);
            doc().setSelection({doc().addControl(BandId::ReportFooter, c)});
        }
        QString seen;
        // Asks for visibility relative to the panel, so a hidden row is told apart from a panel
        // that is itself out of view.
        for (int i = 0; i < editors.size(); ++i)
            seen += editors[i]->isVisibleTo(&p) ? letters[i] : QLatin1Char('.');
        QCOMPARE(seen, shown);
        QVERIFY(p.kindLabel->isVisibleTo(&p));
    }
}

void TestReportDesigner::editorsLeaveControlsAsTheyAre()
{
    // Odd values the editors show rounded must survive a visit untouched.
    ReportTemplate t = sample();
    // More decimals than an editor shows: if commit wrote back what it displays, a mere visit
    // would change the design.
    t.pageHeader.controls[0].rect = QRectF(10.123456, 5.3333, 30.0001, 6.25);
    t.pageHeader.controls[0].font.size = 10.55;
    t.pageHeader.controls[2].pen = 0.123;
    m_report.setTemplate(t);
    m_designer->Reload();
    for (const ControlRef& r : doc().allControls()) {
        doc().setSelection({r});
        QVERIFY(!m_designer->properties()->pending());
        // Called with nothing typed; it has to compare with what was loaded and make neither a
        // change nor an undo step.
        m_designer->properties()->commit();
    }
    m_designer->grid()->commit();
    m_designer->parameters()->commit();
    QCOMPARE(doc().templ(), t);
    QCOMPARE(doc().undoStack()->count(), 0);
}

void TestReportDesigner::pictureFromFile()
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(png));
    const QString notPicture = dir.filePath(QStringLiteral("a.txt"));
    QFile f(notPicture);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("text");
    f.close();

    Control pic;
    pic.kind = Control::Kind::Picture;
    pic.name = QStringLiteral("LOGOIMAGE");
    pic.rect = QRectF(0, 0, 20, 10);
    doc().addControl(BandId::PageHeader, pic);
    PropertyPanel& p = *m_designer->properties();
    // Takes the place of the message boxes and keeps their text, so the refusal can be checked
    // without a box waiting for an answer.
    MsgBoxRecorder boxes;
    // Stands in for the file dialog; the panel gets the path as if it had been picked there.
    p.choosePictureFile = [&](QWidget*) { return notPicture; };
    p.btnPicture->click();
    QVERIFY(boxes.lastText().contains(QStringLiteral("无法读取图片文件")));
    // The sample's page header holds three controls, so the added picture is at index 3. A refused
    // file leaves it empty.
    QVERIFY(control(BandId::PageHeader, 3).picture.isEmpty());
    p.choosePictureFile = [&](QWidget*) { return png; };
    p.btnPicture->click();
    QFile pf(png);
    QVERIFY(pf.open(QIODevice::ReadOnly));
    // The file's own bytes are kept, not a picture encoded anew, so the comparison is with the raw
    // file.
    QCOMPARE(control(BandId::PageHeader, 3).picture, pf.readAll());
    p.btnClearPicture->click();
    QVERIFY(control(BandId::PageHeader, 3).picture.isEmpty());
}

void TestReportDesigner::gridEditor()
{
    GridPanel& g = *m_designer->grid();
    QCOMPARE(g.table->rowCount(), 2);
    g.table->setCurrentCell(1, 0);
    g.btnAdd->click();
    QCOMPARE(doc().templ().detailGrid.columns.size(), 3);
    // The new column goes in behind the current row and becomes current itself.
    QCOMPARE(g.table->currentRow(), 2);
    // Setting a cell's text changes the design at once; there is no need for a commit before
    // reading it back.
    g.table->item(2, GridPanel::ColField)->setText(QStringLiteral("数量"));
    g.table->item(2, GridPanel::ColCaption)->setText(QStringLiteral("数量(米)"));
    g.table->item(2, GridPanel::ColWidth)->setText(QStringLiteral("18.5"));
    // Alignment is typed as a word and turned into the enumeration, Align::Center here.
    g.table->item(2, GridPanel::ColAlign)->setText(QStringLiteral("居中"));
    g.table->item(2, GridPanel::ColFormat)->setText(QStringLiteral("#0.00"));
    g.table->item(2, GridPanel::ColTotal)->setCheckState(Qt::Checked);
    const GridColumn col = doc().templ().detailGrid.columns[2];
    QCOMPARE(col, (GridColumn{QStringLiteral("数量"), QStringLiteral("数量(米)"), 18.5, Align::Center,
                              QStringLiteral("#0.00"), true}));
    // A width that is no number keeps the old one.
    g.table->item(2, GridPanel::ColWidth)->setText(QStringLiteral("宽"));
    QCOMPARE(doc().templ().detailGrid.columns[2].width, 18.5);
    // The cell has to go back to the old figure as well, or table and design would disagree.
    QCOMPARE(g.table->item(2, GridPanel::ColWidth)->text(), QStringLiteral("18.5"));
    // Reorder: up puts 数量 before 金额.
    g.table->setCurrentCell(2, 0);
    g.btnUp->click();
    QCOMPARE(doc().templ().detailGrid.columns[1].field, QStringLiteral("数量"));
    // Pressed without choosing a row again: the current row must have followed the column up, or
    // another column would be moved.
    g.btnDown->click();
    QCOMPARE(doc().templ().detailGrid.columns[2].field, QStringLiteral("数量"));
    g.table->setCurrentCell(0, 0);
    g.btnRemove->click();
    QCOMPARE(doc().templ().detailGrid.columns.size(), 2);
    QCOMPARE(doc().templ().detailGrid.columns[0].field, QStringLiteral("金额"));
    g.spRow->setValue(7.5);
    QCOMPARE(doc().templ().detailGrid.rowHeight, 7.5);
    // No grid at all.
    g.chGrid->setChecked(false);
    QVERIFY(!doc().templ().hasDetailGrid);
    QVERIFY(!g.table->isEnabled());
    // The panel has to follow the undo too, not just the design: the box is checked again.
    m_designer->action(QStringLiteral("actUndo"))->trigger();
    QVERIFY(doc().templ().hasDetailGrid);
    QVERIFY(g.chGrid->isChecked());
}

void TestReportDesigner::parameterList()
{
    ParameterPanel& p = *m_designer->parameters();
    p.btnAdd->click();
    QCOMPARE(doc().templ().parameters.size(), 2);
    // A new parameter gets a name of its own, free among those present, as two may not share one.
    QCOMPARE(doc().templ().parameters[1].name, QStringLiteral("参数1"));
    p.table->item(1, ParameterPanel::ColName)->setText(QStringLiteral("送货说明"));
    p.table->item(1, ParameterPanel::ColValue)->setText(QStringLiteral("货到请核对"));
    Parameter text = doc().templ().parameters[1];
    QCOMPARE(text.name, QStringLiteral("送货说明"));
    QCOMPARE(text.type, Parameter::Type::Text);
    QCOMPARE(text.value.toString(), QStringLiteral("货到请核对"));
    // A name already taken is refused.
    p.table->item(1, ParameterPanel::ColName)->setText(QStringLiteral("本单总金额"));
    QCOMPARE(doc().templ().parameters[1].name, QStringLiteral("送货说明"));
    // A number parameter reads its default as a number.
    p.table->item(1, ParameterPanel::ColType)->setText(QStringLiteral("数字"));
    // The value is read with its thousands comma, and it must be stored as a number since the type
    // was changed first.
    p.table->item(1, ParameterPanel::ColValue)->setText(QStringLiteral("1,234.5"));
    p.table->item(1, ParameterPanel::ColFormat)->setText(QStringLiteral("#0.0"));
    const Parameter number = doc().templ().parameters[1];
    QCOMPARE(number.type, Parameter::Type::Number);
    QCOMPARE(number.value.toDouble(), 1234.5);
    QCOMPARE(number.format, QStringLiteral("#0.0"));
    p.table->setCurrentCell(0, 0);
    // Removes the sample's own parameter, so the edited one moves up to index 0.
    p.btnRemove->click();
    QCOMPARE(doc().templ().parameters.size(), 1);
    QCOMPARE(doc().templ().parameters[0].name, QStringLiteral("送货说明"));
}

void TestReportDesigner::pageSetupCustomPaper()
{
    // Takes the place of showing the dialog: true stands for OK and false for Cancel. A failed
    // check inside returns false, so the design stays as it was and the comparisons below fail.
    m_designer->runPageSetup = [](PageSetupDialog& d) {
        // The preset shown for the template's own paper.
        if (d.cbPaper->currentText() != QStringLiteral("三联连续纸 (241 x 93 毫米)"))
            return false;
        d.cbPaper->setCurrentIndex(0);
        emit d.cbPaper->activated(0); // A4
        // Choosing A4 turns the page upright, so index 0 is expected although the template came in
        // as landscape.
        if (d.cbOrientation->currentIndex() != 0)
            return false;
        d.spPaperW->setValue(200);
        d.spPaperH->setValue(120);
        // The list has to follow the typed figures: 200 by 120 fits no preset.
        if (d.cbPaper->currentText() != QStringLiteral("自定义"))
            return false;
        d.cbOrientation->setCurrentIndex(1);
        d.spMargin[0]->setValue(8);
        d.spBand[0]->setValue(25);
        d.cbFont->setCurrentText(QStringLiteral("楷体"));
        return true;
    };
    m_designer->pageSetup();
    const ReportTemplate& t = doc().templ();
    QCOMPARE(t.page.paper, QSizeF(200, 120));
    QCOMPARE(t.page.orientation, Orientation::Landscape);
    // Paper that is already wider than high is not turned again for landscape.
    QCOMPARE(t.page.pageSize(), QSizeF(200, 120));
    // The first margin box is the left one; the other three keep the template's 5 mm.
    QCOMPARE(t.page.margins, QMarginsF(8, 5, 5, 5));
    QCOMPARE(t.pageHeader.height, 25.0);
    QCOMPARE(t.font.family, QStringLiteral("楷体"));
    // Controls that used the template's font follow it.
    QCOMPARE(control(BandId::PageHeader, 0).font.family, QStringLiteral("楷体"));
    // Paper, margins, band height and fonts all go into the design as one step, so a single undo
    // takes back the dialog.
    QCOMPARE(doc().undoStack()->count(), 1);
    // Cancelled: nothing changes.
    m_designer->runPageSetup = [](PageSetupDialog& d) {
        d.spPaperW->setValue(100);
        return false;
    };
    m_designer->pageSetup();
    // The width of 100 typed before the cancel must not have reached the design.
    QCOMPARE(doc().templ().page.paper, QSizeF(200, 120));
}

void TestReportDesigner::postAndDirty()
{
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, centre(canvas().controlRect({BandId::PageHeader, 0})));
    QTest::keyClick(&canvas(), Qt::Key_Down);
    QVERIFY(m_designer->Dirty());
    // Edits stay in the designer's document until Post hands them over, so the report still equals
    // the sample.
    QCOMPARE(m_report.templ(), sample()); // the report has not seen it yet
    m_designer->Post();
    QVERIFY(!m_designer->Dirty());
    // One Down moved y from 5 to 6; the second Down below is not posted and Reload throws it away.
    QCOMPARE(m_report.templ().pageHeader.controls[0].rect, QRectF(10, 6, 30, 6));
    // Reload shows the report as it is, without history.
    QTest::keyClick(&canvas(), Qt::Key_Down);
    m_designer->Reload();
    QVERIFY(!m_designer->Dirty());
    QCOMPARE(control(BandId::PageHeader, 0).rect, QRectF(10, 6, 30, 6));
    QVERIFY(!doc().undoStack()->canUndo());
}

void TestReportDesigner::saveButtonAsksTheHost()
{
    QSignalSpy spy(m_designer.get(), &ReportDesigner::saveRequested);
    doc().setSelection({{BandId::PageHeader, 0}});
    // No editingFinished here: someone may press save with the cursor still in the field, so the
    // action must take in pending entries itself before it emits saveRequested.
    m_designer->properties()->edText->setText(QStringLiteral("出货单"));
    m_designer->action(QStringLiteral("actSave"))->trigger();
    QCOMPARE(spy.count(), 1);
    // The typed text went into the design before the host was asked.
    QCOMPARE(control(BandId::PageHeader, 0).text, QStringLiteral("出货单"));
    QCOMPARE(m_report.templ(), sample()); // the designer itself saved nothing
}

void TestReportDesigner::fieldListAddsColumns()
{
    // The same names feed the list beside the page and the field box in the property editor.
    m_designer->setFieldNames({QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("金额")});
    QCOMPARE(m_designer->fieldList()->count(), 3);
    QCOMPARE(m_designer->properties()->cbField->count(), 3);
    m_designer->grid()->table->setCurrentCell(0, 0);
    emit m_designer->fieldList()->itemDoubleClicked(m_designer->fieldList()->item(1));
    // Like the add button, the double click puts the column behind the current row, 0, so it is
    // found at 1. The field's name serves as its first caption.
    QCOMPARE(doc().templ().detailGrid.columns[1].field, QStringLiteral("规格"));
    QCOMPARE(doc().templ().detailGrid.columns[1].caption, QStringLiteral("规格"));
}

void TestReportDesigner::previewShowsTheDesign()
{
    m_report.setDetailRows(reporttest::billFields(), reporttest::billRows(2));
    doc().setSelection({{BandId::PageHeader, 0}});
    m_designer->properties()->edText->setText(QStringLiteral("预览标记ZX"));
    emit m_designer->properties()->edText->editingFinished();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    // Takes the place of the preview window: the report it is given goes into a PDF, whose text
    // can be searched.
    m_designer->runPreview = [&](Report& r, QWidget*) { r.ExportPdf(pdf); };
    m_designer->action(QStringLiteral("actPreview"))->trigger();
    const QString text = reporttest::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("预览标记ZX")), qPrintable(text));
    // The sample template holds no such figure, so the rows set on the report have reached the
    // preview as well.
    QVERIFY(text.contains(QStringLiteral("2,000.50")));
    // The report itself still holds the posted template.
    QCOMPARE(m_report.templ(), sample());
}

// Unlike the guiless tests beside it, this one needs an application object that can show widgets.
QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
