/*
 * Tests the four data-changing actions twice over: called directly on prepared rows, and set off
 * through the controls of the parameters window. The direct tests build one row that qualifies and
 * others that each miss a condition, then check both the returned count and the stored columns.
 * The window tests script the answer to the question, change a control inside
 * `openProgramParameters`, and read the tables and the saved parameter once the window has closed.
 * Every test gets its own database, and `cleanup` also deletes the shared window so that no
 * control state is carried over.
 */
#include "counting_progress.h"
#include "scripted_messages.h"
#include "test_main.h"
#include "connected_database.h"
#include "program_parameters_run.h"
#include "scripted_modals.h"

#include "admin/parameters/parameter_actions.h"
#include "admin/ui/admin_windows.h"
#include "admin/ui/parameters/program_parameters_window.h"
#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::admin;

namespace {

// The questions are expected under this caption, so a question raised elsewhere with the same text
// can be told apart.
const QString caption = QString::fromUtf16(ParameterActionsCaption);

} // namespace

// The data-changing actions of the program parameters window: reminder
// templates, confirmation of work orders, carrier texts and road-card
// positions, as rules and through the window's controls.
class ParameterActionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    // Inserts an hglowka row and returns its id. The kind is put in after the copy, so it wins
    // over a GLO_OZN among `values`.
    int header(const QString &kind, const QVariantMap &values = {})
    {
        QVariantMap row = values;
        row.insert(u"GLO_OZN"_s, kind);
        return insertRow(db(), u"hglowka"_s, row).toInt();
    }

    // A column name cannot be a bound parameter, so it is joined into the SQL; the id is bound.
    QVariant headerValue(int id, const QString &column)
    {
        return db::selectValue(db(), u"SELECT "_s + column + u" FROM hglowka WHERE GLO_ID = :ID"_s, {{u":ID"_s, id}});
    }

