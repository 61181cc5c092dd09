/*
 * Turns month and yearly time rows into one text file per unit and uploads it, and posts such
 * files back into the rows. One table of 306 line fields drives both directions: sending reads
 * each field from the row its group names, receiving lets the file's kind choose the row it goes
 * to, or none. SendSchedules finishes and uploads one unit's file before it begins the next.
 * ReceiveSchedules downloads a file, parses it, posts it in one transaction and removes it from
 * the server only after the commit. The unit parameter decides which side the program plays.
 */
#include "timerecords/exchange/schedule_exchange.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/system_parameters.h"
#include "foundation/mail/ftp_client.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/polish_letters.h"
#include "foundation/text/progress.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/private_files.h"
#include "timerecords/exchange/ftp_transfer_settings.h"
#include "timerecords/rows/time_row_columns.h"
#include "timerecords/rows/time_row_repository.h"

#include <QFile>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// 27 fixed fields and 9 for each of 31 days make 306. Day d begins at index 27 + (d - 1) * 9, so
// day 2's HG is at index 36; ApplyScheduleFile does its day arithmetic with these two numbers.
constexpr int FixedFields = 27;          // number, month figures, yearly figures
constexpr int FieldsPerDay = 9;
// Five characters of prefix, four of year, two of month and the underscore come before the unit.
// Both prefixes must stay five characters long, or the positions used here and in ReadScheduleFile
// no longer fit.
constexpr int UnitPartStart = 12;        // the 13th character of a file name
const QString FileSuffix = u".txt"_s;

// Which figures a field of an employee line carries; a received file's
// kind decides where each goes.
enum class FieldGroup {
    Number,     // KON_KONTO
    Schedule,   // fields 2 to 4, the days' HG and H
    Other,      // fields 5 to 10 and 18 to 23
    Actual,     // fields 11 to 17, the days' CG and C1 to C6
    Yearly,     // fields 24 to 27, of the yearly row
};

// One position of an employee line; its index in the list is the field's place in the file.
struct LineField
{
    QString column;
    FieldGroup group;
};

// The 306 fields of an employee line in file order.
const QList<LineField> &lineFields()
{
    // Built once, on the first call, and used by both writer and reader. The order is the file
    // format: an entry moved or inserted shifts the fields behind it for the installations at the
    // other end.
    static const QList<LineField> fields = [] {
        QList<LineField> list{{u"KON_KONTO"_s, FieldGroup::Number}};
        for (const QString &c : {u"TMR_ZMIANA"_s, u"TMR_HG"_s, u"TMR_H"_s})
            list.append({c, FieldGroup::Schedule});
        for (const QString &c : {u"TMR_WG"_s, u"TMR_WD"_s, u"TMR_AG"_s, u"TMR_AW"_s, u"TMR_DG"_s, u"TMR_DW"_s})
            list.append({c, FieldGroup::Other});
        for (const QString &c : {u"TMR_C"_s, u"TMR_C1"_s, u"TMR_C2"_s, u"TMR_C3"_s, u"TMR_C4"_s, u"TMR_C5"_s,
                                 u"TMR_C6"_s})
            list.append({c, FieldGroup::Actual});
        for (const QString &c : {u"TMR_UD"_s, u"TMR_UG"_s, u"TMR_UW"_s, u"TMR_ZD"_s, u"TMR_ZG"_s, u"TMR_ZW"_s})
            list.append({c, FieldGroup::Other});
        // These four names come again below as day 1's C1, C2, C3 and C6. The group tells them
        // apart: here TMR_1C1 belongs to the yearly row, there to the month row, so a column name
        // alone does not identify a field.
        for (const QString &c : {u"TMR_1C1"_s, u"TMR_1C2"_s, u"TMR_1C3"_s, u"TMR_1C6"_s})
            list.append({c, FieldGroup::Yearly});
        for (int d = 1; d <= DaysPerRow; ++d) {
            const QString day = u"TMR_"_s + QString::number(d);
            list.append({day + u"HG"_s, FieldGroup::Schedule});
            list.append({day + u"H"_s, FieldGroup::Schedule});
            for (const QString &c : {u"CG"_s, u"C1"_s, u"C2"_s, u"C3"_s, u"C4"_s, u"C5"_s, u"C6"_s})
                list.append({day + c, FieldGroup::Actual});
        }
        // 1 + 3 + 6 + 7 + 6 + 4 is 27, and 31 * 9 is 279, together 306. Only debug builds check
        // it.
        Q_ASSERT(list.size() == ScheduleLineFields);
        return list;
    }();
    return fields;
}

