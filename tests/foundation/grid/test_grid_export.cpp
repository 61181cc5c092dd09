/*
 * Tests the export of a grid to tab-separated Windows-1250 text that a spreadsheet program can
 * open. The earlier tests hand GridExportData straight to GridExportText or WriteGridExport, while
 * the later ones start from a QTableView, from which gridExportData takes the columns and rows.
 * Results are decoded back to QString and compared either as raw lines or as the cells a
 * spreadsheet would show. Files go to temporary folders, and dialogs and messages are answered by
 * scripts queued before the call. The decimal separator setting is the one piece of state that a
 * test changes for those after it.
 */
#include "test_main.h"
#include "scripted_file_dialogs.h"
#include "scripted_messages.h"
#include "foundation/grid/grid_export.h"
#include "foundation/text/polish_letters.h"
#include "foundation/data/registry_settings.h"
#include "foundation/ui/grid/grid_export_view.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QHeaderView>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>

using namespace Qt::StringLiterals;
using tmr::ExportCellKind;
using tmr::test::ScriptedMessages;

namespace {

// The file's text read back from Windows-1250.
QString exportedText(const QByteArray &bytes)
{
    return tmr::fromWindows1250(bytes);
}

// Sample with one Text, one Number and one None column. Its rows differ on purpose: the first has
// quotes, a tilde, a tab, a euro sign and a decimal point, the second already has a decimal comma,
// and the third has fewer cells than there are columns.
tmr::GridExportData sampleData()
{
    tmr::GridExportData data;
    data.columns = {
        {u"Pracownik"_s, u"Nazwisko"_s, u"KON_NAZWA1"_s, ExportCellKind::Text},
        {QString(), u"Stawka"_s, u"KON_STAWKA"_s, ExportCellKind::Number},
        {QString(), u"Zdjęcie"_s, u"KON_FOTO"_s, ExportCellKind::None},
    };
    data.rows = {
        {u"Żółć \"x\" ~ąę\t€"_s, u"1234.5"_s, u"binary"_s},
        {u"Nowak-Kowalska (007)"_s, u"1,25"_s, QString()},
        {u"Krótki wiersz"_s},
    };
    return data;
}

// The sheet a spreadsheet program shows when it reads the file as the
// design record says ("Grids and lists" in docs/design/foundation.md):
// Windows-1250, the tab as the only separator, the double
// quote as text delimiter, formulas evaluated (="x" shows x).
QList<QStringList> readAsSpreadsheet(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives an empty sheet, so the caller's comparison fails instead
    // of reading garbage.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> sheet;
    const QString text = tmr::fromWindows1250(file.readAll());
    // The text ends with a line break, so the split leaves an empty last piece, which must not
    // count as a row.
    for (const QString &line : text.split(u"\r\n"_s, Qt::SkipEmptyParts)) {
        QStringList cells;
        // Empty pieces are kept here: a line that ends with a tab gives an empty last cell, which
        // is why two written columns read back as three cells.
        for (QString cell : line.split(u'\t')) {
            if (cell.startsWith(u'='))
                cell.remove(0, 1);
            // The equals sign is already gone, so formulas and plain quoted cells are unwrapped
            // alike: ="Kod ""A""" becomes Kod "A". The length check keeps a lone quote, which both
            // starts and ends with a quote, from being taken for a pair.
            if (cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"'))
                cell = cell.mid(1, cell.size() - 2).replace(u"\"\""_s, u"\""_s);
            cells.append(cell);
        }
        sheet.append(cells);
    }
    return sheet;
}

// Returns the whole file decoded, or an empty string when it can't be opened.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return exportedText(file.readAll());
}

} // namespace

