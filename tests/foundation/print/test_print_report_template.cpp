#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "report_test_support.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/data/user_settings.h"
#include "foundation/mail/send_mail.h"
#include "foundation/print/report_languages.h"
#include "foundation/print/report_template.h"
#include "foundation/records/records.h"
#include "foundation/text/ini_file.h"
#include "foundation/text/polish_letters.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_templates.h"

#include <QDir>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using tmr::ReportTemplateCall;
using tmr::test::ScriptedMessages;

// Printing from report templates end to end on the test database: the
// template folder and the screen folder are one temporary folder, the
// language menus and the preview are answered by the test, printers and
// printing are recorded, mail goes to a recording SMTP window.

namespace {

// A template that shows every variable as "NAME=value" on its first page,
// followed by `extraPages` pages of one data band each.
QString templateText(const QStringList &variables, int extraPages = 0, const QString &title = u"Wydruk"_s)
{
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report title=\""_s + title + u"\">\n"_s;
    for (const QString &v : variables)
        xml += u"  <variable name=\"%1\" default=\"(%1)\"/>\n"_s.arg(v);
    if (extraPages > 0) {
        QStringList rows;
        for (int i = 1; i <= extraPages; ++i)
            rows << u"SELECT %1 AS N"_s.arg(i);
        xml += u"  <dataset name=\"STRONY\">"_s + rows.join(u" UNION ALL "_s) + u"</dataset>\n"_s;
    }
    xml += u"  <band type=\"title\" height=\"270\">\n"_s;
    for (int i = 0; i < variables.size(); ++i)
        xml += u"    <text x=\"0\" y=\"%1\" width=\"190\" height=\"5\">%2=[%2]</text>\n"_s.arg(i * 6).arg(variables[i]);
    xml += u"  </band>\n"_s;
    if (extraPages > 0)
        xml += u"  <band type=\"data\" dataset=\"STRONY\" height=\"270\">\n"
               "    <text x=\"0\" y=\"0\" width=\"50\" height=\"5\">Strona danych [STRONY.N]</text>\n"
               "  </band>\n"_s;
    return xml + u"</report>\n"_s;
}

// The value a rendered report shows for a variable ("NAME=value").
QString shown(const tmr::ReportDocument &document, const QString &variable)
{
    const QString prefix = variable + u'=';
    for (const QString &text : document.pageTexts(0)) {
        if (text.startsWith(prefix))
            return text.mid(prefix.size());
    }
    return u"<brak>"_s;
}

} // namespace

class PrintReportTemplateTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<tmr::test::ConnectedDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_folder;
    tmr::test::FakeLinePrintServices m_printers;
    tmr::LinePrintServices *m_previousPrinters = nullptr;
    QList<QStringList> m_menus;          // the items of every language menu shown
    QStringList m_answers;               // the captions the menus are answered with
    QList<tmr::ReportDocument> m_previews;
    std::function<void(tmr::ReportPreview &)> m_inPreview;

    QSqlDatabase db() const { return m_db->db(); }
    QString path(const QString &name) const { return QDir(m_folder->path()).filePath(name); }

    void writeFile(const QString &name, const QByteArray &bytes, const QDateTime &time = {})
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        if (time.isValid()) {
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        }
    }

    void writeTemplate(const QString &name, const QStringList &variables, int extraPages = 0)
    {
        writeFile(name, templateText(variables, extraPages).toUtf8());
    }

    ReportTemplateCall call(const QString &templateName = u"Test.fr3"_s)
    {
        ReportTemplateCall c;
        c.templateName = templateName;
        return c;
    }

    // The one report the last call previewed.
    tmr::ReportDocument previewed()
    {
        if (m_previews.size() != 1) {
            QTest::qFail(qPrintable(u"expected one preview, got %1"_s.arg(m_previews.size())), __FILE__, __LINE__);
            m_previews.clear();
            return {};
        }
        return m_previews.takeFirst();
    }

    QString languageText(const QString &language, const QString &column)
    {
        return tmr::db::selectValue(db(), u"SELECT "_s + column + u" FROM jezyk WHERE JEZYK = :J"_s,
                                    {{u":J"_s, language}})
            .toString();
    }

    QStringList languageColumns()
    {
        tmr::db::Query q(db(), u"SELECT * FROM jezyk WHERE 1 = 0"_s);
        q.exec();
        QStringList names;
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toUpper();
        return names;
    }

    int languageRows() { return tmr::db::selectValue(db(), u"SELECT COUNT(*) FROM jezyk"_s).toInt(); }

    void currencyRow()
    {
        tmr::insertRow(db(), u"slownik"_s,
                       {{u"SLO_SLOWNIK"_s, 12}, {u"SLO_KOD"_s, u"PLN"_s}, {u"SLO_PAR1"_s, u"złoty"_s},
                        {u"SLO_PAR2"_s, u"złote"_s}, {u"SLO_PAR3"_s, u"złotych"_s}, {u"SLO_PAR4"_s, u"grosz"_s},
                        {u"SLO_PAR5"_s, u"grosze"_s}, {u"SLO_PAR6"_s, u"groszy"_s}});
    }

