#pragma once
// One stock item, one set of texts. A product's lines are told apart by
// their texts in the stock balance, stock on hand and every report, so a
// line whose model and specification match a product is stored with the
// product's own name, model and specification, however the line was
// entered (a typed model leaves the name as it was typed, mostly empty; a
// picked product writes its name), and a missing or blank text as the empty
// text (the automatic stock rows once wrote a lone blank, typed bills the
// empty text). Bills store them so from now on; MendItemTexts mends the rows
// stored before, once.

#include "Sql.h"

#include <QString>

#include <optional>

namespace itemtexts {

// A product's own texts, trimmed.
struct OwnTexts {
    QString name, model, spec;
};

// The own texts of the first product whose model and specification are
// `model` and `spec` with letter case aside, as the bill editors match a
// typed product; nullopt when there is none.
std::optional<OwnTexts> ProductTexts(const QString& model, const QString& spec,
                                     const QSqlDatabase& db = sql::defaultDb());

// The upgrade's mend, inside its transaction, run once per database (its
// name is recorded in merlo_mends): the stock lines' missing or blank item
// texts become the empty text, and every bill line whose model and
// specification match a product takes the product's own name, model and
// specification (letter case and outer blanks as typed are gone, a name
// left empty is filled); then the stock balance is filled afresh. A
// database mended by an earlier form of the mend, which left names alone,
// is mended again. Returns the lines changed plus one for recording the
// mend; 0 when it ran before.
int MendItemTexts(const QSqlDatabase& db);

// The mend's name in merlo_mends.
QString MendName();

// A new database has nothing to mend: the mend is recorded as done, so its
// upgrade only probes.
void RecordMendDone(const QSqlDatabase& db);

} // namespace itemtexts
