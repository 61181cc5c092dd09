/*
 * Lets a user reword the current column of a grid and keeps the wording in dictionary rows, so
 * that it can be put back onto the grid later. The window reads the column when it is shown; its
 * button changes the grid in memory first and writes the dictionary row after that.
 * LadujUstawienia() goes the other way, from the rows to the grid. Both address a row by form
 * name, grid name plus suffix, and field name, so both need the same suffix. Hints travel apart
 * from the column specs, in a property of the grid that a tooltip filter reads.
 */
#include "foundation/ui/grid/column_description_window.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/grid/grid_columns.h"
#include "foundation/data/query_errors.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Dynamic property of the grid holding a map from upper-cased field name to hint.
const char hintsProperty[] = "tmrColumnHints";

// Shows a column's hint over its title, unless the title shows a filter.
class ColumnHintTips : public QObject
{
public:
    // The grid is the parent, so the filter lives as long as the grid and ensureHintTips() can
    // find it among the grid's direct children by its object name.
    ColumnHintTips(DataGrid *grid, GridHeaderView *header)
        : QObject(grid), m_grid(grid), m_header(header)
    {
        setObjectName(u"columnHintTips"_s);
        // Tooltip events reach the viewport of a scroll area, so the filter sits there and
        // help->pos() is already in the coordinates logicalIndexAt() expects.
        header->viewport()->installEventFilter(this);
    }

protected:
    // False passes the event on, so a title that has no hint or shows a filter keeps the header's
    // usual tooltip handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || watched != m_header->viewport())
            return false;
        auto *help = static_cast<QHelpEvent *>(event);
        const int logical = m_header->logicalIndexAt(help->pos());
        if (logical < 0 || !m_header->titleFilterOf(logical).isEmpty())
            return false;
        const QString hint = columnHint(*m_grid, m_grid->model()->fieldName(logical));
        if (hint.isEmpty())
            return false;
        QToolTip::showText(help->globalPos(), hint, m_header);
        return true;
    }

private:
    DataGrid *m_grid;
    GridHeaderView *m_header;
};

// Gives the main header and the frozen header one filter each. Without the check by name, every
// call of setColumnHint() would add another pair.
void ensureHintTips(DataGrid &grid)
{
    if (grid.findChild<QObject *>(u"columnHintTips"_s, Qt::FindDirectChildrenOnly))
        return;
    new ColumnHintTips(&grid, grid.header());
    if (auto *frozen = qobject_cast<GridHeaderView *>(grid.frozenView()->horizontalHeader()))
        new ColumnHintTips(&grid, frozen);
}

// The mark and row-number columns carry no description: currentField() answers empty for them and
// LadujUstawienia() passes them over.
bool isGridOwnColumn(const QString &field)
{
    return field.compare(QString::fromUtf16(MarkField), Qt::CaseInsensitive) == 0
        || field.compare(QString::fromUtf16(RowNumberField), Qt::CaseInsensitive) == 0;
}

// The description of a field in a list of column descriptions (appended,
// with the column's present width and visibility, when it has none).
GridColumnSpec &specOf(QList<GridColumnSpec> &specs, const DataGrid &grid, const QString &field)
{
    for (GridColumnSpec &spec : specs) {
        if (spec.field.compare(field, Qt::CaseInsensitive) == 0)
            return spec;
    }
    // A new description starts from the column's present state, because its width and visibility
    // go back to the grid together with the texts.
    GridColumnSpec spec;
    spec.field = field;
    spec.width = grid.columnWidth(field);
    spec.visible = grid.isColumnVisible(field);
    specs.append(spec);
    // The reference points into the list, so the next append may invalidate it. Callers finish
    // with one description before they ask for another.
    return specs.last();
}

struct StoredDescription
{
    QString caption;
    QString group;
    QString hint;
};

} // namespace

