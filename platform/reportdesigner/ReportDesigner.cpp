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

namespace {

const QStringList kFormats{QString(), QStringLiteral("#,##0.00"), QStringLiteral("#0.00"), QStringLiteral("#0"),
                           QStringLiteral("￥#,##0.00")};

QDoubleSpinBox* mmSpin(QWidget* parent, double min = 0, double max = 2000)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setRange(min, max);
    s->setDecimals(2);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    // One edit when the value is finished, not one per typed digit.
    s->setKeyboardTracking(false);
    return s;
}

QComboBox* fontCombo(QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->addItems(DesignerFontFamilies());
    return c;
}

QString alignText(Align a)
{
    switch (a) {
    case Align::Center:
        return QStringLiteral("居中");
    case Align::Right:
        return QStringLiteral("靠右");
    default:
        return QStringLiteral("靠左");
    }
}

Align alignFromText(const QString& s)
{
    if (s.contains(QStringLiteral("中")))
        return Align::Center;
    if (s.contains(QStringLiteral("右")))
        return Align::Right;
    return Align::Left;
}

QString kindCaption(Control::Kind k)
{
    switch (k) {
    case Control::Kind::Text:
        return QStringLiteral("静态文本");
    case Control::Kind::Field:
        return QStringLiteral("字段框");
    case Control::Kind::Parameter:
        return QStringLiteral("参数框");
    case Control::Kind::Picture:
        return QStringLiteral("图片框");
    case Control::Kind::Line:
        return QStringLiteral("线条");
    case Control::Kind::Rect:
        return QStringLiteral("矩形框");
    }
    return QString();
}

// Sets a cell's text, reusing its item: the editors reload while a cell's
// change is still being signalled, and that item must stay alive.
void setCell(QTableWidget* t, int row, int col, const QString& text)
{
    if (QTableWidgetItem* it = t->item(row, col))
        it->setText(text);
    else
        t->setItem(row, col, new QTableWidgetItem(text));
}

void setComboText(QComboBox* c, const QString& text)
{
    const int i = c->findText(text);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (c->isEditable())
        c->setEditText(text);
}

QColor colorFrom(const QString& text, const QColor& fallback)
{
    const QColor c = QColor::fromString(text.trimmed());
    return text.trimmed().isEmpty() || !c.isValid() ? fallback : c;
}

} // namespace

// ---- PropertyPanel ---------------------------------------------------------------

PropertyPanel::PropertyPanel(DesignerDocument* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("propertyPanel"));
    buildFrame();
    createEditors();
    layOutEditors();
    choosePictureFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("选择图片"), QString(),
                                            QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.bmp)"));
    };
    connectEditors();
    connect(doc, &DesignerDocument::selectionChanged, this, [this] { load(); });
    connect(doc, &DesignerDocument::changed, this, [this] { load(); });
    load();
}

void PropertyPanel::buildFrame()
{
    // The editors, or a note in their place while no single control is selected.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_none = new QLabel(QStringLiteral("请在页面上选择一个控件"), this);
    m_none->setWordWrap(true);
    lay->addWidget(m_none);
    m_editors = new QWidget(this);
    lay->addWidget(m_editors);
    lay->addStretch(1);
    m_form = new QFormLayout(m_editors);
    m_form->setContentsMargins(0, 0, 0, 0);
}

