#pragma once
// The template designer: edits the template of a report object on a page
// canvas, with a palette, a property editor, the detail grid's columns, the
// parameter list, page setup, the field list of the detail query and a
// preview through the engine. It never saves: its save button raises
// saveRequested and the host writes the report where it belongs.
//
//   ReportDesigner d;
//   d.setReport(&report);         // report already loaded
//   d.setFieldNames(fields);      // optional: the detail query's columns
//   d.Reload();                   // shows the report as loaded
//   ...  d.Post(); report.SaveToFile(path);   // the host's save
//
// Edits live in the designer until Post() writes them into the report;
// Dirty() says whether there are any not posted yet.

#include "DesignCanvas.h"
#include "DesignerDocument.h"
#include "GridPanel.h"
#include "PageSetupDialog.h"
#include "ParameterPanel.h"
#include "PropertyPanel.h"

#include <QKeySequence>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QListWidget;
class QScrollArea;
class QTabWidget;
class QToolBar;

namespace report {

class Report;

// The font names a template may use; they print with the installed CJK fonts.
const QStringList& DesignerFontFamilies();

class ReportDesigner : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget* parent = nullptr);
    ~ReportDesigner() override;

    void setReport(Report* report);
    Report* report() const { return m_report; }
    void Reload();
    void Post();
    bool Dirty() const;

    // The columns of the detail query (and the constant fields every print has).
    void setFieldNames(const QStringList& fields);
    QStringList fieldNames() const { return m_fields; }

    void pageSetup();
    void preview();
    // How the preview shows (the engine's preview window; tests replace it).
    std::function<void(Report&, QWidget*)> runPreview;
    // How page setup runs its dialog (tests fill the dialog and accept).
    std::function<bool(PageSetupDialog&)> runPageSetup;

    DesignerDocument* document() const { return m_doc; }
    DesignCanvas* canvas() const { return m_canvas; }
    PropertyPanel* properties() const { return m_props; }
    GridPanel* grid() const { return m_grid; }
    ParameterPanel* parameters() const { return m_params; }
    QListWidget* fieldList() const { return m_fieldList; }
    QAction* action(const QString& objectName) const;

signals:
    void saveRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void createPanels();
    void createToolBar();
    // One toolbar button; an error of its action shows as a message.
    QAction* addTool(const QString& name, const QString& text, std::function<void()> slot,
                     const QKeySequence& key = {});
    void addUndoTools();
    void addPaletteTools();
    void addArrangeTools();
    void layOutPanels();

    Report* m_report = nullptr;
    DesignerDocument* m_doc = nullptr;
    DesignCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QScrollArea* m_propScroll = nullptr;
    PropertyPanel* m_props = nullptr;
    GridPanel* m_grid = nullptr;
    ParameterPanel* m_params = nullptr;
    QListWidget* m_fieldList = nullptr;
    QTabWidget* m_tabs = nullptr;
    QToolBar* m_bar = nullptr;
    QStringList m_fields;
};

} // namespace report
