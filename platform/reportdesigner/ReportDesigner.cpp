/*
 * Builds the designer window and moves a template between the report object and the one document
 * being edited. Reload copies the report's template into that document, the canvas and the panels
 * all work on it, and Post writes it back when the two differ. A value typed in the property panel
 * may not have reached the document yet, so saving, posting, page setup and preview commit the
 * panel first. Toolbar buttons all go through addTool, which turns an error of the action into a
 * message box.
 */
#include "ReportDesigner.h"

#include "GuardedApplication.h"
#include "MsgBox.h"
#include "reportengine/Report.h"
#include "reportengine/ReportError.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>

namespace report {

const QStringList& DesignerFontFamilies()
{
    static const QStringList families{QStringLiteral("宋体"), QStringLiteral("黑体"),     QStringLiteral("楷体"),
                                      QStringLiteral("仿宋"), QStringLiteral("微软雅黑"), QStringLiteral("Tahoma"),
                                      QStringLiteral("Arial")};
    return families;
}

ReportDesigner::ReportDesigner(QWidget* parent) : QWidget(parent), m_doc(new DesignerDocument(this))
{
    setObjectName(QStringLiteral("reportDesigner"));
    // layOutPanels places the widgets the two create calls make, so it must run after them. The
    // document is older still, made in the initializer list, because the panels take it in their
    // constructors.
    createPanels();
    createToolBar();
    layOutPanels();
    connect(m_fieldList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { m_grid->addColumn(item->text()); });

    // Both hooks may be replaced or emptied later. Without runPreview nothing is shown, and
    // without runPageSetup page setup ends as if cancelled.
    runPreview = [](Report& r, QWidget* parent) { r.PrintPreview(true, parent); };
    runPageSetup = [](PageSetupDialog& d) { return d.exec() == QDialog::Accepted; };
}

void ReportDesigner::createPanels()
{
    m_canvas = new DesignCanvas(m_doc, this);
    // Not set to resize its widget, unlike the property scroll area below: the canvas keeps its
    // own size and scroll bars appear once it outgrows the view.
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    m_props = new PropertyPanel(m_doc, this);
    m_grid = new GridPanel(m_doc, this);
    m_params = new ParameterPanel(m_doc, this);
    m_fieldList = new QListWidget(this);
    m_fieldList->setObjectName(QStringLiteral("fieldList"));
    m_fieldList->setToolTip(QStringLiteral("双击字段：在明细表格中增加这一列"));

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(m_fieldList, QStringLiteral("字段"));
    m_tabs->addTab(m_grid, QStringLiteral("明细表格"));
    m_tabs->addTab(m_params, QStringLiteral("参数"));
    m_propScroll = new QScrollArea(this);
    m_propScroll->setWidget(m_props);
    m_propScroll->setWidgetResizable(true);
}

// The name becomes the object name, which is the key action() searches by, so it has to be unique
// on the toolbar.
QAction* ReportDesigner::addTool(const QString& name, const QString& text, std::function<void()> slot,
                                 const QKeySequence& key)
{
    QAction* a = m_bar->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // Active wherever the focus is inside the designer, not only on its toolbar.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut's context is judged by the widgets its action was added to, so the designer
        // itself must have the action as well as the toolbar.
        addAction(a);
    }
    // Qt does not support exceptions leaving a slot it called, so they are caught here. A
    // ReportError brings its own message and details; another std::exception gets the general text
    // with what() as details.
    connect(a, &QAction::triggered, this, [this, slot] {
        try {
            slot();
        } catch (const ReportError& e) {
            MsgBox::warning(this, e.message(), e.details());
        } catch (const std::exception& e) {
            MsgBox::warning(this, UnexpectedFaultText(), QString::fromUtf8(e.what()));
        }
    });
    return a;
}