// The kind found here decides how fieldOf writes a value and how setField converts it. The column
// must be one that the time row binds.
const detail::ColumnBinding &binding(const QString &column)
{
    return detail::columnBindings()[std::size_t(detail::columnIndex(column))];
}

// A row's column as a field.
QString fieldOf(const TimeRow &row, const QString &column)
{
    const QVariant value = row.value(column);
    // Money reads as exact decimal text ("170.50"); the file wants the number.
    if (binding(column).kind == detail::ColumnKind::Money && !value.isNull())
        return formatShortNumber(value.toString().toDouble());
    return TransferFieldText(value);
}

// Writes a field into a row's column: text as it is, a number converted
// (empty is 0). Throws Error for a number that does not convert.
void setField(TimeRow &row, const QString &column, const QString &field)
{
    const detail::ColumnBinding &b = binding(column);
    if (b.kind == detail::ColumnKind::Text) {
        // Text keeps its blanks; only numbers are trimmed.
        row.setValue(column, field);
        return;
    }
    const QString text = field.trimmed();
    // A blank field counts as 0, so a NULL that was sent as an empty field arrives as 0, not as
    // NULL.
    const std::optional<double> number = text.isEmpty() ? std::optional<double>(0.0) : parseNumber(text);
    // A whole-number column refuses a fraction instead of cutting it off: "8" passes, "8,5"
    // throws, with the column and the field in the error's detail.
    if (!number || (b.kind == detail::ColumnKind::Integer && *number != std::floor(*number)))
        throw Error(u"Błąd konwersji pliku"_s, column + u": "_s + field);
    if (b.kind == detail::ColumnKind::Integer)
        row.setValue(column, int(*number));
    else
        row.setValue(column, *number);
}

// The kinds' destinations: the month row, the yearly row, or nowhere.
enum class Target { None, Month, Yearly };

// The yearly figures go to the yearly row whatever the kind. Kind "1" puts the schedule into the
// yearly row, as a proposal, and the actual time into the month row. Kind "2" writes the schedule
// into the month row and leaves the actual time alone. Kind "3" fills the month row with schedule,
// actual time and the other figures.
Target targetOf(const QString &kind, FieldGroup group)
{
    switch (group) {
    case FieldGroup::Number:
        return Target::None;
    case FieldGroup::Yearly:
        return Target::Yearly;
    case FieldGroup::Schedule:
        return kind == SiteScheduleKind ? Target::Yearly : Target::Month;
    case FieldGroup::Actual:
        return kind == SiteScheduleKind || kind == FullScheduleKind ? Target::Month : Target::None;
    case FieldGroup::Other:
        return kind == FullScheduleKind ? Target::Month : Target::None;
    }
    return Target::None;
}

// Only the space character counts as blank. An empty text gives false, so an unset unit parameter
// makes SendSchedules act as the head office.
bool hasNonBlank(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c != u' '; });
}

// The fields of a line: those followed by ";" (text after the last one is no field).
QStringList splitFields(const QString &line)
{
    // split() returns at least one piece, so there is a last one to remove even for an empty line,
    // which then has no fields. "a;b;" and "a;b;c" both give a and b.
    QStringList fields = line.split(u';');
    fields.removeLast();
    return fields;
}

} // namespace