class GridExportTest : public QObject
{
    Q_OBJECT

private slots:
    void text()
    {
        // The true asks for the line of field names, the third one expected below. The last
        // argument is the decimal separator: 1234.5 becomes 1234,5, while 1,25 already has it and
        // stays. A missing cell is written as an empty one of its column's kind.
        const QByteArray bytes = tmr::GridExportText(sampleData(), true, u","_s);
        // A column without a kind is not written, but being the last listed
        // column it leaves a tab after the cell before it.
        const QString expected =
            u"=\"Pracownik\"\t=\"\"\t\r\n"
            u"=\"Nazwisko\"\t=\"Stawka\"\t\r\n"
            u"=\"KON_NAZWA1\"\t=\"KON_STAWKA\"\t\r\n"
            u"=\"Żółć x ąę\"\t\"1234,5\"\t\r\n"
            u"=\"Nowak-Kowalska (007)\"\t\"1,25\"\t\r\n"
            u"=\"Krótki wiersz\"\t\"\"\t\r\n"_s;
        QCOMPARE(exportedText(bytes), expected);
        // Polish letters in the single-byte code page.
        QVERIFY(bytes.contains(QByteArrayLiteral("\xAF\xF3\xB3\xE6")));
    }

    void textWithoutHeadersOrFieldNames()
    {
        tmr::GridExportData data;
        // The first text is empty in both columns, so that line is left out altogether; in
        // sampleData a single filled one is enough to have it written.
        data.columns = {
            {QString(), u"Kod \"A\""_s, u"KOD"_s, ExportCellKind::Text},
            {QString(), u"Ilość"_s, u"ILOSC"_s, ExportCellKind::Number},
        };
        data.rows = {{u"A1"_s, u"2.5"_s}};
        // No header line without headers; the last column ends its line
        // without a tab; a quote of a title is doubled inside the formula.
        QCOMPARE(exportedText(tmr::GridExportText(data, false, u"."_s)),
                 u"=\"Kod \"\"A\"\"\"\t=\"Ilość\"\r\n=\"A1\"\t\"2.5\"\r\n"_s);
    }

    void keptCharacters()
    {
        tmr::GridExportData data;
        data.columns = {{QString(), u"T"_s, u"T"_s, ExportCellKind::Text}};
        // The list of kept characters comes from the code under test, so the test follows it when
        // it changes. The characters added after it must vanish, even ä, ß and €, which
        // Windows-1250 could hold.
        const QString kept = tmr::GridExportKeptCharacters();
        data.rows = {{kept + u"'\"`~\t\r\näß€"_s}};
        const QString lines = exportedText(tmr::GridExportText(data, false, u","_s));
        QCOMPARE(lines, u"=\"T\"\r\n=\""_s + kept + u"\"\r\n"_s);
    }

    void columnLimit()
    {
        tmr::GridExportData data;
        // There are no rows, so the text is the title line alone and its tabs can be counted.
        // Titles count from 0, so a last title of 255 means 256 columns with 255 tabs between
        // them.
        for (int i = 0; i < 300; ++i)
            data.columns.append({QString(), QString::number(i), QString::number(i), ExportCellKind::Number});
        const QString captions = exportedText(tmr::GridExportText(data, false, u","_s));
        QCOMPARE(captions.count(u'\t'), tmr::GridExportMaxColumns - 1);
        QVERIFY(captions.endsWith(u"=\"255\"\r\n"_s));
    }

    void decimalSeparator()
    {
        // Needs a settings store that has no separator yet. A stored value is trimmed, and a blank
        // one counts as none. The blank left at the end therefore gives the comma again, which the
        // tests below expect in their numbers.
        QCOMPARE(tmr::GridExportDecimalSeparator(), u","_s);
        tmr::RegistrySetting(tmr::RegDecimalSeparator, u" . "_s);
        QCOMPARE(tmr::GridExportDecimalSeparator(), u"."_s);
        tmr::RegistrySetting(tmr::RegDecimalSeparator, u" "_s);
        QCOMPARE(tmr::GridExportDecimalSeparator(), u","_s);
    }

