/*
 * Carries out maintenance actions on the database: supplies missing reminder templates, confirms
 * open orders, refreshes the carrier and route texts kept on transport orders, and adds positions
 * to road cards. Each action stands alone and takes the connection from its caller; they share no
 * state beyond the constants below and the tables. Those that write first look for what is already
 * done and leave it alone, so they can be run again. RoadCardCloseStep touches no database and
 * only decides from a tick and a stored text.
 */
#include "admin/parameters/parameter_actions.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/data/row_insert.h"
#include "foundation/text/progress.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

constexpr char16_t templateLanguage[] = u"polski";
constexpr char16_t transportOrder[] = u"ZT";
constexpr char16_t forwardingOrder[] = u"ZZ";
constexpr char16_t roadCard[] = u"ZKD";
constexpr int roadCardRelation = 4;

QString paragraphs(const QStringList &parts)
{
    return parts.join(u"\r\n\r\n"_s);
}

} // namespace

// ---------------------------------------------------------------- reminder texts

ReminderTemplateText DefaultReminderTemplate(const QString &code)
{
    const QString greeting = u"Szanowni Państwo,"_s;
    const QString alreadyPaid = u"Jeżeli płatność za wymienione faktury została juz dokonana, prosimy o przesłanie "
                                "potwierdzenia dokonania wpłaty na email."_s;
    const QString generated = u"Wiadomość została wygenerowana automatycznie z systemu finansowego."_s;
    // A code other than ReminderAfterDue gets the text for payments not yet due, so an unknown
    // code is not refused.
    if (code == QStringView(ReminderAfterDue))
        return {u"Po terminie"_s, u"Przypomnienie o przeterminowanych płatnościach"_s,
                paragraphs({greeting,
                            u"Uprzejmie informujemy, że do dnia dzisiejszego nie wpłynęły na nasze konto należności, "
                            "których zestawienie przesyłamy poniżej. Prosimy o sprawdzenie zestawienia oraz porównanie "
                            "z Państwa saldem rozrachunków."_s,
                            u"[ZESTAWIENIE]"_s,
                            u"Z uwagi na powstałe przeterminowania, prosimy o dokonanie zapłaty w nieprzekraczalnym "
                            "terminie 3 dni od dnia otrzymania niniejszego pisma na konto bankowe wyszczególnione na "
                            "dokumencie sprzedaży."_s
                                + u"\r\n"_s + alreadyPaid,
                            generated})};
    return {u"Prezed terminem"_s, u"Przypomnienie o zbliżających się terminach płatności"_s,
            paragraphs({greeting,
                        u"Uprzejmie informujemy o zbliżających się terminach płatności za należności, których "
                        "zestawienie przesyłamy poniżej."_s,
                        u"[ZESTAWIENIE]"_s, alreadyPaid, generated})};
}

int EnsureReminderTemplate(const QSqlDatabase &db, const QString &code)
{
    const QString language = QString::fromUtf16(templateLanguage);
    // The lowest EMA_ID wins when several templates match, so repeated calls agree on one. A row
    // that exists is returned whatever its text, so an edited template is not overwritten by the
    // default.
    const QVariant found = db::selectValue(
        db, u"SELECT EMA_ID FROM smail WHERE EMA_OZN = :OZN AND EMA_JEZYK = :JEZYK ORDER BY EMA_ID "_s
                + db::dialectOf(db).limitClause(1),
        {{u":OZN"_s, code}, {u":JEZYK"_s, language}});
    if (found.isValid() && !found.isNull())
        return found.toInt();
    const ReminderTemplateText text = DefaultReminderTemplate(code);
    return insertRow(db, u"smail"_s,
                     {{u"EMA_OZN"_s, code},
                      {u"EMA_REJESTR"_s, 0},
                      {u"EMA_JEZYK"_s, language},
                      {u"EMA_GDZIE"_s, 0},
                      {u"EMA_EMAIL"_s, QString()},
                      {u"EMA_PUNKT"_s, QString()},
                      {u"EMA_PROG"_s, text.label},
                      {u"EMA_TYTUL"_s, text.subject},
                      {u"EMA_TRESC"_s, text.body}})
        .toInt();
}

// ---------------------------------------------------------------- departments

int ConfirmCurrentOrders(const QSqlDatabase &db, const QDateTime &now)
{
    // DOK_DATA_D is both the filter and one of the fields written, so confirmed orders drop out of
    // the next run. The A, B and C names and dates are written along with D, even where they held
    // a value.
    db::Query q(db, u"UPDATE pdok SET DOK_NICK_A = 'AUTO_BO', DOK_NICK_B = 'AUTO_BO', DOK_NICK_C = 'AUTO_BO', "
                    "DOK_NICK_D = 'AUTO_BO', DOK_DATA_A = :DATAA, DOK_DATA_B = :DATAB, DOK_DATA_C = :DATAC, "
                    "DOK_DATA_D = :DATAD "
                    "WHERE ( DOK_IDN > 0 ) AND ( DOK_OZN = :OZN ) AND ( DOK_DATA_D IS NULL )"_s);
    q.bind(u":DATAA"_s, now).bind(u":DATAB"_s, now).bind(u":DATAC"_s, now).bind(u":DATAD"_s, now);
    q.bind(u":OZN"_s, u"G"_s).exec();
    return q.numRowsAffected();
}