private slots:
    void init()
    {
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"JAN"_s);
        wSYSTEM.set(9, u"1"_s);
        ResetSystemParameterCache();
        m_db = std::make_unique<test::ConnectedDatabase>();
        admin::installWindows();
    }

    void cleanup()
    {
        setModalRunner({});
        // The window is shared between calls and keeps its controls, so it is deleted for the next
        // test to start with a new one. This happens while the database is still connected.
        delete &programParametersWindow();
        setServerNowSource({});
        m_db.reset();
        // Parameters read from the database just closed must not answer for the next one.
        ResetSystemParameterCache();
    }

    void reminderTemplates()
    {
        // The first call inserts the template and the second finds it, so both return the same id.
        const int before = EnsureReminderTemplate(db(), u"PPT"_s);
        QCOMPARE(EnsureReminderTemplate(db(), u"PPT"_s), before);
        db::Query q(db(), u"SELECT * FROM smail WHERE EMA_ID = :ID"_s);
        q.bind(u":ID"_s, before).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(u"EMA_JEZYK"_s).toString(), u"polski"_s);
        QCOMPARE(q.value(u"EMA_REJESTR"_s).toInt(), 0);
        QCOMPARE(q.value(u"EMA_GDZIE"_s).toInt(), 0);
        QCOMPARE(q.value(u"EMA_PROG"_s).toString(), u"Prezed terminem"_s);
        QCOMPARE(q.value(u"EMA_TYTUL"_s).toString(), u"Przypomnienie o zbliżających się terminach płatności"_s);
        const QString body = q.value(u"EMA_TRESC"_s).toString();
        // Five parts mean four blank lines, which pins the paragraph layout of the text.
        QCOMPARE(body.split(u"\r\n\r\n"_s).size(), 5);
        QVERIFY(body.startsWith(u"Szanowni Państwo,\r\n\r\nUprzejmie informujemy o zbliżających"_s));
        QVERIFY(body.contains(u"\r\n\r\n[ZESTAWIENIE]\r\n\r\nJeżeli płatność za wymienione faktury została juz"_s));
        QVERIFY(body.endsWith(u"z systemu finansowego."_s));

        // The second kind gets a row of its own. Its text has a single line break before the
        // payment sentence, where the first has a blank line, and still comes to five paragraphs.
        const int after = EnsureReminderTemplate(db(), u"POT"_s);
        QVERIFY(after != before);
        const QString overdue =
            db::selectValue(db(), u"SELECT EMA_TRESC FROM smail WHERE EMA_ID = :ID"_s, {{u":ID"_s, after}}).toString();
        QVERIFY(overdue.contains(u"na dokumencie sprzedaży.\r\nJeżeli płatność"_s));
        QCOMPARE(overdue.split(u"\r\n\r\n"_s).size(), 5);
        // Three calls have left two rows, one for each kind.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM smail"_s).toInt(), 2);
    }

    // The button opens the editor on the template row and posts the text.
    void reminderButton()
    {
        QStringList shown;
        test::openProgramParameters([&](TSYSF31 &w) {
            // The editor opens from inside the parameters window, so its handler is registered
            // there, before the click that needs it.
            test::answerModal<TSYSF34>([&](TSYSF34 &editor) {
                // Seventeen characters are exactly the greeting with its comma. The replacement
                // text has ten, so the second time it is recorded whole.
                shown.append(editor.DBMemo1->toPlainText().left(17));
                QCOMPARE(editor.windowTitle(), u"Tekst"_s);
                QVERIFY(!editor.DBMemo1->isReadOnly());
                editor.DBMemo1->setPlainText(u"Nowy tekst"_s);
                editor.accept();
            });
            w.fieldButton(296, 1, u"Tekst e-mail"_s)->click();
            // The second click shows that the accepted text was kept: the editor must now open
            // with it and not with the template's wording.
            w.fieldButton(296, 1, u"Tekst e-mail"_s)->click();
        });
        QCOMPARE(shown, (QStringList{u"Szanowni Państwo,"_s, u"Nowy tekst"_s}));
        // Two clicks share one row, so the button reuses the template once it exists.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM smail"_s).toInt(), 1);
        QCOMPARE(db::selectValue(db(), u"SELECT EMA_TRESC FROM smail WHERE EMA_OZN = 'POT'"_s).toString(),
                 u"Nowy tekst"_s);
    }

    void confirmOrders()
    {
        const QDateTime now(QDate(2024, 5, 10), QTime(9, 7, 33));
        const QDateTime earlier(QDate(2024, 1, 2), QTime(8, 0));
        // The three arguments are the three conditions an order has to meet, so each call below
        // can break just one of them.
        const auto order = [this](int idn, const QString &kind, const QVariant &dataD) {
            return insertRow(db(), u"pdok"_s, {{u"DOK_IDN"_s, idn}, {u"DOK_OZN"_s, kind}, {u"DOK_DATA_D"_s, dataD}})
                .toInt();
        };
        // The one order that qualifies: a nonzero DOK_IDN, kind G and no DOK_DATA_D. The next
        // three fail by a date already set, by kind O and by a DOK_IDN of 0, so the count is 1.
        const int current = order(5, u"G"_s, QVariant());
        const int done = order(6, u"G"_s, earlier);
        const int other = order(7, u"O"_s, QVariant());
        const int none = order(0, u"G"_s, QVariant());
        QCOMPARE(ConfirmCurrentOrders(db(), now), 1);
        // Picks both nicks and the dates A and D by position: 2 is DOK_DATA_A and 5 is DOK_DATA_D.
        const auto stamp = [this](int id) {
            db::Query q(db(), u"SELECT DOK_NICK_A, DOK_NICK_D, DOK_DATA_A, DOK_DATA_B, DOK_DATA_C, DOK_DATA_D "
                              "FROM pdok WHERE DOK_ID = :ID"_s);
            q.bind(u":ID"_s, id).exec();
            q.next();
            return QStringList{q.value(0).toString(), q.value(1).toString(),
                               db::toDateTime(q.value(2)).toString(Qt::ISODate),
                               db::toDateTime(q.value(5)).toString(Qt::ISODate)};
        };
        QCOMPARE(stamp(current), (QStringList{u"AUTO_BO"_s, u"AUTO_BO"_s, u"2024-05-10T09:07:33"_s,
                                              u"2024-05-10T09:07:33"_s}));
        // A nick never written reads as an empty string, so these three checks show that the other
        // orders were not stamped.
        QCOMPARE(stamp(done).value(0), QString());
        QCOMPARE(stamp(other).value(0), QString());
        QCOMPARE(stamp(none).value(0), QString());
    }

    // Ticking the box asks; No changes nothing and 209 is still saved
    // ticked; a show with 209 ticked asks nothing.
    void confirmOrdersFromTheBox()
    {
        setServerNowSource([] { return QDateTime(QDate(2024, 5, 10), QTime(9, 0)); });
        insertRow(db(), u"pdok"_s, {{u"DOK_IDN"_s, 5}, {u"DOK_OZN"_s, u"G"_s}});
        {
            test::ScriptedMessages messages;
            messages.expectAsk(QString::fromUtf16(ConfirmOrdersQuestion), false, caption);
            // Ticking in code emits the same toggled signal as a user's click, which is what
            // brings up the question.
            test::openProgramParameters([](TSYSF31 &w) { qobject_cast<QCheckBox *>(w.control(209, 0))->setChecked(true); });
        }
        QCOMPARE(db::selectValue(db(), u"SELECT DOK_NICK_A FROM pdok"_s).toString(), QString());
        // The saved value carries more than the tick, so just its beginning is compared; the 1
        // before the semicolon is the tick.
        QVERIFY(SystemParameter(209).startsWith(u"1;"_s));
        test::openProgramParameters([](TSYSF31 &w) { QVERIFY(qobject_cast<QCheckBox *>(w.control(209, 0))->isChecked()); });
        {
            test::ScriptedMessages messages;
            messages.expectAsk(QString::fromUtf16(ConfirmOrdersQuestion), true, caption);
            test::openProgramParameters([](TSYSF31 &w) {
                auto *box = qobject_cast<QCheckBox *>(w.control(209, 0));
                // The box opens ticked from the saved 209, and ticking a ticked box emits no
                // signal. It is unticked first, which asks nothing, and then ticked again to get
                // the one question.
                box->setChecked(false);
                box->setChecked(true);
            });
        }
        QCOMPARE(db::selectValue(db(), u"SELECT DOK_NICK_A FROM pdok"_s).toString(), u"AUTO_BO"_s);
    }

    void carrierTexts()
    {
        // Two ZZ rows point to this order through GLO_NAD_ID. The one inserted first supplies the
        // carrier, so TRANS-POL is expected and not DRUGI.
        const int order = header(u"ZT"_s);
        header(u"ZZ"_s, {{u"GLO_NAD_ID"_s, order}, {u"GLO_ODB_AKRONIM"_s, u"TRANS-POL"_s},
                         {u"GLO_ODB_NAZWA1"_s, u"Trans Pol Sp. z o.o."_s}});
        header(u"ZZ"_s, {{u"GLO_NAD_ID"_s, order}, {u"GLO_ODB_AKRONIM"_s, u"DRUGI"_s}});
        const int card = header(u"ZKD"_s, {{u"GLO_ODB_NAZWA1"_s, u"Kraków"_s}, {u"GLO_ODB_NAZWA2"_s, u"Wrocław"_s}});
        // Relation type 4 ties the order (TRS_PID) to its road card (TRS_RID), whose two names
        // become the text Kraków,Wrocław.
        insertRow(db(), u"strans"_s, {{u"TRS_TYP"_s, 4}, {u"TRS_PID"_s, order}, {u"TRS_RID"_s, card}});

        const int single = header(u"ZT"_s);
        // With the second name empty, the result must be Kraków alone, without a trailing comma.
        const int singleCard = header(u"ZKD"_s, {{u"GLO_ODB_NAZWA1"_s, u"Kraków"_s}, {u"GLO_ODB_NAZWA2"_s, QString()}});
        insertRow(db(), u"strans"_s, {{u"TRS_TYP"_s, 4}, {u"TRS_PID"_s, single}, {u"TRS_RID"_s, singleCard}});

        // Has no carrier and no card, and its texts are already empty, so it is visited but not
        // counted as changed.
        const int bare = header(u"ZT"_s, {{u"GLO_NAZ8"_s, QString()}, {u"GLO_JEDNOSTKA"_s, QString()}});
        // Its old text X has no carrier behind it, so the update has to clear it, which counts as
        // a change.
        const int stale = header(u"ZT"_s, {{u"GLO_NAZ8"_s, u"X"_s}});
        // A card linked under another relation kind is no road card of the order.
        const int foreign = header(u"ZKD"_s, {{u"GLO_ODB_NAZWA1"_s, u"Obcy"_s}});
        insertRow(db(), u"strans"_s, {{u"TRS_TYP"_s, 21}, {u"TRS_PID"_s, stale}, {u"TRS_RID"_s, foreign}});

        test::CountingProgress progress;
        // Four ZT orders are visited and three change: the first gets both texts, the second its
        // route, and the stale one is emptied. Progress counts visits, hence 4 steps against a
        // result of 3. The flag true takes GLO_ODB_AKRONIM; false, used further down, takes
        // GLO_ODB_NAZWA1.
        QCOMPARE(UpdateCarrierTexts(db(), true, progress), 3);
        QCOMPARE(progress.titles, QStringList{u"Aktualizacja danych/4"_s});
        QCOMPARE(progress.steps, 4);
        QCOMPARE(headerValue(order, u"GLO_NAZ8"_s).toString(), u"TRANS-POL"_s);
        QCOMPARE(headerValue(order, u"GLO_JEDNOSTKA"_s).toString(), u"Kraków,Wrocław"_s);
        QCOMPARE(headerValue(single, u"GLO_JEDNOSTKA"_s).toString(), u"Kraków"_s);
        QCOMPARE(headerValue(bare, u"GLO_NAZ8"_s).toString(), QString());
        QCOMPARE(headerValue(stale, u"GLO_NAZ8"_s).toString(), QString());
        QCOMPARE(headerValue(stale, u"GLO_JEDNOSTKA"_s).toString(), QString());

        // The name, and a second run with nothing to change writes nothing.
        QCOMPARE(UpdateCarrierTexts(db(), false, progress), 1);
        // Just this order has a carrier, so switching from the short to the full name changes one
        // row. Repeating the call finds the same text and returns 0.
        QCOMPARE(headerValue(order, u"GLO_NAZ8"_s).toString(), u"Trans Pol Sp. z o.o."_s);
        QCOMPARE(UpdateCarrierTexts(db(), false, progress), 0);
    }

    // The radio asks outside loading only.
    void carrierFromTheRadio()
    {
        const int order = header(u"ZT"_s);
        header(u"ZZ"_s, {{u"GLO_NAD_ID"_s, order}, {u"GLO_ODB_AKRONIM"_s, u"TRANS-POL"_s}});
        // Saved as 0 beforehand, so that choosing 1 is a real change of the radio and raises the
        // question.
        SystemParameter(213, u"0"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(QString::fromUtf16(CarrierQuestion), true, caption);
            test::openProgramParameters([](TSYSF31 &w) { w.choose(213, 0, 1); });
        }
        // Choosing 1 writes the short name, the same outcome as passing true to
        // `UpdateCarrierTexts`.
        QCOMPARE(headerValue(order, u"GLO_NAZ8"_s).toString(), u"TRANS-POL"_s);
        QCOMPARE(SystemParameter(213), u"1"_s);
        test::openProgramParameters(); // loading "1" asks nothing
    }

    void roadCardPositions()
    {
        const QDateTime loaded(QDate(2024, 5, 2), QTime(6, 0));
        const QDateTime due(QDate(2024, 5, 9), QTime(18, 0));
        // The one card that should receive a position. Its values all differ, so a column copied
        // to the wrong place would show up below.
        const int card = header(u"ZKD"_s, {{u"GLO_NAZ7"_s, u"KR 12345"_s}, {u"GLO_NAZ8"_s, u"Naczepa"_s},
                                           {u"GLO_DATA_ZAK"_s, loaded}, {u"GLO_DATA_TER"_s, due},
                                           {u"GLO_DEC1"_s, u"12.5"_s}, {u"GLO_DEC2"_s, 3}, {u"GLO_DEC3"_s, 4}});
        // Three rows that must be passed over, each for its own reason: this card has an empty
        // GLO_NAZ7, the next already has an S position, and the last is of kind ZT.
        const int empty = header(u"ZKD"_s, {{u"GLO_NAZ7"_s, QString()}});
        const int done = header(u"ZKD"_s, {{u"GLO_NAZ7"_s, u"WA 1"_s}});
        insertRow(db(), u"hpozycje"_s, {{u"POZ_GLO_ID"_s, done}, {u"POZ_STER"_s, u"S"_s}});
        header(u"ZT"_s, {{u"GLO_NAZ7"_s, u"KR 1"_s}});

        QCOMPARE(GenerateRoadCardPositions(db()), 1);
        // The position added by the first call now marks the card as done, so running the action
        // again adds no duplicate.
        QCOMPARE(GenerateRoadCardPositions(db()), 0);
        db::Query q(db(), u"SELECT * FROM hpozycje WHERE POZ_GLO_ID = :ID"_s);
        q.bind(u":ID"_s, card).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(u"POZ_POZ"_s).toInt(), 1);
        QCOMPARE(q.value(u"POZ_STER"_s).toString(), u"S"_s);
        QCOMPARE(q.value(u"POZ_NICK_ZATW"_s).toString(), u"AUTOMAT"_s);
        // The two dates land in different columns: GLO_DATA_ZAK goes to POZ_ROZ_DATADOK and
        // GLO_DATA_TER to POZ_ROZ_DATA.
        QCOMPARE(db::toDateTime(q.value(u"POZ_ROZ_DATADOK"_s)), loaded);
        QCOMPARE(db::toDateTime(q.value(u"POZ_ROZ_DATA"_s)), due);
        QCOMPARE(q.value(u"POZ_NAZ7"_s).toString(), u"KR 12345"_s);
        QCOMPARE(q.value(u"POZ_NAZ8"_s).toString(), u"Naczepa"_s);
        // Compared as text with two decimals, so 12.5 gives 12.50 however the engine returns the
        // number.
        QCOMPARE(db::decimalText(q.value(u"POZ_DEC1"_s), 2), u"12.50"_s);
        QCOMPARE(q.value(u"POZ_DEC3"_s).toDouble(), 4.0);
        // These two columns must be truly null. An empty string would fail here, while POZ_NAZWA
        // below is compared as text, where null and empty look alike.
        QVERIFY(q.value(u"POZ_DATA_TERMIN"_s).isNull());
        QVERIFY(q.value(u"POZ_NAZWA_OPIS"_s).isNull());
        QCOMPARE(q.value(u"POZ_NAZWA"_s).toString(), QString());
        QVERIFY(!q.next());
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hpozycje WHERE POZ_GLO_ID = :ID"_s, {{u":ID"_s, empty}})
                     .toInt(),
                 0);
        // One position was inserted by hand for the finished card and one was generated, so any
        // further row would mean a skipped card was handled.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hpozycje"_s).toInt(), 2);

        // The rule takes the box's state and the saved 270. A tick over 0 asks; a tick over 1
        // neither asks nor writes a value; a cleared box gives 0 to be saved.
        QCOMPARE(RoadCardCloseStep(true, u"0"_s).ask, true);
        QCOMPARE(RoadCardCloseStep(true, u"1"_s).ask, false);
        QVERIFY(!RoadCardCloseStep(true, u"1"_s).value);
        QCOMPARE(RoadCardCloseStep(false, u"1"_s).value, std::optional<QString>(u"0"_s));
    }

    // At close: a new tick asks; No adds nothing and 270 is still "1"; a
    // tick with 270 already "1" asks nothing.
    void roadCardsAtClose()
    {
        header(u"ZKD"_s, {{u"GLO_NAZ7"_s, u"KR 1"_s}});
        {
            // The question comes up while the window closes, so the script has to outlive the
            // whole `openProgramParameters` call, not just the tick.
            test::ScriptedMessages messages;
            messages.expectAsk(QString::fromUtf16(RoadCardQuestion), false, caption);
            test::openProgramParameters([](TSYSF31 &w) { qobject_cast<QCheckBox *>(w.control(270))->setChecked(true); });
        }
        QCOMPARE(SystemParameter(270), u"1"_s);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hpozycje"_s).toInt(), 0);
        test::openProgramParameters();
        // Put back to 0 so that the next tick counts as new; with 1 still saved, closing would ask
        // nothing and add no position.
        SystemParameter(270, u"0"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(QString::fromUtf16(RoadCardQuestion), true, caption);
            test::openProgramParameters([](TSYSF31 &w) { qobject_cast<QCheckBox *>(w.control(270))->setChecked(true); });
        }
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hpozycje"_s).toInt(), 1);
        // Clearing the box needs no scripted answer: it is saved as 0 without a question.
        test::openProgramParameters([](TSYSF31 &w) { qobject_cast<QCheckBox *>(w.control(270))->setChecked(false); });
        QCOMPARE(SystemParameter(270), u"0"_s);
    }
};

// The .moc include below belongs after the class, since Q_OBJECT is used in a .cpp file and its
// generated code needs the full definition.
TMR_TEST_MAIN(ParameterActionsTest)
#include "test_parameter_actions.moc"