    // The name chosen in the dialog gets ".txt", so that a spreadsheet
    // program asks how to read the text; read as the design record says, the
    // sheet holds the texts whole and the numbers with the decimal comma.
    void writeFile()
    {
        QTemporaryDir folder;
        // The ending is added after a different one, not put in its place, and is recognised in
        // either letter case. An empty name stays empty and doesn't become ".txt".
        QCOMPARE(tmr::GridExportFileName(folder.filePath(u"eksport.xls"_s)), folder.filePath(u"eksport.xls.txt"_s));
        QCOMPARE(tmr::GridExportFileName(folder.filePath(u"eksport"_s)), folder.filePath(u"eksport.txt"_s));
        QCOMPARE(tmr::GridExportFileName(folder.filePath(u"eksport.TXT"_s)), folder.filePath(u"eksport.TXT"_s));
        QCOMPARE(tmr::GridExportFileName(QString()), QString());
        const QString path = tmr::GridExportFileName(folder.filePath(u"eksport"_s));
        // Without field names the data rows follow the titles directly.
        QVERIFY(tmr::WriteGridExport(path, sampleData(), false));
        QVERIFY(readFile(path).startsWith(u"=\"Pracownik\"\t=\"\"\t\r\n=\"Nazwisko\"\t=\"Stawka\"\t\r\n=\"Żółć"_s));
        const QList<QStringList> sheet = readAsSpreadsheet(path);
        QCOMPARE(sheet, (QList<QStringList>{{u"Pracownik"_s, QString(), QString()},
                                            {u"Nazwisko"_s, u"Stawka"_s, QString()},
                                            {u"Żółć x ąę"_s, u"1234,5"_s, QString()},
                                            {u"Nowak-Kowalska (007)"_s, u"1,25"_s, QString()},
                                            {u"Krótki wiersz"_s, QString(), QString()}}));
        // Rows 0 and 1 of the sheet are headings, so the data start at row 2.
        QCOMPARE(QLocale(QLocale::Polish).toDouble(sheet[2][1]), 1234.5);
        QCOMPARE(QLocale(QLocale::Polish).toDouble(sheet[3][1]), 1.25);

        // The folder "brak" is never created, so opening the file fails. The expected message
        // carries the path exactly as passed, since WriteGridExport adds no ending itself.
        const QString unwritable = folder.filePath(u"brak/eksport.xls"_s);
        ScriptedMessages msgs;
        msgs.expectError(u"Błąd otwarcia pliku : "_s + unwritable);
        QVERIFY(!tmr::WriteGridExport(unwritable, sampleData(), false));
        QVERIFY(!QFile::exists(unwritable));
    }

