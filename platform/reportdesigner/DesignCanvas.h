#pragma once
// The page of the designer: the paper at its size in millimetres, the bands
// at their heights one under the other (page header, report header, the
// detail grid, report footer, page footer) and their controls. Controls are
// placed from the palette by dragging a box, selected by click, Ctrl+click
// or a rubber band, moved by dragging or with the arrow keys, resized by
// the handle at the lower right corner or with Shift+arrow keys. Controls
// dropped on another band move into it, where they were dropped. A band's
// lower edge is dragged to change its height.
// Every finished gesture is one edit of the document (one undo step).

#include "DesignerDocument.h"

#include <QWidget>

#include <optional>

namespace report {

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(DesignerDocument* doc, QWidget* parent = nullptr);

    // Screen pixels per millimetre at the current zoom.
    double pixelsPerMm() const;
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    // The next press on a band places a control of this kind.
    void setPlaceKind(std::optional<Control::Kind> kind);
    std::optional<Control::Kind> placeKind() const { return m_placeKind; }

    // Geometry, for the tests and the painting: where a band starts on the
    // paper (mm from its top) and how tall it shows.
    struct BandArea {
        BandId band;
        double top = 0;
        double height = 0;
    };
    QList<BandArea> bandAreas() const;
    double gridTop() const;
    // The widget point of a point given in mm relative to a band.
    QPoint toWidget(BandId band, const QPointF& mm) const;
    // The widget rectangle of a control.
    QRect controlRect(const ControlRef& ref) const;

    // Arrow steps: a plain press moves 1 mm, with Ctrl 0.1 mm.
    static constexpr double kStep = 1.0;
    static constexpr double kFineStep = 0.1;
    // Mouse moves snap to half millimetres.
    static constexpr double kSnap = 0.5;
    // How near a band's lower edge, in pixels, a press takes hold of it.
    static constexpr int kEdgeGrip = 3;

signals:
    void placed(report::ControlRef ref);
    void controlDoubleClicked(report::ControlRef ref);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Mode { None, Move, Resize, Rubber, Place, BandHeight };

    void updateSize();
    QPointF toMm(const QPoint& p) const; // mm on the paper
    double toPx(double mm) const;
    QRectF paperRect(const ControlRef& ref) const; // mm on the paper
    std::optional<ControlRef> controlAt(const QPoint& p) const;
    std::optional<BandArea> bandAt(const QPoint& p) const;
    // The band whose lower edge is within a few pixels of `p`.
    std::optional<BandArea> bandEdgeAt(const QPoint& p) const;
    // The band a move dropped at `p` takes the selection into; none when it
    // stays where it is (dropped on its own band, the grid or off the bands).
    std::optional<BandArea> dropBand(const QPoint& p) const;
    double draggedBandHeight() const;
    bool onHandle(const QPoint& p) const;
    QPointF snappedDelta() const;
    void paintControl(QPainter& p, const Control& c, const QRectF& box) const;
    void paintGrid(QPainter& p, double top) const;
    // The stages of paintEvent, in order; paintPaper gives the content area.
    QRectF paintPaper(QPainter& p) const;
    void paintBands(QPainter& p, const QRectF& content, const QFont& caption) const;
    void paintControls(QPainter& p, const QPointF& moveBy, const QPointF& growBy) const;
    void paintSelection(QPainter& p, const QPointF& moveBy, const QPointF& growBy) const;
    void paintDragMarks(QPainter& p, const QRectF& content, const QFont& caption) const;

    DesignerDocument* m_doc;
    double m_zoom = 1.0;
    std::optional<Control::Kind> m_placeKind;
    Mode m_mode = Mode::None;
    QPoint m_press;
    QPoint m_current;
    std::optional<BandArea> m_placeBand;
    std::optional<BandArea> m_edgeBand;
};

} // namespace report
