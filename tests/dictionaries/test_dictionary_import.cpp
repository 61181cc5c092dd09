#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "dictionaries/dictionary_import.h"
#include "dictionaries/ui/dictionary_window.h"
#include "dictionaries/xlsx_sheet.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/ui/modal/file_dialogs.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::dictionaries;

namespace {

// A sheet's rows as the test writes them: a QString is a string cell, a
// number a number cell, a QStringList {formula, cached value} a formula
// cell, an invalid QVariant no cell.
using Rows = QList<QVariantList>;

QVariant formula(const QString &text, double cached)
{
    return QStringList{text, QString::number(cached)};
}

// Writes the rows into a workbook with libxlsxwriter (through the program
// xlsx_writer): in its normal mode strings are shared, in constant-memory
// mode they are inline.
void writeWorkbook(const QString &path, const Rows &rows, bool constantMemory)
{
    QByteArray input;
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &cell : row) {
            if (!cell.isValid())
                cells.append(QString());
            else if (cell.typeId() == QMetaType::QStringList)
                cells.append(u"f"_s + cell.toStringList().join(u'|'));
            else if (cell.typeId() == QMetaType::QString)
                cells.append(u"s"_s + cell.toString());
            else
                cells.append(u"n"_s + QString::number(cell.toDouble(), 'g', 17));
        }
        input += cells.join(u'\t').toUtf8() + '\n';
    }
    QProcess writer;
    writer.start(QStringLiteral(TMR_XLSX_WRITER),
                 {path, constantMemory ? u"inline"_s : u"shared"_s});
    QVERIFY(writer.waitForStarted());
    writer.write(input);
    writer.closeWriteChannel();
    QVERIFY(writer.waitForFinished());
    QCOMPARE(writer.exitCode(), 0);
}

// Answers the import's file dialog with one file and remembers the filter.
class ChosenFile : public FileDialogs
{
public:
    explicit ChosenFile(const QString &path) : m_path(path), m_previous(setFileDialogs(this)) {}
    ~ChosenFile() override { setFileDialogs(m_previous); }

    QString filter;

