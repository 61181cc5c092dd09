/*
 * Holds one employee's card in two record buffers, QS for the hkontrah row and QS1 for that
 * employee's zumowy rows, and carries the rules for filling, checking and saving them. Field hooks
 * set in the constructor fill dependent fields when their source changes. A card is opened first
 * and its contracts separately; m_contractsOf remembers whose contracts QS1 shows, and adding or
 * copying one needs that to match the employee shown. Contracts can be posted one by one, or both
 * buffers go out together in write, which does not check names or duplicates itself: confirmSave
 * holds those questions.
 */
#include "employees/card/employee_card.h"

#include "db/query.h"
#include "foundation/text/field_messages.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/server_now.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/time_ranges.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The nine insurance flags of a contract.
const QStringList &insuranceFlags()
{
    static const QStringList flags = {u"UMO_WEP"_s, u"UMO_WEZ"_s, u"UMO_WRP"_s, u"UMO_WRZ"_s, u"UMO_CH"_s,
                                      u"UMO_WY"_s,  u"UMO_WZ"_s,  u"UMO_FP"_s,  u"UMO_FG"_s};
    return flags;
}

// What a new 'Z' or 'D' contract takes from the newest contract of its kind.
const QStringList &copiedFromNewest()
{
    static const QStringList fields = {u"UMO_PIT"_s,  u"UMO_RK"_s,   u"UMO_RU"_s,   u"UMO_WP"_s,
                                       u"UMO_PODATEK"_s, u"UMO_KOSZTY"_s, u"UMO_WYML"_s, u"UMO_WYMM"_s,
                                       u"UMO_KR"_s,   u"UMO_NAZ7"_s, u"UMO_LP"_s,   u"UMO_ZUS"_s};
    return fields;
}

// The address fields the post office fills when they are empty.
const QStringList &addressFields()
{
    static const QStringList fields = {u"KON_KOD"_s,    u"KON_WOJ"_s,    u"KON_KRAJ"_s, u"KON_GMINA"_s,
                                       u"KON_POWIAT"_s, u"KON_MIEJSC"_s, u"KON_SPZ"_s};
    return fields;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Leaves an equal value alone, so choosing what is already there writes nothing to the buffer.
void setIfDiffers(RecordBuffer &buffer, const QString &field, const QVariant &value)
{
    if (buffer.value(field) != value)
        buffer.setValue(field, value);
}

} // namespace

// ---------------------------------------------------------------- free rules

QDate BirthDateFromPesel(const QString &pesel)
{
    bool yearOk = false;
    bool monthOk = false;
    bool dayOk = false;
    const int year = pesel.mid(0, 2).toInt(&yearOk);
    const int month = pesel.mid(2, 2).toInt(&monthOk);
    const int day = pesel.mid(4, 2).toInt(&dayOk);
    // A short text can still yield three numbers, such as "44051", whose day reads as 1, so the
    // length is checked too; this also keeps the loop below within the text.
    if (!yearOk || !monthOk || !dayOk || pesel.size() < 6)
        return {};
    // Only digits count: toInt takes a sign or blanks the number has not.
    for (int i = 0; i < 6; ++i) {
        if (!pesel.at(i).isDigit())
            return {};
    }
    // The month carries the century: 1 to 12 means 19xx, and 20 is added to it for 20xx. "440514"
    // gives 14 May 1944 and "022708" gives 8 July 2002. Other month codes come out as a month
    // outside 1 to 12 and so as an invalid QDate, which callers must test for.
    if (month < 13)
        return QDate(1900 + year, month, day);
    return QDate(2000 + year, month - 20, day);
}

// Turns a list with ";" after each item into captions by position. "Basic;;Bonus;" gives "Basic
// {U0}", nothing, "Bonus {U2}": an empty item keeps its place so later numbers do not shift, and
// items past the sixth are ignored.
std::array<std::optional<QString>, 6> PayCaptions(const QString &parameter245)
{
    std::array<std::optional<QString>, 6> captions;
    QStringList items = parameter245.split(u';');
    items.removeLast(); // the text after the last ";" is no item
    for (int i = 0; i < int(items.size()) && i < int(captions.size()); ++i) {
        if (!items.at(i).isEmpty())
            captions[size_t(i)] = QString(items.at(i) + u" {U"_s + QString::number(i) + u'}');
    }
    return captions;
}

QString MissingNameQuestion(const QString &surname, const QString &firstName)
{
    QStringList missing;
    if (isBlank(surname))
        missing.append(u"Nazwisko"_s);
    if (isBlank(firstName))
        missing.append(u"Imię"_s);
    if (missing.isEmpty())
        return {};
    return InvalidFieldsText(missing) + u"\r"_s + u"Czy zapisać pracownika ?"_s;
}

