/*
 * Runs the bill finder window: a search turns the chosen kind and BILLSHOWSTYLE into a list, and
 * the commands act on the selected row's key. The first show event runs FormShow, which fills the
 * boxes, sets the dates and searches. m_listed ties the two halves together: a search that shows a
 * list stores the kind's index there, and a refused one for another kind resets it to -1. Open,
 * delete and the state commands compare it with the kind box before they use a key. State changes
 * and deletes go through the bills:: functions, whose refusals come back as texts to show.
 */
#include "BillFinder.h"

#include "GridLayouts.h"
#include "MsgBox.h"
#include "NameOrder.h"
#include "Permissions.h"
#include "Sql.h"
#include "SysParas.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// A state that changed meanwhile is refused like at the first reading; a
// database failure (nothing changed) is a warning the user must heed.
void showRunRefusal(QWidget* parent, const bills::StateTarget& target, bills::StateCommand command,
                    const QString& refusal)
{
    if (refusal.isEmpty())
        return;
    const bills::StateCommandDef& def = bills::stateCommand(command);
    // The refusal carries no code, so its kind is told by comparing texts: one that equals a known
    // state message is plain information, and any other text becomes a warning. A new state
    // message has to be added here or to the command's refused list, or it will show as a warning.
    bool stateText = refusal == def.notSaved || (!target.goneText.isEmpty() && refusal == target.goneText)
                     || refusal == bills::AutomaticNoUnAudit || refusal == bills::AutomaticNoVoid
                     || refusal == bills::AutomaticNoDelete;
    for (const auto& r : def.refused)
        stateText = stateText || r.second == refusal;
    if (stateText)
        MsgBox::information(parent, refusal);
    else
        MsgBox::warning(parent, refusal);
}

// Takes the options by value and replaces their kinds with the finder's captions, so the kind
// box's index is also the index into m_setup.kinds. It reads the constructor's argument because
// the base class is built before m_setup exists.
ReportWindow::Options withKinds(ReportWindow::Options o, const QList<FinderKind>& kinds)
{
    o.kinds.clear();
    for (const FinderKind& k : kinds)
        o.kinds << k.caption;
    return o;
}

} // namespace

BillFinder::BillFinder(const Setup& setup, QWidget* parent)
    : ReportWindow(withKinds(setup.options, setup.kinds), parent), m_setup(setup)
{
    sbnewbill = addButton(QStringLiteral("sbnewbill"), QStringLiteral("新增"), QStringLiteral("新增单据"),
                          [this] { sbnewbillClick(); });
    sbdelete = addButton(QStringLiteral("sbdelete"), QStringLiteral("删除"), QStringLiteral("删除选中的单据"),
                         [this] { sbdeleteClick(); });
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    sbmore = addButton(QStringLiteral("sbmore"), QStringLiteral("更多"), QStringLiteral("更多其它功能"),
                       [this] { sbmoreClick(); });
    pmmore = new QMenu(this);
    pmmore->setObjectName(QStringLiteral("pmmore"));

    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::rowActivated, this, [this] { guarded([this] { advgridDblClick(); }); });
    // By the time this signal arrives the object is complete, so a subclass's updateCommands is
    // the one called.
    connect(edtype, &QComboBox::currentIndexChanged, this, [this] { updateCommands(); });
}

void BillFinder::addLayoutItems()
{
    ngridsetting = addMenuItem(pmmore, QStringLiteral("表格属性设置"), [this] { ngridsettingClick(); });
    nsavegridproperty = addMenuItem(pmmore, QStringLiteral("保存表格宽度和列顺序"),
                                    [this] { nsavegridpropertyClick(); });
}

// Until this is called the three action pointers are null, and with withAudit false nAUDIT stays
// null, so a subclass must check before it uses them.
void BillFinder::addStateItems(bool withAudit)
{
    if (withAudit)
        nAUDIT = addMenuItem(pmmore, QStringLiteral("审核"), [this] { nAUDITClick(); });
    nfanshen = addMenuItem(pmmore, QStringLiteral("反审"), [this] { nfanshenClick(); });
    nzuofei = addMenuItem(pmmore, QStringLiteral("作废"), [this] { nzuofeiClick(); });
}