QString ScheduleFileUnit(const QString &unit)
{
    // ReceiveSchedules and ApplyScheduleFile compare units in this form, so "B 2" in the database
    // matches "B2" in a file name. Both sides of such a comparison must pass through here.
    QString withoutBlanks = unit;
    withoutBlanks.remove(u' ');
    return QString::fromLatin1(RecodePolishLetters(toWindows1250(withoutBlanks), Windows1250Coding * 10 + PlainLetters));
}

QString ScheduleFileName(const QString &prefix, int year, int month, const QString &unit)
{
    // The padding keeps year and month at fixed places: a site's file of unit "B 2" for June 2025
    // is "tmrj_202506_B2.txt", from which ReadScheduleFile cuts "2025" and "06" by position.
    return prefix + QString::number(year).rightJustified(4, u'0') + QString::number(month).rightJustified(2, u'0')
        + u'_' + ScheduleFileUnit(unit) + FileSuffix;
}

QString ScheduleFileNameUnit(const QString &fileName)
{
    // "tmrj_202506_B2.txt" leaves "B2.txt" here and "B2" after the suffix is cut. A name of twelve
    // characters or fewer gives an empty unit.
    QString rest = fileName.mid(UnitPartStart);
    if (rest.endsWith(FileSuffix))
        rest.chop(FileSuffix.size());
    return rest;
}

QByteArray ScheduleHeaderLine(const QString &unit, const QString &kind, const QDate &day, const QString &nick)
{
    return TransferLine({unit, kind, formatShortDate(day), nick});
}

// Walks the shared layout and takes each value from the row its group names. The caller chooses
// scheduleRow: the month row itself or, for a site's proposal, the yearly one.
QByteArray ScheduleEmployeeLine(const QString &number, const TimeRow &month, const TimeRow &scheduleRow,
                                const std::optional<TimeRow> &yearly)
{
    QStringList fields;
    fields.reserve(ScheduleLineFields);
    for (const LineField &f : lineFields()) {
        switch (f.group) {
        case FieldGroup::Number:
            fields << number;
            break;
        case FieldGroup::Schedule:
            fields << fieldOf(scheduleRow, f.column);
            break;
        case FieldGroup::Yearly:
            // Without a yearly row the four fields are still written, empty, so that the day
            // fields behind them keep their places.
            fields << (yearly ? fieldOf(*yearly, f.column) : QString());
            break;
        case FieldGroup::Other:
        case FieldGroup::Actual:
            fields << fieldOf(month, f.column);
            break;
        }
    }
    return TransferLine(fields);
}

ScheduleFile ReadScheduleFile(const QString &fileName, const QByteArray &bytes)
{
    ScheduleFile file;
    const std::optional<int> year = ReadInteger(fileName.mid(5, 4));
    const std::optional<int> month = ReadInteger(fileName.mid(9, 2));
    if (!year || *year < FirstPeriodYear || *year > LastPeriodYear || !month || !IsPeriodMonth(*month))
        throw Error(u"Błąd konwersji pliku"_s, u"Nazwa pliku: "_s + fileName);
    file.year = *year;
    file.month = *month;
    file.nameUnit = ScheduleFileNameUnit(fileName);

    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines) {
        // The CR is cut before the empty lines at the end are dropped, so a last line of CR LF
        // alone counts as empty too.
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // The end of the last line leaves an empty piece behind.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty()) {
        // value() gives an empty text for a field the header lacks. A missing day is noticed only
        // when ApplyScheduleFile converts it.
        const QStringList header = splitFields(fromWindows1250(lines.takeFirst()));
        file.unit = header.value(0);
        file.kind = header.value(1);
        file.day = header.value(2);
        file.nick = header.value(3);
    }
    // A blank line between others stays as an empty field list, which ApplyScheduleFile passes
    // over for want of a number.
    for (const QByteArray &line : std::as_const(lines))
        file.lines.append(splitFields(fromWindows1250(line)));
    return file;
}