void PropertyPanel::createEditors()
{
    // Created in the order the form shows them: that is the tab order.
    kindLabel = new QLabel(m_editors);
    edName = new QLineEdit(m_editors);
    edName->setObjectName(QStringLiteral("edName"));
    spX = mmSpin(m_editors);
    spY = mmSpin(m_editors);
    spW = mmSpin(m_editors);
    spH = mmSpin(m_editors);
    edText = new QLineEdit(m_editors);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setToolTip(QStringLiteral("可用 [#名称#] 插入字段或参数，[#页码#]、[#总页数#] 插入页码"));
    cbField = new QComboBox(m_editors);
    cbField->setEditable(true);
    cbField->setObjectName(QStringLiteral("cbField"));
    cbParameter = new QComboBox(m_editors);
    cbParameter->setEditable(true);
    cbParameter->setObjectName(QStringLiteral("cbParameter"));
    cbFormat = new QComboBox(m_editors);
    cbFormat->setEditable(true);
    cbFormat->addItems(kFormats);
    cbFormat->setToolTip(QStringLiteral("数字格式，如 #,##0.00"));
    cbFont = fontCombo(m_editors);
    spFontSize = new QDoubleSpinBox(m_editors);
    spFontSize->setRange(4, 72);
    spFontSize->setDecimals(1);
    spFontSize->setKeyboardTracking(false);
    chBold = new QCheckBox(QStringLiteral("粗体"), m_editors);
    chItalic = new QCheckBox(QStringLiteral("斜体"), m_editors);
    chUnderline = new QCheckBox(QStringLiteral("下划线"), m_editors);
    edColor = new QLineEdit(m_editors);
    m_btnColor = new QPushButton(QStringLiteral("…"), m_editors);
    m_btnColor->setFixedWidth(28);
    cbAlign = new QComboBox(m_editors);
    cbAlign->addItems({QStringLiteral("靠左"), QStringLiteral("居中"), QStringLiteral("靠右")});
    cbVAlign = new QComboBox(m_editors);
    cbVAlign->addItems({QStringLiteral("靠上"), QStringLiteral("居中"), QStringLiteral("靠下")});
    chWrap = new QCheckBox(QStringLiteral("自动换行"), m_editors);
    chBorder = new QCheckBox(QStringLiteral("边框"), m_editors);
    spPen = mmSpin(m_editors, 0, 5);
    spPen->setSingleStep(0.1);
    edFill = new QLineEdit(m_editors);
    edFill->setPlaceholderText(QStringLiteral("无填充"));
    m_btnFill = new QPushButton(QStringLiteral("…"), m_editors);
    m_btnFill->setFixedWidth(28);
    btnPicture = new QPushButton(QStringLiteral("选择图片…"), m_editors);
    btnClearPicture = new QPushButton(QStringLiteral("清除图片"), m_editors);
}

void PropertyPanel::layOutEditors()
{
    // load() finds the rows of several editors by these row numbers.
    const auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : widgets)
            h->addWidget(w);
        return h;
    };
    m_form->addRow(QStringLiteral("类型"), kindLabel);
    m_form->addRow(QStringLiteral("名称"), edName);
    m_form->addRow(QStringLiteral("左"), spX);
    m_form->addRow(QStringLiteral("上"), spY);
    m_form->addRow(QStringLiteral("宽"), spW);
    m_form->addRow(QStringLiteral("高"), spH);
    m_form->addRow(QStringLiteral("文字"), edText);
    m_form->addRow(QStringLiteral("字段"), cbField);
    m_form->addRow(QStringLiteral("参数"), cbParameter);
    m_form->addRow(QStringLiteral("格式"), cbFormat);
    m_form->addRow(QStringLiteral("字体"), cbFont);
    m_form->addRow(QStringLiteral("字号"), spFontSize);
    m_form->addRow(QString(), row({chBold, chItalic, chUnderline}));
    m_form->addRow(QStringLiteral("颜色"), row({edColor, m_btnColor}));
    m_form->addRow(QStringLiteral("水平对齐"), cbAlign);
    m_form->addRow(QStringLiteral("垂直对齐"), cbVAlign);
    m_form->addRow(QString(), row({chWrap, chBorder}));
    m_form->addRow(QStringLiteral("线宽"), spPen);
    m_form->addRow(QStringLiteral("填充"), row({edFill, m_btnFill}));
    m_form->addRow(QStringLiteral("图片"), row({btnPicture, btnClearPicture}));
}

void PropertyPanel::connectEditors()
{
    // A finished value is one edit; values shown by load() are none.
    const auto changed = [this] {
        if (!m_loading)
            commit();
    };
    for (QLineEdit* e : {edName, edText, edColor, edFill})
        connect(e, &QLineEdit::editingFinished, this, changed);
    for (QComboBox* c : {cbField, cbParameter, cbFormat, cbFont}) {
        connect(c, &QComboBox::activated, this, changed);
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, changed);
    }
    for (QComboBox* c : {cbAlign, cbVAlign})
        connect(c, &QComboBox::currentIndexChanged, this, changed);
    for (QDoubleSpinBox* s : {spX, spY, spW, spH, spFontSize, spPen})
        connect(s, &QDoubleSpinBox::valueChanged, this, changed);
    for (QCheckBox* c : {chBold, chItalic, chUnderline, chWrap, chBorder})
        connect(c, &QCheckBox::toggled, this, changed);
    connect(m_btnColor, &QPushButton::clicked, this, [this] { pickColor(edColor); });
    connect(m_btnFill, &QPushButton::clicked, this, [this] { pickColor(edFill); });
    connect(btnPicture, &QPushButton::clicked, this, [this] { pickPicture(); });
    connect(btnClearPicture, &QPushButton::clicked, this, [this] { clearPicture(); });
}