// ---------------------------------------------------------------- carriers

int UpdateCarrierTexts(const QSqlDatabase &db, bool acronym, Progress &progress)
{
    struct Order
    {
        int id;
        QString carrier;
        QString route;
    };
    // The orders are read to the end and the query is closed by its block before any row of the
    // same table is updated.
    QList<Order> orders;
    {
        db::Query q(db, u"SELECT GLO_ID, GLO_NAZ8, GLO_JEDNOSTKA FROM hglowka WHERE GLO_OZN = :OZN ORDER BY GLO_ID"_s);
        q.bind(u":OZN"_s, QString::fromUtf16(transportOrder)).exec();
        while (q.next())
            orders.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    }
    const QString limit = db::dialectOf(db).limitClause(1);
    ProgressRun run(progress, QString::fromUtf16(CarrierProgressTitle), int(orders.size()), false);
    int written = 0;
    for (const Order &order : orders) {
        run.step();
        // Stays empty when no forwarding order points at this one, and the empty text then
        // replaces what the order held.
        QString carrier;
        {
            db::Query q(db, u"SELECT GLO_ODB_ID, GLO_ODB_AKRONIM, GLO_ODB_NAZWA1 FROM hglowka "
                            "WHERE ( GLO_OZN = :OZN AND GLO_NAD_ID = :ID ) ORDER BY GLO_ID "_s
                                + limit);
            q.bind(u":OZN"_s, QString::fromUtf16(forwardingOrder)).bind(u":ID"_s, order.id).exec();
            if (q.next())
                carrier = q.value(acronym ? 1 : 2).toString();
        }
        QString route;
        {
            // The road card is reached through strans: TRS_PID holds the transport order and
            // TRS_RID the card. The card with the lowest GLO_ID counts when there are several.
            db::Query q(db, u"SELECT GLO_ODB_NAZWA1, GLO_ODB_NAZWA2 FROM hglowka "
                            "INNER JOIN strans ON TRS_TYP = :TYP AND TRS_RID = GLO_ID "
                            "WHERE ( GLO_OZN = :OZN AND TRS_PID = :ID ) ORDER BY GLO_ID "_s
                                + limit);
            q.bind(u":TYP"_s, roadCardRelation)
                .bind(u":OZN"_s, QString::fromUtf16(roadCard))
                .bind(u":ID"_s, order.id)
                .exec();
            if (q.next()) {
                route = q.value(0).toString();
                // The comma is added only before a second name: "Gdynia" and "Praga" give
                // "Gdynia,Praga", while "Gdynia" alone stays as it is.
                if (const QString second = q.value(1).toString(); !second.isEmpty())
                    route += u',' + second;
            }
        }
        // A NULL column was read as an empty text, so an order holding NULL with nothing to write
        // counts as unchanged. With three orders of which one differs, the progress makes three
        // steps and the result is 1.
        if (carrier == order.carrier && route == order.route)
            continue;
        // Each order is its own commit: orders already written stay when a later one fails.
        db::Transaction transaction(db);
        db::execute(db, u"UPDATE hglowka SET GLO_NAZ8 = :NAZ8, GLO_JEDNOSTKA = :JEDNOSTKA WHERE GLO_ID = :ID"_s,
                    {{u":NAZ8"_s, carrier}, {u":JEDNOSTKA"_s, route}, {u":ID"_s, order.id}});
        transaction.commit();
        ++written;
    }
    return written;
}

// ---------------------------------------------------------------- road cards

