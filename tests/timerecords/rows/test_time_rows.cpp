#include "connected_database.h"
#include "test_main.h"
#include "other_session.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/schema_update.h"
#include "db/transaction.h"
#include "platform/error.h"
#include "timerecords/rows/time_row_repository.h"

#include <QSemaphore>


using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// The ztmr table and its row model: column names, reading and writing each
// kind of field, saving only what changed, and one row per key even when
// two workstations create it at once.
class TimeRowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    int rowCount(int owner, int year, int month) const
    {
        return db::selectValue(db(),
                               u"SELECT COUNT(*) FROM ztmr WHERE TMR_IDN = :ID AND TMR_ROK = :ROK AND TMR_MC = :MC"_s,
                               {{u":ID"_s, owner}, {u":ROK"_s, year}, {u":MC"_s, month}})
            .toInt();
    }

private slots:
    void init() { m_database = std::make_unique<test::ConnectedDatabase>(); }
    void cleanup() { m_database.reset(); }

    void columnNames()
    {
        const QStringList names = TimeRow::columnNames();
        QCOMPARE(names.size(), 406);
        QCOMPARE(names, db::catalogue().columnNames(u"ztmr"_s));
        QCOMPARE(DayColumn(1, DayField::HG), u"TMR_1HG"_s);
        QCOMPARE(DayColumn(17, DayField::C4), u"TMR_17C4"_s);
        QCOMPARE(DayColumn(31, DayField::TYP), u"TMR_31TYP"_s);
        for (const QString &name : {u"TMR_IDN"_s, u"TMR_1C6"_s, u"TMR_31Z"_s, u"TMR_NICK_ZATW"_s})
            QVERIFY2(names.contains(name), qPrintable(name));
        QVERIFY(!TimeRow::hasColumn(u"TMR_32HG"_s));
        QVERIFY(TimeRow::hasColumn(u"tmr_5cg"_s));
    }

    // Every kind of field survives a write and a read on both engines.
    void roundTrip()
    {
        TimeRowRepository repository(db());
        TimeRow row = TimeRow::create(7, 2024, 3);
        row.day(1).HG = u"6-14+15-17"_s;
        row.day(1).H = 10;
        row.day(5).CG = u"7:30-15:45"_s;
        row.day(5).C1 = 8.25;
        row.day(31).Z = 8;
        row.day(12).TYP = u"1"_s;
        row.TMR_UW = Money::fromText(u"1234.5678");
        row.TMR_UZ = true;
        row.TMR_ZMIANA = u"Ś1"_s;
        row.TMR_DEC2 = 4;
        row.TMR_DATA_ZMI = QDateTime(QDate(2024, 3, 4), QTime(10, 11, 12));
        row.TMR_NICK_ZMI = u"ŁUKASZ"_s;
        row.day(2).CG = QString(250, u'x'); // longer than the column
        repository.save(row);
        QVERIFY(row.isStored());
        QVERIFY(!row.isModified());
        QCOMPARE(row.day(2).CG.size(), TimeTextWidth);

        const std::optional<TimeRow> read = repository.find(7, 2024, 3);
        QVERIFY(read);
        QCOMPARE(static_cast<const TimeRowValues &>(*read), static_cast<const TimeRowValues &>(row));
        QCOMPARE(read->day(12).TYP, u"1 "_s);
        QCOMPARE(read->day(13).TYP, u"  "_s);
        QCOMPARE(read->TMR_UW.toText(), u"1234.5678"_s);
        QVERIFY(!read->TMR_DATA_ZATW.isValid());
        QVERIFY(db::selectValue(db(), u"SELECT TMR_DATA_ZATW FROM ztmr"_s).isNull());
        QCOMPARE(db::selectValue(db(), u"SELECT TMR_2HG FROM ztmr"_s).toString(), u""_s);

        // Access by column name, for grids.
        TimeRow copy = *read;
        QCOMPARE(copy.value(u"tmr_1hg"_s).toString(), u"6-14+15-17"_s);
        QCOMPARE(copy.value(u"TMR_UZ"_s).toBool(), true);
        copy.setValue(u"TMR_3C2"_s, 1.5);
        copy.setValue(u"TMR_AD"_s, u"1"_s);
        QCOMPARE(copy.day(3).C2, 1.5);
        QVERIFY(copy.TMR_AD);
        QCOMPARE(copy.changedColumns(), (QStringList{u"TMR_AD"_s, u"TMR_3C2"_s}));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, copy.setValue(u"TMR_UW"_s, u"abc"_s));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, copy.value(u"TMR_99X"_s));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, copy.day(0));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, copy.day(32));
    }

    // A stored row gets only its changed columns, and only while it is
    // stored as it was read: a row written meanwhile (by another
    // workstation, or through another copy on this one) is refused, nothing
    // written, until it is read again for write. Read inside the writing
    // transaction it saves at once; read before it, on SQLite, the stored
    // values are compared with those read.
    void saveWritesOnlyTheRowAsRead()
    {
        TimeRowRepository repository(db());
        TimeRow mine = repository.findOrCreate(8, 2024, 5);
        TimeRow theirs = repository.findOrCreate(8, 2024, 5);
        QCOMPARE(mine.TMR_ID, theirs.TMR_ID);
        theirs.day(3).HG = u"6-14"_s;
        theirs.day(3).H = 8;
        repository.save(theirs);
        mine.day(10).CG = u"KP"_s;
        mine.TMR_C1 = 8;
        QCOMPARE(mine.changedColumns(), (QStringList{u"TMR_C1"_s, u"TMR_10CG"_s}));
        QVERIFY_THROWS_EXCEPTION(MonthChangedMeanwhile, repository.save(mine));
        QVERIFY(mine.isModified());
        QCOMPARE(repository.find(8, 2024, 5)->day(10).CG, QString());

        {
            db::Transaction transaction(db());
            TimeRow again = *repository.findForWrite(8, 2024, 5);
            for (const QString &column : mine.changedColumns())
                again.setValue(column, mine.value(column));
            repository.save(again);
            again.day(11).CG = u"KP"_s;
            repository.save(again); // its own write is the row it knows
            transaction.commit();
        }
        TimeRow read = *repository.find(8, 2024, 5);
        QCOMPARE(read.day(3).HG, u"6-14"_s);
        QCOMPARE(read.day(10).CG, u"KP"_s);
        QCOMPARE(read.day(11).CG, u"KP"_s);
        QCOMPARE(read.TMR_C1, 8.0);

        // Changed by another connection: the same values compared on
        // SQLite, the version on PostgreSQL.
        const QSqlDatabase other = db::openConnection(u"other"_s, m_database->settings());
        db::execute(other, u"UPDATE ztmr SET TMR_12CG = 'UW' WHERE TMR_ID = :ID"_s, {{u":ID"_s, read.TMR_ID}});
        read.day(13).CG = u"KP"_s;
        QVERIFY_THROWS_EXCEPTION(MonthChangedMeanwhile, repository.save(read));
        db::closeConnection(u"other"_s);
        TimeRow fresh = *repository.find(8, 2024, 5);
        fresh.day(13).CG = u"KP"_s;
        repository.save(fresh);
        QCOMPARE(repository.find(8, 2024, 5)->day(13).CG, u"KP"_s);
        QCOMPARE(repository.find(8, 2024, 5)->day(12).CG, u"UW"_s);
    }

    // A save in one statement writes only the row as it was read: on
    // PostgreSQL its version is compared, so a row another workstation wrote
    // meanwhile is left alone; SQLite always saves the usual way.
    void saveIfUnchangedComparesTheVersion()
    {
        TimeRowRepository repository(db());
        repository.findOrCreate(8, 2024, 5);
        TimeRow mine = *repository.find(8, 2024, 5);
        TimeRow theirs = *repository.find(8, 2024, 5);
        mine.day(10).CG = u"KP"_s;
        if (m_database->engine() == db::Engine::Sqlite) {
            QVERIFY(!repository.saveIfUnchanged(mine));
            QVERIFY(mine.isModified());
            return;
        }
        QVERIFY(repository.saveIfUnchanged(mine));
        QVERIFY(!mine.isModified());
        mine.day(11).CG = u"KP"_s;
        QVERIFY(repository.saveIfUnchanged(mine)); // its own write is the version it knows

        theirs.day(3).HG = u"6-14"_s;
        QVERIFY(!repository.saveIfUnchanged(theirs));
        QVERIFY(theirs.isModified());
        TimeRow read = *repository.find(8, 2024, 5);
        QCOMPARE(read.day(3).HG, QString());
        QCOMPARE(read.day(11).CG, u"KP"_s);

        read.day(12).CG = u"KP"_s;
        repository.save(read);
        read.day(13).CG = u"KP"_s;
        QVERIFY(repository.saveIfUnchanged(read)); // a plain save tells the version too
    }

    // A row written by another program with NULL fields gets them defaulted
    // at its first save; a stored row deleted meanwhile is made again.
    void nullFieldsAndVanishedRows()
    {
        db::execute(db(), u"INSERT INTO ztmr (TMR_IDN, TMR_ROK, TMR_MC) VALUES (9, 2024, 1)"_s);
        TimeRowRepository repository(db());
        TimeRow row = *repository.find(9, 2024, 1);
        QCOMPARE(row.day(4).H, 0.0);
        QVERIFY(!row.isModified());
        repository.save(row);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr WHERE TMR_4H IS NULL OR TMR_4CG IS NULL"
                                       " OR TMR_UW IS NULL OR TMR_UZ IS NULL"_s)
                     .toInt(),
                 0);
        QVERIFY(db::selectValue(db(), u"SELECT TMR_DATA_ZMI FROM ztmr"_s).isNull());

        db::execute(db(), u"DELETE FROM ztmr"_s);
        row.day(6).C1 = 4;
        repository.save(row);
        QCOMPARE(rowCount(9, 2024, 1), 1);
        QCOMPARE(repository.find(9, 2024, 1)->day(6).C1, 4.0);
    }

    // Find-or-create from two connections: the second waits for the first
    // one's transaction and takes its row; saving a new row of an existing
    // key writes what it set into that row.
    void oneRowPerKey()
    {
        const QSqlDatabase first = db();
        db::Transaction transaction(first);
        TimeRowRepository firstRepository(first);
        const TimeRow created = firstRepository.findOrCreate(11, 2024, 2);

        int secondId = 0;
        const QString connectionName = m_database->database().connectionName();
        {
            test::OtherSession second(connectionName, [&](const QSqlDatabase &other) {
                secondId = TimeRowRepository(other).findOrCreate(11, 2024, 2).TMR_ID;
            });
            const bool waited = second.waitsForLock(first);
            transaction.commit();
            QCOMPARE(second.finish(), QString());
            QVERIFY(waited);
        }
        QCOMPARE(secondId, created.TMR_ID);
        QCOMPARE(rowCount(11, 2024, 2), 1);

        // The INSERT of the new row gives way to the stored one, inside the
        // caller's transaction, which goes on; the stored row gets only what
        // the new row set, and keeps what the other workstation wrote.
        db::execute(first, u"UPDATE ztmr SET TMR_C1 = 5, TMR_2CG = 'UW' WHERE TMR_ID = :ID"_s,
                    {{u":ID"_s, created.TMR_ID}});
        TimeRow unaware = TimeRow::create(11, 2024, 2);
        unaware.day(1).HG = u"7-15"_s;
        unaware.day(1).H = 8;
        unaware.TMR_DATA_ZMI = QDateTime(QDate(2024, 2, 5), QTime(10, 30));
        {
            db::Transaction saving(first);
            firstRepository.save(unaware);
            TimeRow next = TimeRow::create(11, 2024, 3);
            firstRepository.save(next);
            saving.commit();
        }
        QCOMPARE(unaware.TMR_ID, created.TMR_ID);
        QVERIFY(!unaware.isModified());
        QCOMPARE(unaware.TMR_C1, 5.0); // the row holds what is stored
        QCOMPARE(rowCount(11, 2024, 2), 1);
        const TimeRow stored = *firstRepository.find(11, 2024, 2);
        QCOMPARE(stored.day(1).HG, u"7-15"_s);
        QCOMPARE(stored.day(1).H, 8.0);
        QCOMPARE(stored.TMR_DATA_ZMI, QDateTime(QDate(2024, 2, 5), QTime(10, 30)));
        QCOMPARE(stored.TMR_C1, 5.0);
        QCOMPARE(stored.day(2).CG, u"UW"_s);
        QCOMPARE(rowCount(11, 2024, 3), 1);
    }

    // A batch reads once which owners have a row of the month; for the
    // others the key is locked before the only read, and a row another
    // workstation is making meanwhile is still found: the batch waits for
    // its commit and then reads it.
    void findForWriteOfAKeyWithoutRow()
    {
        using Expected = TimeRowRepository::RowExpected;
        TimeRowRepository repository(db());
        TimeRow stored = TimeRow::create(21, 2024, 4);
        repository.save(stored);
        QCOMPARE(repository.ownersWithRows(2024, 4), QSet<int>{21});
        QVERIFY(repository.ownersWithRows(2024, 5).isEmpty());
        {
            db::Transaction transaction(db());
            const std::optional<TimeRow> found = repository.findForWrite(21, 2024, 4, Expected::None);
            QVERIFY(found);
            QCOMPARE(found->TMR_ID, stored.TMR_ID);
            QVERIFY(!repository.findForWrite(22, 2024, 4, Expected::None));
            transaction.commit();
        }

        db::Transaction transaction(db());
        QVERIFY(!repository.findForWrite(23, 2024, 4, Expected::None));
        int seenId = -1;
        const QString connectionName = m_database->database().connectionName();
        test::OtherSession batch(connectionName, [&](const QSqlDatabase &other) {
            db::Transaction waiting(other);
            const std::optional<TimeRow> row = TimeRowRepository(other).findForWrite(23, 2024, 4, Expected::None);
            seenId = row ? row->TMR_ID : 0;
            waiting.commit();
        });
        const bool waited = batch.waitsForLock(db());
        TimeRow created = TimeRow::create(23, 2024, 4);
        repository.save(created);
        transaction.commit();
        QCOMPARE(batch.finish(), QString());
        QVERIFY(waited);
        QCOMPARE(seenId, created.TMR_ID);
    }

    // A new month row is inserted in one go, and its version is known, so
    // the next save is one statement too; a key that has a row meanwhile
    // makes it give way and nothing is written. A workstation that holds the
    // key of the row it is making is waited for.
    void insertIfAbsent()
    {
        TimeRowRepository repository(db());
        TimeRow row = TimeRow::create(31, 2024, 6);
        row.day(3).CG = u"8-16"_s;
        QVERIFY(repository.insertIfAbsent(row));
        QVERIFY(row.isStored());
        QVERIFY(!row.isModified());
        row.day(4).CG = u"9-17"_s;
        QCOMPARE(repository.saveIfUnchanged(row), db::engineOf(db()) == db::Engine::Postgres);
        QVERIFY(!repository.insertIfAbsent(row));

        TimeRow late = TimeRow::create(31, 2024, 6);
        late.day(5).CG = u"7-15"_s;
        QVERIFY(!repository.insertIfAbsent(late));
        QVERIFY(!late.isStored());
        QCOMPARE(repository.find(31, 2024, 6)->day(5).CG, QString());
        QCOMPARE(rowCount(31, 2024, 6), 1);

        // The key is held by another workstation, which then makes the row
        // once this one waits for it (on SQLite, once it has begun).
        const QString connectionName = m_database->database().connectionName();
        QSemaphore holding;
        QSemaphore waiting;
        test::OtherSession other(connectionName, [&](const QSqlDatabase &connection) {
            TimeRowRepository otherRows(connection);
            db::Transaction transaction(connection);
            if (otherRows.findForWrite(32, 2024, 6))
                throw Error(u"a row before it was made"_s);
            holding.release();
            waiting.acquire();
            TimeRow made = TimeRow::create(32, 2024, 6);
            made.day(1).CG = u"6-14"_s;
            otherRows.save(made);
            transaction.commit();
        });
        holding.acquire();
        TimeRow mine = TimeRow::create(32, 2024, 6);
        mine.day(2).CG = u"8-12"_s;
        bool inserted = true;
        test::OtherSession mineSession(connectionName, [&](const QSqlDatabase &connection) {
            inserted = TimeRowRepository(connection).insertIfAbsent(mine);
        });
        const bool waited = mineSession.waitsForLock(db());
        waiting.release();
        QCOMPARE(mineSession.finish(), QString());
        QCOMPARE(other.finish(), QString());
        QVERIFY(waited);
        QVERIFY(!inserted);
        QCOMPARE(repository.find(32, 2024, 6)->day(1).CG, u"6-14"_s);
        QCOMPARE(rowCount(32, 2024, 6), 1);
    }

    // A database made before the month index held the employee gets the
    // new index in place of the old one when the program connects.
    void monthIndexHoldsTheEmployee()
    {
        const auto indexes = [&] {
            const QString sql = db::engineOf(db()) == db::Engine::Postgres
                ? u"SELECT indexname FROM pg_indexes WHERE tablename = 'ztmr'"_s
                : u"SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'ztmr'"_s;
            db::Query query(db(), sql);
            query.exec();
            QStringList names;
            while (query.next())
                names.append(query.value(0).toString().toLower());
            return names;
        };
        QVERIFY(indexes().contains(u"ix_ztmr_tmr_rok_tmr_mc_tmr_idn"_s));
        db::executeDirect(db(), u"DROP INDEX ix_ztmr_tmr_rok_tmr_mc_tmr_idn"_s);
        db::executeDirect(db(), u"CREATE INDEX ix_ztmr_tmr_rok_tmr_mc ON ztmr (TMR_ROK, TMR_MC)"_s);
        QVERIFY(db::ensureSchema(db()));
        const QStringList after = indexes();
        QVERIFY(after.contains(u"ix_ztmr_tmr_rok_tmr_mc_tmr_idn"_s));
        QVERIFY(!after.contains(u"ix_ztmr_tmr_rok_tmr_mc"_s));
        QVERIFY(!db::ensureSchema(db()));
    }

    void yearAndEffectiveMonth()
    {
        TimeRowRepository repository(db());
        for (int month : {3, 0, 1}) {
            TimeRow row = TimeRow::create(12, 2024, month);
            row.TMR_DEC2 = month == 0 ? 5 : 0;
            repository.save(row);
        }
        const QList<TimeRow> year = repository.findYear(12, 2024);
        QCOMPARE(year.size(), 3);
        QCOMPARE(year[0].TMR_MC, 0);
        QCOMPARE(year[2].TMR_MC, 3);
        // A yearly row holding a provisional schedule belongs to the month of TMR_DEC2.
        QVERIFY(year[0].isYearly());
        QCOMPARE(year[0].effectiveMonth(), 5);
        QCOMPARE(year[1].effectiveMonth(), 1);
        QVERIFY(!repository.find(12, 2024, 4));
    }

    // A stored row keeps its owner, year and month: a save that would move
    // it to another key is refused and writes nothing, also of its values.
    void storedRowKeepsItsKey()
    {
        TimeRowRepository repository(db());
        TimeRow row = TimeRow::create(13, 2024, 1);
        row.day(1).CG = u"7-15"_s;
        repository.save(row);
        const std::pair<int TimeRowValues::*, int> moves[] = {
            {&TimeRowValues::TMR_IDN, 14}, {&TimeRowValues::TMR_ROK, 2025}, {&TimeRowValues::TMR_MC, 2}};
        for (const auto &[key, value] : moves) {
            TimeRow moved = row;
            moved.*key = value;
            moved.day(2).CG = u"8-16"_s;
            try {
                repository.save(moved);
                QFAIL("a stored row was saved under another key");
            } catch (const tmr::Error &e) {
                QCOMPARE(e.message(),
                         u"Nie można przenieść zapisanego wiersza czasu pracy do innego pracownika ani okresu."_s);
            }
        }
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr"_s).toInt(), 1);
        const TimeRow stored = *repository.find(13, 2024, 1);
        QCOMPARE(stored.TMR_ID, row.TMR_ID);
        QCOMPARE(stored.day(2).CG, QString());
        // The row itself still saves under its key.
        row.day(2).CG = u"8-16"_s;
        repository.save(row);
        QCOMPARE(repository.find(13, 2024, 1)->day(2).CG, u"8-16"_s);
    }
};

TMR_TEST_MAIN(TimeRowsTest)
#include "test_time_rows.moc"
