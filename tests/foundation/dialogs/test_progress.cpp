/*
 * Drives the shared progress window through whole runs and checks what the user would see. Start
 * prepares a run, Postep advances it and returns whether the user cancelled, and Stop hides the
 * window; a second bar and the byte-counting transfer calls follow the same pattern. PRACA() gives
 * every case the same window, so state left by one run can reach the next, and several cases test
 * exactly that. The estimate cases set a fixed clock instead of waiting, and the libcurl cases
 * read a local file, so no server is needed.
 */
#include "test_main.h"

#include "foundation/mail/curl_progress.h"
#include "foundation/text/progress.h"
#include "foundation/text/remaining_time.h"
#include "foundation/ui/print/line_print_window.h"
#include "foundation/ui/dialogs/progress_window.h"
#include "platform/clock.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <stdexcept>
#include <type_traits>

using namespace Qt::StringLiterals;
using namespace tmr;

// curl_easy_setopt takes its value as a variadic argument, so a callback with the wrong signature
// could compile and go wrong only when libcurl calls it.
static_assert(std::is_same_v<decltype(&curlTransferProgress), curl_xferinfo_callback>,
              "curlTransferProgress must be a libcurl transfer-info callback");

namespace {

const QDateTime startMoment(QDate(2024, 3, 4), QTime(8, 0));

// A libcurl transfer of a local file through the shared progress window.
struct FileTransfer
{
    CURLcode result = CURLE_OK;
    qint64 received = 0;
    int chunks = 0;
    // Presses "Anuluj" after this many chunks (0: never).
    int cancelAfterChunks = 0;

    // Static, because libcurl calls a plain function pointer; the object comes back through
    // CURLOPT_WRITEDATA.
    static size_t write(char *, size_t size, size_t count, void *user)
    {
        auto *self = static_cast<FileTransfer *>(user);
        self->received += qint64(size * count);
        // The count is raised before the comparison, so the first chunk is number 1 and a limit of
        // 0 never matches.
        if (++self->chunks == self->cancelAfterChunks)
            PRACA().XFBitBtn1Click();
        // The full size is returned even after a cancel. Anything less would make libcurl stop
        // with a write error, and the abort has to come from the progress callback.
        return size * count;
    }

    void run(const QString &path)
    {
        CURL *curl = curl_easy_init();
        QVERIFY(curl);
        const QByteArray url = QUrl::fromLocalFile(path).toEncoded();
        // libcurl keeps only a raw pointer to this adapter, so it has to live until
        // curl_easy_perform returns.
        CurlTransferProgress shown(PRACA(), CurlTransferProgress::Download);
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        // With at most 16384 bytes a chunk, the 307200-byte test file takes at least 19 chunks,
        // which leaves room to cancel in the middle.
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 16384L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &FileTransfer::write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        // libcurl leaves the transfer-info callback uncalled unless this option is set to 0.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &curlTransferProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &shown);
        result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
    }
};

} // namespace

// The progress window TPRACA: bars, cancel flag, remaining-time estimate on
// the workstation clock, the transfer operations and the libcurl adapter,
// and its wiring as the program's progress and line printing's.
class ProgressTest : public QObject
{
    Q_OBJECT

    TPRACA &window() { return PRACA(); }

private slots:
    // Global set-up belongs before the first easy handle and is paired with one clean-up after the
    // last case.
    void initTestCase()
    {
        QCOMPARE(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    }

    void cleanupTestCase()
    {
        curl_global_cleanup();
    }

    // Closes both bars and takes the installed progress out again;
    // progressIsSilentUntilTheWindowIsInstalled depends on that. The cancel flag survives Stop, so
    // a case that needs it clear has to begin with a start call.
    void cleanup()
    {
        window().Stop2();
        window().Stop();
        setProgress(nullptr);
    }

    // Only the largest unit that is not zero is shown, cut down and not rounded: 59999 ms gives 59
    // sek, and 12 min 40 s gives 12 min. Hours are the largest unit, so 26 hours do not become a
    // day.
    void remainingTimeTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing left") << qint64(0) << u"Pozostały czas :"_s;
        QTest::newRow("under a second") << qint64(999) << u"Pozostały czas :"_s;
        QTest::newRow("one second") << qint64(1000) << u"Pozostały czas : 1 sek"_s;
        QTest::newRow("59 seconds") << qint64(59999) << u"Pozostały czas : 59 sek"_s;
        QTest::newRow("a minute") << qint64(60000) << u"Pozostały czas : 1 min"_s;
        QTest::newRow("minutes drop the seconds") << qint64(12 * 60000 + 40000) << u"Pozostały czas : 12 min"_s;
        QTest::newRow("hours drop the minutes") << qint64(2 * 3600000 + 40 * 60000) << u"Pozostały czas : 2 godz"_s;
        QTest::newRow("an hour and some seconds") << qint64(3600000 + 30000) << u"Pozostały czas : 1 godz"_s;
        QTest::newRow("a whole day") << qint64(24 * 3600000) << u"Pozostały czas : 24 godz"_s;
        QTest::newRow("more than a day") << qint64(26 * 3600000) << u"Pozostały czas : 26 godz"_s;
    }

