#pragma once

// Opening and closing an employee's shift by hand when the card reader
// fails: the state of the emergency shift window (the chosen employee and
// their open presence event, kept for the whole run) and its commands,
// without widgets. Messages go through the message service.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace tmr::timerecords {

// Caption of the window's message boxes.
inline constexpr char16_t ShiftControlCaption[] = u"Kontrola zmian";
// The marks of a presence event written here.
inline constexpr char16_t EmergencyOpeningText[] = u"Awaryjne otwarcie zmiany";
inline constexpr char16_t EmergencyClosingText[] = u"Awaryjne zamknięcie zmiany";

class EmergencyShift
{
public:
    // The boxes' texts at a showing: the day at 07:00 and at 15:00.
    static QString defaultEntryText(const QDate &today);
    static QString defaultExitText(const QDate &today);

    // A showing: the label is cleared; the employee and the open event stay.
    void beginShowing() { m_label.clear(); }

    // The employee whose KON_EAN equals the card number as typed (blanks
    // included), among employees. A number that is blank once blanks are
    // removed changes nothing and gives false.
    bool chooseByCard(const QSqlDatabase &db, const QString &cardNumber);
    // The employee of the catalogue's choice; an id of 0 or less changes
    // nothing and gives false.
    bool chooseById(const QSqlDatabase &db, int employeeId);

    // "Wejście do pracy": a new open presence event of the chosen employee
    // entered at the box's time (InsertPresenceEventUnlessOpen). Refused
    // with a message (nothing written) for an unreadable time, no chosen
    // employee or a shift still open, and to a user who may only view
    // (CheckWriteRight).
    bool openShift(const QSqlDatabase &db, const QString &entryText);
    // "Wyjście z pracy": closes the remembered open event at the box's
    // time; afterwards no employee is chosen. Refused with a message when
    // the user may only view, no event is open, the time is unreadable, not
    // after the entry, or more than MaxReaderEventHours after it (the reader import would skip
    // the event and book none of its hours).
    bool closeShift(const QSqlDatabase &db, const QString &exitText);

    int employeeId() const { return m_employeeId; }
    int openEventId() const { return m_openEventId; }
    const QString &label() const { return m_label; }
    const QString &employeeNumber() const { return m_number; }
    const QString &employeeShortName() const { return m_shortName; }

private:
    // Steps shared by both ways of choosing: the first row of `sql` with
    // the value bound becomes the chosen employee (none: id 0, a label of
    // one blank), and that employee's open event is looked up.
    void choose(const QSqlDatabase &db, const QString &sql, const QString &parameter, const QVariant &value);
    // ZCZ_NAZ10: the server's date, " - ", the user's nick.
    static QString changeStamp();

    int m_employeeId = 0;
    int m_openEventId = 0;
    QString m_surname;
    QString m_firstName;
    QString m_number;
    QString m_shortName;
    QString m_label;
};

} // namespace tmr::timerecords