    void viewExport()
    {
        QStandardItemModel model(3, 4);
        model.setHorizontalHeaderLabels({u"Kod"_s, u"Ilość"_s, u"Data"_s, u"Ukryta"_s});
        // Column 0 alone gets a field name under Qt::UserRole; for the others the export falls
        // back to the heading, as "Ilość" shows below.
        model.setHeaderData(0, Qt::Horizontal, u"SLO_KOD"_s, Qt::UserRole);
        const QStringList codes{u"A"_s, u"B"_s, u"C"_s};
        for (int row = 0; row < 3; ++row) {
            model.setData(model.index(row, 0), codes[row]);
            // Numbers and dates are stored as typed values, not texts, which is what makes their
            // columns come out as Number.
            model.setData(model.index(row, 1), 1.5 * (row + 1));
            model.setData(model.index(row, 2), QDate(2024, 3, row + 1));
            model.setData(model.index(row, 3), u"x"_s);
        }
        QTableView view;
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        // The hidden column must be missing from the export, and the moved one must lead it: the
        // visible order is Data, Kod, Ilość, though the model's order is unchanged.
        view.setColumnHidden(3, true);
        view.horizontalHeader()->moveSection(2, 0);   // Data shown first

        // No row selected: every row, in order.
        tmr::GridExportData all = tmr::gridExportData(&view);
        QCOMPARE(all.columns.size(), 3);
        QCOMPARE(all.columns[0].caption, u"Data"_s);
        QCOMPARE(all.columns[0].kind, ExportCellKind::Number);
        QCOMPARE(all.columns[1].fieldName, u"SLO_KOD"_s);
        QCOMPARE(all.columns[1].kind, ExportCellKind::Text);
        QCOMPARE(all.columns[2].fieldName, u"Ilość"_s);
        QCOMPARE(all.rows.size(), 3);
        QCOMPARE(all.rows[1], (QStringList{u"2024-03-02"_s, u"B"_s, u"3"_s}));

        // Selected rows in the order they were selected; the current row and
        // the selection stay.
        view.selectionModel()->setCurrentIndex(model.index(1, 1), QItemSelectionModel::NoUpdate);
        // Row 2 is selected before row 0, so an export by row position would write A before C and
        // fail.
        view.selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTemporaryDir folder;
        // A name typed without the file type gets it.
        const QString path = folder.filePath(u"wybrane.txt"_s);
        tmr::test::ScriptedFileDialogs dialogs;
        // Answers are used up in order: the first export gets a name, the second a cancelled
        // dialog.
        dialogs.answer(folder.filePath(u"wybrane"_s)).answer(std::nullopt);
        QVERIFY(tmr::ExportGridToExcel(&view, true));
        QCOMPARE(dialogs.requests.first().title, u"Eksport do Excel"_s);
        QCOMPARE(dialogs.requests.first().filter, u"txt (*.txt)"_s);
        const QStringList lines = readFile(path).split(u"\r\n"_s);
        QCOMPARE(lines.value(0), u"=\"Data\"\t=\"Kod\"\t=\"Ilość\""_s);
        QCOMPARE(lines.value(1), u"=\"Data\"\t=\"SLO_KOD\"\t=\"Ilość\""_s);
        // The empty string at the end is what the split leaves after the last line break.
        QCOMPARE(lines.mid(2), (QStringList{u"\"2024-03-03\"\t=\"C\"\t\"4,5\""_s,
                                            u"\"2024-03-01\"\t=\"A\"\t\"1,5\""_s, QString()}));
        QCOMPARE(view.currentIndex(), model.index(1, 1));
        QCOMPARE(view.selectionModel()->selectedRows().size(), 2);

        // Cancelled: no file.
        const QString cancelled = folder.filePath(u"anulowane.xls"_s);
        QVERIFY(!tmr::ExportGridToExcel(&view, false));
        QVERIFY(!QFile::exists(cancelled));
    }

    void sqlViewExport()
    {
        {
            // The inner block destroys the query, the model, the view and this handle before
            // removeDatabase is called; Qt warns that a connection is still in use if they outlive
            // it.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"grid_export"_s);
            db.setDatabaseName(u":memory:"_s);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(u"CREATE TABLE t (KOD TEXT, ILOSC DOUBLE, FOTO BLOB)"_s));
            QVERIFY(query.exec(u"INSERT INTO t VALUES ('0012', 2.25, x'00ff')"_s));
            QSqlQueryModel model;
            model.setQuery(u"SELECT KOD, ILOSC, FOTO FROM t"_s, db);
            // Renaming the heading must leave the field name as KOD. The other two columns keep
            // the field name as their title.
            model.setHeaderData(0, Qt::Horizontal, u"Kod"_s);
            QTableView view;
            view.setModel(&model);

            const tmr::GridExportData data = tmr::gridExportData(&view);
            QCOMPARE(data.columns.size(), 3);
            QCOMPARE(data.columns[0].fieldName, u"KOD"_s);
            QCOMPARE(data.columns[0].caption, u"Kod"_s);
            QCOMPARE(data.columns[0].kind, ExportCellKind::Text);
            QCOMPARE(data.columns[1].kind, ExportCellKind::Number);
            QCOMPARE(data.columns[2].kind, ExportCellKind::None);
            // The code keeps its leading zeros as a formula; the blob is left out.
            QCOMPARE(exportedText(tmr::GridExportText(data, false, u","_s)),
                     u"=\"Kod\"\t=\"ILOSC\"\t\r\n=\"0012\"\t\"2,25\"\t\r\n"_s);
        }
        QSqlDatabase::removeDatabase(u"grid_export"_s);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below
// for the meta-object code to be compiled.
TMR_TEST_MAIN(GridExportTest)
#include "test_grid_export.moc"
