/*
 * Reads and writes the text slots shared with module libraries, and derives the own-company id and
 * the service-mode caption from the system record. Writes go through tmr_record_set, so the record
 * stays the owner of its slot memory. Both derived values are worked out on each call, so a
 * changed slot takes effect at once.
 */
#include "foundation/records/records.h"

#include "foundation/records/polish_formats.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"

#include <QtGlobal>
#include <new>

using namespace Qt::StringLiterals;

namespace tmr {

// Zero-initialised before any code runs: every slot empty.
TmrRecord ownSystemRecord = {};
TmrRecord ownParamRecord = {};

// Constant-initialised, so they point at the records before any constructor runs.
constinit Record wSYSTEM(&ownSystemRecord);
constinit Record wPARAM(&ownParamRecord);

QString Record::get(int index) const
{
    if (!m_record || index < 0 || index >= Slots || !m_record->slot[index])
        return {};
    // fromUtf16 copies the text, so the result outlives a later set() or clear() of the slot.
    return QString::fromUtf16(m_record->slot[index]);
}

void Record::set(int index, const QString &text)
{
    Q_ASSERT_X(index >= 0 && index < Slots, "tmr::Record::set", "slot index out of range");
    if (!m_record || index < 0 || index >= Slots)
        return;
    if (tmr_record_set(m_record, index, reinterpret_cast<const char16_t *>(text.utf16())) != 0)
        throw std::bad_alloc();
}

void Record::clear()
{
    tmr_record_clear(m_record);
}

int CurrentCompanyId()
{
    const QString text = wSYSTEM.get(SystemSlot::CompanyId);
    // A slot holding only blanks counts as empty and gives 0, not the error below.
    if (text.trimmed().isEmpty())
        return 0;
    if (const std::optional<int> id = ReadInteger(text))
        return *id;
    throw Error(invalidIntegerText(text), QStringLiteral("wSYSTEM slot 9 (own company id) is not a number"));
}

QString ServiceCaption(const QString &caption, const QString &componentName)
{
    if (wSYSTEM.get(SystemSlot::ServiceMode) != u"1"_s)
        return caption;
    return u'[' + componentName + u"] "_s + caption;
}

} // namespace tmr