    std::optional<QString> saveFileName(QWidget *, const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> openFileName(QWidget *, const FileDialogRequest &request) override
    {
        filter = request.filter;
        return m_path;
    }

private:
    QString m_path;
    FileDialogs *m_previous;
};

const QString keyMessage = u"Błąd pola klucza\nDla pola klucza należy do nazwy kolumny dodać \"*\"\nnp. SLO_KOD*"_s;
const QString duplicateMessage =
    u"Błąd pola klucza\nW pliku brak jednoznacznego określenia wiersza na podstawie klucza.\n"_s;
const QString keyHeading =
    u"Błąd wartości klucza\nPominięto wiersze, w których wartość klucza nie jest wartością swojej kolumny:"_s;
const QString lengthHeading = u"Błąd długości pola\nTeksty dłuższe niż pole obcięto do długości pola:"_s;

// A workbook written part by part: a sheet of the given rows' XML over the
// given shared strings.
void writeRawWorkbook(const QString &path, const QByteArray &sharedStrings, const QByteArray &rows)
{
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    const QList<std::pair<QString, QByteArray>> parts = {
        {u"xl/workbook.xml"_s,
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {u"xl/_rels/workbook.xml.rels"_s,
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {u"xl/sharedStrings.xml"_s,
         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sharedStrings + "</sst>"},
        {u"xl/worksheets/sheet1.xml"_s,
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
             + "</sheetData></worksheet>"}};
    for (const auto &[name, content] : parts) {
        QuaZipFile part(&zip);
        QVERIFY(part.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        part.write(content);
        part.close();
    }
    zip.close();
    QCOMPARE(zip.getZipError(), ZIP_OK);
}

} // namespace

// The import of a dictionary kind from a workbook's first sheet, with
// sheets written at test time in both string modes of libxlsxwriter:
// refused sheets (no key, repeated keys, unknown columns, unreadable files)
// write nothing; rows are matched by key within the kind, edited or
// inserted, column 1 stored too, long texts cut and the rows' problems
// reported in one warning, a cell longer than Excel holds refused; a database
// error while writing leaves the kind as it was.
class DictionaryImportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<QTemporaryDir> m_folder;

    QSqlDatabase db() const { return m_database->db(); }

    int entry(int kind, const QString &code, const QString &name, const QVariantMap &more = {})
    {
        QVariantMap values = more;
        values.insert(u"SLO_SLOWNIK"_s, kind);
        values.insert(u"SLO_KOD"_s, code);
        values.insert(u"SLO_NAZWA"_s, name);
        return insertRow(db(), u"slownik"_s, values).toInt();
    }

    // The kind's rows as "code|name|par5", ordered by SLO_ID.
    QStringList rowsOf(int kind, const QString &field = u"SLO_PAR5"_s)
    {
        db::Query query(db(), u"SELECT SLO_KOD, SLO_NAZWA, "_s + field
                                  + u" FROM slownik WHERE SLO_SLOWNIK = :K ORDER BY SLO_ID"_s);
        query.bind(u":K"_s, kind).exec();
        QStringList rows;
        while (query.next())
            rows.append(query.value(0).toString() + u'|' + query.value(1).toString() + u'|'
                        + query.value(2).toString());
        return rows;
    }

    QString sheetFile(const Rows &rows, bool constantMemory, const QString &name = u"slownik.xlsx"_s)
    {
        const QString path = m_folder->filePath(name);
        QFile::remove(path);
        writeWorkbook(path, rows, constantMemory);
        return path;
    }

    ImportOutcome importFile(int kind, const QString &path)
    {
        return ImportDictionaryFile(db(), kind, path);
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"2"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_folder = std::make_unique<QTemporaryDir>();
    }

    void cleanup()
    {
        m_database.reset();
        m_folder.reset();
    }

    void refusedSheetWritesNothing_data()
    {
        QTest::addColumn<bool>("constantMemory");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("messages");
        for (const bool constantMemory : {false, true}) {
            const char *mode = constantMemory ? "inline strings" : "shared strings";
            QTest::addRow("no key, %s", mode)
                << constantMemory
                << Rows{{u"SLO_KOD"_s, u"SLO_NAZWA"_s}, {u"01"_s, u"Nowa"_s}} << QStringList{keyMessage};
            // Rows 3 and 6 share their keys; rows 3 and 4, 2 and 5 only one each.
            QTest::addRow("repeated key, %s", mode)
                << constantMemory
                << Rows{{u"SLO_KOD*"_s, u"SLO_PAR1*"_s, u"SLO_NAZWA"_s},
                        {u"K1"_s, u"A"_s, u"x"_s},
                        {u"K7"_s, u"B"_s, u"x"_s},
                        {u"K7"_s, u"C"_s, u"x"_s},
                        {u"K2"_s, u"B"_s, u"x"_s},
                        {u"K7"_s, u"B"_s, u"x"_s}}
                << QStringList{duplicateMessage + u"K7 ; B ; "_s};
            QTest::addRow("unknown columns, %s", mode)
                << constantMemory
                << Rows{{u"SLO_KOD*"_s, u"SLO_XYZ"_s, u"slo_nazwa"_s, u"NAZWA"_s}, {u"01"_s, u"a"_s, u"b"_s, u"c"_s}}
                << QStringList{u"Brak kolumny SLO_XYZ w bazie danych"_s, u"Brak kolumny NAZWA w bazie danych"_s};
        }
    }

    void refusedSheetWritesNothing()
    {
        QFETCH(bool, constantMemory);
        QFETCH(Rows, rows);
        QFETCH(QStringList, messages);
        entry(12, u"01"_s, u"Stara"_s);
        const QString path = sheetFile(rows, constantMemory);
        {
            test::ScriptedMessages script;
            for (const QString &message : std::as_const(messages))
                script.expectWarning(message);
            QCOMPARE(importFile(12, path), ImportOutcome::Refused);
        }
        QCOMPARE(rowsOf(12), QStringList{u"01|Stara|"_s});
    }

    void rowsAreMatchedByKey_data()
    {
        QTest::addColumn<bool>("constantMemory");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }

    // An existing code is renamed, a new one inserted with its code; a
    // second import changes nothing more; another kind is left alone.
    void rowsAreMatchedByKey()
    {
        QFETCH(bool, constantMemory);
        const int old = entry(12, u"01"_s, u"Stara"_s);
        entry(12, u"02"_s, u"Druga"_s);
        entry(4, u"01"_s, u"Polska"_s);
        entry(4, u"07"_s, u"Inny"_s);
        const QString longText = QString(50, u'a') + QString(10, u'b');
        const QString path = sheetFile({{u"SLO_KOD*"_s, u"SLO_NAZWA"_s, u"SLO_PAR5"_s},
                                        {u"01"_s, u"Nowa"_s},
                                        {u"07"_s, u"Gamma"_s, longText}},
                                       constantMemory);
        for (int round = 0; round < 2; ++round) {
            test::ScriptedMessages script;
            script.expectWarning(lengthHeading + u"\nWiersz 3: SLO_PAR5 (długość pola: 50) \""_s + longText + u'"')
                .expectInfo(u"Koniec"_s);
            QCOMPARE(importFile(12, path), ImportOutcome::Imported);
        }
        QCOMPARE(rowsOf(12),
                 (QStringList{u"01|Nowa|"_s, u"02|Druga|"_s, u"07|Gamma|"_s + QString(50, u'a')}));
        QCOMPARE(db::selectValue(db(), u"SELECT SLO_NAZWA FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, old}})
                     .toString(),
                 u"Nowa"_s);
        QCOMPARE(rowsOf(4), (QStringList{u"01|Polska|"_s, u"07|Inny|"_s}));
    }

    // Rows with a key that is no value of its column and texts too long
    // for their column make one warning, each text quoted to 80
    // characters, ten rows listed and the rest counted; the rows are
    // written with their texts cut.
    void rowProblemsAreOneWarning()
    {
        const QString longest(32767, u'x');
        Rows rows{{u"SLO_KOD*"_s, u"SLO_KOLOR*"_s, u"SLO_PAR5"_s}};
        for (int n = 2; n <= 13; ++n)
            rows.append(QVariantList{QString(u"K"_s + QString::number(n)), 1, longest});
        rows.append(QVariantList{u"Z"_s, QString(100, u'z'), u"krótki"_s});
        rows.append(QVariantList{u"Y"_s, u"zielony"_s, u"krótki"_s});
        const QString path = sheetFile(rows, false);

        QString lengths;
        for (int n = 2; n <= 11; ++n)
            lengths += u"\nWiersz "_s + QString::number(n) + u": SLO_PAR5 (długość pola: 50) \""_s + QString(80, u'x')
                + u"…\""_s;
        test::ScriptedMessages script;
        script
            .expectWarning(keyHeading + u"\nWiersz 14: SLO_KOLOR \""_s + QString(80, u'z')
                           + u"…\"\nWiersz 15: SLO_KOLOR \"zielony\"\n\n"_s + lengthHeading + lengths
                           + u"\nPozostałych komórek: 2"_s)
            .expectInfo(u"Koniec"_s);
        QCOMPARE(importFile(12, path), ImportOutcome::Imported);
        const QStringList stored = rowsOf(12);
        QCOMPARE(stored.size(), 12);
        QCOMPARE(stored.last(), u"K13||"_s + QString(50, u'x'));
    }

    // A workbook of a few kilobytes whose one shared string of 30 MiB
    // fills column 1 of twenty rows: every size limit of the file holds,
    // the cell is longer than a cell of Excel holds and the file is
    // refused at once with one message naming the cell.
    void hugeCellIsRefusedAtReading()
    {
        entry(12, u"01"_s, u"Stara"_s);
        QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
        for (int r = 2; r <= 21; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r)
                + "\" t=\"s\"><v>1</v></c></row>";
        const QString path = m_folder->filePath(u"wielka_komorka.xlsx"_s);
        writeRawWorkbook(path, "<si><t>SLO_NAZWA*</t></si><si><t>" + QByteArray(30 * 1024 * 1024, 'a') + "</t></si>",
                         rows);
        QVERIFY2(QFileInfo(path).size() < 64 * 1024, qPrintable(QString::number(QFileInfo(path).size())));

        test::ScriptedMessages script;
        script.expectWarning(u"Komórka A2 arkusza skoroszytu "_s + path
                             + u" jest za długa do importu: import przyjmuje najwyżej 32767 znaków w komórce."_s);
        QCOMPARE(importFile(12, path), ImportOutcome::Refused);
        QCOMPARE(rowsOf(12), QStringList{u"01|Stara|"_s});
    }

    // A key matching two rows edits the first by SLO_ID; several key
    // columns must all match.
    void firstMatchIsEdited()
    {
        entry(12, u"01"_s, u"A"_s, {{u"SLO_PAR1"_s, u"x"_s}});
        entry(12, u"01"_s, u"B"_s, {{u"SLO_PAR1"_s, u"x"_s}});
        entry(12, u"01"_s, u"C"_s, {{u"SLO_PAR1"_s, u"y"_s}});
        const QString path = sheetFile({{u"SLO_PAR1*"_s, u"SLO_KOD*"_s, u"SLO_PAR5"_s}, {u"x"_s, u"01"_s, u"nowe"_s}},
                                       false);
        test::ScriptedMessages script;
        script.expectInfo(u"Koniec"_s);
        QCOMPARE(importFile(12, path), ImportOutcome::Imported);
        QCOMPARE(rowsOf(12), (QStringList{u"01|A|nowe"_s, u"01|B|"_s, u"01|C|"_s}));
    }

    // Cells arrive as their text: numbers in their shortest form, formulas
    // as their cached value. A row without code and name is not stored, a
    // value the column cannot take is skipped, data ends at the first row
    // whose column 1 is blank.
    void cellValues()
    {
        const QString path = sheetFile({{u"SLO_PAR1*"_s, u"SLO_KOD"_s, u"SLO_NAZWA"_s, u"SLO_KOLOR"_s},
                                        {u"x1"_s, 7, u"Siedem"_s, 255},
                                        {u"x2"_s, QString(), u"   "_s, 1},
                                        {u"x3"_s, formula(u"=3+4"_s, 7), 2.5, u"czerwony"_s},
                                        {u"x4"_s, u"04"_s, 0.000001},
                                        {u"  "_s, u"05"_s, u"po końcu"_s},
                                        {u"x6"_s, u"06"_s, u"po końcu"_s}},
                                       true);
        test::ScriptedMessages script;
        script.expectInfo(u"Koniec"_s);
        QCOMPARE(importFile(40, path), ImportOutcome::Imported);
        QCOMPARE(rowsOf(40, u"SLO_KOLOR"_s), (QStringList{u"7|Siedem|255"_s, u"7|2.5|0"_s, u"04|0.000001|0"_s}));
        QCOMPARE(rowsOf(40, u"SLO_PAR1"_s), (QStringList{u"7|Siedem|x1"_s, u"7|2.5|x3"_s, u"04|0.000001|x4"_s}));
    }

    void numberTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << u"1"_s << u"1"_s;
        QTest::newRow("written with a point") << u"1.0"_s << u"1"_s;
        QTest::newRow("fraction") << u"2.5"_s << u"2.5"_s;
        QTest::newRow("exponent") << u"1E+20"_s << u"100000000000000000000"_s;
        QTest::newRow("small") << u"1E-7"_s << u"0.0000001"_s;
        QTest::newRow("negative") << u"-3.25"_s << u"-3.25"_s;
        QTest::newRow("binary fraction") << u"0.30000000000000004"_s << u"0.30000000000000004"_s;
    }

    void numberTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QCOMPARE(XlsxNumberText(stored), text);
    }

    // A truncated workbook, an old binary .xls and a workbook without a
    // worksheet get a message naming the file, and nothing changes.
    void unreadableFiles()
    {
        entry(12, u"01"_s, u"Stara"_s);
        const QString good = sheetFile({{u"SLO_KOD*"_s, u"SLO_NAZWA"_s}, {u"01"_s, u"Nowa"_s}}, false);
        QFile source(good);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        source.close();

        const QString truncated = m_folder->filePath(u"ucięty.xlsx"_s);
        QFile cut(truncated);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(bytes.left(bytes.size() - 200));
        cut.close();

        const QString old = m_folder->filePath(u"stary.xls"_s);
        QFile xls(old);
        QVERIFY(xls.open(QIODevice::WriteOnly));
        xls.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'));
        xls.close();

        // A zip holding a workbook whose sheet list is empty.
        const QString empty = m_folder->filePath(u"pusty.xlsx"_s);
        {
            QuaZip zip(empty);
            QVERIFY(zip.open(QuaZip::mdCreate));
            const QList<std::pair<QString, QByteArray>> parts = {
                {u"xl/workbook.xml"_s,
                 "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                 "<sheets/></workbook>"},
                {u"xl/_rels/workbook.xml.rels"_s,
                 "<?xml version=\"1.0\"?><Relationships "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>"}};
            for (const auto &[name, content] : parts) {
                QuaZipFile part(&zip);
                QVERIFY(part.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
                part.write(content);
                part.close();
            }
            zip.close();
        }

        const QString unreadable = u".\nPlik nie jest skoroszytem programu Excel w formacie .xlsx lub jest uszkodzony."_s;
        test::ScriptedMessages script;
        script.expectWarning(u"Nie można odczytać pliku "_s + truncated + unreadable)
            .expectWarning(u"Nie można odczytać pliku "_s + old + unreadable)
            .expectWarning(u"Skoroszyt "_s + empty + u" nie zawiera arkusza."_s)
            .expectWarning(u"Nie można odczytać pliku "_s + m_folder->filePath(u"brak.xlsx"_s) + unreadable);
        for (const QString &path : {truncated, old, empty, m_folder->filePath(u"brak.xlsx"_s)})
            QCOMPARE(importFile(12, path), ImportOutcome::Refused);
        QCOMPARE(rowsOf(12), QStringList{u"01|Stara|"_s});
    }

    // A database error at the third row leaves the rows before it unwritten.
    void databaseErrorLeavesKindUnchanged()
    {
        entry(12, u"01"_s, u"Stara"_s);
        QStringList ddl;
        if (m_database->engine() == db::Engine::Postgres) {
            ddl << u"CREATE FUNCTION refuse_third() RETURNS trigger AS $$ BEGIN "
                   u"IF NEW.SLO_KOD = '03' THEN RAISE EXCEPTION 'wstrzyknięty błąd'; END IF; "
                   u"RETURN NEW; END $$ LANGUAGE plpgsql"_s
                << u"CREATE TRIGGER refuse_third BEFORE INSERT ON slownik "
                   u"FOR EACH ROW EXECUTE FUNCTION refuse_third()"_s;
        } else {
            ddl << u"CREATE TRIGGER refuse_third BEFORE INSERT ON slownik WHEN NEW.SLO_KOD = '03' "
                   u"BEGIN SELECT RAISE(ABORT, 'wstrzyknięty błąd'); END"_s;
        }
        for (const QString &statement : std::as_const(ddl)) {
            QSqlQuery query(db());
            QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        }
        const QString path = sheetFile({{u"SLO_KOD*"_s, u"SLO_NAZWA"_s},
                                        {u"01"_s, u"Nowa"_s},
                                        {u"02"_s, u"Druga"_s},
                                        {u"03"_s, u"Trzecia"_s},
                                        {u"04"_s, u"Czwarta"_s}},
                                       false);
        test::ScriptedMessages script;
        QVERIFY_THROWS_EXCEPTION(db::DbError, importFile(12, path));
        QCOMPARE(rowsOf(12), QStringList{u"01|Stara|"_s});
    }

    // Rows go into the window's kind only: the kind and key columns are
    // reported and never written, so a sheet naming kind 10000 (form rights)
    // or the id of another kind's row changes neither; the kind is no key.
    void kindAndKeyColumnsAreNotWritten()
    {
        const int query = entry(500, u"Q"_s, u"Zapytanie"_s);
        const QString ignored = u"Pominięto kolumny: SLO_SLOWNIK, SLO_ID\nImport zapisuje wiersze otwartego "
                                "słownika, a identyfikatory wierszy nadaje baza danych."_s;
        const QString path = sheetFile({{u"SLO_KOD*"_s, u"SLO_NAZWA"_s, u"SLO_SLOWNIK"_s, u"SLO_ID"_s, u"SLO_PAR1"_s},
                                        {u"01"_s, u"TSLOWNIKF"_s, 10000, query, u"JAN;"_s}},
                                       false);
        for (int round = 0; round < 2; ++round) {
            test::ScriptedMessages script;
            script.expectWarning(ignored).expectInfo(u"Koniec"_s);
            QCOMPARE(importFile(12, path), ImportOutcome::Imported);
        }
        QCOMPARE(rowsOf(10000), QStringList());
        QCOMPARE(rowsOf(12, u"SLO_PAR1"_s), QStringList{u"01|TSLOWNIKF|JAN;"_s});
        QCOMPARE(rowsOf(500), QStringList{u"Q|Zapytanie|"_s});

        // Keyed by the id of the other kind's row: that row is not found in this kind.
        const QString byId = sheetFile({{u"SLO_ID*"_s, u"SLO_KOD"_s, u"SLO_NAZWA"_s}, {query, u"X"_s, u"Zmiana"_s}},
                                       false, u"id.xlsx"_s);
        {
            test::ScriptedMessages script;
            script.expectWarning(u"Pominięto kolumny: SLO_ID\nImport zapisuje wiersze otwartego słownika, a "
                                 "identyfikatory wierszy nadaje baza danych."_s)
                .expectInfo(u"Koniec"_s);
            QCOMPARE(importFile(12, byId), ImportOutcome::Imported);
        }
        QCOMPARE(rowsOf(500), QStringList{u"Q|Zapytanie|"_s});
        QCOMPARE(rowsOf(12).size(), 2);

        const QString kindKey = sheetFile({{u"SLO_SLOWNIK*"_s, u"SLO_KOD"_s}, {10000, u"01"_s}}, false, u"k.xlsx"_s);
        {
            test::ScriptedMessages script;
            script.expectWarning(keyMessage);
            QCOMPARE(importFile(12, kindKey), ImportOutcome::Refused);
        }
        QCOMPARE(rowsOf(10000), QStringList());
    }

    // Keys of date, date-time and money columns are read in their types
    // (short format, "dd.MM.yyyy", the workbook's serial days, "," or "."),
    // so a second import finds the rows of the first; a key that is no
    // value of its column is reported with its row, which is skipped.
    void typedKeysMatch()
    {
        // The table gets the three columns for this test only.
        const db::TableDef original = *db::catalogue().table(u"slownik"_s);
        const auto restore = qScopeGuard([&] { db::catalogue().declare(original); });
        const bool postgres = m_database->engine() == db::Engine::Postgres;
        for (const QString &column : {u"SLO_DATA DATE"_s, postgres ? u"SLO_CHWILA TIMESTAMP(3)"_s : u"SLO_CHWILA TIMESTAMP"_s,
                                      u"SLO_KWOTA NUMERIC(19,4)"_s})
            db::executeDirect(db(), u"ALTER TABLE slownik ADD COLUMN "_s + column);
        db::TableDef extended = original;
        extended.date(u"SLO_DATA"_s).dateTime(u"SLO_CHWILA"_s).money(u"SLO_KWOTA"_s);
        db::catalogue().declare(extended);

        const double serial = QDate(1899, 12, 30).daysTo(QDate(2024, 3, 6)) + 0.5;
        const QString path = sheetFile({{u"SLO_DATA*"_s, u"SLO_CHWILA*"_s, u"SLO_KWOTA*"_s, u"SLO_KOD"_s, u"SLO_NAZWA"_s},
                                        {u"2024-03-05"_s, u"2024-03-05 08:00"_s, u"12,50"_s, u"01"_s, u"A"_s},
                                        {u"06.03.2024"_s, serial, 7, u"02"_s, u"B"_s},
                                        {u"2024-02-30"_s, u"2024-03-05 08:00"_s, 1, u"03"_s, u"C"_s},
                                        {u"2024-03-07"_s, u"rano"_s, 1, u"04"_s, u"D"_s}},
                                       false);
        for (int round = 0; round < 2; ++round) {
            test::ScriptedMessages script;
            script.expectWarning(keyHeading + u"\nWiersz 4: SLO_DATA \"2024-02-30\"\nWiersz 5: SLO_CHWILA \"rano\""_s)
                .expectInfo(u"Koniec"_s);
            QCOMPARE(importFile(12, path), ImportOutcome::Imported);
        }
        QCOMPARE(rowsOf(12), (QStringList{u"01|A|"_s, u"02|B|"_s}));
        db::Query query(db(), u"SELECT SLO_DATA, SLO_CHWILA, SLO_KWOTA FROM slownik WHERE SLO_KOD = '02'"_s);
        query.exec();
        QVERIFY(query.next());
        QCOMPARE(query.dateValue(u"SLO_DATA"_s), QDate(2024, 3, 6));
        QCOMPARE(query.dateTimeValue(u"SLO_CHWILA"_s), QDateTime(QDate(2024, 3, 6), QTime(12, 0)));
        QCOMPARE(db::decimalText(query.value(u"SLO_KWOTA"_s)), u"7.0000"_s);
    }

    // The window's "Excel" import button: the file dialog offers .xlsx
    // workbooks, the rows go into the kind shown, the list stays as it was.
    void windowImportsIntoItsKind()
    {
        entry(12, u"01"_s, u"Stara"_s);
        const QString path = sheetFile({{u"SLO_KOD*"_s, u"SLO_NAZWA"_s}, {u"07"_s, u"Gamma"_s}}, false);
        ChosenFile dialog(path);
        TSLOWNIKF w;
        w.call().newCall(12);
        w.show();
        QVERIFY(w.BImport->isVisible());
        QCOMPARE(w.BImport->toolTip(), u"Import z Excel"_s);
        {
            test::ScriptedMessages script;
            script.expectInfo(u"Koniec"_s);
            w.BImport->click();
        }
        QCOMPARE(dialog.filter, u"Arkusz EXCEL(*.xlsx)"_s);
        QCOMPARE(rowsOf(12), (QStringList{u"01|Stara|"_s, u"07|Gamma|"_s}));
        QCOMPARE(w.DS->model()->totalRowCount(), 1);
        w.reject();
    }
};

TMR_TEST_MAIN(DictionaryImportTest)
#include "test_dictionary_import.moc"
