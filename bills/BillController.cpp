/*
 * Answers the bill window's questions about rights, state, numbering and warehouse from the bill
 * kind, the public l_InterID and database reads made at the moment of asking. Refusals come back
 * as optionals, where nullopt means go ahead. An l_InterID of 0 marks a new bill, and the state
 * and kind tests then leave the database alone. The kind is held by pointer, so it has to outlive
 * the controller.
 */
#include "BillController.h"

#include "BillFields.h"
#include "BillNumbers.h"
#include "Lookups.h"
#include "Permissions.h"
#include "Settings.h"
#include "Sql.h"

namespace bills {

BillController::BillController(const BillKind& kind, const BillSettings& settings, QObject* parent)
    : QObject(parent), m_kind(&kind), m_settings(settings)
{
}

QString BillController::title(const QString& suffix) const
{
    return QStringLiteral(" ") + m_kind->displayNameText() + QStringLiteral(" - ") + suffix;
}

bool BillController::may(int action) const
{
    return HasPermission(m_kind->permission(action));
}

QString BillController::noPermissionText()
{
    return QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
}

QString BillController::storedState() const
{
    if (l_InterID == 0)
        return QString();
    // The table comes from the kinds table, never from data.
    return GetFieldValue(m_kind->table, QStringLiteral("FBillStatus"), QStringLiteral(" where FInterID = :id"),
                         {{QStringLiteral("id"), l_InterID}})
        .trimmed();
}

// The tail lands between the fixed sentence and its closing mark. A state other than the three
// tested, including the empty one of a missing row, gives no refusal.
std::optional<Refusal> LockRefusal(const QString& state, const QString& tail)
{
    if (state == fld::StateAudited)
        return Refusal{QStringLiteral("本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑") + tail
                           + QStringLiteral("！"),
                       {},
                       false};
    if (state == fld::StateSignedBack)
        return Refusal{QStringLiteral("本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑") + tail
                           + QStringLiteral("！"),
                       {},
                       false};
    if (state == fld::StateVoid)
        return Refusal{QStringLiteral("本单在【已作废】状态，不能再次编辑") + tail + QStringLiteral("！"), {}, false};
    return std::nullopt;
}

std::optional<Refusal> BillController::editRefusal() const
{
    if (l_InterID == 0)
        return std::nullopt;
    return LockRefusal(storedState());
}

std::optional<Refusal> BillController::wrongKindRefusal() const
{
    // A kind with ftype 0 does not tell its rows apart by ftype, so there is nothing to compare.
    if (l_InterID == 0 || m_kind->ftype == 0)
        return std::nullopt;
    const QString t = GetFieldValue(m_kind->table, QStringLiteral("ftype"), QStringLiteral(" where FInterID = :id"),
                                    {{QStringLiteral("id"), l_InterID}});
    // An empty result, as for a row that is gone, is not taken for a wrong kind. With ftype 1, a
    // stored "2" is refused.
    if (t.isEmpty() || t == QString::number(m_kind->ftype))
        return std::nullopt;
    return Refusal{
        QStringLiteral("此单据不是") + m_kind->displayNameText() + QStringLiteral("，不能在此打开！"), {}, false};
}

QString BillController::customerCode(const QString& customer) const
{
    const QString name = customer.trimmed();
    if (!m_kind->numberWithCustomerCode || name.isEmpty())
        return QString();
    return GetFieldValue(QStringLiteral("picuslink"), QStringLiteral("FBianma"),
                         QStringLiteral(" where FParentID <> 0 and ")
                             + sql::ciEq(QStringLiteral("FName"), QStringLiteral("n")),
                         {{QStringLiteral("n"), name}});
}

QString BillController::provisionalNumber(const QString& customer) const
{
    return GetNewBillNo(m_kind->typeId, customerCode(customer));
}

QString BillController::rememberedWarehouse() const
{
    if (m_kind->stockMemoryKey.isEmpty())
        return QString();
    // stockMemoryKey only switches the memory on; the setting itself is addressed by the type id,
    // here and in rememberWarehouse.
    return settings::Read(settings::StockSelected(m_kind->typeId)).trimmed();
}

void BillController::rememberWarehouse(const QString& name) const
{
    if (!m_kind->stockMemoryKey.isEmpty())
        settings::Write(settings::StockSelected(m_kind->typeId), name.trimmed());
}

} // namespace bills
