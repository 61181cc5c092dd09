#pragma once

// The print language of a report template and its translated texts.
//
// A language is its lower-case name: polski, angielski, niemiecki, ...
// Three ini files beside the program carry the texts, one section per
// language and one key per text:
//  - "jezyk.ini": the texts of the template variables whose names start
//    with a small "j";
//  - "jezykn.ini" and "jezykz.ini": texts copied into table jezyk (one row
//    per language, one column per key), where templates read them.
// A file is copied again only when its modification time (to the second)
// differs from the stamp on the polski row (DATAN for "jezykn.ini", DATAZ
// for "jezykz.ini").

#include "foundation/print/report_template.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace tmr {

inline const QString PolishLanguage = QStringLiteral("polski");
inline const QString LanguageChoiceQuestion = QStringLiteral("Wybór wersji językowej");

// The language files, in the template folder.
inline const QString VariableTextsFile = QStringLiteral("jezyk.ini");
inline const QString TableTextsFile = QStringLiteral("jezykn.ini");
inline const QString ExtraTableTextsFile = QStringLiteral("jezykz.ini");

// Whether program parameter 97 ("Pytanie o wersję językową wydruku.") asks
// for the language.
bool askForReportLanguage();

// The choice menu's items (question, then caption and hint per language)
// for languages named as given.
QStringList languageChoiceItems(const QStringList &languages);
// The fixed choice: "Polski", "Angielski", "Niemiecki".
QStringList standardLanguageChoiceItems();
// The language of a chosen caption: its lower-case text.
QString languageOfChoice(const QString &caption);

// Whether a key of a language file may name a column of table jezyk: a
// plain name (letters, digits, "_", at most 63 bytes) other than JEZYK,
// DATAN or DATAZ, in any letter case.
bool isLanguageTextKey(const QString &key);

// Copies a language file into table jezyk when its time differs from the
// polski row's stamp column (DATAN or DATAZ). Every key of the polski
// section that is no column yet becomes a text column of 100 characters;
// every section's row gets every polski key, a text left empty taking the
// polski text, cut to 100 characters. With onlyExistingRows a language
// without a row is left out. One transaction; true when the file was
// copied. Throws DbError.
bool importLanguageFile(const QSqlDatabase &db, const QString &path, const QString &stampColumn,
                        bool onlyExistingRows);

// Shows a choice menu and gives the caption chosen ('' when closed).
using LanguageChooser = std::function<QString(const QStringList &items)>;

// TranslateReport: the language step of a template that declares "JEZYK".
// Copies "jezykn.ini" and then "jezykz.ini" into table jezyk; then, when
// parameter 97 does not ask, the language is polski; when it asks and no
// language is given, the user chooses among the sections of "jezykn.ini"
// (an empty choice gives polski). Returns the language, which stays empty
// when nothing settled it. When table jezyk cannot be read the step is
// skipped and the language is polski. A failed copy is reported and the
// report goes on with the texts stored before.
QString TranslateReport(const QSqlDatabase &db, const QString &folder, const QString &language,
                        const LanguageChooser &choose);

// The language of a template call: when parameter 97 asks and the template
// declares "JEZYK", an empty language is chosen from the standard menu and
// the j-variables take their texts from "jezyk.ini" (the polski text when
// the language's is empty). Then an empty language becomes polski,
// wSYSTEM slot 39 holds it in capitals and "JEZYK" holds it. Returns it.
QString settleReportLanguage(ReportTemplate &reportTemplate, const QString &folder, QString language,
                             const LanguageChooser &choose);

} // namespace tmr
