#include "foundation/data/schema.h"

#include "db/schema_catalogue.h"

using namespace Qt::StringLiterals;

namespace tmr::foundation {

namespace {

using db::Nullability;
using db::TableDef;

// Program users: one row per login name, shared by every program of the suite.
TableDef usersTable()
{
    TableDef t(u"snick"_s);
    t.varchar(u"UZY_NICK"_s, 50, Nullability::NotNull)
        .varchar(u"UZY_NAZWISKO"_s, 100)
        .varchar(u"UZY_DZIAL"_s, 100)
        .varchar(u"UZY_TELEFON"_s, 50)
        .varchar(u"UZY_KOMORKA"_s, 50)
        .varchar(u"UZY_WEW"_s, 20)
        .varchar(u"UZY_EMAIL"_s, 100)
        .flag(u"UZY_TERMINARZ"_s);
    // UZY_U0 administrator flag, UZY_U1..U8 and U10 module levels, UZY_U9 restriction bits.
    for (int i = 0; i <= 10; ++i)
        t.integer(u"UZY_U"_s + QString::number(i));
    // Stored passwords hold two characters per character of the password.
    t.varchar(u"UZY_HASLO"_s, 100);
    for (int i = 1; i <= 5; ++i)
        t.varchar(u"UZY_HASLO"_s + QString::number(i), 100);
    t.integer(u"UZY_HASLO_TYP"_s).dateTime(u"UZY_HASLO_TERMIN"_s);
    t.primaryKey({u"UZY_NICK"_s});
    return t;
}

// Every small code list of the suite, told apart by its kind, and the
// key-value rows of several stores (kinds 40, 501, 3000, 10000 ...).
TableDef dictionaryTable()
{
    TableDef t(u"slownik"_s);
    t.identity(u"SLO_ID"_s)
        .integer(u"SLO_SLOWNIK"_s)
        .varchar(u"SLO_KOD"_s, 200)
        .varchar(u"SLO_NAZWA"_s, 500)
        .integer(u"SLO_KOLOR"_s);
    const int parWidths[] = {200, 200, 300, 300, 50, 300, 300, 300, 50, 20, 500, 500};
    for (int i = 0; i < 12; ++i)
        t.varchar(u"SLO_PAR"_s + QString::number(i + 1), parWidths[i]);
    for (int i = 1; i <= 3; ++i)
        t.doublePrecision(u"SLO_LICZBA"_s + QString::number(i));
    t.memo(u"SLO_TEXT"_s);
    // Columns of the production kinds.
    for (int i = 1; i <= 4; ++i)
        t.varchar(u"SLO_PN"_s + QString::number(i), 200);
    for (int i = 1; i <= 4; ++i)
        t.varchar(u"SLO_KOL"_s + QString::number(i), 200);
    t.varchar(u"SLO_GRUPA"_s, 100)
        .varchar(u"SLO_PODGRUPA"_s, 100)
        .varchar(u"SLO_KONTO"_s, 100)
        .varchar(u"SLO_POZZAK"_s, 100);
    for (int i = 1; i <= 12; ++i)
        t.varchar(u"SLO_NORMA"_s + QString::number(i), 100);
    t.index({u"SLO_SLOWNIK"_s, u"SLO_KOD"_s});
    t.index({u"SLO_SLOWNIK"_s, u"SLO_NAZWA"_s});
    return t;
}

// Program parameters of the whole database, one row per parameter ever written.
TableDef parametersTable()
{
    TableDef t(u"sparametry"_s);
    t.integer(u"PAR_ID"_s, Nullability::NotNull)
        .varchar(u"PAR_NAZWA"_s, 50)
        .varchar(u"PAR_WARTOSC"_s, 500)
        .primaryKey({u"PAR_ID"_s});
    return t;
}

// Attribute definitions of the attribute grid: name, kind of value ("D",
// "I", "M", "S", "V") and, for kind "S", the dictionary kind of its names.
TableDef attributeDefinitionTable()
{
    TableDef t(u"satrdef"_s);
    t.identity(u"ATD_ID"_s)
        .varchar(u"ATD_NAZWA"_s, 100)
        .fixedChar(u"ATD_TYP"_s, 1)
        .integer(u"ATD_SLOWNIK"_s);
    return t;
}

// Attribute rows: with record id 0 the template row attaching an attribute
// to an object type, otherwise a record's value in the column of its kind.
// One row per object type, record and attribute.
TableDef attributeValueTable()
{
    TableDef t(u"satrwar"_s);
    t.integer(u"ATW_OBI_ID"_s, Nullability::NotNull)
        .integer(u"ATW_DOC_ID"_s, Nullability::NotNull)
        .integer(u"ATW_ATD_ID"_s, Nullability::NotNull)
        .flag(u"ATW_WYMAGANE"_s)
        .dateTime(u"ATW_DATETIME"_s)
        .integer(u"ATW_INT"_s)
        .money(u"ATW_MONEY"_s)
        .varchar(u"ATW_VARCHAR"_s, 500)
        .uniqueIndex({u"ATW_OBI_ID"_s, u"ATW_DOC_ID"_s, u"ATW_ATD_ID"_s});
    return t;
}

// Column layouts of data grids per user (or "Default", "Formularz", "Szablon"), form and grid.
TableDef gridLayoutTable()
{
    TableDef t(u"sgrid"_s);
    t.varchar(u"DBS_USER"_s, 50, Nullability::NotNull)
        .varchar(u"DBS_FORM"_s, 100, Nullability::NotNull)
        .varchar(u"DBS_NAME"_s, 200, Nullability::NotNull)
        .memo(u"DBS_GRID"_s)
        .uniqueIndex({u"DBS_USER"_s, u"DBS_FORM"_s, u"DBS_NAME"_s});
    return t;
}

// Saved filters of the list windows: named texts per form and grid.
TableDef gridFilterTable()
{
    TableDef t(u"sgridfiltr"_s);
    t.identity(u"DBF_ID"_s)
        .varchar(u"DBF_FORM"_s, 100)
        .varchar(u"DBF_NAME"_s, 100)
        .varchar(u"DBF_NAZWA"_s, 100)
        .memo(u"DBF_FILTR"_s)
        .index({u"DBF_FORM"_s, u"DBF_NAME"_s});
    return t;
}

// Attachments of any record: one link row per file, keyed by object kind
// and record id.
TableDef attachmentLinksTable()
{
    TableDef t(u"slinki"_s);
    t.identity(u"LIN_ID"_s)
        .integer(u"LIN_OBI_ID"_s)
        .integer(u"LIN_DOK_ID"_s)
        .memo(u"LIN_LINK"_s) // a path, "%KATALOG%\..." or the stored file's name
        .integer(u"LIN_LID_ID"_s)
        .varchar(u"LIN_NAZWA"_s, 255)
        .varchar(u"LIN_OPIS"_s, 500)
        .integer(u"LIN_STATUS"_s)
        .date(u"LIN_DATA"_s)
        .date(u"LIN_DATA_ZMIANA"_s)
        .date(u"LIN_TERMIN"_s)
        .varchar(u"LIN_REWIZJA"_s, 50)
        .varchar(u"LIN_OSOBA"_s, 100)
        .varchar(u"LIN_MIEJSCE"_s, 100)
        .varchar(u"LIN_GRUPA"_s, 100)
        .varchar(u"LIN_NUMER"_s, 100)
        .dateTime(u"LIN_DATA_ZMI"_s)
        .varchar(u"LIN_NICK_ZMI"_s, 50)
        .dateTime(u"LIN_DATA_WYS"_s)
        .dateTime(u"LIN_DATA_ARCH"_s)
        .varchar(u"LIN_NICK_ARCH"_s, 50)
        .index({u"LIN_OBI_ID"_s, u"LIN_DOK_ID"_s})
        .index({u"LIN_LINK"_s})
        .index({u"LIN_LID_ID"_s});
    return t;
}

// Attached files kept in the database; several links may share one row.
TableDef attachmentContentsTable()
{
    TableDef t(u"slinkid"_s);
    t.identity(u"LID_ID"_s).blob(u"LID_PLIK"_s).varchar(u"LID_NAZWA"_s, 255);
    return t;
}

// Changes and revisions of a link.
TableDef attachmentHistoryTable()
{
    TableDef t(u"slinkih"_s);
    t.identity(u"LIH_ID"_s)
        .integer(u"LIH_LIN_ID"_s)
        .integer(u"LIH_TYP"_s) // 0 revision, 1 change, 2 other
        .date(u"LIH_DATA"_s)
        .varchar(u"LIH_OSOBA"_s, 100)
        .varchar(u"LIH_OPIS"_s, 500)
        .index({u"LIH_LIN_ID"_s});
    return t;
}

// Object kinds (OBI_OBI 1, OBI_ID the kind's number) and the attributes
// users define for them (OBI_OBI 0, ids above every kind's number).
TableDef objectsTable()
{
    TableDef t(u"sobiekty"_s);
    t.integer(u"OBI_ID"_s, Nullability::NotNull)
        .varchar(u"OBI_NAZWA"_s, 100)
        .flag(u"OBI_OBI"_s)
        .integer(u"OBI_PAR1"_s) // field length of an attribute
        .varchar(u"OBI_PAR3"_s, 100) // input mask of an attribute
        .primaryKey({u"OBI_ID"_s});
    return t;
}

// Attributes bound to a kind (record id 0, the way "1" or "2") and the
// records' values: one row per kind, attribute and record.
TableDef objectAttributesTable()
{
    TableDef t(u"satrybuty"_s);
    t.integer(u"ATR_OBI_ID"_s, Nullability::NotNull)
        .integer(u"ATR_ATR_ID"_s, Nullability::NotNull)
        .integer(u"ATR_DOK_ID"_s, Nullability::NotNull)
        .varchar(u"ATR_WARTOSC"_s, 255)
        .uniqueIndex({u"ATR_OBI_ID"_s, u"ATR_ATR_ID"_s, u"ATR_DOK_ID"_s})
        .index({u"ATR_ATR_ID"_s});
    return t;
}

// Translated texts of printouts, one row per language (lower-case name).
// Report templates read them; the language files add a column per text key
// at run time (foundation/print/report_languages.h).
TableDef languageTextsTable()
{
    TableDef t(u"jezyk"_s);
    t.varchar(u"JEZYK"_s, 20, Nullability::NotNull)
        .dateTime(u"DATAN"_s)
        .dateTime(u"DATAZ"_s)
        .primaryKey({u"JEZYK"_s});
    return t;
}

// Pictures of records, one per owner: the kind of owner ("UZY" for a
// user's signature), the owning record's id (0 for a user), the owning user
// or the user who stored it, the bitmap file's bytes and when it was stored.
TableDef imagesTable()
{
    TableDef t(u"sbmp"_s);
    t.varchar(u"BMP_TYP"_s, 10)
        .integer(u"BMP_IDN"_s)
        .varchar(u"BMP_NICK"_s, 50)
        .blob(u"BMP_GRAFIKA"_s)
        .dateTime(u"BMP_DATA"_s)
        .index({u"BMP_TYP"_s, u"BMP_IDN"_s})
        .index({u"BMP_TYP"_s, u"BMP_NICK"_s});
    return t;
}

} // namespace

void registerSchema()
{
    db::SchemaCatalogue &c = db::catalogue();
    c.declare(usersTable());
    c.declare(dictionaryTable());
    c.declare(parametersTable());
    c.declare(attributeDefinitionTable());
    c.declare(attributeValueTable());
    c.declare(gridLayoutTable());
    c.declare(gridFilterTable());
    c.declare(attachmentLinksTable());
    c.declare(attachmentContentsTable());
    c.declare(attachmentHistoryTable());
    c.declare(objectsTable());
    c.declare(objectAttributesTable());
    c.declare(languageTextsTable());
    c.declare(imagesTable());
}

} // namespace tmr::foundation
