#pragma once

// The rules of the employee card TPRACOWF1 without its widgets: the
// employee row (QS) and the employee's contracts (QS1), the automatic
// fills (birth date from the PESEL, address from the post office, the
// contract defaults of a kind, the settlement type), the contract commands
// ("Kopiuj", "Kasuj", the payment toggle) and the save with its questions,
// its automatic number and its stamps. The card window binds its controls
// to the two buffers and calls these steps.

#include "employees/card/employee_numbering.h"

#include <QDate>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace tmr {
class RecordBuffer;
}

namespace tmr::employees {

// The birth date a PESEL gives: characters 1-2 the year, 3-4 the month, 5-6
// the day; a month below 13 is of the 1900s, otherwise of the 2000s with
// the month less 20. Invalid when the digits are not numbers or give no date.
QDate BirthDateFromPesel(const QString &pesel);

// The captions of the pay fields U0 to U5 from program parameter 245: the
// i-th item ended by ";" (from 0) gives "name {Ui}"; an empty item, a
// missing one, and the text after the last ";" give nothing (the field
// keeps its own caption). Items beyond the sixth are ignored: the card has
// six fields.
std::array<std::optional<QString>, 6> PayCaptions(const QString &parameter245);

// The question of the name check: "Błędne pole „Nazwisko”" (or the fields
// "Nazwisko", "Imię" that are empty) + "\r" + "Czy zapisać pracownika ?";
// empty when both names are given.
QString MissingNameQuestion(const QString &surname, const QString &firstName);

// The question a new employee asks when a party of any kind holds its NIP
// (or, with an empty NIP, its first name and surname); empty when none
// does. Throws DbError.
QString DuplicateEmployeeQuestion(const QSqlDatabase &db, const QString &nip, const QString &surname,
                                  const QString &firstName);

// The caption of the payment button for UMO_KK: "GOTÓWKA" (0), "PRZELEW"
// (1); nothing for another value (the caption stays as it was).
std::optional<QString> PaymentCaption(int value);

// The text of the warning refusing to delete a contract with payroll lines.
inline constexpr char16_t ContractHasPaymentsText[] = u"Z umową są związane wypłaty. Brak możliwości kasowania.";

// The employee and the contracts of one opening of the card.
class EmployeeCard : public QObject
{
    Q_OBJECT

public:
    explicit EmployeeCard(QObject *parent = nullptr);
    ~EmployeeCard() override;

    // The employee row and its contracts ordered by UMO_DATA_OD.
    RecordBuffer *QS = nullptr;
    RecordBuffer *QS1 = nullptr;

    // Parameters 103 and 108, read once when the card is created.
    EmployeeNumbering numbering;
    // The login's nick and company (wSYSTEM slots 2 and 9), read when used.
    static QString nick();
    static int loginCompany();

    // Opens the employee; id 0 appends a new one of the login's company.
    // Throws DbError.
    void open(int id);
    // The employee's KON_ID; 0 while it is not saved.
    int employeeId() const;

    // Whether the contracts are open for this (saved) employee.
    bool contractsOpenForEmployee() const;
    // Opens the contracts of the saved employee. Throws DbError.
    void openContracts();
    void closeContracts();

    // Sets the kind of the current contract; a contract that had no kind
    // yet takes the kind's defaults. Throws DbError.
    void chooseContractKind(QChar kind);
    // Sets the employee's settlement type; while the contract is being
    // edited its working hours, period and daily hours follow it.
    void chooseSettlementType(QChar type);
    // Switches the payment method of the current contract between cash and
    // transfer (any other value becomes cash).
    void togglePayment();

    // "Nowa": a new contract, only while the list is this employee's. A
    // pending contract edit is saved first. False when nothing was appended.
    bool newContract();
    // "Kopiuj": a new contract holding the stored values of the current one
    // except its id and its start and end dates. Throws DbError.
    bool copyContract();
    // "Kasuj": refused with a warning while payroll lines use the contract;
    // otherwise asks and deletes. True when deleted. Throws DbError.
    bool deleteContract();

    // The steps of the save (see the card's ZAPISZ).
    // Whether the employee or the contract is being edited.
    bool hasChanges() const;
    // Drops the pending edits of both.
    void cancelChanges();
    // The name check and, for a new employee, the duplicate question; false
    // when the user answered No. Throws DbError.
    bool confirmSave();
    // Writes the employee (number, defaults, stamp) and the contract (stamp,
    // null defaults) in one transaction; the employee number is drawn inside
    // it. A full number mask is told after the commit. False when a post was
    // refused; throws DbError (the buffers keep the edits).
    bool write();

    // The contract is posted on its own (before "Nowa" and "Kopiuj"), with
    // its stamp. Throws DbError.
    void postContract();

private:
    QSqlDatabase database() const;
    void applyKindDefaults(QChar kind);
    void stampContract();
    void onPeselChanged();
    void onPostOfficeChanged();

    int m_contractsOf = -1; // the employee the contracts are open for
};

} // namespace tmr::employees
