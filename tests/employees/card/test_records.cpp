/*
 * Pins down the rules for employee, contract and absence rows, partly by calling functions with
 * plain values and partly by writing rows and reading back what the rules made of them. The insert
 * helpers for parties, contracts and absences return the new ids, so a test can check each row
 * later. The first call of db() opens the database and cleanup() drops it, so test functions share
 * no rows and those that need no table open none. Where a rule warns the user, the warning is
 * scripted first and the test then checks that none is left pending.
 */
#include "test_main.h"
#include "test_database.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "employees/absences/absence_rules.h"
#include "employees/card/card_number.h"
#include "employees/card/employee_codes.h"
#include "employees/card/extra_field_labels.h"
#include "foundation/data/row_insert.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// The rules of employee, contract and absence rows: the card number, the
// captions of the extra fields and dates, the settlement type, the month of
// an absence, the re-link of absences to contracts and the insurance codes.
class EmployeeRecordsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;

    // A fresh database for the test functions that use one.
    QSqlDatabase db()
    {
        // QtTest runs cleanup after each data row as well, so opening on demand spares functions
        // such as codeLimits a database per row.
        if (!m_database)
            m_database = std::make_unique<test::TestDatabase>();
        return m_database->db();
    }

    int addParty(const QString &kind, const QString &card = {})
    {
        return insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, kind}, {u"KON_EAN"_s, card}}).toInt();
    }

    int addContract(int employee, const QString &kind, const QDate &from)
    {
        return insertRow(db(), u"zumowy"_s,
                         {{u"UMO_KON_ID"_s, employee}, {u"UMO_TYP"_s, kind}, {u"UMO_DATA_OD"_s, from}})
            .toInt();
    }

    int addAbsence(int employee, const QDateTime &from, int link = 99, int kind = 0)
    {
        // The default link 99 is a marker: relink reads it back to tell an absence left alone from
        // one given a contract or set to 0. Start and end are the same moment.
        return insertRow(db(), u"zprze"_s,
                         {{u"UPR_KON_ID"_s, employee},
                          {u"UPR_TYP"_s, kind},
                          {u"UPR_OD"_s, from},
                          {u"UPR_DO"_s, from},
                          {u"UPR_UMO_ID"_s, link}})
            .toInt();
    }

    int linkOf(int absence)
    {
        return db::selectValue(db(), u"SELECT UPR_UMO_ID FROM zprze WHERE UPR_ID = :ID"_s, {{u":ID"_s, absence}})
            .toInt();
    }

    void addDictionaryEntry(int kind, const QString &code, const QStringList &parameters, int colour = 0)
    {
        QVariantMap row{{u"SLO_SLOWNIK"_s, kind}, {u"SLO_KOD"_s, code}, {u"SLO_KOLOR"_s, colour}};
        // The first item goes to SLO_PAR1, the second to SLO_PAR2 and so on; columns past the end
        // of the list get no value here. For the date labels the colour number carries the watched
        // flags, bit 0 for the first date.
        for (int i = 0; i < parameters.size(); ++i)
            row.insert(u"SLO_PAR"_s + QString::number(i + 1), parameters.at(i));
        insertRow(db(), u"slownik"_s, row);
    }

    static QStringList captions(const QList<ExtraLabel> &labels)
    {
        // Both flags go into one text so that a whole list can be compared at once: a hidden label
        // gives "-", a watched one ends in "!", and "-!" is a label that is watched but hidden.
        QStringList texts;
        for (const ExtraLabel &l : labels)
            texts << (l.visible ? l.caption : u"-"_s) + (l.monitored ? u"!"_s : QString());
        return texts;
    }

