/*
 * Draws the next number of a document from its register's series and writes the document's symbol
 * from the register's pattern. A draw reads the register, builds the MAX query of the series,
 * takes a lock named after the counted table, reads the largest number and composes the symbol
 * with the new one. The lock lasts as long as the caller's transaction, so the document has to be
 * posted in that same transaction. Document values come through an accessor by column name, where
 * nullopt (no such value) stops a series or drops a token, while a NULL value counts as 0 or empty
 * text.
 */
#include "foundation/data/document_numbering.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "db/sql_names.h"
#include "db/transaction.h"
#include "foundation/data/number_mask.h"
#include "foundation/text/text_helpers.h"
#include "platform/messages.h"

#include <QDate>
#include <QMutex>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// ---------------------------------------------------------------------------
// Values of the document

std::optional<QVariant> fieldOf(const DocumentFields &document, const QString &column)
{
    // An unnamed column and a missing accessor look the same to callers as a column the document
    // does not have: nullopt, which differs from a NULL value inside the optional.
    if (column.isEmpty() || !document)
        return std::nullopt;
    return document(column);
}

// A column's value as an integer: NULL and an empty text are 0; a text or a
// value that is not a whole number gives nullopt.
std::optional<qint64> integerOf(const QVariant &value)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // NaN and the infinities have no integer, so they are refused before rounding.
        if (!std::isfinite(value.toDouble()))
            return std::nullopt;
        // A fraction is rounded, not refused: 12.6 gives 13.
        return qRound64(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        // The whole trimmed text must be a number: " 12 " gives 12, "12a" gives nullopt through
        // ok.
        const qint64 number = text.toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    default: {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    }
}

// A column's value as the text a mask writes.
QString textOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    if (value.typeId() == QMetaType::QDateTime) {
        // A time of exactly midnight is taken as a plain date, so a date kept in a date-and-time
        // column is written like one from a date column: 2024-05-17 00:00:00 gives "2024-05-17".
        const QDateTime at = value.toDateTime();
        return at.time() == QTime(0, 0) ? at.date().toString(u"yyyy-MM-dd"_s)
                                        : at.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    return value.toString();
}

