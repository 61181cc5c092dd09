#pragma once

// The exchange of schedules between a head office and its sites over FTP:
// one text file per organisational unit and month. A site (program
// parameter 16 names its unit) sends "tmrj_" files of kind "1", its
// schedule proposals and actual time; the head office (parameter 16 blank)
// sends "tmrs_" files of kind "2", the confirmed schedules.
//
// File name: prefix + year (4 digits) + month (2 digits) + "_" + the unit
// without blanks + ".txt". Polish letters of the unit are written as their
// plain letters ("Łódź 1" gives "Lodz1"), so the name is plain ASCII on
// every server and file system.
//
// Content, byte for byte as the other installations read it: Windows-1250,
// CR LF after every line, ";" after every field, numbers with a decimal
// comma and no trailing zeros, NULL as an empty field.
//  - Header: unit as stored; kind; the sending day "yyyy-mm-dd"; the nick.
//  - One line per employee, 306 fields: KON_KONTO; TMR_ZMIANA, TMR_HG,
//    TMR_H; TMR_WG, TMR_WD, TMR_AG, TMR_AW, TMR_DG, TMR_DW; TMR_C, TMR_C1
//    to TMR_C6; TMR_UD, TMR_UG, TMR_UW, TMR_ZD, TMR_ZG, TMR_ZW; the yearly
//    row's TMR_1C1, TMR_1C2, TMR_1C3, TMR_1C6; then for each day 1 to 31
//    its HG, H, CG, C1 to C6.

#include "timerecords/batch/batch_period.h"
#include "timerecords/rows/time_row.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::timerecords {

inline constexpr char16_t SiteSchedulePrefix[] = u"tmrj_";
inline constexpr char16_t HeadOfficeSchedulePrefix[] = u"tmrs_";
inline constexpr char16_t SiteScheduleKind[] = u"1";
inline constexpr char16_t HeadOfficeScheduleKind[] = u"2";
inline constexpr char16_t FullScheduleKind[] = u"3";
inline constexpr int ScheduleLineFields = 306;

// The unit as a file name carries it: blanks removed, plain letters.
QString ScheduleFileUnit(const QString &unit);
// The file name of a unit's month.
QString ScheduleFileName(const QString &prefix, int year, int month, const QString &unit);
// The unit part of a file name: from its 13th character to the ".txt".
QString ScheduleFileNameUnit(const QString &fileName);

// The header line and an employee's line. The schedule (fields 2 to 4 and
// the days' HG and H) comes from `scheduleRow`, fields 24 to 27 from the
// yearly row (empty without one), everything else from the month row.
QByteArray ScheduleHeaderLine(const QString &unit, const QString &kind, const QDate &day, const QString &nick);
QByteArray ScheduleEmployeeLine(const QString &number, const TimeRow &month, const TimeRow &scheduleRow,
                                const std::optional<TimeRow> &yearly);

// A received file: the header's fields and each further line's fields
// (those followed by ";"; missing ones are empty when taken).
struct ScheduleFile
{
    int year = 0;
    int month = 0;
    QString nameUnit; // the unit part of the file's name
    QString unit;
    QString kind;
    QString day;
    QString nick;
    QList<QStringList> lines;
};

// Reads a received file; the year and month come from its name. Throws
// tmr::Error when the name holds no year or no month 01 to 12.
ScheduleFile ReadScheduleFile(const QString &fileName, const QByteArray &bytes);

// Posts the file's lines into the employees' month and yearly rows (found
// or created), as its kind says, all in one transaction: any error (a day
// beyond 31, a number or header day that does not convert) throws
// tmr::Error and nothing of the file is written. A line whose employee
// number is no employee's is skipped. With `fileUnitOnly` (the head office
// receiving a site's file) a line changes only an employee of the file's
// unit (his KON_STAN written as in file names equals the name's unit and
// the header's); the others are skipped, and their numbers are returned
// for OtherUnitEmployeesText. Throws DbError.
QStringList ApplyScheduleFile(const QSqlDatabase &db, const ScheduleFile &file, bool fileUnitOnly = false);

// "Plik tmrj_202506_B2.txt dotyczy jednostki B 2. Pominięto pracowników
// innych jednostek o numerach: 00019, 00020.": told after the file is posted.
QString OtherUnitEmployeesText(const QString &fileName, const QString &unit, const QStringList &numbers);

// "Wysłanie harmonogramu" (the action SendSchedulesByFtp): the period (and
// at the head office the unit) through the dialogs, then one file per unit
// written into the local folder and uploaded. Every outcome is told
// through the message service; true when everything was sent. Throws DbError.
bool SendSchedules(const QSqlDatabase &db, BatchPeriodDialogs &dialogs);

// "Odbiór harmonogramu" (the action ReceiveSchedulesByFtp): the files for
// this database on the server, each offered with a question, fetched,
// posted and deleted from the server. Every outcome is told through the
// message service; true unless connecting failed or the user aborted.
bool ReceiveSchedules(const QSqlDatabase &db);

} // namespace tmr::timerecords