// A given NIP decides alone: when nobody has it, the names are not compared at all. Without one,
// surname and first name must both match. An empty answer means no duplicate was found.
QString DuplicateEmployeeQuestion(const QSqlDatabase &db, const QString &nip, const QString &surname,
                                  const QString &firstName)
{
    if (!isBlank(nip)) {
        const int count = db::selectValue(db, u"SELECT COUNT(KON_ID) FROM hkontrah WHERE KON_NIP = :KON_NIP"_s,
                                          {{u":KON_NIP"_s, nip}})
                              .toInt();
        if (count > 0)
            return u"Pracownik z NIP : "_s + nip + u" istnieje"_s + u"\r"_s + u"Czy założyć po raz drugi ?"_s;
        return {};
    }
    const int count = db::selectValue(db,
                                      u"SELECT COUNT(KON_ID) FROM hkontrah "
                                      u"WHERE ( KON_NAZWA1 = :NAZWA1 ) AND ( KON_NAZWA2 = :NAZWA2 )"_s,
                                      {{u":NAZWA1"_s, surname}, {u":NAZWA2"_s, firstName}})
                          .toInt();
    if (count > 0)
        return u"Pracownik : "_s + firstName + u' ' + surname + u" istnieje"_s + u"\r"_s
               + u"Czy założyć po raz drugi ?"_s;
    return {};
}

std::optional<QString> PaymentCaption(int value)
{
    if (value == 0)
        return u"GOTÓWKA"_s;
    if (value == 1)
        return u"PRZELEW"_s;
    return std::nullopt;
}

// ---------------------------------------------------------------- the card

EmployeeCard::EmployeeCard(QObject *parent)
    : QObject(parent)
{
    QS = new RecordBuffer(u"hkontrah"_s, this);
    QS1 = new RecordBuffer(u"zumowy"_s, this);
    QS1->setSql(u"SELECT * FROM zumowy WHERE UMO_KON_ID = :ID ORDER BY UMO_DATA_OD"_s);

    // The hooks sit on the buffers, so these fills also follow values set by this class: defaults
    // that write UMO_NAZ7 get UMO_KP worked out as well.
    QS->onFieldChange(u"KON_PESEL"_s, [this](const QString &) { onPeselChanged(); }, this);
    QS->onFieldChange(u"KON_POCZTA"_s, [this](const QString &) { onPostOfficeChanged(); }, this);
    QS1->onFieldChange(
        u"UMO_NAZ7"_s,
        [this](const QString &) { QS1->setValue(u"UMO_KP"_s, SumTimeRanges(QS1->text(u"UMO_NAZ7"_s), 0, 0).total); },
        this);
}

EmployeeCard::~EmployeeCard() = default;

QString EmployeeCard::nick()
{
    return wSYSTEM.get(SystemSlot::Nick);
}

int EmployeeCard::loginCompany()
{
    return CurrentCompanyId();
}

QSqlDatabase EmployeeCard::database() const
{
    return dataModule().POLACZENIE();
}

// Contracts are closed first, so those of the previous employee cannot stay behind the new card;
// openContracts has to be called again. Id 0 starts a new employee of the logged-in company.
void EmployeeCard::open(int id)
{
    closeContracts();
    QS->openKey(id);
    if (id == 0) {
        QS->append();
        QS->setValue(u"KON_FIRMA"_s, loginCompany());
        QS->setValue(u"KON_TYP"_s, u"P"_s);
    }
}

int EmployeeCard::employeeId() const
{
    if (!QS->isOpen() || QS->isEmpty())
        return 0;
    return QS->integer(u"KON_ID"_s);
}

// The employee must be saved and be the one QS1 was opened for. Contracts opened while the
// employee was still unsaved are marked with 0, so after the first save they must be opened again
// before one can be added.
bool EmployeeCard::contractsOpenForEmployee() const
{
    return QS1->isOpen() && employeeId() > 0 && m_contractsOf == employeeId();
}

void EmployeeCard::openContracts()
{
    const int id = employeeId();
    QS1->setParameter(u"ID"_s, id);
    QS1->open();
    m_contractsOf = id;
}

void EmployeeCard::closeContracts()
{
    QS1->close();
    m_contractsOf = -1;
}

// ---------------------------------------------------------------- automatic fills

