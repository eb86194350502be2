/*
 * Shows the properties of the single selected control and writes finished changes back as document
 * edits. load() runs on the document's selectionChanged and changed signals and fills the editors;
 * an editor's signal runs commit(), which has fromEditors() build a changed copy of the control
 * and passes it to replaceControl() if it differs. m_loading keeps values set by load() from being
 * committed, and m_shown remembers what the number boxes displayed, so that rounding is not taken
 * for an edit. With no control or several selected, a note replaces the editors.
 */
#include "PropertyPanel.h"

#include "DesignerEditors_p.h"
#include "MsgBox.h"
#include "ReportDesigner.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

using namespace designer;

namespace {

// Suggestions only: the format box is editable and takes other formats as well. The blank first
// entry lets a format be removed by picking from the list.
const QStringList kFormats{QString(), QStringLiteral("#,##0.00"), QStringLiteral("#0.00"), QStringLiteral("#0"),
                           QStringLiteral("￥#,##0.00")};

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

// Reads whatever QColor::fromString() does, such as #ff0000 or red, with spaces around it ignored.
// Blank or unreadable text gives the fallback, so a caller for whom blank means something else
// must test for it first.
QColor colorFrom(const QString& text, const QColor& fallback)
{
    const QColor c = QColor::fromString(text.trimmed());
    return text.trimmed().isEmpty() || !c.isValid() ? fallback : c;
}

} // namespace

// The order of the steps matters: the frame makes the parent widget and the form, the editors are
// created inside it, and only then can they be laid out and connected. load() comes last because
// it uses all of them.
PropertyPanel::PropertyPanel(DesignerDocument* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("propertyPanel"));
    buildFrame();
    createEditors();
    layOutEditors();
    // An empty path stands for a cancelled dialog, which is what getOpenFileName() returns then;
    // pickPicture() stops on it.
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
    // The form belongs to m_editors, so load() can hide all rows at once by hiding that one
    // widget.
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
    // This box is not made by mmSpin(), so tracking has to be switched off here too; otherwise
    // typing 10.5 would commit 10 on the way.
    spFontSize->setKeyboardTracking(false);
    chBold = new QCheckBox(QStringLiteral("粗体"), m_editors);
    chItalic = new QCheckBox(QStringLiteral("斜体"), m_editors);
    chUnderline = new QCheckBox(QStringLiteral("下划线"), m_editors);
    edColor = new QLineEdit(m_editors);
    m_btnColor = new QPushButton(QStringLiteral("…"), m_editors);
    m_btnColor->setFixedWidth(28);
    cbAlign = new QComboBox(m_editors);
    // The positions of these entries, and of those in cbVAlign, are cast directly to and from
    // Align and VAlign in load() and fromEditors(). Their order must stay that of the enums.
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
    // Puts several editors into one form row. The layouts for rows that come and go are kept in
    // m_rows, because load() needs the layout itself to show or hide such a row.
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
    m_rows.style = row({chBold, chItalic, chUnderline});
    m_form->addRow(QString(), m_rows.style);
    m_rows.color = row({edColor, m_btnColor});
    m_form->addRow(QStringLiteral("颜色"), m_rows.color);
    m_form->addRow(QStringLiteral("水平对齐"), cbAlign);
    m_form->addRow(QStringLiteral("垂直对齐"), cbVAlign);
    m_rows.wrap = row({chWrap, chBorder});
    m_form->addRow(QString(), m_rows.wrap);
    m_form->addRow(QStringLiteral("线宽"), spPen);
    m_rows.fill = row({edFill, m_btnFill});
    m_form->addRow(QStringLiteral("填充"), m_rows.fill);
    m_rows.picture = row({btnPicture, btnClearPicture});
    m_form->addRow(QStringLiteral("图片"), m_rows.picture);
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
    // An editable box needs both signals: activated for a picked entry and editingFinished for
    // typed text. If both arrive for one change, the second commit() finds the control already
    // equal and makes no further edit. lineEdit() exists only because createEditors() made these
    // boxes editable.
    for (QComboBox* c : {cbField, cbParameter, cbFormat, cbFont}) {
        connect(c, &QComboBox::activated, this, changed);
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, changed);
    }
    // currentIndexChanged also fires when load() sets the index, so these boxes depend on the
    // m_loading test, as do the number and tick boxes below.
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

// Starts from fromEditors() instead of the stored control, so a value typed but not yet committed
// goes into the same undo step as the removed picture.
void PropertyPanel::clearPicture()
{
    if (m_doc->selection().size() != 1)
        return;
    Control c = fromEditors();
    c.picture.clear();
    m_doc->replaceControl(m_doc->selection().first(), c);
}