void ReportDesigner::createToolBar()
{
    m_bar = new QToolBar(this);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addTool(
        QStringLiteral("actSave"), QStringLiteral("保存"),
        [this] {
            // Committed before the signal, so a host that reads the document in its handler finds
            // the last typed value.
            m_props->commit();
            emit saveRequested();
        },
        QKeySequence::Save);
    m_bar->addSeparator();
    addUndoTools();
    m_bar->addSeparator();
    addPaletteTools();
    m_bar->addSeparator();
    addArrangeTools();
    m_bar->addSeparator();
    addTool(QStringLiteral("actPageSetup"), QStringLiteral("页面设置"), [this] { pageSetup(); });
    addTool(QStringLiteral("actPreview"), QStringLiteral("预览"), [this] { preview(); });
    // In and out use the same factor, so one step each way asks for the old zoom again: 1.0, 1.25,
    // 1.0.
    addTool(QStringLiteral("actZoomIn"), QStringLiteral("放大"),
            [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    addTool(QStringLiteral("actZoomOut"), QStringLiteral("缩小"),
            [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });
}

void ReportDesigner::addUndoTools()
{
    QAction* undo = addTool(
        QStringLiteral("actUndo"), QStringLiteral("撤销"), [this] { m_doc->undoStack()->undo(); }, QKeySequence::Undo);
    QAction* redo = addTool(
        QStringLiteral("actRedo"), QStringLiteral("重做"), [this] { m_doc->undoStack()->redo(); }, QKeySequence::Redo);
    // The stack signals only changes, and a new one has nothing to undo or redo, so the starting
    // state is set by hand.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(m_doc->undoStack(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_doc->undoStack(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
}

void ReportDesigner::addPaletteTools()
{
    const struct {
        const char* name;
        const char* text;
        Control::Kind kind;
    } palette[] = {
        {"actText", "静态文本", Control::Kind::Text},
        {"actField", "字段框", Control::Kind::Field},
        {"actParameter", "参数框", Control::Kind::Parameter},
        {"actPicture", "图片框", Control::Kind::Picture},
        {"actLine", "线条", Control::Kind::Line},
        {"actRect", "矩形框", Control::Kind::Rect},
    };
    for (const auto& p : palette) {
        // Copied because the slot runs long after this function has returned, when the local
        // palette array is gone.
        const Control::Kind kind = p.kind;
        QAction* a = addTool(QString::fromLatin1(p.name), QString::fromUtf8(p.text), [this, kind] {
            // The click only tells the canvas which kind to place. Focus moves there too, so that
            // key presses go to the canvas.
            m_canvas->setPlaceKind(kind);
            m_canvas->setFocus();
        });
        a->setToolTip(QStringLiteral("在页面上拖出%1的位置").arg(QString::fromUtf8(p.text)));
    }
}

void ReportDesigner::addArrangeTools()
{
    addTool(QStringLiteral("actDelete"), QStringLiteral("删除"), [this] { m_doc->deleteSelection(); });
    const struct {
        const char* name;
        const char* text;
        AlignOp op;
    } aligns[] = {
        {"actAlignLeft", "左对齐", AlignOp::Left},    {"actAlignRight", "右对齐", AlignOp::Right},
        {"actAlignTop", "顶对齐", AlignOp::Top},      {"actAlignBottom", "底对齐", AlignOp::Bottom},
        {"actSameWidth", "同宽", AlignOp::SameWidth}, {"actSameHeight", "同高", AlignOp::SameHeight},
    };
    for (const auto& a : aligns) {
        // A copy for the slot to capture, as in the palette: the array does not outlive this
        // function.
        const AlignOp op = a.op;
        addTool(QString::fromLatin1(a.name), QString::fromUtf8(a.text), [this, op] { m_doc->alignSelection(op); });
    }
}

void ReportDesigner::layOutPanels()
{
    // The field, grid and parameter tabs, the page, the properties.
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tabs);
    split->addWidget(m_scroll);
    split->addWidget(m_propScroll);
    // Only the page in the middle has a stretch factor, so it takes the extra width when the
    // window grows and the side panels keep theirs.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    split->setSizes({300, 900, 260});

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_bar);
    lay->addWidget(split, 1);
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::keyPressEvent(QKeyEvent* e)
{
    // Enter finishes a value in the editors and goes no further: a dialog
    // around the designer would press its default button with it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Works because the toolbar is the parent of the actions it creates; adding one to the designer as
// well does not change that. An unknown name gives null.
QAction* ReportDesigner::action(const QString& objectName) const
{
    return m_bar->findChild<QAction*>(objectName);
}

void ReportDesigner::setReport(Report* report)
{
    // Kept but not owned: the report must outlive the designer or be taken out with
    // setReport(nullptr).
    m_report = report;
    Reload();
}

void ReportDesigner::Reload()
{
    // Nothing is posted first, so the report's own template is what gets loaded. Without a report
    // the designer shows a default template.
    m_doc->load(m_report ? m_report->templ() : ReportTemplate());
}

void ReportDesigner::Post()
{
    m_props->commit();
    // The comparison does more than save work: setTemplate also resets the report's printer name
    // to the template's, so an unchanged template must not be written back.
    if (m_report && !(m_report->templ() == m_doc->templ()))
        m_report->setTemplate(m_doc->templ());
}

bool ReportDesigner::Dirty() const
{
    // This method is const and cannot commit, so it asks the panel about typed values first.
    // Without a report they are the only thing that can make it dirty.
    if (m_props->pending())
        return true;
    return m_report && !(m_report->templ() == m_doc->templ());
}

void ReportDesigner::setFieldNames(const QStringList& fields)
{
    m_fields = fields;
    m_fieldList->clear();
    m_fieldList->addItems(fields);
    m_props->setFieldNames(fields);
}

void ReportDesigner::pageSetup()
{
    // The dialog starts from the document's template and its result is applied as a whole, so
    // typed values must be in the document before it opens.
    m_props->commit();
    PageSetupDialog d(m_doc->templ(), this);
    if (!runPageSetup || !runPageSetup(d))
        return;
    m_doc->applyTemplate(d.result(), QStringLiteral("页面设置"));
}

void ReportDesigner::preview()
{
    if (!m_report)
        return;
    m_props->commit();
    // The report prints with its own data; it shows the template as designed
    // so far and goes back to the posted one afterwards.
    const ReportTemplate posted = m_report->templ();
    m_report->setTemplate(m_doc->templ());
    // Whichever way the preview ends, the posted template goes back into the report; otherwise
    // Dirty() would compare the document with itself and find no difference.
    try {
        if (runPreview)
            runPreview(*m_report, this);
    } catch (const ReportError& e) {
        // Restored before the message, so the report is already back to normal while the box is
        // open.
        m_report->setTemplate(posted);
        MsgBox::warning(this, e.message(), e.details());
        return;
    } catch (...) {
        m_report->setTemplate(posted);
        // From the toolbar button this reaches the handler in addTool; a direct caller of
        // preview() has to catch it.
        throw;
    }
    m_report->setTemplate(posted);
}

} // namespace report
