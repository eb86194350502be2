#pragma once
// Loading and saving a bill of the line-grid family: one row per line in the
// kind's table, the header repeated on every row.
//
// A save checks everything first (a stored bill still there and saved by
// nobody else since it was loaded, lock, header, line counting, required
// columns, every number) and refuses with a text and the field to focus
// instead of showing a box; then it writes in one transaction under the
// table's write lock: the stored bill checked again, id and number drawn
// inside it, the old rows deleted, a new save stamp on every row,
// every line inserted, then the follow-ups the kind asks for (automatic
// stock rows, order quantities, quick master data, cost update) and the log
// row. Any failure rolls all of it back and leaves the document as it was.

#include "BillDocument.h"
#include "BillKinds.h"
#include "BillPersistence.h"
#include "SaveStamp.h"
#include "BillSettings.h"

#include "grid/TCols.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace bills {

// The refusal of deleting or moving lines of an order that delivery notes quote.
inline const QString QuotedLinesFixed = QStringLiteral("该订单已有送货记录，不能删除或移动订单行！");

// The parameters a save reads, taken with the editor's settings snapshot.
struct SaveOptions {
    QString savepanduan = QStringLiteral("1"); // which grid rows are lines
    bool costFromPrice = false;                // GRCBZERO: an empty cost takes the unit price
    bool quickProducts = false;                // AUTOSAVEMODEL
    bool keepCost = false;                     // AutoSaveCB: the line cost becomes the product's cost price
    bool quickCustomer = false;                // AUTOSAVECSINFO
    bool autoStock = false;                    // the kind's switch (SSHAUTO for delivery notes)
    bool autoStockPrice = true;                // the kind's price switch ("0" leaves price and amount out)
    bool orderByOwnNumber = false;             // GENERALORDERNO "1"
    bool saveHint = false;                     // savehint "1"
    bool purchasePrice = false;                // AutoSaveJH "1" on a kind that writes purchase prices
    QString userName;

    static SaveOptions fromSysParas(const BillKind& kind);
};

struct SaveOutcome {
    bool saved = false;
    Refusal refusal;
    bool firstSave = false; // b_IfFirstSave
    QString hint;           // BillName + "保存成功。" when savehint is "1"
    // Set when the COMMIT got no answer and the bill could not be looked up:
    // what the save wrote, for the editor to look up before saving again.
    std::optional<savestamp::LostSave> lost;
};

struct LoadOutcome {
    bool found = false;
    Refusal refusal; // a bill of another kind in the same table
    BillDocument document;
};

// The columns of a bill's grid in their current order (or a layout's rows):
// which are saved (FIsSave 0), required (FNULL not 0), numeric editors.
using GridColumns = QList<TCols>;

// The store of the bill editors: the controller's persistence, with the
// settings snapshot and the save's parameters taken when the editor opened,
// and the grid's columns as they stand at the save.
class BillStore : public BillPersistence {
public:
    BillStore(const BillSettings& settings, const SaveOptions& options, const GridColumns& columns = {})
        : m_settings(settings), m_options(options), m_columns(columns)
    {
    }
    void setColumns(const GridColumns& columns) { m_columns = columns; }
    const SaveOptions& options() const { return m_options; }
    // What the last save() found: first save, hint, refusal.
    const SaveOutcome& lastOutcome() const { return m_last; }

    std::optional<BillDocument> load(const BillKind& kind, qint64 interId) override;
    SaveResult save(const BillKind& kind, BillDocument& doc) override;

    // The rows of bill `interId`, lines in fentryid order, header from the
    // first. Numbers are shown in the settings' patterns, zero as "".
    static LoadOutcome loadBill(const BillKind& kind, qint64 interId, const BillSettings& settings);

    // Stores `doc`. `editing`: the editor is in edit mode. A stored bill
    // (`doc.interId` set) is written again only while its rows hold
    // `doc.stamp`, else refused with savestamp::GoneText or ChangedText. On
    // success `doc` becomes the stored bill (id, number, creation time, new
    // stamp, lines renumbered without the empty rows); on refusal it is untouched.
    static SaveOutcome saveBill(const BillKind& kind, BillDocument& doc, const GridColumns& columns,
                                const SaveOptions& options, bool editing = true);

    // Whether a save of `kind` whose answer was lost (SaveOutcome::lost)
    // stored the bill: its rows under its key with that save's stamp.
    static savestamp::LostState lookUpLostSave(const BillKind& kind, const savestamp::LostSave& lost);

    // The bill on screen as a new bill: id 0, "未审核", made now by `user`,
    // today's date, not printed, a new provisional number; lines (and their
    // order references) kept.
    static Refusal copyBill(const BillKind& kind, BillDocument& doc, const QString& user,
                            const QDateTime& now = QDateTime::currentDateTime());

    // The provisional number of a new bill of the kind for this customer.
    static QString provisionalNumber(const BillKind& kind, const QString& customer);

    // The header columns every row carries, in their stored order: the
    // delivery note's list, or the kind's own.
    static const QStringList& headerColumns();
    static const QStringList& headerColumns(const BillKind& kind);
    // The line figures a kind with storedSign -1 keeps negative.
    static const QStringList& signedColumns();

    // A bill whose lines delivery notes quote: the stored lines must keep
    // their places (FEntryID 1..n first, in order; new lines only after
    // them). The refusal text, or "" when `doc` keeps them.
    static bool linesQuoted(const BillKind& kind, qint64 interId);
    static QString quotedLinesMoved(const BillKind& kind, const BillDocument& doc);

private:
    BillSettings m_settings;
    SaveOptions m_options;
    GridColumns m_columns;
    SaveOutcome m_last;
};

} // namespace bills