void PropertyPanel::clearPicture()
{
    if (m_doc->selection().size() != 1)
        return;
    Control c = fromEditors();
    c.picture.clear();
    m_doc->replaceControl(m_doc->selection().first(), c);
}

void PropertyPanel::setFieldNames(const QStringList& fields)
{
    m_loading = true;
    const QString current = cbField->currentText();
    cbField->clear();
    cbField->addItems(fields);
    cbField->setEditText(current);
    m_loading = false;
}

void PropertyPanel::load()
{
    const QList<ControlRef>& sel = m_doc->selection();
    const Control* c = sel.size() == 1 ? m_doc->control(sel.first()) : nullptr;
    m_editors->setVisible(c != nullptr);
    m_none->setVisible(c == nullptr);
    m_none->setText(sel.size() > 1 ? QStringLiteral("已选中 %1 个控件").arg(sel.size())
                                   : QStringLiteral("请在页面上选择一个控件"));
    if (!c)
        return;
    m_loading = true;
    kindLabel->setText(kindCaption(c->kind));
    edName->setText(c->name);
    spX->setValue(c->rect.x());
    spY->setValue(c->rect.y());
    spW->setValue(c->rect.width());
    spH->setValue(c->rect.height());
    edText->setText(c->text);
    cbField->setEditText(c->field);
    cbParameter->clear();
    for (const Parameter& p : m_doc->templ().parameters)
        cbParameter->addItem(p.name);
    cbParameter->setEditText(c->parameter);
    cbFormat->setEditText(c->format);
    setComboText(cbFont, c->font.family);
    spFontSize->setValue(c->font.size);
    chBold->setChecked(c->font.bold);
    chItalic->setChecked(c->font.italic);
    chUnderline->setChecked(c->font.underline);
    edColor->setText(c->color.name());
    cbAlign->setCurrentIndex(int(c->align));
    cbVAlign->setCurrentIndex(int(c->valign));
    chWrap->setChecked(c->wrap);
    chBorder->setChecked(c->border);
    spPen->setValue(c->pen);
    edFill->setText(c->fill.isValid() ? c->fill.name() : QString());
    m_shown.clear();
    for (const QDoubleSpinBox* s : {spX, spY, spW, spH, spFontSize, spPen})
        m_shown.insert(s, s->value());

    const bool textLike = c->kind == Control::Kind::Text || c->kind == Control::Kind::Field
                          || c->kind == Control::Kind::Parameter;
    m_form->setRowVisible(edText, c->kind == Control::Kind::Text);
    m_form->setRowVisible(cbField, c->kind == Control::Kind::Field);
    m_form->setRowVisible(cbParameter, c->kind == Control::Kind::Parameter);
    m_form->setRowVisible(cbFormat, c->kind == Control::Kind::Field || c->kind == Control::Kind::Parameter);
    for (QWidget* w : {static_cast<QWidget*>(cbFont), static_cast<QWidget*>(spFontSize), static_cast<QWidget*>(cbAlign),
                       static_cast<QWidget*>(cbVAlign)})
        m_form->setRowVisible(w, textLike);
    for (QLayout* l :
         {m_form->itemAt(12, QFormLayout::FieldRole)->layout(), m_form->itemAt(16, QFormLayout::FieldRole)->layout()})
        m_form->setRowVisible(l, textLike);
    m_form->setRowVisible(m_form->itemAt(13, QFormLayout::FieldRole)->layout(),
                          textLike || c->kind == Control::Kind::Line || c->kind == Control::Kind::Rect);
    m_form->setRowVisible(spPen, c->kind != Control::Kind::Picture);
    m_form->setRowVisible(m_form->itemAt(18, QFormLayout::FieldRole)->layout(), c->kind == Control::Kind::Rect);
    m_form->setRowVisible(m_form->itemAt(19, QFormLayout::FieldRole)->layout(), c->kind == Control::Kind::Picture);
    m_loading = false;
}

