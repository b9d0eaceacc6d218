#include "mailboxwidgets.h"

#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "console/core/playrecord.h"
#include "console/core/voiceconfig.h"
#include "console/script/scriptwidgets.h"

#include <QDialog>
#include <QLabel>

void setUpMailboxDialog(QDialog *dialog, const QString &name, const QString &title, QSize size)
{
    setUpScriptDialog(dialog, name, size);
    dialog->setWindowTitle(title);
    QFont bold = dialog->font();
    bold.setBold(true);
    dialog->setFont(bold);
}

QLabel *captionLabel(QWidget *parent, const QString &text, QRect where)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

QLabel *valueLabel(QWidget *parent, const QString &name, const QString &accessible, QRect where)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAccessibleName(accessible);
    l->setGeometry(where);
    return l;
}

QLabel *statusLabel(QWidget *parent, const QString &name, const QString &accessible, QRect where)
{
    auto *l = new QLabel(QStringLiteral("OFF"), parent);
    l->setObjectName(name);
    l->setAccessibleName(accessible);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    l->setGeometry(where);
    return l;
}

void PlayRecordInMailbox(QWidget *opener, const QString &mailbox, const QString &base)
{
    // The name becomes part of a path: it is checked again here, as a Save
    // or an access key can reach this without leaving the box.
    if (!CheckFileName(base, NameRule::NoComma, opener))
        return;
    BusyPointer busy(opener);
    gMessageFolder = programPath(mailbox);
    gMessageFileName = base + QLatin1Char('.') + gVoiceConfig.item(19);
    ShowPlayRecord(opener);
}
