#include "timerecords/exchange/hr_data_exchange.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/transaction.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/row_update.h"
#include "foundation/data/system_parameters.h"
#include "foundation/mail/ftp_client.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/polish_letters.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/private_files.h"
#include "timerecords/exchange/ftp_transfer_settings.h"
#include "timerecords/rows/time_row_repository.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

constexpr int FieldsPerMonth = 33;
constexpr int MonthsPerYear = 12;
constexpr char16_t EmployeeKind[] = u"P";

// The fields of one calendar month in the file's order.
QStringList calendarColumns()
{
    QStringList columns;
    for (int d = 1; d <= 31; ++d)
        columns << u"TMR_"_s + QString::number(d) + u"HG"_s;
    columns << u"TMR_C1"_s << u"TMR_H"_s;
    return columns;
}

// A number field of the calendar; an empty field is an empty column, 0
// once stored. nullopt when the text is no number.
std::optional<double> readNumber(const QString &field)
{
    const QString text = field.trimmed();
    return text.isEmpty() ? std::optional<double>(0.0) : parseNumber(text);
}

// The company of the workstation (system record slot 9); told and nullopt
// when the slot holds no number.
std::optional<int> ownCompany()
{
    const std::optional<int> company = ReadInteger(wSYSTEM[SystemSlot::CompanyId]);
    if (!company)
        error(invalidIntegerText(wSYSTEM[SystemSlot::CompanyId]));
    return company;
}

} // namespace

std::optional<QByteArray> WriteHrDataFile(const QSqlDatabase &db, int companyId, int year)
{
    const QStringList columns = calendarColumns();
    db::Query calendar(db, u"SELECT TMR_MC, "_s + columns.join(u", "_s)
                               + u" FROM ztmr WHERE (TMR_IDN = :ID) AND (TMR_ROK = :ROK) ORDER BY TMR_MC"_s);
    calendar.bind({{u":ID"_s, companyId}, {u":ROK"_s, year}}).exec();
    QStringList firstLine;
    for (int k = 1; calendar.next(); ++k) {
        if (calendar.value(u"TMR_MC"_s).toInt() != k)
            return std::nullopt;
        for (const QString &column : columns)
            firstLine << TransferFieldText(calendar.value(column));
    }
    QByteArray bytes = TransferLine(firstLine);

    db::Query employees(db, u"SELECT KON_KONTO, KON_NAZWA1, KON_NAZWA2, KON_STAN, KON_SKROT FROM hkontrah"_s
                                u" WHERE (KON_TYP = :TYP) ORDER BY KON_ID"_s);
    employees.bind(u":TYP"_s, QString::fromUtf16(EmployeeKind)).exec();
    while (employees.next()) {
        QStringList fields;
        for (int i = 0; i < 5; ++i)
            fields << TransferFieldText(employees.value(i));
        bytes += TransferLine(fields);
    }
    return bytes;
}

std::optional<HrDataFile> ReadHrDataFile(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    HrDataFile file;

    // Line 1: the fields while a ";" follows, 33 to a month.
    const QString first = lines.isEmpty() ? QString() : fromWindows1250(lines.first());
    QStringList fields = first.split(u';');
    fields.removeLast();   // the text after the last ";" (all of it without one)
    for (qsizetype start = 0; start < fields.size(); start += FieldsPerMonth) {
        if (file.months.size() == MonthsPerYear)
            return std::nullopt;
        const QStringList group = fields.mid(start, FieldsPerMonth);
        HrCalendarMonth month;
        month.dayTypes = group.mid(0, 31);
        if (group.size() > 31) {
            month.workingDays = readNumber(group.at(31));
            if (!month.workingDays)
                return std::nullopt;
        }
        if (group.size() > 32) {
            month.hours = readNumber(group.at(32));
            if (!month.hours)
                return std::nullopt;
        }
        file.months << month;
    }

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = fromWindows1250(lines.at(i)).split(u';');
        file.employees << HrEmployee{f.value(0), f.value(1), f.value(2), f.value(3), f.value(4)};
    }
    return file;
}

