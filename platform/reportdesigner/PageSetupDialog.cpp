/*
 * Edits the page-level settings of a template in a dialog without touching any document. The
 * constructor copies the template and fills the widgets from it; result() lays the widgets' values
 * over that copy and returns it, so applying it is up to the caller. The paper list and the two
 * size boxes follow each other: paperChosen() writes a picked size into the boxes, and showPaper()
 * finds the list entry that fits whatever the boxes hold.
 */
#include "PageSetupDialog.h"

#include "DesignerDocument.h"
#include "DesignerEditors_p.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <iterator>

namespace report {

using namespace designer;

namespace {

struct Paper {
    const char* caption;
    double w, h;
};
// A paper's position here is also its index in the combo box, and the custom entry added after
// them has the index std::size(kPapers). paperChosen() and showPaper() both depend on that order.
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
    // Left, top, right, bottom is the argument order of QMarginsF, which result() uses to put the
    // four boxes together again.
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
    // The size boxes are not connected yet, so the list has to be matched to the initial size by
    // hand.
    showPaper();
    // activated comes only from a pick by the user, not from setCurrentIndex(). So when
    // showPaper() moves the list to match typed sizes, paperChosen() does not run and overwrite
    // the sizes or the orientation.
    connect(cbPaper, &QComboBox::activated, this, &PageSetupDialog::paperChosen);
    connect(spPaperW, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::showPaper);
    connect(spPaperH, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::showPaper);
}

// The custom entry lies past the end of kPapers and returns early, leaving the sizes as they are.
// Otherwise the orientation follows the shape: 241 x 93 becomes landscape, 210 x 297 portrait.
void PageSetupDialog::paperChosen(int index)
{
    if (index < 0 || index >= int(std::size(kPapers)))
        return;
    // A continuous form lies with its long side across.
    spPaperW->setValue(kPapers[index].w);
    spPaperH->setValue(kPapers[index].h);
    cbOrientation->setCurrentIndex(kPapers[index].w > kPapers[index].h ? 1 : 0);
}

// Accepts a paper either way round, so 297 x 210 still shows as A4. The search starts from the
// index of the custom entry, which is what remains when no paper fits. QSizeF compares
// approximately, so tiny floating-point differences do not matter.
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
    // Kept before the new values go in, since it is needed to recognise the controls that used the
    // old default. A blank family box leaves the family unchanged.
    const FontSpec oldFont = t.font;
    if (!family.isEmpty())
        t.font.family = family;
    t.font.size = spFontSize->value();
    // If the default size goes from 9 to 10, a control whose font equals the old default gets the
    // new one, while a control with a font of its own is left alone.
    if (!(oldFont == t.font)) {
        // Controls that followed the template's font keep following it.
        for (Band* b : {&t.pageHeader, &t.reportHeader, &t.reportFooter, &t.pageFooter})
            for (Control& c : b->controls)
                if (c.font == oldFont)
                    c.font = t.font;
    }
    // Must stay in kBands order, because the constructor created and filled spBand in that order.
    Band* bands[] = {&t.pageHeader, &t.reportHeader, &t.reportFooter, &t.pageFooter};
    for (int i = 0; i < 4; ++i)
        bands[i]->height = spBand[i]->value();
    return t;
}

} // namespace report
