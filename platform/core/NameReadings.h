#pragma once
// Characters of several readings as they are read in names. The collator
// reads each character one way (长 as zhang, 厦 as sha, 行 as xing), which
// files 长沙 under Z and 厦门 under S. A name is sorted by its sort form:
// the same name with such characters, or the phrases they are read in,
// written with an unambiguous character of the reading a name has (长 as
// 常, chang; 厦门 as 夏门, xia men). Only the sort changes; names are shown
// and stored as written.

#include <QString>

#include <span>

namespace names {

// A written text and its stand-in of the same length.
struct Reading {
    const char16_t* written;
    const char16_t* read;
};

// Phrases whose characters read otherwise alone (厦门, but 大厦 is sha),
// replaced first, in this order.
std::span<const Reading> PhraseReadings();
// Characters read one way at the start of a name of a partner or a person
// only: the surname 单 is shan (单记五金, 单县), while inside a name, and in
// a product's name anywhere, it is dan (订单, 单塑铜线). Replaced after the
// phrases (单芯, 单股: dan, a cable's words, kept so) and before the
// characters.
std::span<const Reading> InitialReadings();
// Single characters read one way in names whatever follows (长 in 长沙,
// 长春, 长江; the surnames 曾, 仇, 翟), replaced after the phrases.
std::span<const Reading> CharacterReadings();

// What a name names: a partner or a person (customers, suppliers, staff,
// drivers) reads a surname at its start; goods (a product's name or model)
// have none.
enum class NameKind { Person, Goods };

// `name` with the phrases, then (a person's name only) a first character of
// InitialReadings, then the characters replaced by their stand-ins: what the
// collator is given in place of the name.
QString SortForm(const QString& name, NameKind kind = NameKind::Person);

} // namespace names
