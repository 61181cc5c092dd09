/*
 * Edits and normalizes the semicolon-separated nick lists that grant rights, and creates or
 * removes the rows that carry them. Typed lists pass through the completion functions on their way
 * to a column, while the picker functions convert a stored list to the form with a semicolon on
 * both sides and back from a choice of nicks. The column names returned here decide both which
 * values are completed and which fields make a form-rights row count as typed.
 */
#include "admin/users/rights_lists.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr::admin {

QStringList RegisterRightsColumns()
{
    return {u"REJ_UPR1"_s, u"REJ_UPR2"_s, u"REJ_UPR3"_s, u"REJ_UPR4"_s, u"REJ_UPR9"_s};
}

QStringList FormRightsColumns()
{
    return {u"SLO_PAR1"_s, u"SLO_PAR2"_s, u"SLO_PAR3"_s, u"SLO_PAR4"_s, u"SLO_PAR9"_s};
}

QString CompleteRightsList(const QString &list)
{
    // A list of blanks alone is returned as it is, so it does not turn into a list with one blank
    // nick.
    if (RemoveSpaces(list).isEmpty() || list.endsWith(u';'))
        return list;
    return list + u';';
}

QVariant CompleteRightsValue(const QString &column, const QVariant &value)
{
    const QString name = column.toUpper();
    if (!RegisterRightsColumns().contains(name) && !FormRightsColumns().contains(name))
        return value;
    // NULL stays NULL here; toString() would turn it into an empty text.
    if (value.isNull())
        return value;
    return CompleteRightsList(value.toString());
}

QString PickerStartList(const QString &list)
{
    if (RemoveSpaces(list).isEmpty())
        return {};
    QString result = list;
    if (!result.startsWith(u';'))
        result.prepend(u';');
    if (!result.endsWith(u';'))
        result.append(u';');
    return result;
}

bool PickerListNames(const QString &list, const QString &nick)
{
    // The semicolons on both sides keep "OLA" from being found in ";OLAF;". An empty nick would
    // search for ";;", so it is refused first.
    return !nick.isEmpty() && list.contains(u';' + nick + u';', Qt::CaseSensitive);
}

QString PickerResult(const QStringList &nicks)
{
    // With no nick chosen the result is ";" and not an empty text.
    QString result = u";"_s;
    for (const QString &nick : nicks)
        result += nick + u';';
    return result;
}

const QList<CatalogueRegister> &CatalogueRegisters()
{
    static const QList<CatalogueRegister> registers{{u"KKO"_s, u"Katalog Kontrahentów"_s},
                                                    {u"KTO"_s, u"Katalog Materiałów"_s},
                                                    {u"KPR"_s, u"Katalog Pracowników"_s}};
    return registers;
}

int EnsureCatalogueRegisters(const QSqlDatabase &db, int companyId)
{
    int made = 0;
    for (const CatalogueRegister &catalogue : CatalogueRegisters()) {
        const int present = db::selectValue(db,
                                            u"SELECT COUNT(*) FROM hrejestry WHERE ( REJ_OZN = :OZN ) "
                                            "AND ( REJ_FIR_ID = :FIRMA )"_s,
                                            {{u":OZN"_s, catalogue.code}, {u":FIRMA"_s, companyId}})
                                .toInt();
        // A register that is already there keeps its name and rights, so repeated calls add
        // nothing and return 0.
        if (present > 0)
            continue;
        insertRow(db, u"hrejestry"_s,
                  {{u"REJ_OZN"_s, catalogue.code}, {u"REJ_NAZWA"_s, catalogue.name}, {u"REJ_FIR_ID"_s, companyId}});
        ++made;
    }
    return made;
}

QVariant InsertFormRightsRow(const QSqlDatabase &db)
{
    return insertRow(db, u"slownik"_s, {{u"SLO_SLOWNIK"_s, FormRightsKind}});
}

void DeleteUntypedFormRightsRow(const QSqlDatabase &db, const QVariant &id)
{
    QString untyped;
    // COALESCE makes NULL count as empty. One column with text is enough for the DELETE to match
    // no row.
    for (const QString &field : QStringList{u"SLO_KOD"_s, u"SLO_NAZWA"_s} + FormRightsColumns())
        untyped += u" AND COALESCE( "_s + field + u", '' ) = ''"_s;
    db::execute(db, u"DELETE FROM slownik WHERE SLO_ID = :ID AND SLO_SLOWNIK = :KIND"_s + untyped,
                {{u":ID"_s, id}, {u":KIND"_s, FormRightsKind}});
}

} // namespace tmr::admin
