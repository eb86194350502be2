/*
 * Fills a browser frame's grid from the selected class or from search words, using queries handed
 * in as callbacks. Each listing reads the layout's fields, runs a callback with them and goes
 * through fill(), which also names the columns; the lookups of the current record depend on those
 * names. It connects no signals, so its owner must call showClass() when the tree's selection
 * changes.
 */
#include "ClassBrowser.h"

#include "GridLayouts.h"
#include "MasterListQuery.h"
#include "grid/StringGrid.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>

ClassBrowser::ClassBrowser(const BrowserFrame& frame, const QString& table, std::function<bool(QTreeWidget*)> loadTree,
                           ClassList classList, Search search)
    : m_frame(frame), m_table(table), m_loadTree(std::move(loadTree)), m_classList(std::move(classList)),
      m_search(std::move(search))
{
}

bool ClassBrowser::selectedClass(TBases* out) const
{
    QTreeWidgetItem* item = m_frame.tree->currentItem();
    if (!item)
        return false;
    *out = classtrees::BasesOf(item);
    return true;
}

QString ClassBrowser::currentId() const
{
    // The column is looked up by name each time, since its position comes from the layout. Row 0
    // is the caption row and yields no id.
    const int c = GetColIndex(*m_frame.grid, QStringLiteral("FItemID"));
    const int r = m_frame.grid->row();
    return c > 0 && r >= 1 ? m_frame.grid->cells(c, r).trimmed() : QString();
}

QString ClassBrowser::currentName() const
{
    const int c = GetColIndex(*m_frame.grid, QStringLiteral("FName"));
    const int r = m_frame.grid->row();
    return c > 0 && r >= 1 ? m_frame.grid->cells(c, r) : QString();
}

void ClassBrowser::loadTree()
{
    // Blocked until the end of the function, so neither the rebuild nor the cleared selection
    // reaches slots that would refill the grid.
    const QSignalBlocker block(m_frame.tree);
    m_loadTree(m_frame.tree);
    m_frame.tree->setCurrentItem(nullptr);
}

void ClassBrowser::selectFirstOfSeveral()
{
    // Signals are live here, unlike in loadTree(). A tree with exactly one class gets no selection
    // and takes the branch below, with class id 0.
    if (m_frame.tree->topLevelItemCount() > 1)
        m_frame.tree->setCurrentItem(m_frame.tree->topLevelItem(0));
    if (!m_frame.tree->currentItem()) {
        // No class chosen yet: the grid still shows its captions, over no rows.
        const QStringList fields = masterlist::LayoutFields(m_table, m_table);
        QSqlQuery q = m_classList(fields, 0);
        fill(q, fields);
    }
}

void ClassBrowser::fill(QSqlQuery& query, const QStringList& fields)
{
    FillGridFromQuery(*m_frame.grid, query, m_table);
    masterlist::NameGridColumns(*m_frame.grid, fields);
}

void ClassBrowser::showClass()
{
    // Cleared even when no class is selected; the grid then keeps its rows. An empty box also
    // makes a later refresh() list the class.
    m_frame.search->clear();
    TBases cls;
    if (!selectedClass(&cls))
        return;
    const QStringList fields = masterlist::LayoutFields(m_table, m_table);
    QSqlQuery q = m_classList(fields, cls.FClassID);
    fill(q, fields);
}

void ClassBrowser::search()
{
    const QString text = m_frame.search->text();
    if (text.trimmed().isEmpty()) {
        showClass();
        return;
    }
    const QStringList fields = masterlist::LayoutFields(m_table, m_table);
    QSqlQuery q = m_search(fields, text);
    fill(q, fields);
}

bool ClassBrowser::selectRecord(const QString& id)
{
    return SelectGridRow(*m_frame.grid, GetColIndex(*m_frame.grid, QStringLiteral("FItemID")), id);
}

void ClassBrowser::refresh()
{
    // The text now in the box decides, whether or not it has been searched for yet.
    if (!m_frame.search->text().trimmed().isEmpty())
        search();
    else
        showClass();
}
