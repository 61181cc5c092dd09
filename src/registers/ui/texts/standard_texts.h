#pragma once

// The standard texts of one register ("Teksty" for printout texts, "Teksty
// uwag" for remark texts): a configuration of the list window TSYSF over
// registers/standard_texts.h. Texts are added, edited (the rich-text editor
// TSYSF18 for printout texts, the memo editor TSYSF34 for remark texts),
// recoloured, deleted and chosen with "Użyj".

#include <QString>

#include <functional>

class QDialog;

namespace tmr {
class TSYSF;
}

namespace tmr::registers {

// Shows the texts of the register with kind code `code` and id
// `registerId` modally and puts the chosen one into `result`: its SLO_TEXT
// for remark texts, its SLO_NAZWA for printout texts; empty when nothing
// was chosen. `email` shows the e-mail columns and the key "Treść e-mail",
// `dateColour` the columns "od dnia" and "Kolor". Returns at once with an
// empty result while the data module's shared query is busy. A register
// without printout texts whose REJ_TEKST holds a text first gets it as its
// one printout text.
void ChooseStandardText(const QString &code, int registerId, bool remarks, bool email, bool dateColour,
                        QString &result);

// The list configured for such a call (created once), its placement loaded,
// not yet shown.
TSYSF &PrepareStandardTexts(const QString &code, int registerId, bool remarks, bool email, bool dateColour);

} // namespace tmr::registers
