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

#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTabWidget;
class QToolBar;

namespace report {

class Report;

// The font names a template may use; they print with the installed CJK fonts.
const QStringList& DesignerFontFamilies();

// Properties of the one selected control. Every change is one edit.
class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    PropertyPanel(DesignerDocument* doc, QWidget* parent = nullptr);

    void setFieldNames(const QStringList& fields);
    // Writes what the editors show into the control (an edit when it differs).
    void commit();
    // Do the editors show something the control does not have yet?
    bool pending() const;

    // Picture file choice (a file dialog; tests replace it). Empty: cancelled.
    std::function<QString(QWidget*)> choosePictureFile;

    QLabel* kindLabel = nullptr;
    QLineEdit* edName = nullptr;
    QDoubleSpinBox* spX = nullptr;
    QDoubleSpinBox* spY = nullptr;
    QDoubleSpinBox* spW = nullptr;
    QDoubleSpinBox* spH = nullptr;
    QLineEdit* edText = nullptr;
    QComboBox* cbField = nullptr;
    QComboBox* cbParameter = nullptr;
    QComboBox* cbFormat = nullptr;
    QComboBox* cbFont = nullptr;
    QDoubleSpinBox* spFontSize = nullptr;
    QCheckBox* chBold = nullptr;
    QCheckBox* chItalic = nullptr;
    QCheckBox* chUnderline = nullptr;
    QLineEdit* edColor = nullptr;
    QComboBox* cbAlign = nullptr;
    QComboBox* cbVAlign = nullptr;
    QCheckBox* chWrap = nullptr;
    QCheckBox* chBorder = nullptr;
    QDoubleSpinBox* spPen = nullptr;
    QLineEdit* edFill = nullptr;
    QPushButton* btnPicture = nullptr;
    QPushButton* btnClearPicture = nullptr;

private:
    void buildFrame();
    void createEditors();
    void layOutEditors();
    void connectEditors();
    void load();
    Control fromEditors() const;
    void pickPicture();
    void clearPicture();
    void pickColor(QLineEdit* target);
    double keep(double old, const QDoubleSpinBox* s) const;

    DesignerDocument* m_doc;
    QPushButton* m_btnColor = nullptr; // the colour and fill pickers
    QPushButton* m_btnFill = nullptr;
    QHash<const QDoubleSpinBox*, double> m_shown; // what the boxes showed after load
    QFormLayout* m_form = nullptr;
    QWidget* m_editors = nullptr;
    QLabel* m_none = nullptr;
    bool m_loading = false;
};

// The detail grid: whether there is one, its columns and its rows.
class GridPanel : public QWidget {
    Q_OBJECT
public:
    GridPanel(DesignerDocument* doc, QWidget* parent = nullptr);

    void addColumn(const QString& field);
    void removeColumn();
    void moveColumn(int by);
    // The grid as the editors show it, into the template (one edit).
    void commit();

    // Table columns.
    enum Col { ColField, ColCaption, ColWidth, ColAlign, ColFormat, ColTotal };
    QCheckBox* chGrid = nullptr;
    QTableWidget* table = nullptr;
    QDoubleSpinBox* spHeader = nullptr;
    QDoubleSpinBox* spRow = nullptr;
    QCheckBox* chLines = nullptr;
    QLineEdit* edTotalCaption = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;

private:
    void load();
    DesignerDocument* m_doc;
    double m_shownHeader = 0; // what the boxes showed after load
    double m_shownRow = 0;
    bool m_loading = false;
};

// The template's parameters: name, type, default value, format.
class ParameterPanel : public QWidget {
    Q_OBJECT
public:
    ParameterPanel(DesignerDocument* doc, QWidget* parent = nullptr);

    void addParameter();
    void removeParameter();
    void commit();

    enum Col { ColName, ColType, ColValue, ColFormat };
    QTableWidget* table = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;

private:
    void load();
    DesignerDocument* m_doc;
    bool m_loading = false;
};

// Paper (with custom sizes), orientation, margins, printer, title, default
// font and band heights.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    PageSetupDialog(const ReportTemplate& t, QWidget* parent = nullptr);
    // The template with the dialog's values.
    ReportTemplate result() const;

    QComboBox* cbPaper = nullptr;
    QDoubleSpinBox* spPaperW = nullptr;
    QDoubleSpinBox* spPaperH = nullptr;
    QComboBox* cbOrientation = nullptr;
    QDoubleSpinBox* spMargin[4] = {}; // left, top, right, bottom
    QLineEdit* edPrinter = nullptr;
    QLineEdit* edTitle = nullptr;
    QComboBox* cbFont = nullptr;
    QDoubleSpinBox* spFontSize = nullptr;
    QDoubleSpinBox* spBand[4] = {}; // in kBands order

private:
    void paperChosen(int index);
    void showPaper();
    ReportTemplate m_tmpl;
};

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
