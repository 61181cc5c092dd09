/*
 * Supplies the fixed choices and default texts for e-mail and SMS templates. The SMS uses stand in
 * one table, from which both the pick list and the lookup of default texts are derived, so a use
 * added there appears in both. The e-mail document types follow the register kinds instead, with
 * two reminder types added at the end.
 */
#include "registers/texts/templates.h"

#include "foundation/data/register_kinds.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

QString lines(const QStringList &text)
{
    return text.join(u"\r\n"_s);
}

// Shared by uses 502 and 503, so a change here alters both default texts.
QStringList driverOrderLines()
{
    return {u"ZAŁADUNEK"_s,  u"[POZ_NAZ2]"_s, u"[POZ_NAZ1]"_s, u"ROZŁADUNEK"_s,
            u"[POZ_NAZ5]"_s, u"[POZ_NAZ4]"_s, u"ŁADUNEK"_s,    u"[GLO_TYT2]"_s,
            u"Spedytor"_s,   u"[GLO_TECZKA]"_s, u"Zlecenie"_s, u"[GLO_SYMBOL]"_s};
}

QList<SmsUse> buildUses()
{
    return {
        {501, u"TRIMO-Potwierdzenie Zlecenia"_s,
         lines({u"ZAŁADUNEK"_s, u"[POZ_NAZ2]"_s, u"[POZ_NAZ1]"_s, u"ROZŁADUNEK"_s, u"[POZ_NAZ5]"_s,
                u"[POZ_NAZ4]"_s, u"ŁADUNEK"_s, u"[GLO_TYT2]"_s, u"Samochód : [REJ_SAM]/[REJ_NACZ]"_s,
                u"Kierowca : [KIEROWCA]"_s})},
        {502, u"TRIMO-Zlecenie do Kierowcy"_s, lines(driverOrderLines())},
        {503, u"TRIMO-Karta Drogowa"_s, lines(driverOrderLines())},
        {701, u"LUNEX-Zlecenie do Kierowcy"_s, QString()},
        {702, u"LUNEX-Przypomnienie Kontener"_s,
         u"Przypominamy, że dnia [HUS_TER_ZW] upływa termin bezpłatnego okresu dzierżawy kontenera nr "
         "[HUS_NAZ9] w lokalizacji [HUS_MIEJSC]. W celu zgłoszenia usługi opróżnienia kontenera prosimy o "
         "kontakt z BOK Velmora."_s},
    };
}

} // namespace

PickChoices EmailDocumentTypeChoices()
{
    PickChoices choices;
    for (const RegisterKind &kind : RegisterKinds()) {
        choices.values.append(RemoveSpaces(kind.code()));
        // Takes at most 50 characters after the first six; a shorter entry simply gives a shorter
        // name.
        choices.texts.append(RemoveSpaces(kind.entry.mid(6, 50)));
    }
    // Values and texts belong together by position, so both lists must grow in the same order.
    choices.values << u"PPT"_s << u"POT"_s;
    choices.texts << u"PrzypomnieniePrzedTerminiem"_s << u"PrzypomnieniePoTerminie"_s;
    return choices;
}

QStringList EmailLanguages()
{
    return {u"polski"_s, u"niemiecki"_s, u"angielski"_s, u"rosyjski"_s};
}

PickChoices EmailUseChoices()
{
    return {{u"0"_s, u"1"_s, u"2"_s}, {u"ekran"_s, u"wydruk"_s, u"ekran z zał."_s}};
}

const QList<SmsUse> &SmsUses()
{
    // Built once, on the first call; the static keeps the returned reference valid for later
    // callers.
    static const QList<SmsUse> uses = buildUses();
    return uses;
}

PickChoices SmsUseChoices()
{
    PickChoices choices;
    for (const SmsUse &use : SmsUses()) {
        choices.values.append(QString::number(use.code));
        choices.texts.append(use.name);
    }
    return choices;
}

QString SmsDefaultText(int code)
{
    for (const SmsUse &use : SmsUses()) {
        if (use.code == code)
            return use.defaultText;
    }
    return {};
}

} // namespace tmr::registers
