/*
 * Checks a payroll component of zsklad before it is saved or deleted and words the refusals. The
 * save checks look at the fields and at whether the kind and number are free; DeleteComponent
 * looks for uses by kind and number, then deletes by id. A refusal comes back as text, and an
 * empty text means there is none.
 */
#include "employees/pay/payroll_components.h"

#include "db/query.h"
#include "foundation/text/field_messages.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

QStringList MissingComponentFields(const QVariant &number, const QString &name)
{
    QStringList missing;
    // A number of 0 turns into "0" and counts as given; null, an empty text and blanks count as
    // missing.
    if (number.isNull() || number.toString().trimmed().isEmpty())
        missing.append(u"Numer"_s);
    if (name.trimmed().isEmpty())
        missing.append(u"Nazwa"_s);
    return missing;
}

QString MissingComponentMessage(const QVariant &number, const QString &name)
{
    const QStringList missing = MissingComponentFields(number, name);
    if (missing.isEmpty())
        return {};
    return InvalidFieldsText(missing) + u"\r"_s + QString::fromUtf16(ComponentSaveRefusedText);
}

QString ComponentExistsMessage()
{
    return QString::fromUtf16(ComponentExistsText) + u"\r"_s + QString::fromUtf16(ComponentSaveRefusedText);
}

bool ComponentNumberTaken(const QSqlDatabase &db, const QString &kind, int number, int exceptId)
{
    // Leaving out exceptId keeps a component from clashing with itself when it is saved with its
    // number unchanged.
    const QVariant found = db::selectValue(
        db, u"SELECT ULW_ID FROM zsklad WHERE (ULW_OZN = :OZN) AND (ULW_KOD = :KOD) AND (ULW_ID <> :ID) "_s,
        {{u":OZN"_s, kind}, {u":KOD"_s, number}, {u":ID"_s, exceptId}});
    return found.isValid() && found.toInt() != 0;
}

QString DeleteComponent(const QSqlDatabase &db, int componentId)
{
    db::Query row(db, u"SELECT ULW_OZN, ULW_KOD FROM zsklad WHERE (ULW_ID = :ID) "_s);
    row.bind(u":ID"_s, componentId).exec();
    // An id without a row also gives the empty text, as a completed delete does.
    if (!row.next())
        return {};
    // A kind padded with blanks, such as "D ", would fail the comparison with "D" below.
    const QString kind = row.value(0).toString().trimmed();
    const QVariant number = row.value(1);
    const auto used = [&db](const QString &sql, const db::Bindings &values) {
        return db::selectValue(db, sql, values).toInt() > 0;
    };
    if (used(u"SELECT COUNT(*) FROM zlistas WHERE (ULS_ULW_OZN = :OZN) AND (ULS_ULW_KOD = :KOD) "_s,
             {{u":OZN"_s, kind}, {u":KOD"_s, number}}))
        return QString::fromUtf16(ComponentInPayrollText);
    // Absences are looked up for kind D alone, since zprze holds just the number.
    if (kind == u"D"_s && used(u"SELECT COUNT(*) FROM zprze WHERE (UPR_KOD_D = :KOD) "_s, {{u":KOD"_s, number}}))
        return QString::fromUtf16(ComponentInAbsencesText);
    // The lookups stand outside the try, so their errors reach the caller, while a failure of the
    // delete itself becomes a refusal text.
    try {
        db::execute(db, u"DELETE FROM zsklad WHERE (ULW_ID = :ID) "_s, {{u":ID"_s, componentId}});
    } catch (...) {
        return QString::fromUtf16(ComponentInPayrollText);
    }
    return {};
}

} // namespace tmr::employees
