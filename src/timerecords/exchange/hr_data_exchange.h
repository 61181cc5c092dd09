#pragma once

// The exchange of HR data between a head office and its sites over FTP:
// the file "tmr_pracownicy.txt" with the company calendar of the current
// year and the employee list. The head office sends it; a site rewrites its
// own calendar of its current year from it and takes over the employees of
// its unit (program parameter 16), matched by employee number.
//
// The file is read and written by other installations too, byte for byte:
// Windows-1250, every line ended by CR LF (a bare LF is read as well), every
// field followed by ";", numbers with a decimal comma and no trailing zeros.
//  - Line 1: for each month of the calendar in order, 33 fields: the day
//    types of days 1 to 31, the working days and the hours (396 fields for
//    a whole year, an empty line for none).
//  - Every further line one employee: number;surname;first name;unit;short name;

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::timerecords {

inline constexpr char16_t HrDataFileName[] = u"tmr_pracownicy.txt";

// The questions of the ribbon's "Wysłanie danych Kadrowych" and "Odbiór
// danych Kadrowych" before they send or replace anything ("Nie" the default).
inline constexpr char16_t SendHrDataQuestion[] =
    u"Kalendarz firmy i dane wszystkich pracowników zostaną zapisane do pliku tmr_pracownicy.txt "
    u"i wysłane na serwer FTP.\rCzy wysłać dane kadrowe ?";
inline constexpr char16_t ReceiveHrDataQuestion[] =
    u"Kalendarz firmy bieżącego roku i dane pracowników jednostki zostaną zastąpione danymi "
    u"z pliku tmr_pracownicy.txt z serwera FTP.\rCzy odebrać dane kadrowe ?";

// One employee line: KON_KONTO, KON_NAZWA1, KON_NAZWA2, KON_STAN, KON_SKROT.
struct HrEmployee
{
    QString number;
    QString surname;
    QString firstName;
    QString unit;
    QString shortName;
};

// One month of the calendar line: up to 31 day types and, when the line
// holds them, the working days and hours.
struct HrCalendarMonth
{
    QStringList dayTypes;
    std::optional<double> workingDays;
    std::optional<double> hours;
};

// A received file, every number converted.
struct HrDataFile
{
    QList<HrCalendarMonth> months;   // month 1 first
    QList<HrEmployee> employees;
};

// The file's bytes for a company's calendar of a year and every employee
// ('P' rows of hkontrah, in key order); nullopt when the k-th calendar row
// is not month k (a calendar with a gap or not starting in January).
// Throws DbError.
std::optional<QByteArray> WriteHrDataFile(const QSqlDatabase &db, int companyId, int year);

// Reads the file's bytes. Line 1's fields are taken while a ";" follows
// (text after the last one is ignored), 33 to a month; employee lines are
// split at ";", missing fields empty. nullopt when a number of the calendar
// does not convert or the line holds more than twelve months.
std::optional<HrDataFile> ReadHrDataFile(const QByteArray &bytes);

// Applies a received file in one transaction: the calendar months of the
// company and year (found or created; the day types, working days and
// hours written, the day hours and the change stamp left as they are),
// then every employee line with a number and with the unit `unit`: the
// first 'P' row of that number is updated, or a new one is inserted for the
// company. Throws DbError (nothing is then written).
void ApplyHrDataFile(const QSqlDatabase &db, const HrDataFile &file, int companyId, int year,
                     const QString &unit);

// "Wysłanie danych Kadrowych" (the action SendHrDataByFtp): writes the file into the local folder and
// sends it to the FTP server. Every outcome is told through the message
// service; true when the file was sent. Throws DbError.
bool SendHrData(const QSqlDatabase &db);

// "Odbiór danych Kadrowych" (the action ReceiveHrDataByFtp): fetches the file from the FTP server into the
// local folder and applies it. Every outcome is told through the message
// service; true when the file was applied.
bool ReceiveHrData(const QSqlDatabase &db);

} // namespace tmr::timerecords
