#pragma once
// The save stamp of a stored bill. Every save of a bill writes a new stamp
// (FSaveTime: the moment of the save to the millisecond and six random hex
// digits, so that a bill stored under the key of a deleted one never takes
// its stamp; never the stamp it replaces) into each of its rows; nothing
// else writes it. An editor keeps
// the stamp of the bill it shows, and a re-save reads the stored one again
// under the table's write lock: no row means the bill was deleted
// meanwhile, another stamp that someone else saved it meanwhile. Either way
// the re-save is refused and writes nothing.

#include "PgConnection.h"
#include "Sql.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace bills::savestamp {

inline const QString Column = QStringLiteral("FSaveTime");
inline const QString GoneText = QStringLiteral("单据不存在，可能已被删除。");
inline const QString ChangedText = QStringLiteral("单据已被其他用户修改，请关闭后重新打开再保存。");

// The stamp of a save at `now`, other than `stored`.
QString next(const QDateTime& now, const QString& stored);

// The refusal of re-saving the bill whose rows `where` selects in `table`
// (its key and kind, bound by `binds`) when the editor holds `loaded`:
// GoneText, ChangedText, or "" when the stored bill is the one loaded. A
// bill stored without a stamp matches an editor that loaded none.
QString refusal(const QString& table, const QString& where, const Binds& binds, const QString& loaded);

// Whether the bill whose rows `where` selects in `table` is stored with
// `stamp`: the look-up of a save whose COMMIT got no answer
// (Transaction::commit). A stamp is never written twice, so the rows carry
// it only when that very save was stored.
bool storedWith(const QString& table, const QString& where, const Binds& binds, const QString& stamp);

// A save whose COMMIT got no answer and that could not be looked up then:
// what it wrote. Its window keeps it and looks it up before it saves
// again, so that one bill (or one receipt) is never stored twice.
struct LostSave {
    qint64 id = 0;  // the key it wrote
    QString billNo; // the number it wrote
    QString stamp;  // the save stamp it wrote ("" where rows carry none)
    sql::PgSession session; // the server session that sent the COMMIT
    bool firstSave = false;
};

enum class LostState { Stored, NotStored, NotKnown };

// The look-up of a lost save: once its session has ended (LostSave::session),
// `stored` (the writer's look-up by key and stamp or number) decides;
// NotKnown while the server cannot be reached or the session not seen ended.
LostState lookUp(const LostSave& lost, const std::function<bool()>& stored);

// "上次保存…已经保存…": the lost save of `what` ("这张单据") was stored under `billNo`.
QString lostFoundText(const QString& what, const QString& billNo);
// The lost save still cannot be looked up: nothing is saved this time.
QString lostUnknownText(const QString& what);
// The lost save was stored, and what was typed after it stays on screen as
// an edit of the stored bill, for the next save.
QString lostFoundKeptText(const QString& what, const QString& billNo);
// The lost save was stored; the stored bill is shown and what was typed
// after it is not kept.
QString lostFoundDroppedText(const QString& what, const QString& billNo);
// Closing a window whose last save was lost and not yet looked up.
QString lostCloseQuestion(const QString& what);

} // namespace bills::savestamp