double PropertyPanel::keep(double old, const QDoubleSpinBox* s) const
{
    // The box shows the control's value rounded: unless the user changed
    // what it shows, the control keeps its exact value.
    const auto it = m_shown.constFind(s);
    return it != m_shown.constEnd() && *it == s->value() ? old : s->value();
}

Control PropertyPanel::fromEditors() const
{
    const QList<ControlRef>& sel = m_doc->selection();
    if (sel.size() != 1 || !m_doc->control(sel.first()))
        return {};
    Control c = *m_doc->control(sel.first());
    c.name = edName->text().trimmed();
    c.rect = QRectF(keep(c.rect.x(), spX), keep(c.rect.y(), spY), keep(c.rect.width(), spW),
                    keep(c.rect.height(), spH));
    if (c.kind == Control::Kind::Text)
        c.text = edText->text();
    if (c.kind == Control::Kind::Field)
        c.field = cbField->currentText().trimmed();
    if (c.kind == Control::Kind::Parameter)
        c.parameter = cbParameter->currentText().trimmed();
    if (c.kind == Control::Kind::Field || c.kind == Control::Kind::Parameter)
        c.format = cbFormat->currentText().trimmed();
    const bool textLike = c.kind == Control::Kind::Text || c.kind == Control::Kind::Field
                          || c.kind == Control::Kind::Parameter;
    if (textLike) {
        c.font.family = cbFont->currentText().trimmed().isEmpty() ? c.font.family : cbFont->currentText().trimmed();
        c.font.size = keep(c.font.size, spFontSize);
        c.font.bold = chBold->isChecked();
        c.font.italic = chItalic->isChecked();
        c.font.underline = chUnderline->isChecked();
        c.align = Align(cbAlign->currentIndex());
        c.valign = VAlign(cbVAlign->currentIndex());
        c.wrap = chWrap->isChecked();
        c.border = chBorder->isChecked();
    }
    c.color = colorFrom(edColor->text(), c.color);
    if (c.kind != Control::Kind::Picture)
        c.pen = keep(c.pen, spPen);
    if (c.kind == Control::Kind::Rect)
        c.fill = edFill->text().trimmed().isEmpty() ? QColor() : colorFrom(edFill->text(), c.fill);
    return c;
}

void PropertyPanel::commit()
{
    if (m_doc->selection().size() != 1)
        return;
    const ControlRef ref = m_doc->selection().first();
    const Control c = fromEditors();
    if (m_doc->control(ref) && !(c == *m_doc->control(ref)))
        m_doc->replaceControl(ref, c);
    // A colour that does not read as one goes back to the control's own.
    load();
}

bool PropertyPanel::pending() const
{
    if (m_doc->selection().size() != 1)
        return false;
    const Control* now = m_doc->control(m_doc->selection().first());
    return now && !(fromEditors() == *now);
}

void PropertyPanel::pickPicture()
{
    if (m_doc->selection().size() != 1)
        return;
    const QString path = choosePictureFile ? choosePictureFile(this) : QString();
    if (path.isEmpty())
        return;
    Control c = fromEditors();
    if (!c.loadPictureFromFile(path)) {
        MsgBox::warning(this, QStringLiteral("无法读取图片文件【%1】，请选择 PNG、JPEG 或 GIF 图片。").arg(path));
        return;
    }
    m_doc->replaceControl(m_doc->selection().first(), c);
}

void PropertyPanel::pickColor(QLineEdit* target)
{
    const QColor c = QColorDialog::getColor(colorFrom(target->text(), Qt::black), this);
    if (!c.isValid())
        return;
    target->setText(c.name());
    commit();
}

// ---- GridPanel ---------------------------------------------------------------------

