#pragma once
// The template as the designer edits it, without widgets: a working copy of
// the report's template, the selected controls, and every edit as one undo
// command that holds the template before and after it (undo gives back the
// template exactly as it was, redo the edit exactly as it was made).

#include "reportengine/ReportTemplate.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QUndoStack;

namespace report {

// The bands that hold controls, in the order the canvas shows them.
enum class BandId { PageHeader, ReportHeader, ReportFooter, PageFooter };
inline constexpr BandId kBands[] = {BandId::PageHeader, BandId::ReportHeader, BandId::ReportFooter, BandId::PageFooter};
QString bandCaption(BandId band);
// The tallest a band may be made, in mm (page setup and dragging its edge).
inline constexpr double kMaxBandHeight = 2000.0;

struct ControlRef {
    BandId band = BandId::PageHeader;
    int index = -1; // 0-based position in the band

    bool operator==(const ControlRef&) const = default;
};

enum class AlignOp { Left, Right, Top, Bottom, SameWidth, SameHeight };

class DesignerDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignerDocument(QObject* parent = nullptr);
    ~DesignerDocument() override;

    // Starts over on `t`: no selection, no undo history.
    void load(const ReportTemplate& t);
    const ReportTemplate& templ() const { return m_tmpl; }
    QUndoStack* undoStack() const { return m_undo; }

    const Band& band(BandId id) const;
    // Null for a reference that no longer points at a control.
    const Control* control(const ControlRef& ref) const;
    QList<ControlRef> allControls() const;

    // ---- selection (no undo step)
    const QList<ControlRef>& selection() const { return m_selection; }
    void setSelection(const QList<ControlRef>& refs);
    void toggleSelected(const ControlRef& ref);
    bool isSelected(const ControlRef& ref) const { return m_selection.contains(ref); }

    // ---- edits: each one undo step; an edit that changes nothing adds none
    // Adds the control to the band (which grows to hold it) and selects it.
    ControlRef addControl(BandId band, const Control& c);
    void moveSelection(const QPointF& deltaMm);
    // Moves the selected controls into `band`, each to its rectangle of
    // `rects` (mm in that band, in the order of the selection); the band
    // grows to hold them and they stay selected. Controls from other bands
    // go after the band's own, so they lie on top as they did while dragged.
    void moveSelectionInto(BandId band, const QList<QRectF>& rects);
    void resizeSelection(const QSizeF& deltaMm);
    void setRect(const ControlRef& ref, const QRectF& rect);
    void replaceControl(const ControlRef& ref, const Control& c);
    void deleteSelection();
    // Lines the selection up on its first control.
    void alignSelection(AlignOp op);
    // Clamped to 0..kMaxBandHeight.
    void setBandHeight(BandId band, double heightMm);
    // Page setup, title, default font, band heights and the grid at once
    // (the page dialog, the grid and parameter editors hand the whole
    // template back).
    void applyTemplate(const ReportTemplate& t, const QString& what);

    // A name no control of the template has yet: prefix + number.
    QString freeName(const QString& prefix) const;

signals:
    void changed();
    void selectionChanged();

private:
    friend class SnapshotCommand;
    void push(const ReportTemplate& after, const QString& what);
    void setState(const ReportTemplate& t);
    Band& bandRef(ReportTemplate& t, BandId id) const;

    ReportTemplate m_tmpl;
    QList<ControlRef> m_selection;
    QUndoStack* m_undo = nullptr;
};

} // namespace report
