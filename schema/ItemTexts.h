#pragma once
// One stock item, one set of texts. Lines are told apart by their name,
// model and specification in the stock balance, stock on hand and every
// report, so a line whose model and specification match a product is
// stored with the product's own model and specification, and with the
// product's name where its name was left empty (a typed model leaves it
// empty; a picked product writes its name); a missing or blank text is the
// empty text (the automatic stock rows once wrote a lone blank, typed bills
// the empty text). A name the clerk typed is kept: that line is an item of
// its own. Bills store them so from now on; MendItemTexts mends the rows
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
// specification match a product takes the product's own model and
// specification (letter case and outer blanks as typed are gone) and, when
// its name is missing or blank, the product's name; a stored name is never
// rewritten. Then the stock balance is filled afresh. A database mended by
// an earlier form of the mend, which left names alone, is mended again.
// Returns the lines changed plus one for recording the mend; 0 when it ran
// before.
int MendItemTexts(const QSqlDatabase& db);

// The mend's name in merlo_mends.
QString MendName();

// A new database has nothing to mend: the mend is recorded as done, so its
// upgrade only probes.
void RecordMendDone(const QSqlDatabase& db);

} // namespace itemtexts
