/*
 * Turns the arguments of one print call into the template's variable values, the preview and copy
 * settings and the PDF path. The functions keep no state of their own but lean on the global
 * records: wPARAM and wSYSTEM supply values, and fillReportVariables also writes the payment text
 * into wPARAM before it looks up the record variables, so that a variable "PARAM24" gets the
 * translated text. The database gives the register's settings, where a failed read is tolerated,
 * and the currency's word forms, where the error goes on to the caller.
 */
#include "foundation/print/report_template_call.h"

#include "db/db_error.h"
#include "db/query.h"
#include "foundation/data/contractor_header.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/text/amount_words.h"
#include "platform/private_files.h"

#include <array>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr int printSlot = 9;        // wPARAM: "1"/"2" print one copy, "3" print without preview
constexpr int duplicateSlot = 10;   // wPARAM: "1" a duplicate
constexpr int paymentSlot = 24;     // wPARAM: the payment text in the print language

// The number in up to five characters after a prefix; nothing when they
// are not all digits.
std::optional<int> numberAfter(const QString &name, qsizetype prefixLength)
{
    // "PARAM24" with prefix length 5 gives "24". Five digits at most also keep toInt within range;
    // characters after the fifth are not looked at.
    const QString digits = name.mid(prefixLength, 5);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        // ASCII digits only, so a sign or a space is refused and the number is never negative.
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return digits.toInt();
}

} // namespace

void applyRegisterSettings(const QSqlDatabase &db, int registerNumber, int assemblyMode,
                           ReportDelivery &delivery)
{
    if (registerNumber == 0)
        return;
    // Reset before the read: without a row, or when the read fails, one copy goes out whatever the
    // caller asked for, while the preview keeps the caller's choice.
    delivery.copies = 1;
    int showPreview = 0;
    int extraCopies = 0;
    try {
        db::Query row(db, u"SELECT REJ_PAR2, REJ_PAR3 FROM hrejestry WHERE REJ_REJESTR = :REJESTR"_s);
        row.bind(u":REJESTR"_s, registerNumber).exec();
        if (!row.next())
            return;
        showPreview = row.value(0).toInt();
        extraCopies = row.value(1).toInt();
    } catch (const db::DbError &) {
        return;
    }
    const QString print = wPARAM.get(printSlot);
    delivery.preview = showPreview == 1;
    if (assemblyMode == 0 && (print == u"1"_s || print == u"2"_s || print == u"3"_s))
        delivery.preview = false;
    // REJ_PAR3 = 2 makes three copies, and NULL reads as 0, hence one. Slot "3" drops only the
    // preview and keeps the register's count; the slot counts for copies in every assembly mode,
    // for the preview just in mode 0.
    delivery.copies = print == u"1"_s || print == u"2"_s ? 1 : extraCopies + 1;
}

QString reportAmountWords(const QSqlDatabase &db, const QString &language, const QString &currency,
                          Money amount)
{
    std::array<QString, 6> forms;
    db::Query row(db, u"SELECT SLO_PAR1, SLO_PAR2, SLO_PAR3, SLO_PAR4, SLO_PAR5, SLO_PAR6 FROM slownik"
                      " WHERE SLO_SLOWNIK = :KIND AND SLO_KOD = :KOD ORDER BY SLO_ID"_s);
    row.bind(u":KIND"_s, CurrencyKind).bind(u":KOD"_s, currency).exec();
    // Without a row the six forms stay empty and the word functions still run; with several rows
    // the lowest SLO_ID wins.
    if (row.next()) {
        for (int i = 0; i < 6; ++i)
            forms[i] = row.value(i).toString();
    }
    if (amount < Money())
        amount = -amount;
    const QString lang = language.toLower();
    if (lang == u"angielski"_s)
        return EnglishAmountWords(forms[0], forms[3], amount);
    if (lang == u"niemiecki"_s)
        return GermanAmountWords(forms[0], forms[3], amount);
    if (lang == u"ukraiński"_s)
        return RussianAmountWords(UkrainianNounOf(forms[0], forms[1], forms[2]),
                                  UkrainianNounOf(forms[3], forms[4], forms[5]), amount);
    return PolishAmountWords(false, true, forms[0], amount, forms[1], forms[2], forms[3], forms[4], forms[5],
                             true);
}