void ApplyHrDataFile(const QSqlDatabase &db, const HrDataFile &file, int companyId, int year,
                     const QString &unit)
{
    db::Transaction transaction(db);

    TimeRowRepository rows(db);
    for (int m = 1; m <= file.months.size(); ++m) {
        const HrCalendarMonth &month = file.months.at(m - 1);
        TimeRow row = rows.findOrCreate(companyId, year, m);
        for (int d = 1; d <= month.dayTypes.size(); ++d)
            row.day(d).HG = month.dayTypes.at(d - 1);
        if (month.workingDays)
            row.TMR_C1 = *month.workingDays;
        if (month.hours)
            row.TMR_H = *month.hours;
        rows.save(row);
    }

    const int numberWidth = db::catalogue().table(u"hkontrah"_s)->findColumn(u"KON_KONTO"_s)->width;
    db::Query find(db, u"SELECT KON_ID, KON_KONTO FROM hkontrah WHERE (KON_KONTO = :KONTO) AND (KON_TYP = :TYP)"_s
                       u" ORDER BY KON_ID"_s);
    for (const HrEmployee &employee : file.employees) {
        if (employee.number.isEmpty() || employee.unit != unit)
            continue;
        // Stored numbers are cut to the column, so the file's number is matched cut as well.
        const QString number = employee.number.left(numberWidth);
        const QVariantMap values{{u"KON_NAZWA1"_s, employee.surname},
                                 {u"KON_NAZWA2"_s, employee.firstName},
                                 {u"KON_STAN"_s, employee.unit},
                                 {u"KON_SKROT"_s, employee.shortName}};
        find.bind({{u":KONTO"_s, number}, {u":TYP"_s, QString::fromUtf16(EmployeeKind)}}).exec();
        if (find.next() && find.value(u"KON_KONTO"_s).toString() == number) {
            updateRow(db, u"hkontrah"_s, find.value(u"KON_ID"_s), values);
        } else {
            QVariantMap inserted = values;
            inserted.insert(u"KON_KONTO"_s, number);
            inserted.insert(u"KON_TYP"_s, QString::fromUtf16(EmployeeKind));
            inserted.insert(u"KON_FIRMA"_s, companyId);
            insertRow(db, u"hkontrah"_s, inserted);
        }
    }

    transaction.commit();
}

bool SendHrData(const QSqlDatabase &db)
{
    const std::optional<int> company = ownCompany();
    if (!company)
        return false;
    const FtpTransferSettings settings = LoadFtpTransferSettings();
    const QString path = settings.localPath(QString::fromUtf16(HrDataFileName));

    QFile file(path);
    if (!createPrivateFile(path) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error(TransferFileOpenFailureText(path));
        return false;
    }
    const std::optional<QByteArray> bytes = WriteHrDataFile(db, *company, workstationToday().year());
    if (!bytes) {
        file.close();
        warning(u"Błąd kalendarza rocznego dla firmy.\nMenu Slowniki/Kalndarz"_s);
        return false;
    }
    if (file.write(*bytes) != bytes->size() || !file.flush()) {
        error(u"Błąd zapisu pliku : "_s + path + u'\n' + file.errorString());
        return false;
    }
    file.close();

    FtpClient client;
    if (!ConnectForTransfer(client, settings))
        return false;
    if (const FtpResult r = client.upload(path, QString::fromUtf16(HrDataFileName)); !r.ok()) {
        qWarning("FTP upload: %s", qPrintable(r.error));
        error(u"Błąd transmisji na serwer FTP"_s);
        return false;
    }
    client.disconnect();
    info(u"Wysłano poprawnie"_s);
    return true;
}

bool ReceiveHrData(const QSqlDatabase &db)
{
    const std::optional<int> company = ownCompany();
    if (!company)
        return false;
    const FtpTransferSettings settings = LoadFtpTransferSettings();
    const QString path = settings.localPath(QString::fromUtf16(HrDataFileName));

    {
        FtpClient client;
        if (!ConnectForTransfer(client, settings))
            return false;
        QFile::remove(path);
        if (const FtpResult r = client.download(QString::fromUtf16(HrDataFileName), path); !r.ok()) {
            qWarning("FTP download: %s", qPrintable(r.error));
            error(u"Błąd transmisji z serwera FTP"_s);
            return false;
        }
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error(TransferFileOpenFailureText(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    const std::optional<HrDataFile> received = ReadHrDataFile(bytes);
    if (!received) {
        error(u"Błąd konwersji pliku"_s);
        return false;
    }
    try {
        ApplyHrDataFile(db, *received, *company, workstationToday().year(), SystemParameter(UnitParameter));
    } catch (const Error &e) {
        error(u"Nie zapisano danych z pliku : "_s + path + u'\n' + e.message());
        return false;
    }
    info(u"Odebrano poprawnie"_s);
    return true;
}

} // namespace tmr::timerecords