QStringList ApplyScheduleFile(const QSqlDatabase &db, const ScheduleFile &file, bool fileUnitOnly)
{
    db::Transaction transaction(db);
    TimeRowRepository rows(db);
    // Of several employees with the same number the one with the lowest KON_ID is taken.
    db::Query find(db, u"SELECT KON_ID, KON_STAN FROM hkontrah WHERE KON_TYP = 'P' AND KON_KONTO = :KONTO "
                       "ORDER BY KON_ID"_s);
    QStringList otherUnits;
    const bool known = file.kind == SiteScheduleKind || file.kind == HeadOfficeScheduleKind
        || file.kind == FullScheduleKind;
    const bool approves = file.kind == HeadOfficeScheduleKind || file.kind == FullScheduleKind;

    for (const QStringList &fields : file.lines) {
        // A line without a number belongs to nobody, not to an employee without one.
        if (fields.value(0).isEmpty())
            continue;
        find.bind(u":KONTO"_s, fields.value(0)).exec();
        const int employee = find.next() ? find.value(0).toInt() : 0;
        if (employee <= 0)
            continue;
        // A site's file speaks for its own unit only: the one its name and
        // its header give.
        if (fileUnitOnly) {
            // Compared before the rows are fetched, as findOrCreate would otherwise make rows for
            // an employee of another unit. An employee without a unit never matches, even when the
            // file names none.
            const QString unit = ScheduleFileUnit(find.value(1).toString());
            if (unit.isEmpty() || unit != file.nameUnit || unit != ScheduleFileUnit(file.unit)) {
                otherUnits.append(fields.value(0));
                continue;
            }
        }
        // Converted only after a line's employee is accepted, so a file whose lines are all
        // skipped passes with any header day.
        const std::optional<QDate> day = parseDate(file.day.trimmed());
        if (!day)
            throw Error(u"Błąd konwersji pliku"_s, u"Data nagłówka: "_s + file.day);

        TimeRow month = rows.findOrCreate(employee, file.year, file.month);
        // Month 0 stands for the yearly row, beside the months 1 to 12 of the same year.
        TimeRow yearly = rows.findOrCreate(employee, file.year, 0);
        const QList<LineField> &layout = lineFields();
        // The fixed fields, missing ones empty; then the day groups the line holds.
        const qsizetype count = std::max<qsizetype>(FixedFields, fields.size());
        for (qsizetype i = 0; i < count; ++i) {
            // Has to come before layout.at(): index 306 gives (306 - 27) / 9 = 31, one day too
            // many, and is also the first index past the end of the layout.
            if (i >= FixedFields && (i - FixedFields) / FieldsPerDay >= DaysPerRow)
                throw Error(u"Błąd konwersji pliku"_s, u"Dzień powyżej 31"_s);
            const LineField &f = layout.at(i);
            switch (targetOf(file.kind, f.group)) {
            case Target::None:
                break;
            case Target::Month:
                // Past the end of a short line value() gives an empty text, which makes a number 0
                // instead of leaving the old figure.
                setField(month, f.column, fields.value(i));
                break;
            case Target::Yearly:
                setField(yearly, f.column, fields.value(i));
                break;
            }
        }
        // A day group the line began holds all nine fields (missing ones empty).
        for (qsizetype i = count; i < layout.size() && (i - FixedFields) % FieldsPerDay != 0; ++i) {
            // A line of 40 fields ends inside day 2, whose indices are 36 to 44: 40 to 44 are
            // emptied here, and the loop stops at 45, where (45 - 27) % 9 is 0. Days the line does
            // not reach keep their stored values.
            const LineField &f = layout.at(i);
            if (const Target t = targetOf(file.kind, f.group); t != Target::None)
                setField(t == Target::Month ? month : yearly, f.column, QString());
        }

        // The header carries only a day, so the stamp's time is midnight.
        const QDateTime stamp(*day, QTime(0, 0));
        // TMR_DEC2 notes which month the proposal in the yearly row belongs to. SendSchedules
        // takes the schedule from that row only when this number is the month being sent.
        if (file.kind == SiteScheduleKind)
            yearly.TMR_DEC2 = file.month;
        // The known kinds are digits, so "2" is stored as 2; with another kind TMR_DEC1 stays as
        // it was.
        if (known)
            month.TMR_DEC1 = file.kind.toInt();
        // Kinds "2" and "3" stamp an approval with the sender's nick and leave the change stamp
        // alone. Other files stamp a change and withdraw an earlier approval, since the figures it
        // covered have been replaced.
        if (approves) {
            month.TMR_NICK_ZATW = file.nick;
            month.TMR_DATA_ZATW = stamp;
        } else {
            month.TMR_NICK_ZMI = file.nick;
            month.TMR_DATA_ZMI = stamp;
            month.TMR_NICK_ZATW.clear();
            month.TMR_DATA_ZATW = QDateTime();
        }
        rows.save(month);
        rows.save(yearly);
    }
    transaction.commit();
    return otherUnits;
}

