#pragma once

// The attachment list of one record, as the attributes and attachments
// window shows and edits it: its query, the description written from the
// list and the archive stamp. Every write from the list stamps the link's
// last change (server time and the user's nick).

#include <QSqlDatabase>
#include <QString>

namespace tmr {

// The list of the record's links (parameters :OBI_ID and :DOK_ID) with a
// mark column DS_OZN and the column LINK: the file's own name, or the link
// when the name is empty or NULL; the link always with fullLink (parameter
// 278 "1"). Without withArchived, archived links are left out.
QString AttachmentListSql(bool fullLink, bool withArchived);

// Writes the description of a link from the list, with the change stamp.
// Throws DbError.
void WriteAttachmentDescription(const QSqlDatabase &db, int linkId, const QString &description);

// Archives the link (LIN_DATA_ARCH the server time, LIN_NICK_ARCH the
// nick), or, when it is archived, clears both; with the change stamp.
// Throws DbError.
void ToggleAttachmentArchive(const QSqlDatabase &db, int linkId);

} // namespace tmr
