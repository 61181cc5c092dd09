// The list window's partial subtotals: the grouping chosen in the menu or
// by the last sorted column, read as a grouped query over the list's rows.

#include "foundation/ui/grid/list_window.h"

#include "foundation/data/data_module.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/order_by.h"
#include "foundation/grid/subtotals.h"
#include "platform/error.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The values of the list query whose parameters another statement uses.
db::Bindings bindingsUsedBy(const QString &sql, const db::Bindings &bindings)
{
    db::Bindings used;
    for (const auto &[name, value] : bindings) {
        const QString parameter = name.startsWith(u':') ? name : u':' + name;
        const QRegularExpression pattern(QRegularExpression::escape(parameter) + u"(?![A-Za-z0-9_])"_s,
                                         QRegularExpression::CaseInsensitiveOption);
        if (pattern.match(sql).hasMatch())
            used.append({name, value});
    }
    return used;
}

// The subtotals grouped from the list's rows as it shows them (the query
// within its row filters, which name its output columns): the same groups
// and sums, by output names. Grouping by output columns, never by the list's
// expressions, keeps a bound value used in an expression to one parameter:
// PostgreSQL would not take two bindings of it in SELECT and GROUP BY as
// the same expression.
SubtotalQuery subtotalsOfRows(const SubtotalQuery &query, const GridQueryModel &rows)
{
    const QString table = u"tmr_l"_s;
    SubtotalQuery grouped = query;
    for (int i = 0; i < grouped.groupFields.size(); ++i)
        grouped.groupExpressions[i] = table + u'.' + rows.quotedFieldName(grouped.groupFields.at(i));
    for (int i = 0; i < grouped.sumFields.size(); ++i)
        grouped.sumExpressions[i] = table + u'.' + rows.quotedFieldName(grouped.sumFields.at(i));
    grouped.fromPart = u"FROM ("_s + rows.rowsSql() + u") "_s + table;
    return grouped;
}

} // namespace

// --- Partial subtotals -------------------------------------------------------------

void TSYSF::createSubtotalItems()
{
    for (QAction *item : std::as_const(m_subtotalItems)) {
        MenuUklad->removeAction(item);
        item->deleteLater();
    }
    m_subtotalItems.clear();
    if (Podsumy)
        return;
    for (const TKolumna &column : KOLUMNY) {
        if (!column.Podsumy || DS->columnOf(column.Pole.trimmed()) < 0)
            continue;
        const QString caption = column.Naglowek.isEmpty() ? column.Nazwa : column.Naglowek + u" - "_s + column.Nazwa;
        auto *item = new QAction(caption, this);
        item->setCheckable(true);
        item->setChecked(column.PodsumyCheck);
        item->setData(column.Pole.trimmed().toUpper());
        connect(item, &QAction::triggered, this, [this, item] {
            if (zl_SQL)
                runQuery(item);
        });
        MenuUklad->addAction(item);
        m_subtotalItems.append(item);
    }
}

void TSYSF::prepareSubtotals()
{
    m_groupFields.clear();
    m_printGroupField.clear();
    m_subtotalSql.clear();
    QT->close();
    PodsumyView->hide();
    if (!QS->isOpen())
        return;

    const bool blocked = ListSummariesBlocked();
    QStringList sumFields;
    for (const TKolumna &column : KOLUMNY) {
        if (column.Suma_Wydruk && !blocked && DS->columnOf(column.Pole.trimmed()) >= 0)
            sumFields.append(column.Pole.trimmed().toUpper());
    }
    if (Podsumy) {
        // Grouped by the last sorted column.
        if (UkladPodsumowanie->isChecked()) {
            if (const std::optional<QList<OrderItem>> order = ParseOrderBy(DS->orderFields())) {
                for (auto it = order->crbegin(); it != order->crend(); ++it) {
                    const int column = DS->columnOf(it->name);
                    if (column >= 0) {
                        m_groupFields = {QS->fieldName(column)};
                        m_printGroupField = QS->fieldName(column);
                        break;
                    }
                }
            }
        }
    } else {
        for (QAction *item : std::as_const(m_subtotalItems)) {
            if (item->isChecked())
                m_groupFields.append(item->data().toString());
        }
    }
    if (m_groupFields.isEmpty())
        return;

    const std::optional<SubtotalQuery> rewritten = RewriteForSubtotals(m_select, m_groupFields, sumFields);
    if (!rewritten)
        return;
    try {
        QList<GridColumnSpec> specs;
        for (const QString &field : rewritten->groupFields + rewritten->sumFields) {
            const TKolumna *column = descriptionOf(field);
            GridColumnSpec spec;
            spec.field = field.toUpper();
            spec.caption = column && !column->Nazwa.isEmpty() ? column->Nazwa : field;
            spec.money = column && column->Format_Waluty;
            if (column && !column->Format_Waluty)
                spec.displayFormat = column->MaskaFormatu;
            specs.append(spec);
        }
        QStringList order;
        for (const QString &field : rewritten->groupFields)
            order.append(u'[' + field.toUpper() + u']');
        const SubtotalQuery grouped = subtotalsOfRows(*rewritten, *QS);
        const QString sql = grouped.sqlWithoutOrder();
        QT->setColumnSpecs(specs);
        QT->setKeyField(rewritten->groupFields.first());
        QT->setQuery(dataModule().POLACZENIE(), sql, bindingsUsedBy(sql, QS->rowsBindings()));
        QT->setOrderBy(order.join(u','));
        QT->open();
        m_subtotalSql = grouped.sql();
    } catch (const Error &) {
        // A query that cannot be grouped leaves the list without subtotals.
        QT->close();
        return;
    }
    PodsumyView->show();
    if (!Podsumy)
        m_printGroupField = m_groupFields.first();
}

} // namespace tmr
