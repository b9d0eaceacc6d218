/*
 * Puts the caller's caption into a fixed sentence and shows it as an information box.
 */
#include "notavailable.h"

#include "platform/messagebox.h"

void NotAvailableYet(QWidget *parent, const QString &caption)
{
    plat::messageBox(
        parent, QStringLiteral("%1 is not available yet in this version of Pixoria.").arg(caption),
        QStringLiteral("Information"), plat::MsgIcon::Information);
}
