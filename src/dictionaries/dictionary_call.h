#pragma once

// The dictionary window's work on the rows of table slownik, without
// widgets: the calling protocol (ID, SLOWNIK, TRYB, NAZWA, OZNACZONE_KOD,
// KOD), what a showing does to the rows (seed rows, the single-default
// rule, the caller's default row, the pre-selection), new and copied rows
// with their proposed code, the checks before a change is written, the
// choice and the result handed back at hiding, and the pick lists read
// from other data. The window (dictionaries/ui/dictionary_window.h) shows
// the rows and calls these for what the user does.

#include "db/query.h"
#include "dictionaries/dictionary_kinds.h"
#include "dictionaries/dictionary_rules.h"
#include "foundation/grid/grid_columns.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace tmr::dictionaries {

// What a showing found and did before the list opens.
struct Showing
{
    DictionaryLayout layout;
    bool selectionShown = false; // the "Ozn." column is shown
    QList<int> preselected;      // SLO_ID of the rows to select, in list order
    int positionId = 0;          // the row to stand on (the caller's default row), 0: the first
};

// The rules of TSLOWNIKF over one kind at a time (the window's QS).
class DictionaryCall
{
public:
    // ---- the calling protocol: set by the caller before showing, read after
    int ID = 0;             // in: the owner id of kinds 200, 334; out: SLO_ID of the chosen row
    int SLOWNIK = 0;        // the kind
    int TRYB = 0;           // 1: the account columns of kinds 51 and 52
    QString NAZWA;          // in: caption (200, 330, 1000-1500) or default row (90, 110); out: result text
    QString OZNACZONE_KOD;  // non-empty: multiple choice ("TAK": nothing pre-selected); out: the choice
    QString KOD;            // the group code of kinds 117 and 330

    // A new call for the kind with no other input: clears what an earlier
    // call or showing left in the protocol (the last result text would
    // otherwise be read as a default row to insert).
    void newCall(int kind);

    // The connection (the data module's POLACZENIE unless set).
    void setDatabase(const QSqlDatabase &db) { m_db = db; }
    QSqlDatabase database() const;

    // ---- showing
    // Lays the kind out and prepares its rows, in the order of a showing:
    // the layout of SLOWNIK under the conditions of the moment, the seed
    // rows of an empty kind, the single-default rule, the pre-selection
    // (OZNACZONE_KOD "TAK" is cleared) and, for kinds 90 and 110, the
    // caller's default row (NAZWA is consumed). Throws DbError.
    Showing prepareShowing(const QString &previousCaption, const LayoutContext &context = LayoutContext::current());
    // The layout of the latest showing.
    const DictionaryLayout &layout() const { return m_layout; }

    // The list's query (its mark column DS_OZN first, then the grid's
    // columns) without ORDER BY, its values, and the default order.
    QString listSql() const;
    db::Bindings listBindings() const;
    static QString defaultOrder();

    // ---- rows
    // The values a new row starts with (QSAfterInsert): the kind, the code
    // proposed from the mask when the code column is shown, or the caller's
    // KOD / ID for the filtered kinds.
    QVariantMap newRowValues() const;
    // Inserts a new row (empty fields defaulted) and returns its SLO_ID.
    // Throws DbError.
    int insertRow();
    // The values of a copy of the row (every field but SLO_ID, the code
    // included) over those of a new row; empty when the row is gone.
    QVariantMap copyValues(int id) const;
    // Writes a new row typed in the list with these values (by field) over
    // those every new row gets, and returns its SLO_ID; 0 writes nothing
    // while the row holds neither code nor name. Where the code identifies
    // the entry, a row without a code and a code the kind already has are
    // refused (tmr::Error, in Polish). Throws DbError.
    int insertEntry(const QVariantMap &values);
    // Whether typed values hold neither code nor name (blanks ignored).
    static bool isBlankEntry(const QVariantMap &values);
    // Whether the kind's code identifies its entries: its code column is
    // shown and it is not the owner's id or group code of a filtered kind.
    bool codeIsUnique() const;
    // Refuses (tmr::Error, in Polish) a code another row of the kind holds
    // where the code identifies the entry.
    void checkUniqueCode(int id, const QString &code) const;
    // Inserts a copy of the row (every field but SLO_ID, the code included)
    // and returns the new SLO_ID; 0 when the row is gone. Throws DbError.
    int copyRow(int id);
    // Whether a row holds neither code nor name (blanks ignored): such a
    // row is not kept (removeIfBlank).
    bool isBlank(int id) const;
    // Deletes the row when it is blank; true when it did.
    bool removeIfBlank(int id);
    void removeRow(int id);

    // The value a change of one field is written with (QSBeforePost): texts
    // cut to the showing's field length, a code blank-free when the mask
    // begins with "9". Nothing when the change is refused because the row
    // would hold neither code nor name.
    std::optional<QVariant> acceptedValue(int id, const QString &field, const QVariant &value) const;
    // Writes one field of the row (null fields defaulted). A refused change
    // writes nothing and answers false. Throws DbError, or tmr::Error for a
    // value the column cannot hold.
    // A change of a source of the kind's composed name (kinds 131, 133,
    // 162) writes the rebuilt SLO_PAR11 with it.
    bool writeField(int id, const QString &field, const QVariant &value);
    // Whether writing the field rebuilds the row's composed name.
    bool rebuildsComposedName(const QString &field) const;

    // ---- choosing and hiding
    // "Przenieś dane": OZNACZONE_KOD from the selected rows (SLO_ID in
    // selection order; for kinds 369 and 371 the current row when none is).
    void choose(const QList<int> &selectedIds, int currentId, const ChoiceColumns &columns);
    // FormHide: ID and NAZWA from the current row (0 and empty without one),
    // then the single-default rule over the list in the given order.
    void hide(int currentId, const QString &orderBy = {});
    // Domyslny(n): the first row, in list order, whose SLO_PAR<n> is "1"
    // becomes the result as at hiding (ID, NAZWA); ID 0 and NAZWA empty
    // when there is none. True when one was found.
    bool Domyslny(int n, const LayoutContext &context = LayoutContext::current());

    // SprawdzOznaczone: the rows OZNACZONE_KOD pre-selects (SLO_ID in list
    // order); "TAK" is cleared first and selects nothing.
    QList<int> SprawdzOznaczone();

    // SprawdzDomyslny on the list in the given order (ORDER BY of the list's
    // columns in brackets, BuildOrderBy's form): values other than "0" and
    // "1" become "0", and every "1" after the first becomes "0". Only when
    // the layout has the single default. Returns the rows changed.
    int SprawdzDomyslny(const QString &orderBy = {});

    // The pick list of a column read from other data (nothing read for a
    // column without source). A source table that is missing, or rows that
    // cannot be read, give an empty list or are skipped.
    PickList readPickList(const DictionaryColumn &column) const;

    // The row's values by field (upper case); empty when there is none.
    QVariantMap readRow(int id) const;

private:
    QString filterSql() const;
    db::Bindings filterBindings() const;
    QString filterValue() const;
    QStringList kindCodes() const;
    int insertValues(const QVariantMap &values);
    // A value cut to the showing's field length (a code blank-free when the
    // mask begins with "9").
    QVariant fittedValue(const QString &field, const QVariant &value) const;
    void seed();
    int applyDefaultRow();

    QSqlDatabase m_db;
    DictionaryLayout m_layout;
    LayoutContext m_context;
    QString m_filterValue; // KOD or ID captured at showing
};

// The registers whose kinds the printing options list (their REJ_OZN
// codes), offered by kind 363.
QStringList mailRegisterKinds();

} // namespace tmr::dictionaries
