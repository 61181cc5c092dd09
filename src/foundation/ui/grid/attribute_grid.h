#pragma once

// TAttributeGrid: edits the typed attribute values of one record (an object
// type and a record id) as a two-column grid "Atrybut" / "Wartość". Each
// value is written to the database when its edit gives up the focus, when a
// name is chosen from a dictionary list, or when the calendar of a date
// hands over a date; there is no save step.

#include "foundation/grid/attribute_values.h"
#include "foundation/text/colors.h"
#include "foundation/ui/grid/type_free_grid.h"

#include <QPointer>
#include <QSqlDatabase>

class QCalendarWidget;
class QComboBox;
class QLineEdit;

namespace tmr {

// The attribute grid (TAttributeGrid).
class TAttributeGrid : public TTypeFreeGrid
{
    Q_OBJECT

public:
    // The default colour of a required attribute's value edit: 33023, red
    // 255, green 128, blue 0.
    static constexpr WindowsColor DefaultObligatoryColor = 33023;

    explicit TAttributeGrid(QWidget *parent = nullptr);
    ~TAttributeGrid() override;

    // The connection the values are read and written on.
    const QSqlDatabase &Connection() const { return m_connection; }
    void setConnection(const QSqlDatabase &db) { m_connection = db; }
    int ObjectTypeId() const { return m_objectTypeId; }
    void setObjectTypeId(int id) { m_objectTypeId = id; }
    int DocumentId() const { return m_documentId; }
    void setDocumentId(int id) { m_documentId = id; }
    // Background of the value edit of a required attribute.
    WindowsColor ObligatoryColor() const { return m_obligatoryColor; }
    void setObligatoryColor(WindowsColor color) { m_obligatoryColor = color; }

    // Loads the attached attributes and the record's values and builds the
    // grid: a heading row and one row per attribute, or no cell at all when
    // no attribute is attached. Throws tmr::Error "Missing Connection"
    // without a connection (nothing is built) and DbError when reading fails.
    void Ready();

    const AttributeValues &values() const { return m_values; }
    // The value control of an attribute (a QLineEdit, or a QComboBox for
    // kind "S"), or nullptr.
    QWidget *valueControl(int attributeId) const;
    // The month calendar of date attributes (nullptr before its first use).
    QCalendarWidget *calendar() const;
    bool calendarShown() const;

public slots:
    // Hands the text typed into an attribute's value edit over: written when
    // it is a valid value that differs from the stored one.
    void commitEdit(int attributeId);
    // Hands over what was typed into any value edit and not handed over yet.
    void commitEdits();
    // The user chose a name in an attribute's dictionary list.
    void chooseName(int attributeId, const QString &name);
    // Fills an attribute's dictionary list with the names of its kind.
    void loadDictionaryList(int attributeId);
    // Opens the calendar over a date attribute's edit.
    void showCalendar(int attributeId);
    // Closes the calendar; with takeDate its date becomes the attribute's value.
    void closeCalendar(bool takeDate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeCell(int row, int column);
    QLineEdit *valueEdit(const AttachedAttribute &a);
    QComboBox *dictionaryList(const AttachedAttribute &a);
    // Writes a value; a refused write is reported and the control shows the
    // stored value again. False when the write failed.
    bool writeValue(int attributeId, const QVariant &value);
    void showValue(int attributeId, bool editing);
    void watchClicks(bool on);

    QSqlDatabase m_connection;
    int m_objectTypeId = 0;
    int m_documentId = 0;
    WindowsColor m_obligatoryColor = DefaultObligatoryColor;
    AttributeValues m_values;

    QPointer<QCalendarWidget> m_calendar;
    QPointer<QLineEdit> m_calendarEdit;
    int m_calendarAttribute = 0;
    QPointer<QWidget> m_form;
};

} // namespace tmr