// Replaces the suggestions without changing the field shown. Clearing the box empties its text,
// and adding entries to an empty box selects the first, so without putting the text back the
// control would seem to use the first field.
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
    // Null for no selection, for several controls and for a reference that no longer points at
    // one; all three show the note.
    const Control* c = sel.size() == 1 ? m_doc->control(sel.first()) : nullptr;
    m_editors->setVisible(c != nullptr);
    m_none->setVisible(c == nullptr);
    m_none->setText(sel.size() > 1 ? QStringLiteral("已选中 %1 个控件").arg(sel.size())
                                   : QStringLiteral("请在页面上选择一个控件"));
    // The hidden editors keep their old values here. That does no harm to the document because
    // commit(), pending() and the picture buttons check the selection themselves.
    if (!c)
        return;
    // From here on no editor signal can commit, so the control that c points to is not replaced
    // while it is still being read.
    m_loading = true;
    kindLabel->setText(kindCaption(c->kind));
    edName->setText(c->name);
    spX->setValue(c->rect.x());
    spY->setValue(c->rect.y());
    spW->setValue(c->rect.width());
    spH->setValue(c->rect.height());
    edText->setText(c->text);
    cbField->setEditText(c->field);
    // The list is rebuilt on each load, so added, renamed and removed parameters show up. The
    // control's own parameter is then set as text, which works even if the template has no
    // parameter of that name.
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
    // An invalid colour means no fill and shows as a blank box; fromEditors() turns blank back
    // into an invalid colour.
    edFill->setText(c->fill.isValid() ? c->fill.name() : QString());
    m_shown.clear();
    // Stored after all values are set and read back from the boxes, so the map holds the rounded
    // and clamped numbers that keep() compares with.
    for (const QDoubleSpinBox* s : {spX, spY, spW, spH, spFontSize, spPen})
        m_shown.insert(s, s->value());

    // The rows for text, font, pen and fill are shown for the same kinds for which fromEditors()
    // reads them. When a kind is added or a row is shown for another kind, both places have to
    // change together.
    const bool textLike = c->kind == Control::Kind::Text || c->kind == Control::Kind::Field
                          || c->kind == Control::Kind::Parameter;
    m_form->setRowVisible(edText, c->kind == Control::Kind::Text);
    m_form->setRowVisible(cbField, c->kind == Control::Kind::Field);
    m_form->setRowVisible(cbParameter, c->kind == Control::Kind::Parameter);
    m_form->setRowVisible(cbFormat, c->kind == Control::Kind::Field || c->kind == Control::Kind::Parameter);
    for (QWidget* w : {static_cast<QWidget*>(cbFont), static_cast<QWidget*>(spFontSize), static_cast<QWidget*>(cbAlign),
                       static_cast<QWidget*>(cbVAlign)})
        m_form->setRowVisible(w, textLike);
    for (QLayout* l : {m_rows.style, m_rows.wrap})
        m_form->setRowVisible(l, textLike);
    m_form->setRowVisible(m_rows.color, textLike || c->kind == Control::Kind::Line || c->kind == Control::Kind::Rect);
    m_form->setRowVisible(spPen, c->kind != Control::Kind::Picture);
    m_form->setRowVisible(m_rows.fill, c->kind == Control::Kind::Rect);
    m_form->setRowVisible(m_rows.picture, c->kind == Control::Kind::Picture);
    m_loading = false;
}

double PropertyPanel::keep(double old, const QDoubleSpinBox* s) const
{
    // The box shows the control's value rounded: unless the user changed
    // what it shows, the control keeps its exact value.
    const auto it = m_shown.constFind(s);
    // An x of 12.3456 shows as 12.35. While the box still holds 12.35 the result is 12.3456; once
    // it is changed to 12.4 the result is 12.4. Exact comparison works because both numbers come
    // from the same box. A box with no stored value simply gives what it holds.
    return it != m_shown.constEnd() && *it == s->value() ? old : s->value();
}

// Starts from a copy of the stored control, so the picture and properties that do not belong to
// its kind pass through unchanged. Without exactly one existing control it returns a default
// Control, so callers check the selection before using the result.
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
        // A blank family box keeps the old family, so a control does not lose its font when the
        // box is emptied.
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
    // The old colour is the fallback: text that is blank or no colour leaves it as it was.
    c.color = colorFrom(edColor->text(), c.color);
    if (c.kind != Control::Kind::Picture)
        c.pen = keep(c.pen, spPen);
    // Blank is tested first because here it means no fill, while colorFrom() alone would keep the
    // old one. Text that is neither blank nor a colour does keep the old fill.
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
    // editingFinished also fires when a box is left without a change, so equal controls are common
    // here and are not passed on.
    if (m_doc->control(ref) && !(c == *m_doc->control(ref)))
        m_doc->replaceControl(ref, c);
    // A colour that does not read as one goes back to the control's own.
    load();
}

// Compares what the editors would produce with the stored control, without committing anything. It
// is true, for example, while a new name has been typed but its box has not been left yet.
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
    // Read after the dialog has closed, and the picture is loaded into this copy. If the file
    // cannot be read, the user gets a message and the document stays untouched.
    Control c = fromEditors();
    if (!c.loadPictureFromFile(path)) {
        MsgBox::warning(this, QStringLiteral("无法读取图片文件【%1】，请选择 PNG、JPEG 或 GIF 图片。").arg(path));
        return;
    }
    m_doc->replaceControl(m_doc->selection().first(), c);
}

void PropertyPanel::pickColor(QLineEdit* target)
{
    // The dialog opens on the colour in the box, or on black if the box is blank or unreadable, as
    // with a rectangle without fill. An invalid result means it was cancelled.
    const QColor c = QColorDialog::getColor(colorFrom(target->text(), Qt::black), this);
    if (!c.isValid())
        return;
    // setText() does not fire editingFinished, so the new colour has to be committed explicitly.
    target->setText(c.name());
    commit();
}

} // namespace report
