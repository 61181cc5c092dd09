#pragma once

// The e-mail templates (smail) and SMS templates (ssms) the suite's
// programs compose their messages from: the choices their lists offer and
// the default texts of the SMS uses.

#include <QList>
#include <QString>
#include <QStringList>

namespace tmr::registers {

// Values and the texts shown for them, pair by pair.
struct PickChoices
{
    QStringList values;
    QStringList texts;
};

// "Typ dokumentu" of an e-mail template: for every register kind in order
// its code without blanks and its name (characters 7 to 56 of the entry)
// with every blank removed ("OS" / "OfertaSprzedaży"), then the reminders
// "PPT" / "PrzypomnieniePrzedTerminiem" and "POT" / "PrzypomnieniePoTerminie".
PickChoices EmailDocumentTypeChoices();
// "Język": "polski", "niemiecki", "angielski", "rosyjski".
QStringList EmailLanguages();
// "Gdzie używany" of an e-mail template: "0", "1", "2" for "ekran",
// "wydruk", "ekran z zał.".
PickChoices EmailUseChoices();

// One use of SMS templates (SSM_GDZIE): its code, its name and the text an
// empty template of that use gets (lines joined by "\r\n", none after the
// last; empty for a use without one).
struct SmsUse
{
    int code;
    QString name;
    QString defaultText;
};
// The five uses: 501, 502, 503, 701, 702.
const QList<SmsUse> &SmsUses();
// "Gdzie używany" of an SMS template: the codes as text and their names.
PickChoices SmsUseChoices();
// The default text of a use; empty for 701 and for a code that is no use.
QString SmsDefaultText(int code);

} // namespace tmr::registers