std::optional<QString> paymentTextInLanguage(const QString &language, const QString &paymentText)
{
    const QString lang = language.toLower();
    QString cash;
    QString days;
    if (lang == u"niemiecki"_s) {
        cash = u"Barzahlung"_s;
        days = u" Tage"_s;
    } else if (lang == u"angielski"_s) {
        cash = u"Payment in cash"_s;
        days = u" days"_s;
    } else {
        return std::nullopt;
    }
    std::optional<QString> text;
    if (paymentText.contains(u"Zapłata gotówką"_s))
        text = cash;
    // Tested last, so a text that names both ways of paying becomes a transfer. "Przelew 14 dni"
    // loses both words, is trimmed to "14" and gets the language's word for days.
    if (paymentText.contains(u"Przelew"_s)) {
        QString term = paymentText;
        term.remove(u"Przelew"_s).remove(u"dni"_s);
        text = u"Transfer "_s + term.trimmed() + days;
    }
    return text;
}

std::optional<QString> recordVariableValue(const QString &name)
{
    const auto slot = [&name](qsizetype prefixLength, int last) -> std::optional<int> {
        const std::optional<int> n = numberAfter(name, prefixLength);
        if (!n || *n > last)
            return std::nullopt;
        return n;
    };
    // The comparison is case-sensitive, so "Parametr12" cannot be taken for a "PARAM" name. A
    // known prefix without a usable number gives nothing.
    if (name.startsWith(u"Parametr"_s)) {
        if (const std::optional<int> n = slot(8, SystemParameterCount - 1))
            return SystemParameter(*n);
        return std::nullopt;
    }
    if (name.startsWith(u"PARAM"_s)) {
        if (const std::optional<int> n = slot(5, Record::Slots - 1))
            return wPARAM.get(*n);
        return std::nullopt;
    }
    if (name.startsWith(u"SYSTEM"_s)) {
        if (const std::optional<int> n = slot(6, Record::Slots - 1))
            return wSYSTEM.get(*n);
    }
    return std::nullopt;
}

void fillReportVariables(ReportTemplate &reportTemplate, const ReportTemplateCall &call,
                         const QString &language, const QSqlDatabase &db)
{
    const struct
    {
        QString variable;
        QString currency;
        Money amount;
    } amounts[] = {
        {u"SLOWNIE"_s, call.currency, call.amount},
        {u"SLOWNIEN"_s, call.currency, call.amountN},
        {u"SLOWNIEV"_s, u"PLN"_s, call.amountV},
    };
    // An undeclared variable is skipped before reportAmountWords would query the database for it.
    for (const auto &a : amounts) {
        if (reportTemplate.declares(a.variable))
            reportTemplate.setValue(a.variable, reportAmountWords(db, language, a.currency, a.amount));
    }

    if (const std::optional<QString> payment = paymentTextInLanguage(language, call.paymentText))
        wPARAM.set(paymentSlot, *payment);

    // The names are copied out first, so the loop below does not walk the variable list while
    // setValue writes to it.
    QStringList names;
    for (const TemplateVariable &variable : std::as_const(reportTemplate.variables))
        names << variable.name;
    for (const QString &name : std::as_const(names)) {
        if (const std::optional<QString> value = recordVariableValue(name))
            reportTemplate.setValue(name, *value);
    }

    if (reportTemplate.declares(u"STOPKA1"_s)) {
        const HeaderLines lines = ContractorHeader(call.companyId);
        for (int i = 0; i < 4; ++i)
            reportTemplate.setValue(u"STOPKA"_s + QString::number(i + 1), lines[i]);
    }
    // setValue ignores an undeclared name, so no declares test is needed here.
    reportTemplate.setValue(u"DUPLIKAT"_s, wPARAM.get(duplicateSlot) == u"1"_s ? u"1"_s : u"0"_s);
}

QString reportPdfPath(const QString &pdfFileName)
{
    if (pdfFileName.contains(u'/') || pdfFileName.contains(u'\\'))
        return pdfFileName;
    const QString name = pdfFileName.isEmpty() ? u"dokument.pdf"_s : pdfFileName;
    const QString folder = wSYSTEM.get(SystemSlot::ScreenFolder);
    if (folder.isEmpty())
        return screenFolderPath(name);
    // A fresh account may not have the folder yet.
    makePrivateFolder(folder);
    return pathInFolder(folder, name);
}

} // namespace tmr