// A grid without the property, or a field without an entry, gives an empty string.
QString columnHint(const DataGrid &grid, const QString &field)
{
    return grid.property(hintsProperty).toMap().value(field.toUpper()).toString();
}

void setColumnHint(DataGrid &grid, const QString &field, const QString &hint)
{
    QVariantMap hints = grid.property(hintsProperty).toMap();
    if (hint.isEmpty())
        hints.remove(field.toUpper());
    else
        hints.insert(field.toUpper(), hint);
    // property() returns a copy of the map, so the changed map has to be stored again.
    grid.setProperty(hintsProperty, hints);
    ensureHintTips(grid);
}

TSYSF38::TSYSF38(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"SYSF38"_s);
    setWindowTitle(u"Opis kolumny"_s);

    EPOLE = new QLineEdit(this);
    EPOLE->setObjectName(u"EPOLE"_s);
    // For display: Aktualizuj() asks currentField() again instead of reading this text.
    EPOLE->setReadOnly(true);
    ETYTUL = new QLineEdit(this);
    ETYTUL->setObjectName(u"ETYTUL"_s);
    ENAGLOWEK = new QLineEdit(this);
    ENAGLOWEK->setObjectName(u"ENAGLOWEK"_s);
    EPODPOWIEDZ = new QLineEdit(this);
    EPODPOWIEDZ->setObjectName(u"EPODPOWIEDZ"_s);
    BAKTUALIZUJ = new QPushButton(u"Aktualizuj"_s, this);
    BAKTUALIZUJ->setObjectName(u"BAKTUALIZUJ"_s);
    connect(BAKTUALIZUJ, &QPushButton::clicked, this, &TSYSF38::Aktualizuj);

    auto *form = new QFormLayout;
    form->addRow(u"Pole :"_s, EPOLE);
    form->addRow(u"Tytuł :"_s, ETYTUL);
    form->addRow(u"Nagłówek :"_s, ENAGLOWEK);
    form->addRow(u"Podpowiedź :"_s, EPODPOWIEDZ);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BAKTUALIZUJ);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

// DS is a guarded pointer, so a grid destroyed in the meantime reads as null and gives an empty
// field, just like a list without a current cell.
QString TSYSF38::currentField() const
{
    if (!DS)
        return {};
    const QModelIndex current = DS->view()->currentIndex();
    if (!current.isValid())
        return {};
    const QString field = DS->model()->fieldName(current.column());
    return isGridOwnColumn(field) ? QString() : field;
}

// The window is reused for other columns, so the edits are filled at each showing. Without a field
// they are emptied, or the texts of an earlier column would linger.
void TSYSF38::showEvent(QShowEvent *event)
{
    const QString field = currentField();
    EPOLE->setText(field);
    if (!field.isEmpty()) {
        const int column = DS->columnOf(field);
        ETYTUL->setText(DS->captionOf(column));
        ENAGLOWEK->setText(DS->model()->headerData(column, Qt::Horizontal, GridQueryModel::GroupHeaderRole).toString());
        EPODPOWIEDZ->setText(columnHint(*DS, field));
    } else {
        ETYTUL->clear();
        ENAGLOWEK->clear();
        EPODPOWIEDZ->clear();
    }
    QDialog::showEvent(event);
}

