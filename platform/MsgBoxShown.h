#pragma once
// The boxes MsgBox has shown, for a notice that would say again what a box
// just said.

#include <QString>

namespace MsgBox {

// How many boxes have been shown (recorded ones too); a mark to ask about later.
quint64 shownCount();
// A box shown after `mark` said `words` (within its text).
bool saidSince(quint64 mark, const QString& words);

} // namespace MsgBox