QString OtherUnitEmployeesText(const QString &fileName, const QString &unit, const QStringList &numbers)
{
    return u"Plik "_s + fileName + u" dotyczy jednostki "_s + unit
        + u". Pominięto pracowników innych jednostek o numerach: "_s + numbers.join(u", "_s) + u'.';
}

namespace {

// The units the head office may send: the distinct units of the employees
// with a non-blank character.
QStringList employeeUnits(const QSqlDatabase &db)
{
    db::Query query(db, u"SELECT DISTINCT KON_STAN FROM hkontrah WHERE KON_TYP = :TYP ORDER BY KON_STAN"_s);
    query.bind(u":TYP"_s, u"P"_s).exec();
    QStringList units;
    while (query.next()) {
        const QString unit = query.value(0).toString();
        // An employee without a unit belongs to no file; SendSchedules passes him over as well.
        if (hasNonBlank(unit))
            units.append(unit);
    }
    return units;
}

// The file of one unit being written, and its upload.
class OutgoingFile
{
public:
    // One object serves the units in turn: open(), write() for each line, closeAndUpload(), then
    // open() for the next. It holds only a reference to the client, which must be connected and
    // outlive it.
    explicit OutgoingFile(FtpClient &client)
        : m_client(client)
    {
    }

    bool isOpen() const { return m_file.isOpen(); }
    const QString &unit() const { return m_unit; }

    // A new local file with its header; false (told) when it cannot be made.
    bool open(const FtpTransferSettings &settings, const QString &name, const QString &unit, const QByteArray &header)
    {
        m_name = name;
        m_unit = unit;
        const QString path = settings.localPath(name);
        m_file.setFileName(path);
        // createPrivateFile() runs first, so QFile opens a file that already exists. A header
        // written only in part is a failure as well.
        if (!createPrivateFile(path) || !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || m_file.write(header) != header.size()) {
            // Closing also resets isOpen(), by which SendSchedules tells whether a file is under
            // way.
            m_file.close();
            error(TransferFileOpenFailureText(path));
            return false;
        }
        return true;
    }

    bool write(const QByteArray &line)
    {
        if (m_file.write(line) == line.size())
            return true;
        error(u"Błąd zapisu pliku : "_s + m_file.fileName() + u'\n' + m_file.errorString());
        m_file.close();
        return false;
    }

    // Closes the file and sends it; false (told) when the server refused it.
    bool closeAndUpload()
    {
        // Writes are buffered, so a full disk may show only here. close() does not report it, and
        // a cut-off file would be uploaded.
        const bool written = m_file.flush();
        m_file.close();
        if (!written) {
            error(u"Błąd zapisu pliku : "_s + m_file.fileName() + u'\n' + m_file.errorString());
            return false;
        }
        // The upload takes the file by its local path, so it has to be closed by now; m_name is
        // its name on the server.
        if (const FtpResult r = m_client.upload(m_file.fileName(), m_name); !r.ok()) {
            qWarning("FTP upload: %s", qPrintable(r.error));
            error(u"Błąd transmisji na serwer FTP"_s);
            return false;
        }
        return true;
    }

private:
    FtpClient &m_client;
    QFile m_file;
    QString m_name;
    QString m_unit;
};

} // namespace