void BillFinder::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    if (!m_shown) {
        // Set before FormShow runs, so neither a nested show event nor a failure inside FormShow
        // starts it a second time.
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

const FinderKind& BillFinder::kindRow() const
{
    // The clamp turns an index of -1 (no choice) into row 0. The list of kinds must hold at least
    // one entry, as there is no row to return otherwise.
    return m_setup.kinds.at(qBound(0, kindIndex(), int(m_setup.kinds.size()) - 1));
}

// The result indexes the two-element arrays of FinderKind (layouts, builders, settingCaptions), so
// callers test for -1 first. " 1 " gives 1, while "2" or an empty setting gives -1.
int BillFinder::showStyle()
{
    const QString s = SysParas.BILLSHOWSTYLE.trimmed();
    return s == QLatin1String("0") ? 0 : s == QLatin1String("1") ? 1 : -1;
}

bool BillFinder::permitted(int action)
{
    if (HasPermission(permissionOf(kindRow().module, action)))
        return true;
    MsgBox::information(this, bills::NoPermission);
    return false;
}

QString BillFinder::storedField(const QString& field, const QString& id) const
{
    // field and table come from the finders' own constants.
    const FinderKind& k = kindRow();
    // Only the id can be a bound parameter; column and table names have to be put into the text
    // itself. An id that is not a number becomes 0.
    const QVariant v = sql::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(field, k.table, k.keyColumn),
                                   {{QStringLiteral("id"), id.toLongLong()}});
    // A null field and a blank one both come back as an empty string, so callers cannot tell them
    // apart.
    return v.isNull() ? QString() : v.toString().trimmed();
}

std::optional<QString> BillFinder::selectedKey() const
{
    return selectedId(kindRow().keyColumn);
}

// With two kinds in one table, ftype 1 and 2, and the box on the first, a row stored with ftype 2
// gets the second kind's editor. The empty key returned when no kind matches makes advgridDblClick
// say the window is not provided.
QString BillFinder::editorFor(const QString& id) const
{
    const FinderKind& k = kindRow();
    if (k.ftype == 0)
        return k.editorKey;
    const int ftype = storedField(QStringLiteral("ftype"), id).toInt();
    for (const FinderKind& other : m_setup.kinds) {
        if (other.table == k.table && other.ftype == ftype)
            return other.editorKey;
    }
    return {};
}

void BillFinder::updateCommands()
{
    if (CanOpenWindow(kindRow().editorKey)) {
        // Both properties are put back because the kind chosen before may have left the button
        // marked as not provided.
        sbnewbill->setEnabled(true);
        sbnewbill->setToolTip(QStringLiteral("新增单据"));
    } else {
        markNotProvided(sbnewbill);
    }
}

void BillFinder::runStateCommand(bills::StateCommand command)
{
    const bills::StateTarget target = bills::stateTargetOf(kindRow().billKind);
    std::optional<QString> id = selectedKey();
    // Two kinds of absence meet here: no key at all ends the command silently unless
    // rightWithoutBill is set, while an empty key goes on to the permission question below.
    if (!id || m_listed < 0) {
        // Nothing listed (a refused search): nothing to act on, but where
        // the finder says so the right is still asked.
        if (!m_setup.rightWithoutBill)
            return;
        id = QString();
    }
    // If the list shows kind 0 and the box now stands at kind 1, the target belongs to kind 1 but
    // the key to kind 0. Emptying the key keeps the command from changing an unrelated bill with
    // the same number.
    if (m_listed != kindIndex())
        id = QString();
    if (id->isEmpty()) {
        // A subtotal, footer or empty row: only the permission speaks.
        if (!HasPermission(permissionOf(target.permissionModule, bills::stateCommand(command).action)))
            MsgBox::information(this, bills::NoPermission);
        return;
    }
    const std::optional<bills::StateResult> r = bills::CheckAskAndRun(
        target, command, id->toLongLong(), [this](const QString& text) { MsgBox::information(this, text); },
        [this](const QString& question) { return MsgBox::question(this, question); });
    // No result means that the command ended before it was run, so there is no refusal left to
    // show here.
    if (!r)
        return;
    if (!r->done) {
        showRunRefusal(this, target, command, r->refusal);
        return;
    }
    // The cell is written in place instead of searching again, which keeps the rest of the list as
    // it was.
    if (m_setup.showsNewState)
        setSelectedCell(QStringLiteral("FBillStatus"), r->newState);
}

void BillFinder::showEmptyList()
{
    if (!m_setup.emptyColumns.isEmpty()) {
        LayOutColumns(*advgrid, m_setup.emptyColumns, 2);
    } else {
        const int style = showStyle();
        if (style >= 0)
            LoadGridSetting(*advgrid, kindRow().layouts[style], 3);
    }
    // Done even when no layout applied: -1 matches no chosen kind, so the commands find no bill to
    // act on.
    m_listed = -1;
}

void BillFinder::fillLists()
{
    if (!edcs)
        return;
    edcs->clear();
    QSqlQuery q = sql::exec(sql::PartnerNamesStatement(), {{QStringLiteral("t"), m_setup.partyType}});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    edcs->addItems(names);
    // Adding items to an empty combo box selects the first one, which would narrow the first
    // search to that party; the index and the text are therefore both cleared.
    edcs->setCurrentIndex(-1);
    edcs->setEditText(QString());
}

bool BillFinder::mayOpen(const QString&)
{
    return true;
}

const report::Definition* BillFinder::listDefinition()
{
    const int style = showStyle();
    // The address is kept after the builder returns, so a builder must return a reference to a
    // definition that outlives the call.
    return style >= 0 ? &kindRow().builders[style]() : nullptr;
}