void EmployeeCard::onPeselChanged()
{
    const QString pesel = QS->text(u"KON_PESEL"_s);
    // A birth date already there is kept, even when it disagrees with the PESEL.
    if (pesel.isEmpty() || !QS->isNull(u"KON_DATAUR"_s))
        return;
    const QDate born = BirthDateFromPesel(pesel);
    if (born.isValid())
        QS->setValue(u"KON_DATAUR"_s, born);
}

void EmployeeCard::onPostOfficeChanged()
{
    // An emptied post office names no place: nothing is taken from the
    // parties that have none.
    const QString postOffice = QS->text(u"KON_POCZTA"_s);
    if (isBlank(postOffice))
        return;
    const QSqlDatabase db = database();
    // The newest other row with the same post office serves as the pattern, whatever kind of party
    // it is. Fields that are blank there stay blank; older rows are not searched.
    db::Query q(db, u"SELECT KON_KOD, KON_WOJ, KON_KRAJ, KON_GMINA, KON_POWIAT, KON_MIEJSC, KON_SPZ, KON_IDN "
                    u" FROM hkontrah WHERE ( KON_POCZTA = :POCZTA ) AND ( NOT KON_ID = :ID ) "
                    u"ORDER BY KON_ID DESC"_s
                        + db::dialectOf(db).limitClause(1));
    q.bind(u":POCZTA"_s, postOffice).bind(u":ID"_s, employeeId()).exec();
    if (!q.next())
        return;
    for (const QString &field : addressFields()) {
        if (isBlank(QS->text(field)) && !isBlank(q.value(field).toString()))
            QS->setValue(field, q.value(field).toString());
    }
    if (QS->integer(u"KON_IDN"_s) == 0 && q.value(u"KON_IDN"_s).toInt() != 0)
        QS->setValue(u"KON_IDN"_s, q.value(u"KON_IDN"_s).toInt());
}

// ---------------------------------------------------------------- contracts

void EmployeeCard::chooseContractKind(QChar kind)
{
    if (!QS1->isOpen() || QS1->isEmpty())
        return;
    // Read before the kind is set below. Defaults are for the first choice only; changing P to Z
    // later keeps the terms already entered.
    const bool hadKind = !isBlank(QS1->text(u"UMO_TYP"_s));
    setIfDiffers(*QS1, u"UMO_TYP"_s, QString(kind));
    if (!hadKind)
        applyKindDefaults(kind);
}

// P gets fixed terms. Z and D take over the terms of the newest contract of the same kind,
// whichever employee has it, and get fixed ones only when no such contract exists. Any other kind
// gets nothing. The two dates are filled only when null, while the other fields are overwritten.
void EmployeeCard::applyKindDefaults(QChar kind)
{
    RecordBuffer &c = *QS1;
    const auto today = [&c](const QString &field) {
        if (c.isNull(field))
            c.setValue(field, workstationToday());
    };
    const auto flags = [&c](bool on) {
        for (const QString &flag : insuranceFlags())
            c.setValue(flag, on ? 1 : 0);
    };
    if (kind == u'P') {
        today(u"UMO_DATA_OD"_s);
        today(u"UMO_DATA_RP"_s);
        for (const char16_t *list : {u"UMO_PIT", u"UMO_RK", u"UMO_RU", u"UMO_WP"})
            c.setValue(QString::fromUtf16(list), 1);
        c.setNull(u"UMO_KOSZTY"_s);
        c.setValue(u"UMO_ZUS"_s, u"011000"_s);
        flags(true);
        c.setValue(u"UMO_WYML"_s, 1);
        c.setValue(u"UMO_WYMM"_s, 1);
        c.setValue(u"UMO_KR"_s, 1);
        c.setValue(u"UMO_NAZ7"_s, u"7-15"_s);
        c.setValue(u"UMO_LP"_s, 1);
        return;
    }
    if (kind != u'Z' && kind != u'D')
        return;
    today(u"UMO_DATA_OD"_s);
    today(u"UMO_DATA_RP"_s);

    const QSqlDatabase db = database();
    RecordBuffer newest(u"zumowy"_s);
    newest.setDatabase(db);
    // The greatest UMO_ID counts as the newest, not the latest start date.
    newest.setSql(u"SELECT * FROM zumowy WHERE UMO_TYP = :TYP ORDER BY UMO_ID DESC"_s
                  + db::dialectOf(db).limitClause(1));
    newest.setParameter(u"TYP"_s, QString(kind));
    newest.open();
    if (!newest.isEmpty()) {
        // UMO_KP is not in the copied list; it follows from UMO_NAZ7 through the hook.
        for (const QString &field : copiedFromNewest())
            c.setValue(field, newest.value(field));
        for (const QString &flag : insuranceFlags())
            c.setValue(flag, newest.value(flag));
        return;
    }
    c.setValue(u"UMO_ZUS"_s, kind == u'Z' ? u"041100"_s : QString());
    flags(kind == u'Z');
    c.setValue(u"UMO_PIT"_s, 9);
    c.setValue(u"UMO_RK"_s, 0);
    c.setValue(u"UMO_RU"_s, 0);
    c.setValue(u"UMO_WP"_s, 1);
    c.setMoney(u"UMO_KOSZTY"_s, Money::fromDouble(20));
    c.setValue(u"UMO_WYML"_s, 0);
    c.setValue(u"UMO_WYMM"_s, 0);
    c.setValue(u"UMO_KR"_s, 0);
    c.setValue(u"UMO_NAZ7"_s, QString());
    c.setValue(u"UMO_LP"_s, 0);
}

