/*
 * Shows three order reports in one grid. The checked radio button is the only record of the view:
 * view() reads it, currentDefinition turns it into the definition, and switchView adapts the
 * filters and columns to it. A click on a row's button opens a detail window for that customer or
 * product over the same dates.
 */
#include "uniRptSale07.h"

#include "grid/StringGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>

using salesrpt::Source;

TfrmRptSale07::TfrmRptSale07(QWidget* parent) : TfrmRptSummary(salesrpt::OrderSummaryMember(), parent)
{
    addProductBoxes(QStringLiteral("cqorderbill"));
    rbcs = new QRadioButton(QStringLiteral("按客户"), this);
    rbcs->setObjectName(QStringLiteral("rbcs"));
    rbitem = new QRadioButton(QStringLiteral("按产品"), this);
    rbitem->setObjectName(QStringLiteral("rbitem"));
    rbnosale = new QRadioButton(QStringLiteral("未送货订单列表"), this);
    rbnosale->setObjectName(QStringLiteral("rbnosale"));
    rbcs->setChecked(true);
    QHBoxLayout* row = filterRow();
    row->addWidget(rbcs);
    row->addWidget(rbitem);
    row->addWidget(rbnosale);
    // clicked comes from the user only; setChecked above does not emit it, hence the direct
    // switchView call at the end of the constructor.
    connect(rbcs, &QRadioButton::clicked, this, [this] { guarded([this] { rbcsClick(); }); });
    connect(rbitem, &QRadioButton::clicked, this, [this] { guarded([this] { rbitemClick(); }); });
    connect(rbnosale, &QRadioButton::clicked, this, [this] { guarded([this] { rbnosaleClick(); }); });
    switchView();
}

// A button not yet created counts as unchecked, so the answer is ByCustomer until the other two
// exist.
TfrmRptSale07::View TfrmRptSale07::view() const
{
    if (rbitem && rbitem->isChecked())
        return ByProduct;
    if (rbnosale && rbnosale->isChecked())
        return OpenLines;
    return ByCustomer;
}

const report::Definition& TfrmRptSale07::currentDefinition() const
{
    switch (view()) {
    case ByProduct:
        return salesrpt::ProductSummary(Source::Orders);
    case OpenLines:
        return salesrpt::OpenOrderLines();
    case ByCustomer:
        break;
    }
    return salesrpt::KeySummary(salesrpt::Key::Customer, Source::Orders);
}

// Only the chosen view's filters show; the grid is emptied to its columns
// and stays so until the next search.
void TfrmRptSale07::switchView()
{
    // The open lines view keeps the customer filter, as by customer does; only by product swaps it
    // for model and specification.
    const bool product = view() == ByProduct;
    if (lcscaption)
        lcscaption->setVisible(!product);
    if (edcs)
        edcs->setVisible(!product);
    for (QWidget* w : {static_cast<QWidget*>(lxinghao), static_cast<QWidget*>(edxinghao), static_cast<QWidget*>(lguige),
                       static_cast<QWidget*>(edguige)}) {
        if (w)
            w->setVisible(product);
    }
    // Cells merged for the previous view would otherwise stay merged under the new columns.
    advgrid->view()->clearSpans();
    LayOutColumns(*advgrid, currentDefinition().columns, 3);
}

void TfrmRptSale07::rbcsClick()
{
    switchView();
}
void TfrmRptSale07::rbitemClick()
{
    switchView();
}
void TfrmRptSale07::rbnosaleClick()
{
    switchView();
}

// What a row stands for is read from the fields of the last result, not from the radio buttons.
// Without fbutton there is no detail; with fcs the customer is the key, and otherwise model and
// specification together.
void TfrmRptSale07::advgridButtonClick(int row)
{
    const report::Table& t = lastTable();
    TfrmRptDetail* w = nullptr;
    if (t.fieldIndex(QStringLiteral("fbutton")) < 0)
        return;
    if (t.fieldIndex(QStringLiteral("fcs")) >= 0) {
        const QString key = cellOf(QStringLiteral("fcs"), row);
        if (key.isEmpty())
            return;
        w = new TfrmRptDetail(salesrpt::OrderByCustomerMember(), nullptr);
        w->l_key = key;
    } else {
        const QString model = cellOf(QStringLiteral("fxinghao"), row);
        const QString spec = cellOf(QStringLiteral("fguige"), row);
        // Both parts are needed to name a product, so a row lacking either opens nothing.
        if (model.isEmpty() || spec.isEmpty())
            return;
        w = new TfrmRptDetail(salesrpt::OrderByProductMember(), nullptr);
        w->l_xinghao = model;
        w->l_guige = spec;
    }
    // Key and dates are set before show(), so the window appears with the period of this one.
    w->setDates(dtpfrom->date(), dtpto->date());
    m_lastDetail = w;
    w->show();
    w->raise();
}
