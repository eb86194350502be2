/*
 * Sets up the bill finder for stock bills and adds what is particular to them. The constructor
 * passes finderSetup() to BillFinder and then puts three filter boxes into its filter row.
 * filters() adds the texts of these boxes to the base's filters, from where the queries of
 * StockFinderQueries read them. mayOpen() checks a bill's stored kind against the kind listed
 * before it may be opened.
 */
#include "unickcpbillmanagement.h"

#include "Lookups.h"
#include "MsgBox.h"
#include "onhand/StockOnHand.h"
#include "Sql.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include <utility>

namespace {

const QString kGone = QStringLiteral("单据不存在，可能已被删除。");

BillFinder::Setup finderSetup()
{
    BillFinder::Setup s;
    s.options.caption = QStringLiteral("查找历史单据");
    s.options.bannerTitle = QStringLiteral(" 仓存历史单据 - 查找");
    s.options.gridTitle = QStringLiteral("   单据列表 (双击打开单据)");
    // Warehouse, model and specification take the place of search words.
    s.options.wordBox = false;
    s.kinds = stockfinder::finderKinds();
    s.widthsModule = QStringLiteral("仓存查单");
    return s;
}

QComboBox* filterBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // Without this, pressing Enter on a typed text would add it to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(110);
    return box;
}

void fill(QComboBox* box, const QStringList& items)
{
    box->clear();
    box->addItems(items);
    // Adding items to an empty box selects the first one, which would then act as a filter nobody
    // chose.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

} // namespace

// The boxes are still null while the base constructor runs, so nothing there can rely on filters()
// or fillLists() of this class.
Tfrmckcpbillmanagement::Tfrmckcpbillmanagement(QWidget* parent) : BillFinder(finderSetup(), parent)
{
    setObjectName(QStringLiteral("frmckcpbillmanagement"));

    // Warehouse, model and specification after the kind box.
    edstock = filterBox(this, "edstock");
    edxinghao = filterBox(this, "edxinghao");
    edguige = filterBox(this, "edguige");
    // With the kind box at position 2, the labels go to 3, 5 and 7 and the boxes to 4, 6 and 8.
    // Without a kind box they start the row.
    int at = edtype ? filterRow()->indexOf(edtype) + 1 : 0;
    const std::pair<const char*, QComboBox*> boxes[] = {
        {"仓库:", edstock}, {"产品名称:", edxinghao}, {"规格:", edguige}};
    for (const auto& [caption, box] : boxes) {
        filterRow()->insertWidget(at++, new QLabel(QString::fromUtf8(caption), this));
        filterRow()->insertWidget(at++, box);
    }

    addStateItems();
    pmmore->addSeparator();
    addLayoutItems();
    updateCommands();
}

// The pointer leads into m_setup.kinds and holds only as long as that list is unchanged.
const FinderKind* Tfrmckcpbillmanagement::listedKind() const
{
    const int listed = kindIndexListed();
    return listed >= 0 && listed < m_setup.kinds.size() ? &m_setup.kinds.at(listed) : nullptr;
}

report::Filters Tfrmckcpbillmanagement::filters() const
{
    report::Filters f = BillFinder::filters();
    // The three keys must match those base() asks for: a misspelt one would drop the condition
    // without any error.
    f.extra.insert(QStringLiteral("stock"), edstock->currentText().trimmed());
    f.extra.insert(QStringLiteral("xinghao"), edxinghao->currentText().trimmed());
    f.extra.insert(QStringLiteral("guige"), edguige->currentText().trimmed());
    return f;
}

void Tfrmckcpbillmanagement::fillLists()
{
    // Warehouses come from their own table, so one without bills is offered too; models and
    // specifications are the non-empty values found in stored bills.
    fill(edstock, stockonhand::Warehouses());
    fill(edxinghao, stockonhand::DistinctValues(QStringLiteral("fxinghao"), false));
    fill(edguige, stockonhand::DistinctValues(QStringLiteral("fguige"), false));
}

bool Tfrmckcpbillmanagement::mayOpen(const QString& id)
{
    const FinderKind* k = listedKind();
    if (!k)
        return false;
    // Read afresh from the database, since the listed row may be out of date by now.
    const QString ftype = GetFieldValue(QStringLiteral("cqstockbill"), QStringLiteral("ftype"),
                                        QStringLiteral(" where FInterID = :id"),
                                        {{QStringLiteral("id"), id.toLongLong()}});
    if (ftype.isEmpty()) {
        MsgBox::information(this, kGone);
        return false;
    }
    // A bill listed under ftype 1 but now stored with 2 is refused here.
    if (ftype.toInt() != k->ftype) {
        MsgBox::information(this, QStringLiteral("此单据不是") + k->caption + QStringLiteral("，不能在此打开！"));
        return false;
    }
    return true;
}