private slots:
    void cleanup() { m_database.reset(); }

    // ---- card number

    void cardNumber()
    {
        const int holder = addParty(u"P"_s, u"K-100"_s);
        const int other = addParty(u"P"_s);
        addParty(u"F"_s, u"K-200"_s); // a company's registration number is no card

        // The last argument is the employee to leave out of the search: other finds the holder of
        // K-100, while the holder gets 0. That lets a card be registered again to the person who
        // already has it.
        QCOMPARE(CardNumberHolder(db(), u"K-100"_s, other), holder);
        QCOMPARE(CardNumberHolder(db(), u"K-100"_s, holder), 0);
        QVERIFY(MayRegisterCardNumber(db(), holder, u"K-100"_s)); // the holder again
        QVERIFY(MayRegisterCardNumber(db(), other, u"K-200"_s));
        QVERIFY(MayRegisterCardNumber(db(), other, QString())); // clearing
        QVERIFY(MayRegisterCardNumber(db(), other, u"K-101"_s));

        QVERIFY(MayRegisterCardNumber(db(), other, u"  "_s)); // blanks only: clearing too

        // Blanks around the number do not count, typed or stored by another program.
        const int padded = addParty(u"P"_s, u"K-300  "_s);
        QCOMPARE(CardNumberHolder(db(), u"k-300"_s, other), padded);
        QCOMPARE(CardNumberHolder(db(), u" K-100 "_s, other), holder);

        test::ScriptedMessages messages;
        // One warning is scripted for each of the four refusals below, so pending() at 0 shows
        // that the user was told four times.
        for (int i = 0; i < 4; ++i)
            messages.expectWarning(QString::fromUtf16(CardNumberTakenText));
        QVERIFY(!MayRegisterCardNumber(db(), other, u"K-100"_s));
        QVERIFY(!MayRegisterCardNumber(db(), 0, u"k-100"_s)); // a new employee; letter case aside
        QVERIFY(!MayRegisterCardNumber(db(), other, u"K-100 "_s));
        QVERIFY(!MayRegisterCardNumber(db(), other, u"K-300"_s));
        QCOMPARE(messages.pending(), 0);
    }

    // ---- extra fields and dates

    void labelsWithoutEntries()
    {
        QCOMPARE(captions(ExtraFieldLabels(db())),
                 (QStringList{u"Dodatkowy opis 1 :"_s, u"Dodatkowy opis 2 :"_s, u"Dodatkowy opis 3 :"_s,
                              u"Dodatkowy opis 4 :"_s, u"Dodatkowy opis 5 :"_s, u"Dodatkowy opis 6 :"_s}));
        QCOMPARE(captions(ExtraDateLabels(db())), QStringList(20, u"-"_s));
    }

    void labelsFromEntries()
    {
        addDictionaryEntry(110, u"O"_s, {u"Rozmiar buta"_s, QString(), u"  "_s, u"Szafka"_s});
        // Dates 1 and 3 watched; bit 1 (date 2) is set too, but date 2 has no title.
        addDictionaryEntry(109, u"KPR"_s, {u"Badania okresowe"_s, QString(), u"Szkolenie BHP"_s}, 0b111);
        // One entry replaces the numbered fallback captions as a whole: an empty or blank
        // parameter hides its field, and so do the fifth and sixth, which were not given.
        QCOMPARE(captions(ExtraFieldLabels(db())),
                 (QStringList{u"Rozmiar buta :"_s, u"-"_s, u"-"_s, u"Szafka :"_s, u"-"_s, u"-"_s}));

        QStringList dates{u"Badania okresowe :!"_s, u"-!"_s, u"Szkolenie BHP :!"_s};
        // The list has 20 places: the 3 dates above, 7 more of the first group and 10 of the
        // second.
        dates << QStringList(7, u"-"_s) << QStringList(10, u"-"_s); // group "KPD" missing
        QCOMPARE(captions(ExtraDateLabels(db())), dates);

        // The code is in small letters here and must still be found. The second group starts at
        // index 10, so its second parameter and bit 1 of 0b10 both land on index 11, while index
        // 10 stays hidden for want of a title.
        addDictionaryEntry(109, u"kpd"_s, {QString(), u"Uprawnienia SEP"_s}, 0b10);
        const QList<ExtraLabel> withSecond = ExtraDateLabels(db());
        QCOMPARE(withSecond.at(11).caption, u"Uprawnienia SEP :"_s);
        QVERIFY(withSecond.at(11).monitored);
        QVERIFY(!withSecond.at(10).visible);
    }

    // ---- settlement type

    void settlementType()
    {
        // An empty text counts as settled by schedule but NULL does not, so a caller must not turn
        // NULL into an empty text before asking.
        QVERIFY(SettledBySchedule(QVariant(u""_s)));
        QVERIFY(SettledBySchedule(QVariant(u"H"_s)));
        QVERIFY(!SettledBySchedule(QVariant(u"R"_s)));
        QVERIFY(!SettledBySchedule(QVariant()));
        QCOMPARE(CodeName(SettlementTypes, u"K"_s), u"Karty Pracy"_s);
        QCOMPARE(CodeName(SettlementTypes, u"X"_s), QString());

        // The SQL condition gives the same answers; NULL is neither '' nor 'H'
        // there either, and a blank written by another program counts as ''.
        for (const QString &code : {u"H"_s, u"R"_s, QString(), u" "_s}) // an empty one is stored as ''
            insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}, {u"KON_CENA"_s, code}});
        const int unset = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}}).toInt();
        // NULL is written explicitly, so the case does not depend on what insertRow does with a
        // column it was not given.
        db::execute(db(), u"UPDATE hkontrah SET KON_CENA = NULL WHERE KON_ID = :ID"_s, {{u":ID"_s, unset}});
        // CASE turns the condition into 1 or 0 for each row. A condition that comes out as NULL
        // takes the ELSE branch, so the NULL row gives 0, matching false from the C++ function.
        db::Query rows(db(), u"SELECT KON_CENA, CASE WHEN "_s + SettledByScheduleCondition()
                                 + u" THEN 1 ELSE 0 END FROM hkontrah"_s);
        rows.exec();
        while (rows.next())
            QCOMPARE(rows.value(1).toInt() == 1, SettledBySchedule(rows.value(0)));
        // Of the five rows H, R, empty, blank and NULL, three meet the condition: H, empty and
        // blank.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hkontrah WHERE "_s + SettledByScheduleCondition())
                     .toInt(),
                 3);
    }

    // ---- absences

    void absenceMonth_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<bool>("refused");

        const auto at = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
        QTest::newRow("same month") << at(2024, 3, 4) << at(2024, 3, 31) << false;
        QTest::newRow("into the next month") << at(2024, 3, 28) << at(2024, 4, 3) << true;
        // Both months are March, so comparing month numbers alone would let this pass; the year
        // has to match too.
        QTest::newRow("same month of another year") << at(2023, 3, 4) << at(2024, 3, 5) << true;
        QTest::newRow("no last day yet") << at(2024, 3, 4) << QDateTime() << false;
    }

    void absenceMonth()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(bool, refused);
        test::ScriptedMessages messages;
        if (refused)
            messages.expectWarning(QString::fromUtf16(AbsenceMonthMismatchText));
        // A refused end falls back to the start: 28 March to 3 April comes back as 28 March. An
        // end not set yet is returned as it came, without a warning.
        QCOMPARE(CheckAbsenceEnd(from, to), refused ? from : to);
        QCOMPARE(messages.pending(), 0);
    }

    void relink()
    {
        const int employee = addParty(u"P"_s);
        const int other = addParty(u"P"_s);
        const int first = addContract(employee, u"P"_s, QDate(2019, 1, 1));
        // This Z contract is the nearest one before the absence of 15 February 2020, yet that
        // absence is expected on the P contract of 2019, so the kind matters as well as the date.
        addContract(employee, u"Z"_s, QDate(2020, 2, 1));
        addContract(employee, u"P"_s, QDate(2020, 3, 1));
        const int tied = addContract(employee, u"P"_s, QDate(2020, 3, 1));
        addContract(other, u"P"_s, QDate(2015, 1, 1));
        const auto day = [](int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };

        const int inFebruary = addAbsence(employee, day(2020, 2, 15));
        const int onContractStart = addAbsence(employee, day(2020, 3, 1));
        const int dayAfter = addAbsence(employee, day(2020, 3, 2));
        // Starting at 08:00, it lies after the contract's start at midnight and goes to the new
        // contract, unlike the absence at 00:00 of the same day.
        const int taskLaterThatDay = addAbsence(employee, day(2020, 3, 1, 8), 99, 2);
        const int lastOfYear = addAbsence(employee, day(2020, 12, 31, 23));
        const int otherYear = addAbsence(employee, day(2021, 1, 1));
        const int beforeAny = addAbsence(employee, day(2019, 1, 1));
        const int otherEmployee = addAbsence(other, day(2020, 5, 5));
        // Starts another program stored as plain dates, without a time.
        const int firstAsDate = addAbsence(employee, day(2020, 1, 1));
        const int nextYearAsDate = addAbsence(employee, day(2021, 1, 1));
        // Where moments are compared as text, a plain 2020-01-01 sorts before the same day with a
        // time, so a year filter bounded by midnight would lose it. Both edges are checked: the
        // first day of 2020 is in, that of 2021 is out.
        for (const auto &[id, date] : {std::pair(firstAsDate, u"2020-01-01"_s), std::pair(nextYearAsDate, u"2021-01-01"_s)})
            db::execute(db(), u"UPDATE zprze SET UPR_OD = :OD WHERE UPR_ID = :ID"_s, {{u":OD"_s, date}, {u":ID"_s, id}});

        // The year selects absences, not contracts: an absence of 2020 may still be linked to the
        // contract from 2019.
        QVERIFY(RelinkAbsencesToContracts(db(), employee, 2020));
        QCOMPARE(linkOf(firstAsDate), first);
        QCOMPARE(linkOf(nextYearAsDate), 99);
        QCOMPARE(linkOf(inFebruary), first);
        QCOMPARE(linkOf(onContractStart), first); // strictly before: the previous contract
        QCOMPARE(linkOf(dayAfter), tied);         // of two starting that day, the greater id
        QCOMPARE(linkOf(taskLaterThatDay), tied);
        QCOMPARE(linkOf(lastOfYear), tied);
        QCOMPARE(linkOf(otherYear), 99);
        QCOMPARE(linkOf(beforeAny), 99);
        QCOMPARE(linkOf(otherEmployee), 99);

        // The first contract starts on the very day of this absence and only an earlier start
        // counts, so the marker 99 is replaced by 0, not kept.
        QVERIFY(RelinkAbsencesToContracts(db(), employee, 2019));
        QCOMPARE(linkOf(beforeAny), 0); // no contract started before it
    }

    // ---- the row conventions that the readers rely on

    void rowConventions()
    {
        const int employee = addParty(u"P"_s);
        const int contract = addContract(employee, u"P"_s, QDate(2024, 1, 1));
        // No end date was given, so the column must read back as NULL; a date filled in by the
        // insert would turn an open-ended contract into one that ends.
        QVERIFY(db::selectValue(db(), u"SELECT UMO_DATA_DO FROM zumowy WHERE UMO_ID = :ID"_s, {{u":ID"_s, contract}})
                    .isNull()); // open-ended stays open-ended
        // Task entries keep their time of day.
        const int task = addAbsence(employee, QDateTime(QDate(2024, 2, 5), QTime(13, 45)), 0, 2);
        db::Query q(db(), u"SELECT UPR_OD FROM zprze WHERE UPR_ID = :ID"_s);
        q.bind(u":ID"_s, task).exec();
        QVERIFY(q.next());
        QCOMPARE(q.dateTimeValue(u"UPR_OD"_s), QDateTime(QDate(2024, 2, 5), QTime(13, 45)));
    }

    // ---- insurance codes

    void codeLimits_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("pregnancy");
        QTest::addColumn<int>("limit");

        for (const char16_t *code : {u"319", u"320", u"329"})
            QTest::addRow("%s", qPrintable(QString::fromUtf16(code))) << QString::fromUtf16(code) << false << 364;
        // These rows are passed as in pregnancy, which gives 270 for code 331, so a limit of 140
        // shows that the code outranks the flag.
        for (const char16_t *code : {u"311", u"315", u"325", u"326", u"327", u"328"})
            QTest::addRow("%s", qPrintable(QString::fromUtf16(code))) << QString::fromUtf16(code) << true << 140;
        QTest::newRow("331") << u"331"_s << false << 182;
        QTest::newRow("331 in pregnancy") << u"331"_s << true << 270;
        QTest::newRow("no code") << QString() << false << 182;
        // The blank before 319 must be ignored; taken for an unknown code it would not get the 364
        // days of a plain 319.
        QTest::newRow("padded") << u" 319"_s << false << 364;
    }

    void codeLimits()
    {
        QFETCH(QString, code);
        QFETCH(bool, pregnancy);
        QTEST(ContinuedSicknessLimit(code, pregnancy), "limit");
    }

    void codeRules()
    {
        // Employer-paid sickness: 14 days for an employee over 50 in the year.
        QCOMPARE(EmployerPaidSicknessLimit(QDate(1970, 6, 1), 2021), 14);
        // The difference of years decides: 2021 - 1970 = 51 is over 50 and gives 14, while 2021 -
        // 1971 = 50 is not and gives 33. A missing birth date gives 33 as well.
        QCOMPARE(EmployerPaidSicknessLimit(QDate(1971, 6, 1), 2021), 33);
        QCOMPARE(EmployerPaidSicknessLimit(QDate(), 2021), 33);
        QVERIFY(VacationDaysFromSchedule(QString()));
        QVERIFY(VacationDaysFromSchedule(u"151"_s));
        QVERIFY(!VacationDaysFromSchedule(u"331"_s));
        QVERIFY(HandledApartInSicknessBase(u"121"_s));
        QVERIFY(HandledApartInSicknessBase(u"122"_s));
        QVERIFY(!HandledApartInSicknessBase(u"331"_s));
    }
};

TMR_TEST_MAIN(EmployeeRecordsTest)
#include "test_records.moc"
