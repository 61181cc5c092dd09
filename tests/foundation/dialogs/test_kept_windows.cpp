#include "scripted_modals.h"
#include "test_main.h"

#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

using namespace tmr;

namespace {

class KeptDialog : public QDialog
{
public:
    explicit KeptDialog(QWidget *parent = nullptr) : QDialog(parent) {}
};

class OtherDialog : public QDialog
{
public:
    explicit OtherDialog(QWidget *parent = nullptr) : QDialog(parent) {}
};

struct SecondList;

} // namespace

// One kept window per type (and tag) under its caller, gone before the
// program closes its connections; every modal showing through one runner.
class KeptWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        setModalRunner({});
        closeKeptWindows();
    }

    void createdOnceAndMovedUnderItsCaller()
    {
        QWidget owner;
        QWidget other;
        bool created = false;
        KeptDialog &first = keptWindow<KeptDialog>(&owner, &created);
        QVERIFY(created);
        KeptDialog &again = keptWindow<KeptDialog>(&owner, &created);
        QVERIFY(!created);
        QCOMPARE(&again, &first);
        QCOMPARE(first.parentWidget(), &owner);
        QVERIFY(first.isWindow());

        // A later caller takes it over, its window flags kept; no caller leaves it.
        QCOMPARE(&keptWindow<KeptDialog>(&other), &first);
        QCOMPARE(first.parentWidget(), &other);
        QVERIFY(first.windowFlags().testFlag(Qt::Dialog));
        keptWindow<KeptDialog>();
        QCOMPARE(first.parentWidget(), &other);

        // A tag keeps a second window of the same type.
        KeptDialog &second = keptWindow<KeptDialog, SecondList>();
        QVERIFY(&second != &first);
        QCOMPARE(existingKeptWindow<KeptDialog>(), &first);
    }

    void closedNewestFirstAndMadeAnew()
    {
        QPointer<KeptDialog> older = &keptWindow<KeptDialog>();
        // A kept window under another kept window goes with it.
        QPointer<OtherDialog> newer = &keptWindow<OtherDialog>(older);
        QPointer<QDialog> ownRule = new QDialog;
        keepUntilQuit(ownRule);
        closeKeptWindows();
        QVERIFY(!older && !newer && !ownRule);
        QCOMPARE(existingKeptWindow<KeptDialog>(), nullptr);
        bool created = false;
        keptWindow<KeptDialog>(nullptr, &created);
        QVERIFY(created);
    }

    void runnerAnswersInTheUsersPlace()
    {
        KeptDialog dialog;
        QDialog *given = nullptr;
        setModalRunner([&](QDialog &prepared) {
            given = &prepared;
            return 7;
        });
        QCOMPARE(showModal(dialog), 7);
        QCOMPARE(given, &dialog);

        // A test answers a type as the user would, on the shown window;
        // answers stack, another type goes to the runner before.
        bool shownToAnswer = false;
        test::answerModal<OtherDialog>([&](OtherDialog &other) {
            shownToAnswer = other.isVisible();
            other.accept();
        });
        OtherDialog other;
        QCOMPARE(showModal(other), int(QDialog::Accepted));
        QVERIFY(shownToAnswer);
        QVERIFY(other.isHidden());
        QCOMPARE(showModal(dialog), 7);

        // Without a runner the dialog's own loop runs.
        setModalRunner({});
        QDialog &shown = dialog; // through QDialog: a lambda keeps no file-local type
        QTimer::singleShot(0, &dialog, [&shown] { shown.done(3); });
        QCOMPARE(showModal(dialog), 3);
    }
};

TMR_TEST_MAIN(KeptWindowsTest)
#include "test_kept_windows.moc"