bool SendSchedules(const QSqlDatabase &db, BatchPeriodDialogs &dialogs)
{
    const QString ownUnit = SystemParameter(UnitParameter);
    const bool site = hasNonBlank(ownUnit);
    const QString kind = QString::fromUtf16(site ? SiteScheduleKind : HeadOfficeScheduleKind);
    const QString prefix = QString::fromUtf16(site ? SiteSchedulePrefix : HeadOfficeSchedulePrefix);

    const std::optional<PeriodAndUnit> period
        = site ? dialogs.askPeriod() : dialogs.askPeriodAndUnit(employeeUnits(db));
    if (!period)
        return false;
    const std::optional<int> year = ReadPeriodYear(period->year);
    if (!year)
        return false;
    const std::optional<int> month = ReadPeriodMonth(period->month);
    if (!month)
        return false;
    // An empty unit, possible only at the head office, sends a file for each unit with rows in
    // that month.
    const QString unitToSend = site ? ownUnit : period->unit;

    const FtpTransferSettings settings = LoadFtpTransferSettings();
    {
        // The inner block destroys the progress run and the client before the closing message is
        // shown.
        ProgressRun run(u"Wysyłanie harmonogramu"_s, 0);
        FtpClient client;
        if (!ConnectForTransfer(client, settings))
            return false;

        // Sorting by unit keeps a unit's rows together. A change of unit opens a new file, so a
        // unit met a second time would have its file truncated and sent again with the later rows
        // only.
        db::Query rowsQuery(db, u"SELECT ztmr.TMR_IDN, hkontrah.KON_KONTO, hkontrah.KON_STAN"
                                " FROM ztmr INNER JOIN hkontrah ON ztmr.TMR_IDN = hkontrah.KON_ID"
                                " WHERE ztmr.TMR_ROK = :ROK AND ztmr.TMR_MC = :MC AND hkontrah.KON_TYP = 'P'"
                                " ORDER BY hkontrah.KON_STAN, hkontrah.KON_KONTO, ztmr.TMR_ID"_s);
        rowsQuery.bind({{u":ROK"_s, *year}, {u":MC"_s, *month}}).exec();
        struct Entry
        {
            int employee;
            QString number;
            QString unit;
        };
        // Read in full first, as the progress display needs the number of entries before the loop
        // starts.
        QList<Entry> entries;
        while (rowsQuery.next())
            entries.append({rowsQuery.value(0).toInt(), rowsQuery.value(1).toString(), rowsQuery.value(2).toString()});
        run.progress().Start(u"Wysyłanie harmonogramu"_s, int(entries.size()), false);

        TimeRowRepository rows(db);
        OutgoingFile file(client);
        const QDate today = workstationToday();
        const QString nick = wSYSTEM[SystemSlot::Nick];
        for (const Entry &entry : std::as_const(entries)) {
            run.step();
            if ((!unitToSend.isEmpty() && entry.unit != unitToSend) || !hasNonBlank(entry.unit))
                continue;
            // A change of unit finishes the previous file. When something fails here the run ends,
            // but the files of earlier units are already on the server.
            if (!file.isOpen() || entry.unit != file.unit()) {
                if (file.isOpen() && !file.closeAndUpload())
                    return false;
                if (!file.open(settings, ScheduleFileName(prefix, *year, *month, entry.unit), entry.unit,
                               ScheduleHeaderLine(entry.unit, kind, today, nick)))
                    return false;
            }
            const std::optional<TimeRow> monthRow = rows.find(entry.employee, *year, *month);
            if (!monthRow)
                continue;   // deleted meanwhile
            const std::optional<TimeRow> yearly = rows.find(entry.employee, *year, 0);
            // A site's proposal for this month lies in the yearly row.
            const bool proposal = site && yearly && int(yearly->TMR_DEC2) == *month;
            if (!file.write(ScheduleEmployeeLine(entry.number, *monthRow, proposal ? *yearly : *monthRow, yearly)))
                return false;
        }
        // The loop uploads a file only when the next unit begins, so the last one is still open
        // here.
        if (file.isOpen() && !file.closeAndUpload())
            return false;
    }
    info(u"Wysłano poprawnie"_s);
    return true;
}

