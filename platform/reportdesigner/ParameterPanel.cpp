/*
 * Shows the template's parameters as one table row each and writes the table back as a single
 * document edit. load() fills the rows from the document, a changed cell runs commit(), and
 * commit() rebuilds the whole parameter list and hands it to applyTemplate(). The document's
 * changed signal leads back to load(), as it does after the add and remove buttons, which edit a
 * template copy directly. m_loading keeps cells filled by load() from being committed.
 */
#include "ParameterPanel.h"

#include "DesignerEditors_p.h"
#include "NumberText.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace report {

using namespace designer;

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

// Row r stands for parameter r, and commit() relies on that to find the parameter a row came from.
// The current row is put back by number if it still exists.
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
    // Names are collected in upper case, so that A and a count as the same name, as they do in
    // addParameter().
    QStringList seen;
    for (int r = 0; r < table->rowCount(); ++r) {
        auto text = [&](int c) { return table->item(r, c) ? table->item(r, c)->text().trimmed() : QString(); };
        // The stored parameter is the starting point, so a rejected name falls back to the one it
        // had. With rows A and B, renaming the second to a is refused and it stays B.
        Parameter p = r < t.parameters.size() ? t.parameters[r] : Parameter();
        const QString name = text(ColName);
        // A parameter needs a name of its own: a blank or repeated one keeps the old.
        if (!name.isEmpty() && !seen.contains(name.toUpper()))
            p.name = name;
        // Reached with no old name to fall back on; such a row is left out of the new list.
        if (p.name.isEmpty())
            continue;
        seen << p.name.toUpper();
        // One character decides: 数 alone or 数字 gives a number, and any other text, a blank cell
        // included, gives a text parameter.
        p.type = text(ColType).contains(QStringLiteral("数")) ? Parameter::Type::Number : Parameter::Type::Text;
        if (p.type == Parameter::Type::Number) {
            p.value = numbertext::Parse(text(ColValue)); // 0 for no number
        } else {
            // Reads the cell directly because text() trims, and spaces around a text default are
            // part of its value.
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
    // Takes the lowest free number: with 参数1 and 参数3 in use the new name is 参数2.
    for (int n = 1;; ++n) {
        p.name = QStringLiteral("参数%1").arg(n);
        if (!used.contains(p.name.toUpper()))
            break;
    }
    // An empty string is also what commit() stores for a blank text value.
    p.value = QString();
    t.parameters.append(p);
    m_doc->applyTemplate(t, QStringLiteral("增加参数"));
    // The new parameter was appended, so its row is the last one once the changed signal has
    // refilled the table.
    table->setCurrentCell(table->rowCount() - 1, ColName);
}

void ParameterPanel::removeParameter()
{
    // The row is -1 when nothing is current, in which case the check below makes the button do
    // nothing.
    const int r = table->currentRow();
    ReportTemplate t = m_doc->templ();
    if (r < 0 || r >= t.parameters.size())
        return;
    t.parameters.removeAt(r);
    m_doc->applyTemplate(t, QStringLiteral("删除参数"));
}

} // namespace report