GridPanel::GridPanel(DesignerDocument* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("gridPanel"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    chGrid = new QCheckBox(QStringLiteral("有明细表格"), this);
    lay->addWidget(chGrid);
    table = new QTableWidget(0, 6, this);
    table->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("标题"), QStringLiteral("宽度"),
                                      QStringLiteral("对齐"), QStringLiteral("格式"), QStringLiteral("合计")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setDefaultSectionSize(58);
    table->horizontalHeaderItem(ColAlign)->setToolTip(QStringLiteral("靠左、居中或靠右"));
    lay->addWidget(table, 1);
    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("增加列"), this);
    btnRemove = new QPushButton(QStringLiteral("删除列"), this);
    btnUp = new QPushButton(QStringLiteral("上移"), this);
    btnDown = new QPushButton(QStringLiteral("下移"), this);
    for (QPushButton* b : {btnAdd, btnRemove, btnUp, btnDown})
        buttons->addWidget(b);
    lay->addLayout(buttons);
    auto* form = new QFormLayout;
    spHeader = mmSpin(this, 0, 100);
    spRow = mmSpin(this, 1, 100);
    chLines = new QCheckBox(QStringLiteral("画表格线"), this);
    edTotalCaption = new QLineEdit(this);
    form->addRow(QStringLiteral("表头高"), spHeader);
    form->addRow(QStringLiteral("行高"), spRow);
    form->addRow(QStringLiteral("合计行标题"), edTotalCaption);
    form->addRow(QString(), chLines);
    lay->addLayout(form);

    connect(btnAdd, &QPushButton::clicked, this, [this] { addColumn(QString()); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { removeColumn(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { moveColumn(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { moveColumn(1); });
    const auto changed = [this] {
        if (!m_loading)
            commit();
    };
    connect(chGrid, &QCheckBox::toggled, this, changed);
    connect(chLines, &QCheckBox::toggled, this, changed);
    connect(spHeader, &QDoubleSpinBox::valueChanged, this, changed);
    connect(spRow, &QDoubleSpinBox::valueChanged, this, changed);
    connect(edTotalCaption, &QLineEdit::editingFinished, this, changed);
    connect(table, &QTableWidget::itemChanged, this, changed);
    connect(doc, &DesignerDocument::changed, this, [this] { load(); });
    load();
}

void GridPanel::load()
{
    m_loading = true;
    const ReportTemplate& t = m_doc->templ();
    const DetailGrid& g = t.detailGrid;
    const int current = table->currentRow();
    chGrid->setChecked(t.hasDetailGrid);
    table->setRowCount(int(g.columns.size()));
    for (int r = 0; r < g.columns.size(); ++r) {
        const GridColumn& c = g.columns[r];
        setCell(table, r, ColField, c.field);
        setCell(table, r, ColCaption, c.caption);
        setCell(table, r, ColWidth, QString::number(c.width));
        setCell(table, r, ColAlign, alignText(c.align));
        setCell(table, r, ColFormat, c.format);
        QTableWidgetItem* total = table->item(r, ColTotal);
        if (!total) {
            total = new QTableWidgetItem;
            total->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            table->setItem(r, ColTotal, total);
        }
        total->setCheckState(c.total ? Qt::Checked : Qt::Unchecked);
    }
    if (current >= 0 && current < table->rowCount())
        table->setCurrentCell(current, 0);
    spHeader->setValue(g.headerHeight);
    spRow->setValue(g.rowHeight);
    m_shownHeader = spHeader->value();
    m_shownRow = spRow->value();
    chLines->setChecked(g.lines);
    edTotalCaption->setText(g.totalCaption);
    for (QWidget* w : std::initializer_list<QWidget*>{table, spHeader, spRow, chLines, edTotalCaption, btnAdd,
                                                      btnRemove, btnUp, btnDown})
        w->setEnabled(t.hasDetailGrid);
    m_loading = false;
}

void GridPanel::commit()
{
    ReportTemplate t = m_doc->templ();
    t.hasDetailGrid = chGrid->isChecked();
    DetailGrid& g = t.detailGrid;
    QList<GridColumn> cols;
    for (int r = 0; r < table->rowCount(); ++r) {
        auto text = [&](int c) { return table->item(r, c) ? table->item(r, c)->text().trimmed() : QString(); };
        GridColumn col = r < g.columns.size() ? g.columns[r] : GridColumn();
        col.field = text(ColField);
        col.caption = text(ColCaption);
        // The cell shows the width rounded; unchanged text keeps the exact width.
        bool ok = false;
        const double w = text(ColWidth).toDouble(&ok);
        if (ok && w > 0 && text(ColWidth) != QString::number(col.width))
            col.width = w;
        col.align = alignFromText(text(ColAlign));
        col.format = text(ColFormat);
        col.total = table->item(r, ColTotal) && table->item(r, ColTotal)->checkState() == Qt::Checked;
        cols.append(col);
    }
    g.columns = cols;
    if (spHeader->value() != m_shownHeader)
        g.headerHeight = spHeader->value();
    if (spRow->value() != m_shownRow)
        g.rowHeight = spRow->value();
    g.lines = chLines->isChecked();
    g.totalCaption = edTotalCaption->text();
    m_doc->applyTemplate(t, QStringLiteral("明细表格"));
    // A width that did not read as a number shows the column's own again.
    load();
}

void GridPanel::addColumn(const QString& field)
{
    ReportTemplate t = m_doc->templ();
    t.hasDetailGrid = true;
    GridColumn c;
    c.field = field;
    c.caption = field;
    const int at = table->currentRow() >= 0 ? table->currentRow() + 1 : int(t.detailGrid.columns.size());
    t.detailGrid.columns.insert(at, c);
    m_doc->applyTemplate(t, QStringLiteral("增加列"));
    table->setCurrentCell(at, 0);
}

void GridPanel::removeColumn()
{
    const int r = table->currentRow();
    ReportTemplate t = m_doc->templ();
    if (r < 0 || r >= t.detailGrid.columns.size())
        return;
    t.detailGrid.columns.removeAt(r);
    m_doc->applyTemplate(t, QStringLiteral("删除列"));
}

void GridPanel::moveColumn(int by)
{
    const int r = table->currentRow();
    ReportTemplate t = m_doc->templ();
    const int to = r + by;
    if (r < 0 || r >= t.detailGrid.columns.size() || to < 0 || to >= t.detailGrid.columns.size())
        return;
    t.detailGrid.columns.move(r, to);
    m_doc->applyTemplate(t, QStringLiteral("移动列"));
    table->setCurrentCell(to, 0);
}

// ---- ParameterPanel -----------------------------------------------------------------

ParameterPanel::ParameterPanel(DesignerDocument* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("parameterPanel"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    table = new QTableWidget(0, 4, this);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("默认值"), QStringLiteral("格式")});
    table->horizontalHeaderItem(ColType)->setToolTip(QStringLiteral("文本或数字"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setDefaultSectionSize(70);
    lay->addWidget(table, 1);
    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("增加参数"), this);
    btnRemove = new QPushButton(QStringLiteral("删除参数"), this);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnRemove);
    buttons->addStretch(1);
    lay->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, [this] { addParameter(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { removeParameter(); });
    connect(table, &QTableWidget::itemChanged, this, [this] {
        if (!m_loading)
            commit();
    });
    connect(doc, &DesignerDocument::changed, this, [this] { load(); });
    load();
}

void ParameterPanel::load()
{
    m_loading = true;
    const QList<Parameter>& ps = m_doc->templ().parameters;
    const int current = table->currentRow();
    table->setRowCount(int(ps.size()));
    for (int r = 0; r < ps.size(); ++r) {
        const Parameter& p = ps[r];
        setCell(table, r, ColName, p.name);
        setCell(table, r, ColType, p.type == Parameter::Type::Number ? QStringLiteral("数字") : QStringLiteral("文本"));
        setCell(table, r, ColValue, p.value.toString());
        setCell(table, r, ColFormat, p.format);
    }
    if (current >= 0 && current < table->rowCount())
        table->setCurrentCell(current, 0);
    m_loading = false;
}

void ParameterPanel::commit()
{
    ReportTemplate t = m_doc->templ();
    QList<Parameter> ps;
    QStringList seen;
    for (int r = 0; r < table->rowCount(); ++r) {
        auto text = [&](int c) { return table->item(r, c) ? table->item(r, c)->text().trimmed() : QString(); };
        Parameter p = r < t.parameters.size() ? t.parameters[r] : Parameter();
        const QString name = text(ColName);
        // A parameter needs a name of its own: a blank or repeated one keeps the old.
        if (!name.isEmpty() && !seen.contains(name.toUpper()))
            p.name = name;
        if (p.name.isEmpty())
            continue;
        seen << p.name.toUpper();
        p.type = text(ColType).contains(QStringLiteral("数")) ? Parameter::Type::Number : Parameter::Type::Text;
        if (p.type == Parameter::Type::Number) {
            QString v = text(ColValue);
            v.remove(QLatin1Char(','));
            bool ok = false;
            const double n = v.toDouble(&ok);
            p.value = ok ? n : 0.0;
        } else {
            p.value = table->item(r, ColValue) ? table->item(r, ColValue)->text() : QString();
        }
        p.format = text(ColFormat);
        ps.append(p);
    }
    t.parameters = ps;
    m_doc->applyTemplate(t, QStringLiteral("参数"));
    load();
}

void ParameterPanel::addParameter()
{
    ReportTemplate t = m_doc->templ();
    QStringList used;
    for (const Parameter& p : t.parameters)
        used << p.name.toUpper();
    Parameter p;
    for (int n = 1;; ++n) {
        p.name = QStringLiteral("参数%1").arg(n);
        if (!used.contains(p.name.toUpper()))
            break;
    }
    p.value = QString();
    t.parameters.append(p);
    m_doc->applyTemplate(t, QStringLiteral("增加参数"));
    table->setCurrentCell(table->rowCount() - 1, ColName);
}

void ParameterPanel::removeParameter()
{
    const int r = table->currentRow();
    ReportTemplate t = m_doc->templ();
    if (r < 0 || r >= t.parameters.size())
        return;
    t.parameters.removeAt(r);
    m_doc->applyTemplate(t, QStringLiteral("删除参数"));
}

// ---- PageSetupDialog ------------------------------------------------------------------

namespace {

struct Paper {
    const char* caption;
    double w, h;
};
const Paper kPapers[] = {
    {"A4 (210 x 297 毫米)", 210, 297},           {"A5 (148 x 210 毫米)", 148, 210},
    {"B5 (176 x 250 毫米)", 176, 250},           {"三联连续纸 (241 x 93 毫米)", 241, 93},
    {"二等分连续纸 (241 x 140 毫米)", 241, 140}, {"整张连续纸 (241 x 280 毫米)", 241, 280},
};

} // namespace

PageSetupDialog::PageSetupDialog(const ReportTemplate& t, QWidget* parent) : QDialog(parent), m_tmpl(t)
{
    setWindowTitle(QStringLiteral("页面设置"));
    auto* form = new QFormLayout(this);
    cbPaper = new QComboBox(this);
    for (const Paper& p : kPapers)
        cbPaper->addItem(QString::fromUtf8(p.caption));
    cbPaper->addItem(QStringLiteral("自定义"));
    spPaperW = mmSpin(this, 10, 2000);
    spPaperH = mmSpin(this, 10, 2000);
    cbOrientation = new QComboBox(this);
    cbOrientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    form->addRow(QStringLiteral("纸张"), cbPaper);
    form->addRow(QStringLiteral("纸宽"), spPaperW);
    form->addRow(QStringLiteral("纸高"), spPaperH);
    form->addRow(QStringLiteral("方向"), cbOrientation);
    const char* marginCaptions[] = {"左边距", "上边距", "右边距", "下边距"};
    const double margins[] = {t.page.margins.left(), t.page.margins.top(), t.page.margins.right(),
                              t.page.margins.bottom()};
    for (int i = 0; i < 4; ++i) {
        spMargin[i] = mmSpin(this, 0, 200);
        spMargin[i]->setValue(margins[i]);
        form->addRow(QString::fromUtf8(marginCaptions[i]), spMargin[i]);
    }
    edPrinter = new QLineEdit(t.page.printer, this);
    edPrinter->setPlaceholderText(QStringLiteral("默认打印机"));
    edTitle = new QLineEdit(t.title, this);
    cbFont = fontCombo(this);
    setComboText(cbFont, t.font.family);
    spFontSize = new QDoubleSpinBox(this);
    spFontSize->setRange(4, 72);
    spFontSize->setDecimals(1);
    spFontSize->setValue(t.font.size);
    form->addRow(QStringLiteral("打印机"), edPrinter);
    form->addRow(QStringLiteral("文档名称"), edTitle);
    form->addRow(QStringLiteral("默认字体"), cbFont);
    form->addRow(QStringLiteral("默认字号"), spFontSize);
    for (int i = 0; i < 4; ++i) {
        spBand[i] = mmSpin(this, 0, kMaxBandHeight);
        const BandId id = kBands[i];
        const Band& b = id == BandId::PageHeader     ? t.pageHeader
                        : id == BandId::ReportHeader ? t.reportHeader
                        : id == BandId::ReportFooter ? t.reportFooter
                                                     : t.pageFooter;
        spBand[i]->setValue(b.height);
        form->addRow(bandCaption(id) + QStringLiteral("高度"), spBand[i]);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    form->addRow(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    spPaperW->setValue(t.page.paper.width());
    spPaperH->setValue(t.page.paper.height());
    cbOrientation->setCurrentIndex(t.page.orientation == Orientation::Landscape ? 1 : 0);
    showPaper();
    connect(cbPaper, &QComboBox::activated, this, &PageSetupDialog::paperChosen);
    connect(spPaperW, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::showPaper);
    connect(spPaperH, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::showPaper);
}

void PageSetupDialog::paperChosen(int index)
{
    if (index < 0 || index >= int(std::size(kPapers)))
        return;
    // A continuous form lies with its long side across.
    spPaperW->setValue(kPapers[index].w);
    spPaperH->setValue(kPapers[index].h);
    cbOrientation->setCurrentIndex(kPapers[index].w > kPapers[index].h ? 1 : 0);
}

void PageSetupDialog::showPaper()
{
    const QSizeF s(spPaperW->value(), spPaperH->value());
    int found = int(std::size(kPapers));
    for (int i = 0; i < int(std::size(kPapers)); ++i) {
        const QSizeF p(kPapers[i].w, kPapers[i].h);
        if (p == s || p.transposed() == s)
            found = i;
    }
    cbPaper->setCurrentIndex(found);
}

ReportTemplate PageSetupDialog::result() const
{
    ReportTemplate t = m_tmpl;
    t.page.paper = QSizeF(spPaperW->value(), spPaperH->value());
    t.page.orientation = cbOrientation->currentIndex() == 1 ? Orientation::Landscape : Orientation::Portrait;
    t.page.margins = QMarginsF(spMargin[0]->value(), spMargin[1]->value(), spMargin[2]->value(), spMargin[3]->value());
    t.page.printer = edPrinter->text().trimmed();
    t.title = edTitle->text();
    const QString family = cbFont->currentText().trimmed();
    const FontSpec oldFont = t.font;
    if (!family.isEmpty())
        t.font.family = family;
    t.font.size = spFontSize->value();
    if (!(oldFont == t.font)) {
        // Controls that followed the template's font keep following it.
        for (Band* b : {&t.pageHeader, &t.reportHeader, &t.reportFooter, &t.pageFooter})
            for (Control& c : b->controls)
                if (c.font == oldFont)
                    c.font = t.font;
    }
    Band* bands[] = {&t.pageHeader, &t.reportHeader, &t.reportFooter, &t.pageFooter};
    for (int i = 0; i < 4; ++i)
        bands[i]->height = spBand[i]->value();
    return t;
}

// ---- ReportDesigner ----------------------------------------------------------------------

ReportDesigner::ReportDesigner(QWidget* parent) : QWidget(parent), m_doc(new DesignerDocument(this))
{
    setObjectName(QStringLiteral("reportDesigner"));
    createPanels();
    createToolBar();
    layOutPanels();
    connect(m_fieldList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { m_grid->addColumn(item->text()); });

    runPreview = [](Report& r, QWidget* parent) { r.PrintPreview(true, parent); };
    runPageSetup = [](PageSetupDialog& d) { return d.exec() == QDialog::Accepted; };
}

void ReportDesigner::createPanels()
{
    m_canvas = new DesignCanvas(m_doc, this);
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

QAction* ReportDesigner::addTool(const QString& name, const QString& text, std::function<void()> slot,
                                 const QKeySequence& key)
{
    QAction* a = m_bar->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // Active wherever the focus is inside the designer, not only on its toolbar.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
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
        const Control::Kind kind = p.kind;
        QAction* a = addTool(QString::fromLatin1(p.name), QString::fromUtf8(p.text), [this, kind] {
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

QAction* ReportDesigner::action(const QString& objectName) const
{
    return m_bar->findChild<QAction*>(objectName);
}

void ReportDesigner::setReport(Report* report)
{
    m_report = report;
    Reload();
}

void ReportDesigner::Reload()
{
    m_doc->load(m_report ? m_report->templ() : ReportTemplate());
}

void ReportDesigner::Post()
{
    m_props->commit();
    if (m_report && !(m_report->templ() == m_doc->templ()))
        m_report->setTemplate(m_doc->templ());
}

bool ReportDesigner::Dirty() const
{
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
    try {
        if (runPreview)
            runPreview(*m_report, this);
    } catch (const ReportError& e) {
        m_report->setTemplate(posted);
        MsgBox::warning(this, e.message(), e.details());
        return;
    } catch (...) {
        m_report->setTemplate(posted);
        throw;
    }
    m_report->setTemplate(posted);
}

} // namespace report