// The type is stored with the employee; the contract fields follow only while a contract is being
// edited. K needs hours and puts in "7-15" when none are entered; any other type clears them.
void EmployeeCard::chooseSettlementType(QChar type)
{
    if (!QS->isOpen() || QS->isEmpty())
        return;
    setIfDiffers(*QS, u"KON_CENA"_s, QString(type));
    if (!QS1->isOpen() || !QS1->isEditing())
        return;
    RecordBuffer &c = *QS1;
    if (type == u'K') {
        c.setValue(u"UMO_LP"_s, 1);
        if (c.text(u"UMO_NAZ7"_s).isEmpty())
            c.setValue(u"UMO_NAZ7"_s, u"7-15"_s);
    } else {
        setIfDiffers(c, u"UMO_NAZ7"_s, QString());
    }
    // Checked after the hours, whose hook may just have rewritten UMO_KP; a 0 left by it becomes
    // 8.
    if (c.number(u"UMO_KP"_s) == 0)
        c.setValue(u"UMO_KP"_s, 8.0);
    if (c.integer(u"UMO_LP"_s) == 0)
        c.setValue(u"UMO_LP"_s, 1);
}

void EmployeeCard::togglePayment()
{
    if (!QS1->isOpen() || QS1->isEmpty())
        return;
    QS1->setValue(u"UMO_KK"_s, QS1->integer(u"UMO_KK"_s) == 0 ? 1 : 0);
}

void EmployeeCard::stampContract()
{
    QS1->setValue(u"UMO_DATA_ZMI"_s, workstationNow());
    QS1->setValue(u"UMO_NICK_ZMI"_s, nick());
}

void EmployeeCard::postContract()
{
    if (!QS1->isOpen() || !QS1->isEditing())
        return;
    if (employeeId() <= 0) {
        QS1->cancel(); // a contract belongs to a saved employee only
        return;
    }
    QS1->updateRecord();
    QS1->setValue(u"UMO_KON_ID"_s, employeeId());
    stampContract();
    DefaultNullFields(*QS1);
    QS1->post();
}

bool EmployeeCard::newContract()
{
    if (!contractsOpenForEmployee())
        return false;
    postContract();
    QS1->append();
    return true;
}

// The copy is left in the buffer as a new row; postContract or write stores it later.
bool EmployeeCard::copyContract()
{
    if (!contractsOpenForEmployee() || QS1->isEmpty())
        return false;
    // Posting first brings pending edits into the table, because the copy is read from there by id
    // and not from QS1.
    postContract();
    const int id = QS1->integer(u"UMO_ID"_s);
    if (id == 0)
        return false;
    RecordBuffer source(u"zumowy"_s);
    source.setDatabase(database());
    source.openKey(id);
    if (source.isEmpty())
        return false;
    QS1->append();
    // Setting UMO_NAZ7 would otherwise start its hook, which could replace the UMO_KP copied from
    // the source, depending on the field order.
    const FieldHookBlocker blocker(*QS1);
    for (const QString &field : source.fieldNames()) {
        // The copy must get its own id, and its period is left open to be entered.
        if (field == u"UMO_ID"_s || field == u"UMO_DATA_OD"_s || field == u"UMO_DATA_DO"_s)
            continue;
        if (!QS1->hasField(field))
            continue;
        try {
            QS1->setValue(field, source.value(field));
        } catch (const Error &) {
            // a value the column cannot take stays empty
        }
    }
    return true;
}

