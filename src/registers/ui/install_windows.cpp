/*
 * Connects menu actions and hooks to the windows of this area, so that callers reach them through
 * a key instead of including them. A main window action is keyed by its name and gets a lambda
 * taking that window; other hooks use a typed key with its own signature. The lambdas run when the
 * action or hook is used, not during registration.
 */
#include "registers/ui/install_windows.h"

#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/openers.h"
#include "registers/ui/companies/company_catalogue_window.h"
#include "registers/ui/exchange_rates/currency_dictionary_window.h"
#include "registers/ui/exchange_rates/exchange_rate_window.h"
#include "registers/exchange_rates/rate_worker.h"
#include "registers/ui/vat/fiscal_printer_window.h"
#include "registers/ui/journal_entry_opener.h"
#include "registers/ui/calendar/contact_entry_window.h"
#include "registers/ui/documents/journal_entry_window.h"
#include "registers/ui/documents/letter_lists.h"
#include "registers/ui/messenger/messenger.h"
#include "registers/ui/register_cards/register_list_window.h"
#include "registers/ui/texts/template_lists.h"
#include "registers/ui/vat/vat_rates_window.h"
#include "registers/ui/calendar/calendar_window.h"
#include "registers/ui/calendar/reminder_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace tmr::registers {

void installWindows()
{
    setOpener<MainWindowActionOpener>(u"Action17"_s, [](TOKNOF &) { ShowEmailTemplates(); });
    setOpener<MainWindowActionOpener>(u"Action25"_s, [](TOKNOF &) { ShowSmsTemplates(); });
    // The main window is passed on as owner here and for the rates; the lambdas with an unnamed
    // parameter have no use for it.
    setOpener<MainWindowActionOpener>(u"ActSlo11"_s, [](TOKNOF &window) { ShowCurrencyDictionary(&window); });
    setOpener<MainWindowActionOpener>(u"ActSlo12"_s, [](TOKNOF &window) { ShowExchangeRates(&window); });
    // The worker's stop is tied to the application's quitting only if the start reported true, so
    // there is nothing to stop otherwise.
    setOpener(StartExchangeRateAutoUpdateHook, std::function<void()>([] {
                  if (StartExchangeRateAutoUpdate() && qApp)
                      QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                                       [] { StopExchangeRateWorker(); });
              }));
    // KALMOF19() is called inside the lambda, so the window is not asked for until the action is
    // used.
    setOpener<MainWindowActionOpener>(u"ActPar4"_s, [](TOKNOF &) { showModal(KALMOF19()); });
    setOpener<MainWindowActionOpener>(u"Action6"_s, [](TOKNOF &) { showModal(KALMOF33()); });
    setOpener<MainWindowActionOpener>(u"Action19"_s, [](TOKNOF &) { ShowCompanyLetterList(); });
    setOpener<MainWindowActionOpener>(u"Action20"_s, [](TOKNOF &) { ShowInternalOrderList(); });
    // All three arguments are int, so the compiler cannot catch a swap: the order is id, mode,
    // registerId.
    setOpener(JournalEntryOpener, std::function<int(int, int, int)>(ShowJournalEntry));
    // The function finds the Messenger belonging to the given window or creates it on the first
    // call, so no set-up is needed here.
    setOpener(MessengerHook, std::function<void(TOKNOF &, int)>(KOMUNIKATOR));
    installCompanyWindows();
    setOpener<MainWindowActionOpener>(u"ActSlo8"_s, [](TOKNOF &) { showModal(KALMOF2()); });
    setOpener(ContactEntryOpener, std::function<int(const ContactEntryCall &)>(ShowContactEntry));
    setOpener<MainWindowActionOpener>(u"Action7"_s, [](TOKNOF &) { ShowCalendar(); });
    setOpener(ShowRemindersAtStartHook, std::function<void()>(ShowRemindersAtStart));
    setOpener<MainWindowActionOpener>(u"Action15"_s, [](TOKNOF &) { TERMINARZF2().showReminders(); });
}

} // namespace tmr::registers