std::optional<QDate> dateOf(const DocumentFields &document, const QString &column)
{
    const std::optional<QVariant> value = fieldOf(document, column);
    if (!value)
        return std::nullopt;
    const QDate date = db::toDate(*value);
    // A value that holds no valid date is treated like a missing column, so callers have one case
    // to check.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// ---------------------------------------------------------------------------
// Masks

using TokenResolver = std::function<std::optional<QString>(const QString &token)>;

// Copies the pattern with every bracketed token replaced; a token that
// cannot be made is left out.
QString composeFromPattern(const QString &pattern, const TokenResolver &resolve)
{
    // One pass over the pattern with a single flag: "FV/[NUMER]/[ROK]" with a resolver giving 7
    // and 2024 becomes "FV/7/2024". Text outside brackets is copied as it stands.
    QString out;
    QString token;
    bool inToken = false;
    for (const QChar ch : pattern) {
        // A second "[" before the closing bracket starts the token anew and drops what was
        // gathered.
        if (ch == u'[') {
            inToken = true;
            token.clear();
        } else if (ch == u']') {
            // A "]" with no open token is dropped and resolves nothing.
            if (inToken)
                out += resolve(token).value_or(QString());
            inToken = false;
        } else if (inToken) {
            token += ch;
        } else {
            out += ch;
        }
    }
    // A token still open at the end of the pattern is not written, nor is its text.
    return out;
}

// [NAME{n}]: the integer of the column prefix + NAME, plus n.
std::optional<QString> offsetToken(const QString &token, const QString &prefix,
                                   const DocumentFields &document)
{
    // Both callers pass a token only when it holds "{", so open is a valid position. With prefix
    // "GLO_" the token "NUMER{100}" reads GLO_NUMER, and a value of 23 gives "123".
    const qsizetype open = token.indexOf(u'{');
    const qsizetype close = token.indexOf(u'}', open);
    // Without a closing brace the rest of the token is read as the offset.
    const QString digits = close < 0 ? token.mid(open + 1) : token.mid(open + 1, close - open - 1);
    const std::optional<int> offset = ReadInteger(digits);
    if (!offset)
        return std::nullopt;
    const std::optional<QVariant> value = fieldOf(document, prefix + token.left(open));
    if (!value)
        return std::nullopt;
    const std::optional<qint64> base = integerOf(*value);
    if (!base)
        return std::nullopt;
    return QString::number(*base + *offset);
}

// The pattern f of a token "(f)NUMER"; nullopt for any other token.
std::optional<QString> numberPatternOf(const QString &token)
{
    if (!token.startsWith(u'('))
        return std::nullopt;
    // The first ")" ends the pattern and exactly NUMER must follow: "(0000)NUMER" gives "0000",
    // while "(0000)ROK" is no number token and goes on to the later checks.
    const qsizetype close = token.indexOf(u')');
    if (close < 0 || QStringView(token).mid(close + 1) != u"NUMER")
        return std::nullopt;
    return token.mid(1, close - 1);
}

std::optional<QString> formattedNumber(const QString &pattern, const std::optional<QVariant> &value)
{
    if (!value)
        return std::nullopt;
    const std::optional<qint64> number = integerOf(*value);
    if (!number)
        return std::nullopt;
    // The mask is given a double, which holds whole numbers exactly up to 2^53.
    return FormatByMask(pattern, double(*number));
}

std::optional<QString> romanOf(const std::optional<qint64> &month)
{
    // A NULL month arrives here as 0 from integerOf, so the range check leaves the token out for
    // it too.
    if (!month || *month < 1 || *month > 12)
        return std::nullopt;
    return RomanMonth(int(*month));
}

// ---------------------------------------------------------------------------
// Series queries

// What the register says about its numbering.
struct RegisterNumbering
{
    // Both fields keep these defaults when the register has no row; readRegister still counts that
    // as a successful read.
    int kind = 0;
    QString pattern;
};

// One statement of the series: the largest number (and for kind 6 the count).
struct SeriesQuery
{
    QString table; // the table counted, named by the lock
    QString sql;
    db::Bindings bindings;
    bool withCount = false;
};

// The value bound for a column of a catalogued table, in the column's type,
// so a text year compares with a numeric column and the other way round.
QVariant typedValue(const QString &table, const QString &column, const QVariant &value)
{
    // A column the catalogue does not know, and a NULL, are bound unchanged. For a text column the
    // number 2024 is bound as "2024"; for an integer column the text "2024" is bound as 2024.
    const std::optional<db::Column> def = db::catalogue().column(table, column);
    if (!def || value.isNull())
        return value;
    if (def->isText())
        return textOf(value);
    if (def->type == db::ColumnType::Integer || def->type == db::ColumnType::Flag) {
        // A text that is no integer falls through and is bound as it came.
        if (const std::optional<qint64> number = integerOf(value))
            return *number;
    }
    return value;
}

// Builds the conditions of one series over the document's current values.
class SeriesConditions
{
public:
    SeriesConditions(const QSqlDatabase &db, const QString &table, const NumberingColumns &columns,
                     const DocumentFields &document)
        : m_dialect(db::dialectOf(db)), m_table(table), m_columns(columns), m_document(document)
    {
    }

    // "column = :PARAM" with the document's value of the column; left out
    // when no column is named.
    bool equals(const QString &column, const QString &parameter)
    {
        // True here means the series goes on without this condition. False, below, means a named
        // column has no value or its name is not plain, and then no statement is made for the
        // series.
        if (column.isEmpty())
            return true;
        const std::optional<QVariant> value = fieldOf(m_document, column);
        if (!value || !db::isPlainSqlName(column))
            return false;
        // The name becomes part of the statement, hence the check above; the value is bound.
        // GLO_ROK with :ROK gives "( GLO_ROK = :ROK )".
        m_conditions << u"( "_s + column + u" = "_s + parameter + u" )"_s;
        m_bindings.append({parameter, typedValue(m_table, column, *value)});
        return true;
    }

    // The constant true lets this call stand in the same && chains as equals() and period().
    bool raw(const QString &condition, const db::Bindings &bindings)
    {
        m_conditions << condition;
        m_bindings.append(bindings);
        return true;
    }

    // The year (and month) of the document: from the year and month columns
    // when named, else from the document date as a half-open date range.
    bool period(bool withMonth)
    {
        // With an empty column name equals() adds nothing and returns true, so this handles the
        // named columns and the lines below handle the parts that must come from the date.
        if (!equals(m_columns.year, u":ROK"_s))
            return false;
        if (withMonth && !equals(m_columns.month, u":MC"_s))
            return false;
        const bool yearFromDate = m_columns.year.isEmpty();
        const bool monthFromDate = withMonth && m_columns.month.isEmpty();
        // When no date column is named either, the missing part sets no limit and the series is
        // counted without it.
        if (!(yearFromDate || monthFromDate) || m_columns.date.isEmpty())
            return true;
        if (!db::isPlainSqlName(m_columns.date))
            return false;
        // A document without a date has no place in a yearly or monthly series.
        const std::optional<QDate> date = dateOf(m_document, m_columns.date);
        if (!date)
            return false;
        if (yearFromDate) {
            // The range covers the month only when the month also comes from the date. A document
            // of 2024-05-17 then counts May 2024; with a month column named it counts the year
            // 2024 by range and the month by equality.
            const db::DateRange range = monthFromDate ? db::monthRange(date->year(), date->month())
                                                      : db::yearRange(date->year());
            return raw(m_dialect.inRange(m_columns.date, u":OD"_s, u":DO"_s),
                       {{u":OD"_s, range.from}, {u":DO"_s, range.to}});
        }
        // Reached when the year has its own column but the month has not: the year is already
        // compared by equality, so only the month is taken out of the date, 5 for 2024-05-17. The
        // parameter :MC is still free, as equals() added nothing for the unnamed month column.
        return raw(u"( "_s + m_dialect.monthOf(m_columns.date) + u" = :MC )"_s,
                   {{u":MC"_s, date->month()}});
    }

    // With no conditions the statement counts the whole table.
    QString whereClause() const
    {
        return m_conditions.isEmpty() ? QString() : u" WHERE "_s + m_conditions.join(u" AND "_s);
    }
    const db::Bindings &bindings() const { return m_bindings; }

private:
    const db::SqlDialect &m_dialect;
    QString m_table;
    // These are references, so the object must not outlive the caller's columns and document;
    // seriesQuery keeps it as a local while one statement is built.
    const NumberingColumns &m_columns;
    const DocumentFields &m_document;
    QStringList m_conditions;
    db::Bindings m_bindings;
};

// The same list decides whether a document belongs to the shared sales series and which rows that
// series counts, so a code added here changes both together.
const QStringList &salesInvoiceKinds()
{
    static const QStringList kinds{u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSR"_s, u"FSM"_s, u"FSX"_s};
    return kinds;
}

// The statement of the series of the kind; nullopt when it cannot be made
// (an unknown kind, a bad or missing column, no document date).
std::optional<SeriesQuery> seriesQuery(const QSqlDatabase &db, int kind, const NumberingColumns &c,
                                       const DocumentFields &document)
{
    // Both names are written into the statement and cannot be bound, so anything but a plain name
    // ends the attempt.
    if (!db::isPlainSqlName(c.table) || !db::isPlainSqlName(c.number))
        return std::nullopt;
    SeriesQuery query;
    // The table name ends up in the lock name. Lower case makes different spellings of one table
    // share a lock, and matches the "hglowka" set for sales invoices below.
    query.table = c.table.toLower();
    QString select = u"SELECT MAX("_s + c.number + u") FROM "_s + c.table;

    // Captures select and query by reference: a case that changes either must do so before calling
    // this, as the UnderParent and sales-invoice branches do.
    const auto build = [&](const std::function<bool(SeriesConditions &)> &conditions,
                           const QString &table) -> bool {
        SeriesConditions where(db, table, c, document);
        if (!conditions(where))
            return false;
        query.sql = select + where.whereClause();
        query.bindings = where.bindings();
        return true;
    };
    const auto kindAndRegister = [&](SeriesConditions &w) {
        return w.equals(c.kind, u":OZN"_s) && w.equals(c.registerColumn, u":REJ"_s);
    };

    bool built = false;
    switch (NumberingKind(kind)) {
    case NumberingKind::Global:
        built = build([&](SeriesConditions &w) { return w.equals(c.kind, u":OZN"_s); }, query.table);
        break;
    case NumberingKind::Continuous:
        built = build(kindAndRegister, query.table);
        break;
    case NumberingKind::Yearly:
    case NumberingKind::Monthly: {
        const bool monthly = NumberingKind(kind) == NumberingKind::Monthly;
        built = build([&](SeriesConditions &w) { return w.period(monthly) && kindAndRegister(w); },
                      query.table);
        break;
    }
    case NumberingKind::UnderParent:
        // The count is needed because MAX reads as 0 both for a parent without children and for
        // one whose only child has number 0.
        select = u"SELECT MAX("_s + c.number + u"), COUNT("_s + c.number + u") FROM "_s + c.table;
        query.withCount = true;
        built = build([&](SeriesConditions &w) { return w.equals(c.parent, u":NAD"_s) && kindAndRegister(w); },
                      query.table);
        break;
    case NumberingKind::YearlyGlobal:
    case NumberingKind::MonthlyGlobal: {
        const bool monthly = NumberingKind(kind) == NumberingKind::MonthlyGlobal;
        // Without a kind column, or without a value in it, the document takes the ordinary branch
        // below.
        const std::optional<QVariant> documentKind = fieldOf(document, c.kind);
        if (documentKind && IsSalesInvoiceKind(documentKind->toString())) {
            // One series for every sales-invoice register.
            query.table = u"hglowka"_s;
            select = u"SELECT MAX( GLO_NUMER ) FROM hglowka INNER JOIN hrejestry ON ( GLO_REJESTR = REJ_REJESTR )"_s;
            built = build(
                [&](SeriesConditions &w) {
                    db::Bindings kinds;
                    QStringList parameters;
                    for (int i = 0; i < salesInvoiceKinds().size(); ++i) {
                        // Each code gets its own parameter, numbered from 1: :OZN1, :OZN2 and so
                        // on, in the order of the list.
                        parameters << u":OZN"_s + QString::number(i + 1);
                        kinds.append({parameters.last(), salesInvoiceKinds().at(i)});
                    }
                    return w.raw(u"( GLO_OZN in ( "_s + parameters.join(u", "_s) + u" ) )"_s, kinds)
                        && w.period(monthly);
                },
                query.table);
        } else {
            built = build([&](SeriesConditions &w) { return w.equals(c.kind, u":OZN"_s) && w.period(monthly); },
                          query.table);
        }
        break;
    }
    case NumberingKind::Free:
    default:
        // An unknown kind leaves built false and ends as a failed numbering; DrawDocumentNumber
        // returns for Free before it gets here.
        break;
    }
    return built ? std::optional<SeriesQuery>(std::move(query)) : std::nullopt;
}

// Runs the work under a savepoint of the caller's transaction, so a failed
// statement does not spoil the transaction. False when it failed.
template<typename Work>
bool underSavepoint(const QSqlDatabase &db, Work &&work)
{
    // Only DbError is turned into false; another exception passes on to the caller. Either way
    // commit() is skipped for the savepoint.
    try {
        db::Transaction savepoint(db);
        work();
        savepoint.commit();
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

std::optional<RegisterNumbering> readRegister(const QSqlDatabase &db, int registerId)
{
    RegisterNumbering numbering;
    const bool read = underSavepoint(db, [&] {
        db::Query query(db, u"SELECT REJ_NUMERATOR, REJ_WZOR FROM hrejestry WHERE (REJ_REJESTR = :REJ)"_s);
        query.bind(u":REJ"_s, registerId).exec();
        // No row is not a failure: the caller then goes on with the default kind and an empty
        // pattern.
        if (query.next()) {
            numbering.kind = query.value(0).toInt();
            numbering.pattern = query.value(1).toString();
        }
    });
    return read ? std::optional<RegisterNumbering>(numbering) : std::nullopt;
}

// The next number of the series: the largest plus 1 (1 for the first); for
// kind 6 the first child of a parent gets 0.
std::optional<qint64> nextNumber(const QSqlDatabase &db, const SeriesQuery &series)
{
    qint64 largest = 0;
    qint64 count = 0;
    const bool read = underSavepoint(db, [&] {
        db::Query query(db, series.sql);
        query.bind(series.bindings).exec();
        if (query.next()) {
            // MAX over no rows is NULL, which reads as 0, so the first number of a series is 1.
            largest = query.value(0).toLongLong();
            if (series.withCount)
                count = query.value(1).toLongLong();
        }
    });
    if (!read)
        return std::nullopt;
    // A first child gives MAX 0 and COUNT 0 and gets 0. The next one finds MAX 0 and COUNT 1 and
    // gets 1; without the count it would get 0 again.
    if (series.withCount && largest == 0 && count == 0)
        return 0;
    return largest + 1;
}

QMutex promptMutex;

// Callers hold promptMutex while they use the returned reference, as the prompt may be replaced
// from another thread.
DocumentNumberPrompt &installedPrompt()
{
    static DocumentNumberPrompt prompt;
    return prompt;
}

// A plain transaction as a numbering scope.
class TransactionScope : public NumberingScope
{
public:
    // The transaction begins with the scope, so a scope that ends without commit() gives up its
    // work and its locks.
    explicit TransactionScope(const QSqlDatabase &db) : m_transaction(db) {}
    db::Transaction &transaction() override { return m_transaction; }
    void commit() override { m_transaction.commit(); }

private:
    db::Transaction m_transaction;
};

} // namespace

bool IsSalesInvoiceKind(const QString &kindCode)
{
    // Blanks around the code are ignored, but letter case counts: " FSK " is found, "fsk" is not.
    return salesInvoiceKinds().contains(kindCode.trimmed());
}

DrawnNumber DrawDocumentNumber(db::Transaction &transaction, const QSqlDatabase &db, int registerId,
                               const NumberingColumns &columns, const DocumentFields &document)
{
    DrawnNumber drawn;
    // Read first, so a free register, and a draw that fails, hand back the symbol the document
    // already has.
    if (const std::optional<QVariant> symbol = fieldOf(document, columns.symbol))
        drawn.symbol = textOf(*symbol);

    const std::optional<RegisterNumbering> numbering = readRegister(db, registerId);
    if (!numbering) {
        drawn.failed = true;
        return drawn;
    }
    if (numbering->kind == int(NumberingKind::Free))
        return drawn;
    // Built before the lock is taken, because the series names the table to lock and a series that
    // cannot be made needs no lock.
    const std::optional<SeriesQuery> series = seriesQuery(db, numbering->kind, columns, document);
    if (!series) {
        drawn.failed = true;
        return drawn;
    }
    // Held until the caller's transaction ends, after it wrote the document.
    transaction.lock(u"numbering:"_s + series->table);
    // Must follow the lock. Two sessions reading before it could both see 41 as the largest and
    // both take 42; with it, the second waits until the first one's document is stored.
    const std::optional<qint64> number = nextNumber(db, *series);
    if (!number) {
        drawn.failed = true;
        return drawn;
    }
    drawn.number = *number;
    // The document does not hold the new number yet, so this accessor answers for the number
    // column itself and passes other columns on. The letter case of the column name does not
    // matter here.
    const DocumentFields numbered = [&](const QString &column) -> std::optional<QVariant> {
        if (column.compare(columns.number, Qt::CaseInsensitive) == 0)
            return QVariant(*number);
        return fieldOf(document, column);
    };
    // The first four characters of the number column serve as the prefix for tokens: GLO_NUMER
    // gives "GLO_", so [OZN] reads GLO_OZN. Tables whose column prefix has another length would
    // not resolve.
    drawn.symbol = ComposeDocumentNumberEx(numbered, numbering->pattern, columns.number.left(4),
                                           columns.date, columns.number, columns.year, columns.month);
    return drawn;
}

DrawnNumber NextDocumentNumber(const QSqlDatabase &db, int registerId, const NumberingColumns &columns,
                               const DocumentFields &document, const DocumentPoster &post)
{
    return NextDocumentNumber(
        db, [&db] { return std::make_unique<TransactionScope>(db); }, registerId, columns, document, post);
}

// When the symbol must be typed or the numbering failed, the first scope is
// rolled back so no lock is held while the user reads or types, and the
// number is drawn again in a second scope.
DrawnNumber NextDocumentNumber(const QSqlDatabase &db, const NumberingScopeMaker &makeScope, int registerId,
                               const NumberingColumns &columns, const DocumentFields &document,
                               const DocumentPoster &post)
{
    DrawnNumber first;
    {
        // The inner block bounds the scope's life: leaving it without commit() ends the
        // transaction before any message or prompt appears.
        auto scope = makeScope();
        first = DrawDocumentNumber(scope->transaction(), db, registerId, columns, document);
        if (!first.failed && !first.symbol.isEmpty()) {
            // The document is stored before the commit, while the lock is held, so the next
            // session to draw already counts it. An exception from post leaves the scope
            // uncommitted.
            if (post)
                post(first);
            scope->commit();
            return first;
        }
    }
    if (first.failed)
        error(QString::fromUtf16(NumberingErrorText));
    // The user is asked only when there is no symbol at all; after a failed draw, a symbol the
    // document already had is kept.
    const QString symbol = first.symbol.isEmpty() ? PromptDocumentNumber(first.symbol) : first.symbol;

    auto scope = makeScope();
    DrawnNumber drawn;
    // A failed first draw is not tried again: the document is posted with the failed flag and the
    // symbol from above.
    if (first.failed)
        drawn.failed = true;
    else
        drawn = DrawDocumentNumber(scope->transaction(), db, registerId, columns, document);
    // The second draw settles the number, as the first one's lock is gone: if 42 was drawn and
    // another session stored it during the prompt, this draw gives 43. The symbol stays the one
    // obtained outside the transaction.
    drawn.symbol = symbol;
    if (post)
        post(drawn);
    // The commit comes before the message below, so no lock is held while the user reads it.
    scope->commit();
    // A failure of the second draw (the register changed meanwhile) is told now.
    if (drawn.failed && !first.failed)
        error(QString::fromUtf16(NumberingErrorText));
    return drawn;
}

QString ComposeDocumentNumberEx(const DocumentFields &document, const QString &pattern, const QString &prefix,
                                const QString &dateColumn, const QString &numberColumn,
                                const QString &yearColumn, const QString &monthColumn)
{
    // Called only by the month and year tokens that have no column of their own, so a pattern
    // without them never reads the date.
    const auto date = [&] { return dateOf(document, dateColumn); };
    return composeFromPattern(pattern, [&](const QString &token) -> std::optional<QString> {
        // Tested first, so "ROK{1}" is an offset from the year column and not the year token.
        if (token.contains(u'{'))
            return offsetToken(token, prefix, document);
        if (const std::optional<QString> numberPattern = numberPatternOf(token))
            return formattedNumber(*numberPattern, fieldOf(document, numberColumn));
        if (token == u"mc" || token == u"MC") {
            std::optional<qint64> month;
            // A named month column wins over the date, and a missing value there drops the token
            // with no fall back to the date. The forms differ: "mc" writes a stored 5 as "5", but
            // a date in May as "05"; "MC" gives the Roman month in both cases.
            if (!monthColumn.isEmpty()) {
                const std::optional<QVariant> stored = fieldOf(document, monthColumn);
                if (!stored)
                    return std::nullopt;
                if (token == u"mc")
                    return textOf(*stored);
                month = integerOf(*stored);
            } else if (const std::optional<QDate> d = date()) {
                if (token == u"mc")
                    return d->toString(u"MM"_s);
                month = d->month();
            }
            // With neither a month column nor a usable date, month is still empty and the token is
            // left out.
            return romanOf(month);
        }
        if (token == u"ROK" || token == u"rok") {
            const bool twoDigits = token == u"rok";
            if (!yearColumn.isEmpty()) {
                const std::optional<QVariant> stored = fieldOf(document, yearColumn);
                if (!stored)
                    return std::nullopt;
                // The short year is the third and fourth character of the stored text: "2024"
                // gives "24", and a year stored with two digits gives nothing.
                return twoDigits ? textOf(*stored).mid(2, 2) : textOf(*stored);
            }
            if (const std::optional<QDate> d = date())
                return d->toString(twoDigits ? u"yy"_s : u"yyyy"_s);
            return std::nullopt;
        }
        // Any other token names a column without its prefix; one the document does not have is
        // left out.
        const std::optional<QVariant> value = fieldOf(document, prefix + token);
        return value ? std::optional<QString>(textOf(*value)) : std::nullopt;
    });
}

QString ComposeDocumentNumber(const DocumentFields &document, const QString &pattern, const QString &prefix)
{
    const std::optional<QVariant> numberValue = fieldOf(document, prefix + u"NUMER"_s);
    // A missing, NULL or unreadable number becomes 0, which the resolver below takes as no number.
    // That drops [NUMER], [(0000)NUMER] and [NUMER{1}] alike.
    const qint64 number = numberValue ? integerOf(*numberValue).value_or(0) : 0;
    return composeFromPattern(pattern, [&](const QString &token) -> std::optional<QString> {
        // Nothing of the number is written while the document has none.
        if (token.contains(u"NUMER") && number == 0)
            return std::nullopt;
        if (token.contains(u'{'))
            return offsetToken(token, prefix, document);
        if (const std::optional<QString> numberPattern = numberPatternOf(token))
            return FormatByMask(*numberPattern, double(number));
        if (token == u"mc" || token == u"MC") {
            // Month and year come from the columns prefix + MC and prefix + ROK alone; unlike
            // ComposeDocumentNumberEx there is no date to fall back on.
            const std::optional<QVariant> stored = fieldOf(document, prefix + u"MC"_s);
            if (!stored)
                return std::nullopt;
            return token == u"mc" ? std::optional<QString>(textOf(*stored)) : romanOf(integerOf(*stored));
        }
        if (token == u"ROK" || token == u"rok") {
            const std::optional<QVariant> stored = fieldOf(document, prefix + u"ROK"_s);
            if (!stored)
                return std::nullopt;
            return token == u"rok" ? textOf(*stored).mid(2, 2) : textOf(*stored);
        }
        const std::optional<QVariant> value = fieldOf(document, prefix + token);
        return value ? std::optional<QString>(textOf(*value)) : std::nullopt;
    });
}

DocumentNumberPrompt setDocumentNumberPrompt(DocumentNumberPrompt prompt)
{
    QMutexLocker lock(&promptMutex);
    // The swap leaves the previous prompt in the parameter, which is returned so the caller can
    // put it back later.
    std::swap(installedPrompt(), prompt);
    return prompt;
}

QString PromptDocumentNumber(const QString &current)
{
    DocumentNumberPrompt prompt;
    {
        // The prompt is copied under the lock and called after it is released. The mutex is not
        // recursive, so a prompt that installs another one would otherwise block itself, and other
        // threads would wait for the user.
        QMutexLocker lock(&promptMutex);
        prompt = installedPrompt();
    }
    // With no prompt installed the text comes back unchanged, so NextDocumentNumber goes on with
    // an empty symbol.
    return prompt ? prompt(current) : current;
}

} // namespace tmr