void BillFinder::FormShow()
{
    dtpfrom->setFocus();
    fillLists();
    setKindIndex(0);
    // Called directly because the box sends no change signal when it already stands at index 0.
    updateCommands();
    const QDate today = QDate::currentDate();
    // An AutoSearchDay of "7" searches from seven days ago up to today; text that is not a number
    // reads as 0 and gives today alone. The dates must be set before the search below.
    setDates(today.addDays(-SysParas.AutoSearchDay.trimmed().toInt()), today);
    sbsearchClick();
}

void BillFinder::edtypeChange()
{
    sbsearchClick();
}

void BillFinder::sbsearchClick()
{
    if (!permitted(Search)) {
        // The rows shown stay only while they are of the kind chosen.
        if (m_listed != kindIndex())
            showEmptyList();
        return;
    }
    if (const report::Definition* def = listDefinition()) {
        showDefinition(def);
        // Recorded only after showDefinition has returned, and left alone when there is no
        // definition to show.
        m_listed = kindIndex();
    }
    AddOperationLog(kindRow().billName(), QStringLiteral("查询"));
}

void BillFinder::advgridDblClick()
{
    const std::optional<QString> id = m_listed == kindIndex() ? selectedKey() : std::nullopt;
    if (!id || id->isEmpty() || !mayOpen(*id))
        return;
    const QString key = editorFor(*id);
    if (key.isEmpty() || !CanOpenWindow(key)) {
        MsgBox::information(this, kNotProvided);
        return;
    }
    // Read before the editor opens, so the log row carries the number the bill had when it was
    // chosen.
    const QString billNo = storedField(QStringLiteral("FBillNo"), *id);
    if (OpenWindowByKey(this, key, {{QStringLiteral("l_InterID"), *id}}))
        AddOperationLog(kindRow().billName(), QStringLiteral("编辑"), billNo);
}

void BillFinder::sbnewbillClick()
{
    if (!permitted(New))
        return;
    // The id "0" goes in the parameter where advgridDblClick passes a stored bill's key.
    if (!OpenWindowByKey(this, kindRow().editorKey, {{QStringLiteral("l_InterID"), QStringLiteral("0")}})) {
        MsgBox::information(this, kNotProvided);
        return;
    }
    AddOperationLog(kindRow().billName(), QStringLiteral("新增"));
}

void BillFinder::sbdeleteClick()
{
    const std::optional<QString> id = m_listed == kindIndex() ? selectedKey() : std::nullopt;
    if (!id || id->isEmpty())
        return;
    const bills::StateTarget target = bills::stateTargetOf(kindRow().billKind);
    const qint64 interId = id->toLongLong();
    // For such kinds the stored state is matched against the refused pairs (state, message) ahead
    // of check(), so the user hears about the state first.
    if (kindRow().deleteStateFirst) {
        const QString state = bills::storedState(target.table, interId);
        for (const auto& r : bills::stateCommand(bills::StateCommand::Delete).refused) {
            if (r.first == state) {
                MsgBox::information(this, r.second);
                return;
            }
        }
    }
    const bills::StateCheck c = bills::check(target, bills::StateCommand::Delete, interId);
    if (!c.allowed) {
        // A check may disallow the delete without giving a text; the command then ends quietly.
        if (!c.refusal.isEmpty())
            MsgBox::information(this, c.refusal);
        return;
    }
    // The bill and what follows it (automatic stock rows, quoted quantities)
    // go in one transaction; the list is searched again whatever the answer.
    if (MsgBox::question(this, c.question)) {
        const bills::StateResult r = bills::run(target, bills::StateCommand::Delete, interId, c.billNo);
        if (!r.done)
            showRunRefusal(this, target, bills::StateCommand::Delete, r.refusal);
    }
    sbsearchClick();
}

void BillFinder::sbexcelClick()
{
    const QString caption = edtype->currentText();
    // The right goes along as an argument here, unlike in the search and new commands, which ask
    // permitted() themselves.
    exportGrid(permissionOf(kindRow().module, Export), caption + QStringLiteral("单据列表"), caption,
               QStringLiteral("单据查询界面导出查询结果"));
}

void BillFinder::sbmoreClick()
{
    pmmore->popup(QCursor::pos());
}

void BillFinder::ngridsettingClick()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, bills::NoPermission);
        return;
    }
    const int style = showStyle();
    if (style >= 0)
        openGridSetting(kindRow().settingCaptions[style], kindRow().layouts[style]);
}

void BillFinder::nsavegridpropertyClick()
{
    saveGridWidths(m_setup.widthsModule);
}

void BillFinder::nAUDITClick()
{
    runStateCommand(bills::StateCommand::Audit);
}

void BillFinder::nfanshenClick()
{
    runStateCommand(bills::StateCommand::UnAudit);
}

void BillFinder::nzuofeiClick()
{
    runStateCommand(bills::StateCommand::Void);
}
