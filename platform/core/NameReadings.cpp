#include "NameReadings.h"

namespace names {

namespace {

// Each stand-in has the reading and the tone of the name's reading, so a
// name sorts among those that begin with the same sound.
constexpr Reading kPhrases[] = {
    {u"厦门", u"夏门"},                                         // xia
    {u"重庆", u"崇庆"},                                         // chong (重工 stays zhong)
    {u"银行", u"银航"},                                         // hang
    {u"商行", u"商航"}, {u"车行", u"车航"}, {u"西藏", u"西葬"}, // zang
    {u"蚌埠", u"泵埠"},                                         // beng
    {u"六安", u"陆安"},                                         // lu
    {u"番禺", u"潘禺"},                                         // pan
    {u"乐清", u"月清"},                                         // yue
    {u"单芯", u"丹芯"}, {u"单股", u"丹股"}, {u"单相", u"丹相"}, // dan: a cable's words
};

constexpr Reading kInitials[] = {
    {u"单", u"善"}, // shan: the surname, 单县
};

constexpr Reading kCharacters[] = {
    {u"长", u"常"}, // chang
    {u"都", u"督"}, // du
    {u"曾", u"增"}, // zeng
    {u"仇", u"求"}, // qiu
    {u"翟", u"宅"}, // zhai
};

} // namespace

std::span<const Reading> PhraseReadings()
{
    return kPhrases;
}

std::span<const Reading> InitialReadings()
{
    return kInitials;
}

std::span<const Reading> CharacterReadings()
{
    return kCharacters;
}

QString SortForm(const QString& name, NameKind kind)
{
    const bool person = kind == NameKind::Person;
    // Most names hold none of these: no copy for them.
    bool any = false;
    for (const Reading& r : kCharacters)
        any = any || name.contains(QChar(r.written[0]));
    for (const Reading& r : kPhrases)
        any = any || name.contains(QChar(r.written[0]));
    for (const Reading& r : kInitials)
        any = any || (person && name.startsWith(QChar(r.written[0])));
    if (!any)
        return name;
    QString form = name;
    for (const Reading& r : kPhrases)
        form.replace(QString::fromUtf16(r.written), QString::fromUtf16(r.read));
    for (const Reading& r : kInitials) {
        if (person && form.startsWith(QChar(r.written[0])))
            form[0] = QChar(r.read[0]);
    }
    for (const Reading& r : kCharacters)
        form.replace(QChar(r.written[0]), QChar(r.read[0]));
    return form;
}

} // namespace names
