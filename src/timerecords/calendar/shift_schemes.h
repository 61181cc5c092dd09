#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tmr::timerecords {

// The free day's code and the fallback scheme's code.
inline constexpr char16_t FreeDayCode[] = u"w";
inline constexpr char16_t FallbackSchemeCode[] = u"U";

// One shift scheme: its code (kept in TMR_ZMIANA), its planned text, rotation
// members or weekly table (SLO_PAR1) and its day pattern (SLO_PAR2).
struct ShiftScheme
{
    QString code;
    QString plannedText;
    QString pattern;
};

// The shift-scheme dictionary (slownik kind 90), read once and kept in the
// dictionary's order, so a batch reads it once for all its employees.
// Codes are compared exactly (case and blanks count).
class ShiftSchemes
{
public:
    ShiftSchemes() = default;
    explicit ShiftSchemes(QList<ShiftScheme> rows) : m_rows(std::move(rows)) {}
    // Throws DbError.
    static ShiftSchemes load(const QSqlDatabase &db);

    const QList<ShiftScheme> &rows() const { return m_rows; }
    // The first scheme with the code; nullptr when there is none.
    const ShiftScheme *find(const QString &code) const;
    // How many schemes carry the code.
    int count(const QString &code) const;

private:
    QList<ShiftScheme> m_rows;
};

} // namespace tmr::timerecords
