/*
 * Builds the query text for one record's links and edits single link rows: the description and the
 * archive stamp. The query is only text, with its two parameters left for the caller to bind,
 * while the edits run at once on the given connection.
 */
#include "foundation/attachments/attachment_list.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/server_now.h"
#include "foundation/records/records.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

QVariant now()
{
    const QDateTime time = ServerNow();
    // An invalid server time becomes a null QVariant, so the change date is stored as NULL instead
    // of blocking the write.
    return time.isValid() ? QVariant(time) : QVariant();
}

QString attachmentNick()
{
    return wSYSTEM.get(SystemSlot::Nick);
}

} // namespace

QString AttachmentListSql(bool fullLink, bool withArchived)
{
    QString sql = u"SELECT NULL AS DS_OZN, slinki.*"_s;
    if (fullLink)
        sql += u",LIN_LINK AS LINK "_s;
    else
        sql += u",CASE WHEN LIN_NAZWA IS NULL OR LIN_NAZWA='' THEN LIN_LINK ELSE LIN_NAZWA END AS LINK "_s;
    // Both LINK fragments above end in a space, so FROM can follow directly; keep that when
    // editing them.
    sql += u"FROM slinki WHERE (LIN_OBI_ID = :OBI_ID) AND (LIN_DOK_ID = :DOK_ID) "_s;
    if (!withArchived)
        sql += u"AND LIN_DATA_ARCH IS NULL "_s;
    return sql;
}

void WriteAttachmentDescription(const QSqlDatabase &db, int linkId, const QString &description)
{
    db::execute(db,
                u"UPDATE slinki SET LIN_OPIS = :OPIS, LIN_DATA_ZMI = :TERAZ, LIN_NICK_ZMI = :NICK "
                "WHERE LIN_ID = :ID"_s,
                {{u":OPIS"_s, description}, {u":TERAZ"_s, now()}, {u":NICK"_s, attachmentNick()}, {u":ID"_s, linkId}});
}

void ToggleAttachmentArchive(const QSqlDatabase &db, int linkId)
{
    // The archive stamp tells whether the link is archived: without the
    // server's time it takes this machine's rather than staying empty.
    const QDateTime server = ServerNow();
    const QDateTime time = server.isValid() ? server : QDateTime::currentDateTime();
    db::Transaction transaction(db);
    // The stored state decides, in the statement that changes it.
    const int archived = db::execute(db,
                                     u"UPDATE slinki SET LIN_DATA_ARCH = :ARCH, LIN_NICK_ARCH = :NICK_ARCH, "
                                     "LIN_DATA_ZMI = :TERAZ, LIN_NICK_ZMI = :NICK "
                                     "WHERE LIN_ID = :ID AND LIN_DATA_ARCH IS NULL"_s,
                                     {{u":ARCH"_s, time}, {u":NICK_ARCH"_s, attachmentNick()}, {u":TERAZ"_s, time},
                                      {u":NICK"_s, attachmentNick()}, {u":ID"_s, linkId}});
    // Zero changed rows means the link was already archived, or that no row has this id. For an
    // archived link the first update skips it and this one clears the stamp; for an unknown id
    // this one matches nothing either. Testing the count before clearing keeps a link archived a
    // moment ago from being restored in the same call.
    if (archived == 0) {
        db::execute(db,
                    u"UPDATE slinki SET LIN_DATA_ARCH = NULL, LIN_NICK_ARCH = NULL, "
                    "LIN_DATA_ZMI = :TERAZ, LIN_NICK_ZMI = :NICK WHERE LIN_ID = :ID"_s,
                    {{u":TERAZ"_s, time}, {u":NICK"_s, attachmentNick()}, {u":ID"_s, linkId}});
    }
    transaction.commit();
}

} // namespace tmr