void TSYSF38::Aktualizuj()
{
    if (ReportQueryError(QString()))
        return;
    const QString field = currentField();
    if (field.isEmpty())
        return;
    const QString caption = ETYTUL->text();
    const QString group = ENAGLOWEK->text();
    const QString hint = EPODPOWIEDZ->text();

    // The list is copied, one entry is changed and the whole list is handed back, so the other
    // columns keep their descriptions.
    QList<GridColumnSpec> specs = DS->model()->columnSpecs();
    GridColumnSpec &spec = specOf(specs, *DS, field);
    spec.caption = caption;
    spec.group = group;
    DS->setColumnSpecs(specs);
    setColumnHint(*DS, field, hint);

    try {
        RecordBuffer row(u"slownik"_s);
        row.setSql(DictionaryEntriesSql(ColumnDescriptionKind, {u"*"_s}, {u"SLO_KOD"_s, u"SLO_NAZWA"_s, u"SLO_PAR1"_s}));
        row.setParameter(u"SLO_KOD"_s, EKRAN ? EKRAN->objectName() : QString());
        // The suffix is joined straight onto the grid's name: a grid named "Lista" with WERSJA "2"
        // is stored under "Lista2".
        row.setParameter(u"SLO_NAZWA"_s, QString(DS->objectName() + WERSJA));
        row.setParameter(u"SLO_PAR1"_s, field);
        row.open();
        // No row means the column was not described under this key before. The new row gets the
        // same three key values the query looked for, so the next "Aktualizuj" finds it and
        // updates it.
        if (row.isEmpty()) {
            row.append();
            row.setValue(u"SLO_SLOWNIK"_s, ColumnDescriptionKind);
            row.setValue(u"SLO_KOD"_s, EKRAN ? EKRAN->objectName() : QString());
            row.setValue(u"SLO_NAZWA"_s, QString(DS->objectName() + WERSJA));
            row.setValue(u"SLO_PAR1"_s, field);
            DefaultNullFields(row);
        }
        row.setValue(u"SLO_PAR2"_s, caption);
        row.setValue(u"SLO_PAR3"_s, group);
        row.setValue(u"SLO_PAR4"_s, hint);
        row.post();
    } catch (...) {
        // The grid already shows the new texts at this point; a failed write is reported and does
        // not take them back.
        ReportWriteError(WriteAction::Save, u"opisu kolumny"_s);
    }
}

// Reads all descriptions of the grid with one query and then walks the grid's own fields, so a
// stored row whose field the list does not have is ignored.
void TSYSF38::LadujUstawienia(const QWidget *form, DataGrid *grid, const QString &key)
{
    if (!grid || ReportQueryError(QString()))
        return;
    QHash<QString, StoredDescription> stored;
    try {
        db::Query query(dataModule().POLACZENIE(),
                        DictionaryEntriesSql(ColumnDescriptionKind,
                                             {u"SLO_PAR1"_s, u"SLO_PAR2"_s, u"SLO_PAR3"_s, u"SLO_PAR4"_s},
                                             {u"SLO_KOD"_s, u"SLO_NAZWA"_s}));
        query.bind(u"SLO_KOD"_s, form ? form->objectName() : QString())
            .bind(u"SLO_NAZWA"_s, QString(grid->objectName() + key))
            .exec();
        while (query.next()) {
            // Upper-cased keys make the match independent of case. When several rows describe one
            // field, the first one read wins.
            const QString field = query.value(0).toString().toUpper();
            if (!stored.contains(field))
                stored.insert(field, {query.value(1).toString(), query.value(2).toString(), query.value(3).toString()});
        }
    } catch (...) {
        // Nothing has been applied yet, so a failed read leaves the grid as it was.
        reportCurrentException();
        return;
    }
    if (stored.isEmpty())
        return;
    QList<GridColumnSpec> specs = grid->model()->columnSpecs();
    bool changed = false;
    for (const QString &field : grid->model()->fieldNames()) {
        if (isGridOwnColumn(field))
            continue;
        const auto found = stored.constFind(field.toUpper());
        if (found == stored.cend())
            continue;
        GridColumnSpec &spec = specOf(specs, *grid, field);
        // Stored texts replace the present ones even when they are empty.
        spec.caption = found->caption;
        spec.group = found->group;
        setColumnHint(*grid, field, found->hint);
        changed = true;
    }
    // Handed over once after the loop, so the titles and totals are refreshed a single time.
    if (changed)
        grid->setColumnSpecs(specs);
}

TSYSF38 &SYSF38()
{
    return keptWindow<TSYSF38>();
}

} // namespace tmr