    void remainingTimeTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(RemainingTimeText(ms), text);
    }

    void remainingTimeScalesTheTimeSoFar()
    {
        // The time so far is scaled by steps left over steps done: 40000 × 3 / 1 = 120000. A
        // position or a maximum of 0 gives 0, so there is no division by zero.
        QCOMPARE(RemainingTimeMs(1, 4, 40000), qint64(120000));
        QCOMPARE(RemainingTimeMs(4, 4, 40000), qint64(0));
        QCOMPARE(RemainingTimeMs(0, 4, 40000), qint64(0));
        QCOMPARE(RemainingTimeMs(3, 0, 40000), qint64(0));
    }

    // The label appears only after more than 0.00035 day of the run and
    // changes at most once per 0.00012 day.
    void estimateAtItsThresholds()
    {
        // The clock must be fixed before Start, since the run is timed from there.
        FixedClock clock(startMoment);
        TPRACA &w = window();
        w.Start(u"Import danych"_s, 4, false);
        QVERIFY(w.Label1->isHidden());

        // 0.00035 day is 30240 ms. Exactly that much is not enough; one more millisecond is.
        clock.set(startMoment.addMSecs(FirstEstimateAfterMs));
        w.Postep();
        QVERIFY(w.Label1->isHidden());

        clock.set(startMoment.addMSecs(FirstEstimateAfterMs + 1));
        w.Postep(); // 2 of 4 after 30.241 s: as long again
        QVERIFY(w.Label1->isVisible());
        QCOMPARE(w.Label1->text(), u"Pozostały czas : 30 sek"_s);

        const QDateTime updated = clock.now();
        // 0.00012 day is 10368 ms, counted from the last change of the label. A new estimate here
        // would be 40609 ms × 1 / 3, or 13 sek, so the unchanged 30 sek shows that none was made.
        clock.set(updated.addMSecs(EstimateIntervalMs));
        w.Postep(); // 3 of 4: due, but not yet
        QCOMPARE(w.Label1->text(), u"Pozostały czas : 30 sek"_s);

        clock.set(updated.addMSecs(EstimateIntervalMs + 1));
        w.Postep(); // 4 of 4: nothing left
        QCOMPARE(w.Label1->text(), u"Pozostały czas :"_s);

        // The next run hides it again and starts the timing anew.
        clock.set(updated.addSecs(3600));
        w.Start(u"Druga"_s, 100, false);
        QVERIFY(w.Label1->isHidden());
        // More than an hour has passed since the first Start. Were the time still counted from
        // there, this step would show the label.
        w.Postep();
        QVERIFY(w.Label1->isHidden());
    }

    void longRunShowsWholeHours()
    {
        FixedClock clock(startMoment);
        TPRACA &w = window();
        w.Start(u"Generowanie harmonogramu"_s, 2000, true);
        w.Postep();
        // 95 s is past the first threshold of 30.24 s, so the next step shows the label at once.
        clock.advanceSeconds(95);
        w.Postep(); // 2 of 2000 after 95 s: 999 × 95 s = 26 h 21 min 45 s to go
        QCOMPARE(w.Label1->text(), u"Pozostały czas : 26 godz"_s);
    }

    void startShowsTitleCountAndCancelButton()
    {
        TPRACA &w = window();
        w.Start(u"Weryfikacja : 12 pracowników."_s, 12, true);
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), u"Postęp ..."_s);
        QCOMPARE(w.Etytul->text(), u"Weryfikacja : 12 pracowników."_s);
        QCOMPARE(w.EIlosc->text(), u"12"_s);
        QCOMPARE(w.pasek->maximum(), 12);
        QCOMPARE(w.pasek->value(), 0);
        QVERIFY(w.XFBitBtn1->isVisible());
        QCOMPARE(w.XFBitBtn1->text(), u"Anuluj"_s);
        QVERIFY(w.Pasek2->isHidden());

        // Started again without a Stop between: the button of the run before has to disappear.
        w.Start(u"Import danych"_s, 3, false);
        QVERIFY(w.XFBitBtn1->isHidden());
    }

    void barWrapsPastItsMaximum()
    {
        TPRACA &w = window();
        w.Start(u"Kasowanie danych"_s, 2, false);
        w.Postep();
        w.Postep();
        QCOMPARE(w.pasek->value(), 2);
        // A step past the maximum of 2 returns to 0; it neither stays at 2 nor goes on to 3.
        w.Postep();
        QCOMPARE(w.position(), qint64(0));
        QCOMPARE(w.pasek->value(), 0);

        // A negative count is shown as it is; the bar's maximum is 0.
        w.Start(u"Pusto"_s, -5, false);
        QCOMPARE(w.EIlosc->text(), u"-5"_s);
        QCOMPARE(w.maximum(), qint64(0));
        w.Postep();
        QCOMPARE(w.position(), qint64(0));
    }

    void cancelStaysUntilTheNextStart()
    {
        TPRACA &w = window();
        w.Start(u"Weryfikacja"_s, 10, true);
        QVERIFY(!w.Postep());
        w.XFBitBtn1->click();
        QVERIFY(w.cancelled());
        QVERIFY(w.Postep());
        // Stop hides the window and empties the bar but leaves the cancel flag set.
        w.Stop();
        QVERIFY(w.isHidden());
        QCOMPARE(w.pasek->value(), 0);

        // A later run that does not go through Start still sees the cancel,
        // and stepping shows the closed window again.
        QVERIFY(w.Postep());
        QVERIFY(w.isVisible());
        // Both bars report the same cancel flag.
        QVERIFY(w.Postep2());

        // Start clears the flag even for a run that offers no cancel button.
        w.Start(u"Następna"_s, 10, false);
        QVERIFY(!w.cancelled());
        QVERIFY(!w.Postep());
    }

    void secondBarLeavesTheMainOne()
    {
        TPRACA &w = window();
        w.Start(u"Harmonogramy"_s, 5, true);
        // Puts the main bar at 1, so the check below can tell that the second bar's steps and wrap
        // did not move it.
        w.Postep();
        w.Start2(u"Dni"_s, 2);
        QVERIFY(w.Pasek2->isVisible());
        QVERIFY(w.Etytul2->isVisible());
        QCOMPARE(w.Etytul2->text(), u"Dni"_s);
        QCOMPARE(w.EIlosc2->text(), u"2"_s);
        QVERIFY(!w.Postep2());
        QVERIFY(!w.Postep2());
        QCOMPARE(w.position2(), qint64(2));
        w.Postep2();
        QCOMPARE(w.position2(), qint64(0));
        QCOMPARE(w.position(), qint64(1));
        QVERIFY(w.XFBitBtn1->isVisible());
        // Stop2 closes only the second row; the window stays open for the main run.
        w.Stop2();
        QVERIFY(w.Pasek2->isHidden());
        QVERIFY(w.Etytul2->isHidden());
        QVERIFY(w.EIlosc2->isHidden());
        QCOMPARE(w.position2(), qint64(0));
        QVERIFY(w.isVisible());
    }

    void transferCountsBytes()
    {
        TPRACA &w = window();
        w.Start(u"Wysyłanie harmonogramu"_s, 3, true);
        w.XFBitBtn1->click();
        // More than a 32-bit int can hold, while QProgressBar counts in int. The position is
        // therefore kept as qint64 and the bar shows a scaled value.
        const qint64 size = 5'000'000'000;
        // A transfer clears the earlier cancel and hides the button and the estimate, but keeps
        // the title given to Start.
        w.FTPSTART(size);
        QVERIFY(!w.cancelled());
        QVERIFY(w.XFBitBtn1->isHidden());
        QVERIFY(w.Label1->isHidden());
        QCOMPARE(w.Etytul->text(), u"Wysyłanie harmonogramu"_s);
        QCOMPARE(w.EIlosc->text(), u"5000000000"_s);
        w.FTPPRACA(size / 2);
        QCOMPARE(w.position(), size / 2);
        // The bar shows the bytes scaled into its range.
        QVERIFY(w.pasek->maximum() > 0);
        QCOMPARE(qRound(100.0 * w.pasek->value() / w.pasek->maximum()), 50);
        // FTPPRACA takes the total so far, not a step, and holds it at the size, where Postep
        // would wrap to 0.
        w.FTPPRACA(size * 2);
        QCOMPARE(w.position(), size);
        w.FTPSTOP();
        QVERIFY(w.isHidden());
        QCOMPARE(w.position(), qint64(0));
    }

    void curlDownloadMovesTheBar()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"tmrs_202403_01.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray data(300 * 1024, 'x');
        file.write(data);
        // Closing flushes the buffered data, so libcurl finds the whole file.
        file.close();

        // A cancel left over from an earlier run does not stop the transfer.
        window().Start(u"Odbiór harmonogramu"_s, 1, true);
        window().XFBitBtn1Click();
        FileTransfer transfer;
        transfer.run(path);
        QCOMPARE(transfer.result, CURLE_OK);
        QCOMPARE(transfer.received, qint64(data.size()));
        QCOMPARE(window().maximum(), qint64(data.size()));
        QCOMPARE(window().position(), qint64(data.size()));
        QVERIFY(window().XFBitBtn1->isHidden());
        window().FTPSTOP();

        // A cancel during the transfer stops it.
        FileTransfer cancelled;
        // The second chunk sets the cancel flag. The progress callback then returns a non-zero
        // value, which libcurl reports as CURLE_ABORTED_BY_CALLBACK.
        cancelled.cancelAfterChunks = 2;
        cancelled.run(path);
        QCOMPARE(cancelled.result, CURLE_ABORTED_BY_CALLBACK);
        QVERIFY(cancelled.received < data.size());
    }

    void curlAdapterWaitsForTheSize()
    {
        TPRACA &w = window();
        w.Start(u"Wysyłanie"_s, 1, true);
        w.XFBitBtn1Click();
        CurlTransferProgress shown(w, CurlTransferProgress::Upload);
        // With all totals 0 the size is not known yet. The adapter answers 0 to let the transfer
        // go on and leaves the window as Start set it, so the count below is still 1.
        QCOMPARE(curlTransferProgress(&shown, 0, 0, 0, 0), 0);
        QVERIFY(!shown.started());
        QCOMPARE(w.EIlosc->text(), u"1"_s);
        // Upload figures drive an upload; the download ones are ignored.
        QCOMPARE(curlTransferProgress(&shown, 999, 999, 100, 40), 0);
        QVERIFY(shown.started());
        QCOMPARE(w.maximum(), qint64(100));
        QCOMPARE(w.position(), qint64(40));
        w.XFBitBtn1Click();
        // A cancel after the start is answered with 1, which makes libcurl abort; without an
        // adapter the answer is 0.
        QCOMPARE(curlTransferProgress(&shown, 0, 0, 100, 60), 1);
        QCOMPARE(curlTransferProgress(nullptr, 0, 0, 100, 60), 0);
    }

    void progressIsSilentUntilTheWindowIsInstalled()
    {
        // Until a window is installed, calls to progress() go to an object that shows nothing and
        // never reports a cancel, so code can step it without checking.
        QVERIFY(dynamic_cast<NullProgress *>(&progress()));
        progress().Start(u"Bez okna"_s, 3, true);
        QVERIFY(!progress().Postep());
        QVERIFY(window().isHidden());

        installProgressWindow();
        {
            // The constructor starts the run and the destructor stops it, so the window closes at
            // the end of this block without a Stop.
            ProgressRun run(u"Księgowanie wykonania"_s, 2);
            QVERIFY(window().isVisible());
            QCOMPARE(window().Etytul->text(), u"Księgowanie wykonania"_s);
            QVERIFY(!run.step());
            QCOMPARE(window().position(), qint64(1));
        }
        QVERIFY(window().isHidden());

        // A run left by an exception still closes the window.
        try {
            ProgressRun run(u"Import danych"_s, 5, true);
            // Unwinding destroys the run before the handler is entered.
            throw std::runtime_error("przerwane");
        } catch (const std::runtime_error &) {
        }
        QVERIFY(window().isHidden());
    }

    void linePrintingStepsTheWindow()
    {
        DesktopLinePrintServices services;
        // Connects the three progress calls of the print services to the shared window. This works
        // without installProgressWindow, which this case does not call.
        installProgressForLinePrinting(services);
        services.progressStart(u"Lista obecności"_s, 3);
        TPRACA &w = window();
        QVERIFY(w.isVisible());
        QCOMPARE(w.Etytul->text(), u"Lista obecności"_s);
        QCOMPARE(w.EIlosc->text(), u"3"_s);
        // Line printing offers no cancel.
        QVERIFY(w.XFBitBtn1->isHidden());
        services.progressStep();
        services.progressStep();
        QCOMPARE(w.position(), qint64(2));
        services.progressStop();
        QVERIFY(w.isHidden());
    }
};

TMR_TEST_MAIN(ProgressTest)
#include "test_progress.moc"