private slots:
    void init()
    {
        m_db = std::make_unique<tmr::test::ConnectedDatabase>();
        tmr::ResetSystemParameterCache();
        m_folder = std::make_unique<QTemporaryDir>();
        tmr::setReportTemplateFolder(m_folder->path());
        tmr::wSYSTEM.set(2, u"ANNA"_s);
        tmr::wSYSTEM.set(18, m_folder->path());
        tmr::wSYSTEM.set(23, u"TMR - Czas pracy"_s);
        m_printers = tmr::test::FakeLinePrintServices();
        m_printers.printer = true;
        m_printers.printers = {u"Biuro"_s, u"Kadry"_s};
        m_previousPrinters = tmr::setLinePrintServices(&m_printers);
        m_menus.clear();
        m_answers.clear();
        m_previews.clear();
        m_inPreview = nullptr;
        tmr::test::answerModal<tmr::TMenuF>([this](tmr::TMenuF &menu) {
            QStringList items;
            items << menu.memo()->toPlainText();
            for (QPushButton *button : menu.buttons())
                items << button->text() << button->toolTip();
            m_menus << items;
            if (m_answers.isEmpty())
                QFAIL("unexpected language menu");
            else
                menu.choose(m_answers.takeFirst());
        });
        tmr::test::answerModal<tmr::ReportPreview>([this](tmr::ReportPreview &preview) {
            m_previews << preview.document();
            if (m_inPreview)
                m_inPreview(preview);
        });
    }

    void cleanup()
    {
        QVERIFY2(m_answers.isEmpty(), "a language menu answer was not used");
        tmr::setModalRunner({});
        tmr::setModalRunner({});
        tmr::setLinePrintServices(m_previousPrinters);
        tmr::setMailWindow({});
        tmr::setReportTemplateFolder({});
        tmr::wPARAM.clear();
        tmr::wSYSTEM.clear();
        m_folder.reset();
        m_db.reset();
    }

    // A missing template: 0, and nothing is asked, rendered or imported.
    void missingTemplateDoesNothing()
    {
        tmr::SystemParameter(97, u"1"_s);
        writeFile(u"jezykn.ini"_s, "[polski]\na=Ala\n");
        writeFile(u"brak.fr3"_s, "<report/>");
        QCOMPARE(tmr::PrintReportTemplate(call(u"brak.fr3"_s)), 0);
        QVERIFY(m_menus.isEmpty());
        QVERIFY(m_previews.isEmpty());
        QVERIFY(m_printers.printed.isEmpty());
        QCOMPARE(languageRows(), 0);
    }

    // A template that exists but cannot be read: its message, then 1, so
    // that the caller does not fall back to another printout.
    void brokenTemplateGivesItsMessage()
    {
        writeFile(u"Zly.xml"_s, "<report><band type=\"title\" height=\"10\">");
        ScriptedMessages messages;
        messages.expectError(u"Błąd szablonu wydruku Zly.xml, wiersz 1: niepoprawny zapis XML"_s);
        QCOMPARE(tmr::PrintReportTemplate(call(u"Zly.fr3"_s)), 1);
        QVERIFY(m_previews.isEmpty());
    }

    // The register's preview flag and copies against wPARAM slot 9 and the
    // assembly mode; a register without a row keeps the call's preview and
    // prints one copy.
    void registerSettings_data()
    {
        QTest::addColumn<bool>("ownRegister");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("slot9");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("copies");
        QTest::newRow("mode 0, slot 9 empty") << true << 0 << u""_s << true << 3;
        QTest::newRow("slot 9 1") << true << 0 << u"1"_s << false << 1;
        QTest::newRow("slot 9 2") << true << 0 << u"2"_s << false << 1;
        QTest::newRow("slot 9 3") << true << 0 << u"3"_s << false << 3;
        QTest::newRow("mode 3, slot 9 1") << true << 3 << u"1"_s << true << 1;
        QTest::newRow("no such register") << false << 0 << u""_s << false << 1;
    }

    void registerSettings()
    {
        QFETCH(bool, ownRegister);
        QFETCH(int, mode);
        QFETCH(QString, slot9);
        QFETCH(bool, preview);
        QFETCH(int, copies);
        const int id = tmr::insertRow(db(), u"hrejestry"_s,
                                      {{u"REJ_OZN"_s, u"FV"_s}, {u"REJ_PAR2"_s, 1}, {u"REJ_PAR3"_s, 2}})
                           .toInt();
        writeTemplate(u"Test.xml"_s, {u"PARAM9"_s});
        tmr::wPARAM.set(9, slot9);
        ReportTemplateCall c = call();
        c.registerNumber = ownRegister ? id : id + 100;
        c.assemblyMode = mode;
        c.preview = false;
        c.copies = 5;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        if (preview) {
            QCOMPARE(previewed().copies, copies);
            QVERIFY(m_printers.printed.isEmpty());
        } else {
            QVERIFY(m_previews.isEmpty());
            QCOMPARE(m_printers.printed.size(), 1);
            QCOMPARE(m_printers.printed.first().copies, copies);
        }
    }

    // Parameter 97 "0": no question, polski even when a language is passed;
    // a template without "JEZYK" never touches the language files.
    void languageWithoutQuestion()
    {
        tmr::SystemParameter(97, u"0"_s);
        writeFile(u"jezykn.ini"_s, "[polski]\na=Ala\n[angielski]\na=Ann\n");
        writeTemplate(u"Bez.xml"_s, {u"SYSTEM39"_s});
        QCOMPARE(tmr::PrintReportTemplate(call(u"Bez.fr3"_s)), 1);
        QCOMPARE(shown(previewed(), u"SYSTEM39"_s), u"POLSKI"_s);
        QCOMPARE(languageRows(), 0);

        writeTemplate(u"Test.xml"_s, {u"JEZYK"_s});
        ReportTemplateCall c = call();
        c.language = u"angielski"_s;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        QCOMPARE(shown(previewed(), u"JEZYK"_s), u"polski"_s);
        QCOMPARE(tmr::wSYSTEM.get(39), u"POLSKI"_s);
        QVERIFY(m_menus.isEmpty());
        QCOMPARE(languageText(u"angielski"_s, u"a"_s), u"Ann"_s);
    }

    // Parameter 97 "1" without a language and without "jezykn.ini": the
    // standard menu; German words, German payment text.
    void chosenGermanLanguage()
    {
        tmr::SystemParameter(97, u"1"_s);
        currencyRow();
        writeTemplate(u"Test.xml"_s, {u"JEZYK"_s, u"SLOWNIE"_s, u"PARAM24"_s});
        m_answers << u"Niemiecki"_s;
        ReportTemplateCall c = call();
        c.amount = tmr::Money::fromWhole(21);
        c.paymentText = u"Przelew 14 dni"_s;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        QCOMPARE(m_menus, QList<QStringList>({{u"Wybór wersji językowej"_s, u"Polski"_s, u"polski"_s,
                                               u"Angielski"_s, u"angielski"_s, u"Niemiecki"_s, u"niemiecki"_s}}));
        const tmr::ReportDocument document = previewed();
        QCOMPARE(tmr::wSYSTEM.get(39), u"NIEMIECKI"_s);
        QCOMPARE(shown(document, u"JEZYK"_s), u"niemiecki"_s);
        QCOMPARE(shown(document, u"SLOWNIE"_s), u"einundzwanzig złoty null grosz"_s);
        QCOMPARE(tmr::wPARAM.get(24), u"Transfer 14 Tage"_s);
        QCOMPARE(shown(document, u"PARAM24"_s), u"Transfer 14 Tage"_s);
    }

    void paymentTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");   // "-": slot 24 left alone
        QTest::newRow("niemiecki cash") << u"niemiecki"_s << u"Zapłata gotówką"_s << u"Barzahlung"_s;
        QTest::newRow("angielski cash") << u"angielski"_s << u"Zapłata gotówką"_s << u"Payment in cash"_s;
        QTest::newRow("angielski transfer") << u"Angielski"_s << u" Przelew 7 dni "_s << u"Transfer 7 days"_s;
        QTest::newRow("polski") << u"polski"_s << u"Przelew 14 dni"_s << u"-"_s;
        QTest::newRow("other text") << u"niemiecki"_s << u"Kompensata"_s << u"-"_s;
    }

    void paymentTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<QString> result = tmr::paymentTextInLanguage(language, text);
        QCOMPARE(result.value_or(u"-"_s), expected);
    }

    // "jezykn.ini" into table jezyk: a column per plain polski key, the
    // polski text where a language's is empty; the same file again writes
    // nothing, a file saved five minutes later is copied again.
    void tableTextsImport()
    {
        tmr::SystemParameter(97, u"1"_s);
        writeTemplate(u"Test.xml"_s, {u"JEZYK"_s});
        const QDate day(2026, 3, 2);
        writeFile(u"jezykn.ini"_s,
                  "[polski]\na=Ala\nb=Kot\nx]y=Zle\nJEZYK=zly\n[Angielski]\na=Ann\nb=\n",
                  QDateTime(day, QTime(10, 0)));
        ReportTemplateCall c = call();
        c.language = u"polski"_s;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        previewed();
        QCOMPARE(languageText(u"polski"_s, u"a"_s), u"Ala"_s);
        QCOMPARE(languageText(u"polski"_s, u"b"_s), u"Kot"_s);
        QCOMPARE(languageText(u"angielski"_s, u"a"_s), u"Ann"_s);
        QCOMPARE(languageText(u"angielski"_s, u"b"_s), u"Kot"_s);
        QCOMPARE(languageColumns(), QStringList({u"JEZYK"_s, u"DATAN"_s, u"DATAZ"_s, u"A"_s, u"B"_s}));
        QCOMPARE(languageRows(), 2);

        // Unchanged file: nothing is written.
        tmr::db::execute(db(), u"UPDATE jezyk SET a = 'zmienione'"_s);
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        previewed();
        QCOMPARE(languageText(u"polski"_s, u"a"_s), u"zmienione"_s);

        // Saved again five minutes later: copied.
        writeFile(u"jezykn.ini"_s, "[polski]\na=Ala2\nb=Kot\n[angielski]\na=Ann2\n", QDateTime(day, QTime(10, 5)));
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        previewed();
        QCOMPARE(languageText(u"polski"_s, u"a"_s), u"Ala2"_s);
        QCOMPARE(languageText(u"angielski"_s, u"a"_s), u"Ann2"_s);
        QCOMPARE(tmr::db::toDateTime(tmr::db::selectValue(db(), u"SELECT DATAN FROM jezyk WHERE JEZYK = 'polski'"_s)),
                 QDateTime(day, QTime(10, 5)));
    }

    // With parameter 97 "1" and no language, the languages of "jezykn.ini"
    // are offered; "jezykz.ini" updates only languages that have a row.
    void extraTextsAndLanguageList()
    {
        tmr::SystemParameter(97, u"1"_s);
        writeTemplate(u"Test.xml"_s, {u"JEZYK"_s});
        writeFile(u"jezykn.ini"_s, "[polski]\na=Ala\n[angielski]\na=Ann\n");
        writeFile(u"jezykz.ini"_s, "[polski]\nc=Pies\n[niemiecki]\nc=Hund\n");
        m_answers << u"angielski"_s;
        QCOMPARE(tmr::PrintReportTemplate(call()), 1);
        QCOMPARE(m_menus, QList<QStringList>({{u"Wybór wersji językowej"_s, u"polski"_s, u"polski"_s,
                                               u"angielski"_s, u"angielski"_s}}));
        QCOMPARE(shown(previewed(), u"JEZYK"_s), u"angielski"_s);
        QVERIFY(languageColumns().contains(u"C"_s));
        QCOMPARE(languageText(u"polski"_s, u"c"_s), u"Pies"_s);
        QCOMPARE(languageText(u"angielski"_s, u"c"_s), QString());
        QCOMPARE(tmr::db::selectValue(db(), u"SELECT COUNT(*) FROM jezyk WHERE JEZYK = 'niemiecki'"_s).toInt(), 0);
        QVERIFY(!tmr::db::selectValue(db(), u"SELECT DATAZ FROM jezyk WHERE JEZYK = 'polski'"_s).isNull());
    }

    // j-variables from "jezyk.ini", the polski text where the language's is empty.
    void variableTexts()
    {
        tmr::SystemParameter(97, u"1"_s);
        writeTemplate(u"Test.xml"_s, {u"JEZYK"_s, u"jTytul"_s, u"jOpis"_s});
        writeFile(u"jezyk.ini"_s, "[polski]\njTytul=Karta\njOpis=Opis, długi\n[ANGIELSKI]\njtytul=\njOpis=Text, long\n");
        ReportTemplateCall c = call();
        c.language = u"angielski"_s;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        const tmr::ReportDocument document = previewed();
        QCOMPARE(shown(document, u"jTytul"_s), u"Karta"_s);
        QCOMPARE(shown(document, u"jOpis"_s), u"Text, long"_s);
    }

    // Windows-1250 files are read as such; values keep commas and backslashes.
    void iniFileEncodings()
    {
        const QByteArray cp1250 = tmr::toWindows1250(u"[Polski]\r\n; uwaga\r\nŻółw = zielony, mały \\ duży\r\n"_s);
        const tmr::IniFile ini = tmr::IniFile::parse(cp1250);
        QCOMPARE(ini.sections(), QStringList{u"Polski"_s});
        QCOMPARE(ini.value(u"POLSKI"_s, u"żółw"_s), u"zielony, mały \\ duży"_s);
        const tmr::IniFile utf8 = tmr::IniFile::parse("\xEF\xBB\xBF[a]\nk=\xC5\xBB\n");
        QCOMPARE(utf8.value(u"a"_s, u"k"_s), u"Ż"_s);
    }

    // Keys that cannot be columns of table jezyk.
    void languageTextKeys()
    {
        QVERIFY(tmr::isLanguageTextKey(u"Tytul_2"_s));
        QVERIFY(tmr::isLanguageTextKey(u"Nagłówek"_s));
        for (const QString &key : {u"x]y"_s, u"a b"_s, u"a\"b"_s, u""_s, u"jezyk"_s, u"DATAN"_s, u"dataz"_s,
                                   QString(64, u'a')})
            QVERIFY2(!tmr::isLanguageTextKey(key), qPrintable(key));
    }

    // The record variables, "DUPLIKAT", and names that keep the template's value.
    void recordVariables()
    {
        writeTemplate(u"Test.xml"_s, {u"PARAM0"_s, u"SYSTEM2"_s, u"SYSTEM39"_s, u"SYSTEM51"_s, u"PARAMx"_s,
                                      u"SYSTEM123456"_s, u"Parametr97"_s, u"PARAMETR97"_s, u"DUPLIKAT"_s});
        tmr::SystemParameter(97, u"0"_s);
        tmr::wPARAM.set(0, u"12"_s);
        tmr::wPARAM.set(10, u"1"_s);
        QCOMPARE(tmr::PrintReportTemplate(call()), 1);
        const tmr::ReportDocument document = previewed();
        QCOMPARE(shown(document, u"PARAM0"_s), u"12"_s);
        QCOMPARE(shown(document, u"SYSTEM2"_s), u"ANNA"_s);
        QCOMPARE(shown(document, u"SYSTEM39"_s), u"POLSKI"_s);
        QCOMPARE(shown(document, u"SYSTEM51"_s), u"(SYSTEM51)"_s);
        QCOMPARE(shown(document, u"PARAMx"_s), u"(PARAMx)"_s);
        QCOMPARE(shown(document, u"SYSTEM123456"_s), u"(SYSTEM123456)"_s);
        QCOMPARE(shown(document, u"Parametr97"_s), u"0"_s);
        QCOMPARE(shown(document, u"PARAMETR97"_s), u"(PARAMETR97)"_s);
        QCOMPARE(shown(document, u"DUPLIKAT"_s), u"1"_s);

        tmr::wPARAM.set(10, u"2"_s);
        QCOMPARE(tmr::PrintReportTemplate(call()), 1);
        QCOMPARE(shown(previewed(), u"DUPLIKAT"_s), u"0"_s);
    }

    // The own company's footer lines; lines 2 to 4 only with "STOPKA1".
    void footerLines()
    {
        const int company = tmr::insertRow(db(), u"hkontrah"_s,
                                           {{u"KON_NAZWA1"_s, u"Firma"_s}, {u"KON_NAZWA2"_s, u"Sp. z o.o."_s},
                                            {u"KON_ULICA"_s, u"Długa 1"_s}, {u"KON_KOD"_s, u"00-001"_s},
                                            {u"KON_POCZTA"_s, u"Warszawa"_s}, {u"KON_NIP"_s, u"1234567890"_s},
                                            {u"KON_TEL"_s, u"22 123"_s}, {u"KON_BANK"_s, u"Bank"_s},
                                            {u"KON_NUMER"_s, u"PL00"_s}, {u"KON_UWAGI"_s, u""_s}})
                                .toInt();
        tmr::wSYSTEM.set(9, QString::number(company));
        writeTemplate(u"Test.xml"_s, {u"STOPKA1"_s, u"STOPKA2"_s, u"STOPKA3"_s, u"STOPKA4"_s});
        QCOMPARE(tmr::PrintReportTemplate(call()), 1);
        const tmr::ReportDocument document = previewed();
        QCOMPARE(shown(document, u"STOPKA1"_s), u"Firma Sp. z o.o. * Długa 1, 00-001 Warszawa"_s);
        QCOMPARE(shown(document, u"STOPKA2"_s), u"NIP 1234567890"_s);
        QCOMPARE(shown(document, u"STOPKA3"_s), u"Telefon 22 123"_s);
        QCOMPARE(shown(document, u"STOPKA4"_s), u"Bank PL00"_s);

        writeTemplate(u"Test.xml"_s, {u"STOPKA2"_s});
        QCOMPARE(tmr::PrintReportTemplate(call()), 1);
        QCOMPARE(shown(previewed(), u"STOPKA2"_s), u"(STOPKA2)"_s);
    }

    // A negative amount is written as its absolute value; "SLOWNIEV" is in PLN.
    void amountsInWords()
    {
        currencyRow();
        tmr::insertRow(db(), u"slownik"_s,
                       {{u"SLO_SLOWNIK"_s, 12}, {u"SLO_KOD"_s, u"EUR"_s}, {u"SLO_PAR1"_s, u"euro"_s},
                        {u"SLO_PAR2"_s, u"euro"_s}, {u"SLO_PAR3"_s, u"euro"_s}, {u"SLO_PAR4"_s, u"cent"_s},
                        {u"SLO_PAR5"_s, u"centy"_s}, {u"SLO_PAR6"_s, u"centów"_s}});
        writeTemplate(u"Test.xml"_s, {u"SLOWNIE"_s, u"SLOWNIEN"_s, u"SLOWNIEV"_s});
        ReportTemplateCall c = call();
        c.currency = u"EUR"_s;
        c.amount = tmr::Money::fromText(u"-1234.56");
        c.amountN = tmr::Money::fromText(u"2");
        c.amountV = tmr::Money::fromText(u"-1234.56");
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        const tmr::ReportDocument document = previewed();
        QCOMPARE(shown(document, u"SLOWNIE"_s), u"jeden tysiąc dwieście trzydzieści cztery euro, pięćdziesiąt sześć centów."_s);
        QCOMPARE(shown(document, u"SLOWNIEN"_s), u"dwa euro, zero centów."_s);
        QCOMPARE(shown(document, u"SLOWNIEV"_s), u"jeden tysiąc dwieście trzydzieści cztery złote, pięćdziesiąt sześć groszy."_s);
    }

    // The PDF file: a bare name (or none) lies in the screen folder; saving
    // writes it without a dialog, with the application title as author.
    void pdfPathAndSave()
    {
        QCOMPARE(tmr::reportPdfPath(QString()), path(u"dokument.pdf"_s));
        QCOMPARE(tmr::reportPdfPath(u"a.pdf"_s), path(u"a.pdf"_s));
        QCOMPARE(tmr::reportPdfPath(u"/tmp/x/b.pdf"_s), u"/tmp/x/b.pdf"_s);
        tmr::wSYSTEM.set(18, m_folder->path() + u'/');
        QCOMPARE(tmr::reportPdfPath(u"a.pdf"_s), path(u"a.pdf"_s));

        writeTemplate(u"Test.xml"_s, {u"PARAM0"_s});
        tmr::wPARAM.set(0, u"Zawartość"_s);
        ReportTemplateCall c = call();
        c.saveAsPdf = true;
        c.copies = 4;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        QVERIFY(m_previews.isEmpty());
        QVERIFY(m_printers.printed.isEmpty());
        QVERIFY(tmr::test::pdfText(path(u"dokument.pdf"_s)).contains(u"PARAM0=Zawartość"_s));
        QVERIFY(tmr::test::readAll(path(u"dokument.pdf"_s)).contains("<rdf:li>TMR - Czas pracy</rdf:li>"));
    }

    // Modes 1, 2 and 3 build one report; only mode 3 delivers it.
    void combinedReport()
    {
        writeFile(u"Jeden.xml"_s, templateText({u"PARAM0"_s}).toUtf8());
        writeFile(u"Dwa.xml"_s, templateText({u"PARAM0"_s}, 1).toUtf8());
        ReportTemplateCall c = call(u"Jeden.fr3"_s);
        c.assemblyMode = 1;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        c.templateName = u"Dwa.fr3"_s;
        c.assemblyMode = 2;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        QVERIFY(m_previews.isEmpty());
        QVERIFY(!QFile::exists(path(u"razem.pdf"_s)));
        c.templateName = u"Jeden.fr3"_s;
        c.assemblyMode = 3;
        c.saveAsPdf = true;
        c.pdfFileName = u"razem.pdf"_s;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        QVERIFY(m_previews.isEmpty());
        const QStringList pages = tmr::test::pdfText(path(u"razem.pdf"_s)).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 4);
        QVERIFY(pages.at(2).contains(u"Strona danych 1"_s));
    }

    // The preview's mail goes through SendMail the user's way (SMTP here):
    // the call's recipient, subject and text, the PDF by its full path;
    // its save proposes the bare name. The preset lasts for this report only.
    void previewMailsTheReport()
    {
        tmr::UserSetting(tmr::UserMailMethod, u"SMTP"_s);
        tmr::SystemParameter(131, u"Kadry;kadry@firma.pl;smtp.firma.pl;25;kadry;tajne;;"_s);
        QList<tmr::MailForm> forms;
        QList<tmr::MailAccount> accounts;
        tmr::setMailWindow([&](const tmr::MailForm &form, const tmr::MailAccount &account) {
            forms << form;
            accounts << account;
            return tmr::MailNotSent;
        });
        tmr::test::ScriptedFileDialogs dialogs;
        dialogs.answer(std::nullopt);
        m_inPreview = [](tmr::ReportPreview &preview) {
            QVERIFY(!preview.ToolButton3Click());
            QVERIFY(preview.ToolButton2Click());
        };
        writeTemplate(u"Test.xml"_s, {u"PARAM0"_s});
        ReportTemplateCall c = call();
        c.mailTo = u"jan@firma.pl"_s;
        c.mailSubject = u"Karta"_s;
        c.mailText = u"W załączeniu karta."_s;
        c.pdfFileName = u"karta.pdf"_s;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        previewed();
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests.first().proposedName, u"karta.pdf"_s);
        QCOMPARE(forms.size(), 1);
        QCOMPARE(forms.first().to, u"jan@firma.pl"_s);
        QCOMPARE(forms.first().subject, u"Karta"_s);
        QCOMPARE(forms.first().body, u"W załączeniu karta."_s);
        QCOMPARE(forms.first().attachment, path(u"karta.pdf"_s));
        QCOMPARE(accounts.first().senderAddress, u"kadry@firma.pl"_s);
        QVERIFY(tmr::test::readAll(path(u"karta.pdf"_s)).startsWith("%PDF"));
        QCOMPARE(tmr::reportMailValues().recipient, QString());
        QCOMPARE(tmr::reportMailValues().lastPdfFileName, QString());
        QVERIFY(!tmr::reportMailerSet());
    }

    // Printing goes to the chosen printer with the copies, without a
    // dialog; an index outside the list keeps the template's printer;
    // without a printer the warning is shown and the preview keeps the report.
    void printing()
    {
        writeTemplate(u"Test.xml"_s, {u"PARAM0"_s});
        ReportTemplateCall c = call();
        c.preview = false;
        c.printerIndex = 1;
        c.copies = 3;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        QCOMPARE(m_printers.printed.size(), 1);
        QCOMPARE(m_printers.printed.first().printerName, u"Kadry"_s);
        QCOMPARE(m_printers.printed.first().copies, 3);
        QCOMPARE(m_printers.printed.first().author, u"TMR - Czas pracy"_s);

        c.printerIndex = 2;
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        QCOMPARE(m_printers.printed.at(1).printerName, QString());

        m_printers.printer = false;
        ScriptedMessages messages;
        messages.expectWarning(tmr::noPrinterWarningText());
        QCOMPARE(tmr::PrintReportTemplate(c), 1);
        QCOMPARE(m_printers.printed.size(), 2);
        QCOMPARE(previewed().pageCount(), 1);
    }
};

TMR_TEST_MAIN(PrintReportTemplateTest)
#include "test_print_report_template.moc"
