#pragma once
// The bill editor without its widgets: the kind, the settings snapshot, the
// public state the openers and commands use (l_InterID, b_IfEdit,
// b_IfFirstSave), and the decisions of the way in, the mode switch, a new
// bill and the permission tests. Each decision returns what the window
// shows; the controller never opens a box.

#include "BillKinds.h"
#include "BillPersistence.h"
#include "BillSettings.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

namespace bills {

class BillController : public QObject {
    Q_OBJECT
public:
    BillController(const BillKind& kind, const BillSettings& settings, QObject* parent = nullptr);

    const BillKind& kind() const { return *m_kind; }
    const BillSettings& settings() const { return m_settings; }
    void setSettings(const BillSettings& s) { m_settings = s; }

    // The store that loads and saves; nullptr: bills cannot be saved yet.
    void setPersistence(BillPersistence* p) { m_store = p; }
    BillPersistence* persistence() const { return m_store; }

    qint64 l_InterID = 0; // the bill shown; 0 while new
    bool b_IfEdit = true; // edit mode
    bool b_IfFirstSave = false;

    // " " + display name + " - " + suffix.
    QString title(const QString& suffix) const;

    // The permission of an action of this kind's module.
    bool may(int action) const;
    static QString noPermissionText();

    // FBillStatus of the stored bill, read now; "" when it has no row.
    QString storedState() const;
    // The refusal of the switch to edit mode for the bill as stored now.
    std::optional<Refusal> editRefusal() const;
    // The refusal of a stored bill of another kind sharing the table (a
    // return in the delivery-note editor).
    std::optional<Refusal> wrongKindRefusal() const;

    // The customer's code for numbering (empty unless the kind numbers with
    // it) and the provisional number of a new bill.
    QString customerCode(const QString& customer) const;
    QString provisionalNumber(const QString& customer) const;

    // The warehouse remembered for this kind ([STOCKSELECTED]).
    QString rememberedWarehouse() const;
    void rememberWarehouse(const QString& name) const;

private:
    const BillKind* m_kind;
    BillSettings m_settings;
    BillPersistence* m_store = nullptr;
};

// "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！" and its kin, by state.
std::optional<Refusal> LockRefusal(const QString& state, const QString& tail = QString());

} // namespace bills
