/*
 * Opens windows by name, with their inputs placed in globals beforehand because OpenWindow
 * receives only a name, a parent and a caption. Openers that return a name clear gChosenFileName
 * before the call and read it afterwards, which relies on the window being modal. The globals are
 * shared, so each opener overwrites what an earlier one left there.
 */
#include "nodeopeners.h"

#include "console/core/globals.h"
#include "console/core/openers.h"
#include "filechooser.h"

QString gGroupFileName;
QString gFaxDialogFileName;

QString GroupEditorCaption(int listKind, const QString &groupName)
{
    switch (listKind) {
    case 1:
        return QStringLiteral("Fax On Demand  -  ") + groupName;
    case 2:
        return QStringLiteral("Message Group -  ") + groupName;
    case 3:
        return QStringLiteral("Mailbox Group -  ") + groupName;
    // Other kinds get the bare name, without a prefix.
    default:
        return groupName;
    }
}

namespace {
QString openFaxDialog(QWidget *parent, const char *window, const char *caption,
                      const QString &faxName)
{
    gFaxDialogFileName = faxName;
    // Preset, so a dialog closed by its close box hands nothing back.
    gChosenFileName.clear();
    OpenWindow(QLatin1String(window), parent, QLatin1String(caption));
    return gChosenFileName;
}
} // namespace

QString OpenSendFax(QWidget *parent, const QString &faxName)
{
    return openFaxDialog(parent, "frmSendFax", "Send Fax", faxName);
}

QString OpenReceiveFax(QWidget *parent, const QString &faxName)
{
    return openFaxDialog(parent, "frmReceiveFax", "Replace Fax", faxName);
}

void OpenGroupEditor(QWidget *parent, int listKind, const QString &groupName)
{
    gGroupFileName = groupName;
    // The same listKind goes to the window and to the caption, so the two agree.
    gListKind = listKind;
    OpenWindow(QStringLiteral("frmFOD"), parent, GroupEditorCaption(listKind, groupName));
}

void OpenVoiceMailboxOptions(QWidget *parent, const QString &mailbox)
{
    gCurrentMailbox = mailbox;
    OpenWindow(QStringLiteral("frmVMBXOptions"), parent,
               QStringLiteral("Voice Mailbox Options  -  ") + mailbox);
}

void OpenMessageEntryOptions(QWidget *parent, const QString &entry)
{
    // This is the variable OpenVoiceMailboxOptions sets too, so the entry replaces a mailbox name
    // held there.
    gCurrentMailbox = entry;
    OpenWindow(QStringLiteral("frmMMBXOptions"), parent,
               QStringLiteral("Message Setup - ") + entry);
}

QString ChooseExistingFile(QWidget *parent, int listKind)
{
    // The earlier kind is not put back here after the window closes; a caller that still needs it
    // must set it again.
    gListKind = listKind;
    gChosenFileName.clear();
    OpenWindow(QStringLiteral("frmReplaceFaxName"), parent, QStringLiteral("Existing Files"));
    return gChosenFileName;
}