bool ReceiveSchedules(const QSqlDatabase &db)
{
    const QString ownUnit = ScheduleFileUnit(SystemParameter(UnitParameter));
    const bool site = !ownUnit.isEmpty();
    // Each side lists what the other one sends: a site looks for "tmrs_" files, the head office
    // for "tmrj_" files.
    const QString pattern = QString::fromUtf16(site ? HeadOfficeSchedulePrefix : SiteSchedulePrefix) + u"*.txt"_s;
    const FtpTransferSettings settings = LoadFtpTransferSettings();

    ProgressRun run(u"Sprawdzenie serwera FTP"_s, 0);
    FtpClient client;
    if (!ConnectForTransfer(client, settings))
        return false;
    QStringList names;
    if (const FtpResult r = client.list(&names, pattern); !r.ok()) {
        qWarning("FTP list: %s", qPrintable(r.error));
        error(u"Błąd ustalenia katalogu na serwerze FTP"_s);
        return false;
    }
    // Year and month follow the common prefix, so "tmrj_202505_" comes before "tmrj_202506_". The
    // yearly row holds one proposal at a time, and in this order the latest month's is the one
    // that stays.
    std::sort(names.begin(), names.end());
    run.progress().Start(u"Odbiór harmonogramu"_s, int(names.size()), false);

    for (const QString &name : std::as_const(names)) {
        run.step();
        // ownUnit is already in its file name form, so the two can be compared directly. Files for
        // other sites are passed over without a question.
        if (site && ScheduleFileNameUnit(name) != ownUnit)
            continue;
        const Answer answer
            = askYesNoAbort(u"Czy pobrać plik z serwera : "_s + name, {}, MessageIcon::Information);
        // Files posted before the abort stay posted. "No" only passes over this file, which stays
        // on the server for another run.
        if (answer == Answer::Abort)
            return false;
        if (answer == Answer::No)
            continue;

        const QString path = settings.localPath(name);
        // A copy from an earlier run has to go first, or the open below would find it when the
        // download brings nothing.
        QFile::remove(path);
        if (const FtpResult r = client.download(name, path); !r.ok()) {
            qWarning("FTP download: %s", qPrintable(r.error));
            error(u"Błąd odbioru pliku z serwera FTP"_s);
        }
        QFile local(path);
        if (!local.open(QIODevice::ReadOnly)) {
            error(TransferFileOpenFailureText(path));
            continue;
        }
        const QByteArray bytes = local.readAll();
        local.close();
        QStringList otherUnits;
        ScheduleFile file;
        try {
            file = ReadScheduleFile(name, bytes);
            // At the head office a site's file changes its own unit only.
            otherUnits = ApplyScheduleFile(db, file, !site);
        } catch (const Error &e) {
            // The removal further down is not reached, so the file stays on the server and is
            // offered again next time.
            qWarning("%s: %s", qPrintable(name), qPrintable(e.message() + u" | "_s + e.detail()));
            error(u"Błąd konwersji pliku"_s);
            continue;
        }
        if (!otherUnits.isEmpty())
            warning(OtherUnitEmployeesText(name, file.unit, otherUnits));
        // Only a file whose rows are committed leaves the server.
        if (const FtpResult r = client.remove(name); !r.ok())
            qWarning("FTP delete of %s: %s", qPrintable(name), qPrintable(r.error));
    }
    return true;
}

} // namespace tmr::timerecords