// A contract with payments in zlista is refused before the user is asked. One not saved yet has id
// 0: nothing is deleted from the database, its row is only cancelled.
bool EmployeeCard::deleteContract()
{
    if (!QS1->isOpen() || QS1->isEmpty())
        return false;
    const QSqlDatabase db = database();
    const int id = QS1->integer(u"UMO_ID"_s);
    if (id != 0
        && db::selectValue(db, u"SELECT COUNT(ULI_ID) FROM zlista WHERE (ULI_UMO_ID = :ID) "_s, {{u":ID"_s, id}})
                   .toInt()
               > 0) {
        warning(QString::fromUtf16(ContractHasPaymentsText));
        return false;
    }
    if (!askDestructive(u"Czy skasować umowę : "_s + QS1->text(u"UMO_SYMBOL"_s)))
        return false;
    QS1->cancel();
    if (id != 0) {
        // The contract's employment history goes with it.
        db::Transaction transaction(db);
        // Both deletes share one transaction, so the history does not go without the contract.
        db::execute(db, u"DELETE FROM zumowyh WHERE ZUH_UMO_ID = :ID"_s, {{u":ID"_s, id}});
        db::execute(db, u"DELETE FROM zumowy WHERE (UMO_ID = :ID) "_s, {{u":ID"_s, id}});
        transaction.commit();
        QS1->reopen();
    }
    return true;
}

// ---------------------------------------------------------------- saving

bool EmployeeCard::hasChanges() const
{
    return QS->isEditing() || (QS1->isOpen() && QS1->isEditing());
}

void EmployeeCard::cancelChanges()
{
    if (QS1->isOpen())
        QS1->cancel();
    QS->cancel();
}

bool EmployeeCard::confirmSave()
{
    const QString surname = QS->text(u"KON_NAZWA1"_s);
    const QString firstName = QS->text(u"KON_NAZWA2"_s);
    const QString names = MissingNameQuestion(surname, firstName);
    if (!names.isEmpty() && !askDestructive(names))
        return false;
    // Duplicates are looked for only with a new employee; a saved one would find its own row.
    if (QS->state() == BufferState::Insert || employeeId() == 0) {
        setIfDiffers(*QS, u"KON_TYP"_s, u"P"_s);
        const QString duplicate = DuplicateEmployeeQuestion(database(), QS->text(u"KON_NIP"_s), surname, firstName);
        if (!duplicate.isEmpty() && !askDestructive(duplicate))
            return false;
    }
    return true;
}

// The employee goes first, since a new one has no id before its post and the contract needs it for
// UMO_KON_ID. Both posts and the drawn number share one transaction, and a failed post returns
// before the commit.
bool EmployeeCard::write()
{
    QList<RecordBuffer *> editing;
    if (QS->isEditing())
        editing.append(QS);
    if (QS1->isOpen() && QS1->isEditing())
        editing.append(QS1);
    if (editing.isEmpty())
        return true;

    const QSqlDatabase db = database();
    DrawnEmployeeNumber drawn;
    {
        SaveScope scope(db, editing);
        if (QS->isEditing()) {
            RecordBuffer &e = *QS;
            // A number already entered is kept; one is drawn only when numbering is automatic and
            // the field is blank.
            if (numbering.automatic && isBlank(e.text(u"KON_KONTO"_s))) {
                drawn = DrawEmployeeNumber(scope.transaction(), db, numbering.mask);
                if (!drawn.number.isEmpty())
                    e.setValue(u"KON_KONTO"_s, drawn.number);
            }
            if (e.integer(u"KON_FIRMA"_s) == 0)
                e.setValue(u"KON_FIRMA"_s, loginCompany());
            if (e.isNull(u"KON_WIDOK"_s))
                e.setValue(u"KON_WIDOK"_s, 0);
            if (isBlank(e.text(u"KON_SKROT"_s)))
                e.setValue(u"KON_SKROT"_s, QString(e.text(u"KON_NAZWA1"_s) + u' ' + e.text(u"KON_NAZWA2"_s)));
            e.setValue(u"KON_DATA_ZMI"_s, ServerNow());
            e.setValue(u"KON_NICK_ZMI"_s, nick());
            if (!e.post())
                return false;
        }
        if (QS1->isOpen() && QS1->isEditing()) {
            // A contract without a saved employee is dropped here, as in postContract, and the
            // save still goes on to the commit.
            if (employeeId() <= 0) {
                QS1->cancel();
            } else {
                QS1->setValue(u"UMO_KON_ID"_s, employeeId());
                stampContract();
                DefaultNullFields(*QS1);
                if (!QS1->post())
                    return false;
            }
        }
        scope.commit();
    }
    // Told after the commit, so no lock is held while the user reads.
    if (drawn.overflow)
        warning(QString::fromUtf16(EmployeeNumberOverflowText));
    return true;
}

} // namespace tmr::employees
