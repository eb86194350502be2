#pragma once
// One stock item, one set of texts for new lines: a line whose model and
// specification match a product is saved with the product's own model and
// specification, and with the product's name where its name was left empty
// (a typed model leaves it empty; a picked product writes its name). A name
// the clerk typed is kept: that line is an item of its own. Lines stored
// before keep what they hold; the stock balance and the stock reports group
// them without letter case and outer blanks (StockBalance.h), so a product
// stays one item however a line was typed.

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

// Earlier copies of the program rewrote stored lines once per database
// (their model and specification to the product's letter case, blank texts
// to the empty text, missing names to the product's), recording it in
// merlo_mends. Stored lines are not rewritten: the upgrade records those
// mends as done in every database that has not had them, so that no copy of
// the program runs them there; lines an earlier mend rewrote stay as they
// are. Returns the records added: 0 when all were there.
int StopMends(const QSqlDatabase& db);

} // namespace itemtexts