int GenerateRoadCardPositions(const QSqlDatabase &db)
{
    // A single INSERT from a SELECT makes one position for each fitting card. The pairs below are
    // SQL text that goes into the statement unescaped, so only fixed column names and expressions
    // may be added to them.
    const std::optional<db::TableDef> positions = db::catalogue().table(u"hpozycje"_s);
    // Column and value, in the order of the statement.
    QList<std::pair<QString, QString>> values = {
        {u"POZ_GLO_ID"_s, u"GLO_ID"_s},
        {u"POZ_POZ"_s, u"1"_s},
        {u"POZ_STER"_s, u"'S'"_s},
        {u"POZ_NICK_ZATW"_s, u"'AUTOMAT'"_s},
        {u"POZ_ROZ_DATADOK"_s, u"GLO_DATA_ZAK"_s},
        {u"POZ_ROZ_DATA"_s, u"GLO_DATA_TER"_s},
        {u"POZ_NAZ7"_s, u"GLO_NAZ7"_s},
        {u"POZ_NAZ8"_s, u"GLO_NAZ8"_s},
        {u"POZ_DEC1"_s, u"GLO_DEC1"_s},
        {u"POZ_DEC2"_s, u"GLO_DEC2"_s},
        {u"POZ_DEC3"_s, u"GLO_DEC3"_s},
    };
    for (const QString &column : {u"POZ_NAZWA_OPIS"_s, u"POZ_DATA_TERMIN"_s, u"POZ_DATA_ZATW"_s, u"POZ_WAL_DATA"_s})
        values.append({column, u"NULL"_s});
    // Empty texts and zeros; a column of the other kind gets its own empty value.
    const auto emptyOf = [&](const QString &column, bool zero) {
        // PostgreSQL refuses '' in a numeric column, so the column's kind decides the literal: a
        // text column gets '' or '0', another one 0. A column the catalogue does not know is
        // treated as a number.
        const db::Column *c = positions ? positions->findColumn(column) : nullptr;
        if (c && c->isText())
            return zero ? u"'0'"_s : u"''"_s;
        return u"0"_s;
    };
    QStringList blanks = {u"POZ_MAG"_s,    u"POZ_DOKAD"_s, u"POZ_OZN"_s,     u"POZ_INDEKS"_s,   u"POZ_NAZWA"_s,
                          u"POZ_PKWIU"_s,  u"POZ_JM"_s,    u"POZ_SVAT"_s,    u"POZ_KONTO"_s,    u"POZ_VAT_KOD"_s,
                          u"POZ_ROZ_KOD"_s, u"POZ_ROZ_NICK"_s, u"POZ_NAZ9"_s, u"POZ_NAZ10"_s, u"POZ_WAL_TABELA"_s};
    // Numbers 7 and 8 are copied from the card and 9 and 10 stand in the list above, so the loop
    // ends at 6; a column named twice would make the INSERT fail.
    for (int i = 1; i <= 6; ++i)
        blanks.append(u"POZ_NAZ"_s + QString::number(i));
    for (const QString &column : blanks)
        values.append({column, emptyOf(column, false)});
    QStringList zeros = {u"POZ_MAG_ID"_s,   u"POZ_TYP"_s,     u"POZ_TOW_ID"_s,  u"POZ_ILOSC"_s,  u"POZ_CENA"_s,
                         u"POZ_UPUST"_s,    u"POZ_UPUST_CENA"_s, u"POZ_NETTO"_s, u"POZ_VAT"_s,    u"POZ_BRUTTO"_s,
                         u"POZ_WARTOSC"_s,  u"POZ_ROZ_IDP"_s, u"POZ_ROZ_IDR"_s, u"POZ_ROZ_KWT"_s, u"POZ_ROZ_ILT"_s,
                         u"POZ_ROZ_KWR"_s,  u"POZ_ROZ_ILR"_s, u"POZ_KZ"_s,      u"POZ_KM"_s,     u"POZ_KR"_s,
                         u"POZ_KW"_s,       u"POZ_G"_s,       u"POZ_RK"_s,      u"POZ_UE"_s,     u"POZ_WAL_PRZEL"_s,
                         u"POZ_ZLEC_ID"_s,  u"POZ_NORMA_ID"_s, u"POZ_ILWYK"_s,  u"POZ_POZ_ID"_s};
    // Starts at 4 because POZ_DEC1 to POZ_DEC3 are copied from the card.
    for (int i = 4; i <= 10; ++i)
        zeros.append(u"POZ_DEC"_s + QString::number(i));
    for (const QString &column : zeros)
        values.append({column, emptyOf(column, true)});

    QStringList columns;
    QStringList selected;
    for (const auto &[column, value] : values) {
        columns.append(column);
        selected.append(value);
    }
    // A card that already has a position marked 'S' is passed over, so a repeated run adds no
    // second one. Cards whose GLO_NAZ7 is NULL or empty get no position.
    db::Query q(db, u"INSERT INTO hpozycje ( "_s + columns.join(u", "_s) + u" ) SELECT "_s + selected.join(u", "_s)
                        + u" FROM hglowka WHERE ( GLO_OZN = :OZN ) AND ( GLO_NAZ7 IS NOT NULL ) AND ( GLO_NAZ7 <> '' ) "
                          "AND NOT EXISTS ( SELECT 1 FROM hpozycje S WHERE S.POZ_GLO_ID = hglowka.GLO_ID "
                          "AND S.POZ_STER = 'S' )"_s);
    q.bind(u":OZN"_s, QString::fromUtf16(roadCard)).exec();
    return q.numRowsAffected();
}

RoadCardStep RoadCardCloseStep(bool ticked, const QString &stored)
{
    // Unticking gives "0" whatever was stored; once that is kept, a later tick counts as new
    // again.
    if (!ticked)
        return {false, u"0"_s};
    // Ticked before as well: the flag stays false and there is no text to store.
    if (stored == u"1"_s)
        return {false, std::nullopt};
    // Any stored text but "1", an empty one included, counts as not ticked before.
    return {true, u"1"_s};
}

} // namespace tmr::admin
