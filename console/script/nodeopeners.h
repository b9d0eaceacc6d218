#pragma once
// The windows that the node editor's keys open and that other parts of the
// console build: the send-fax and replace-fax dialogs, the group editor and
// the voice mailbox options. Each is reached by name, so until its window is
// registered the uniform "not available yet" box shows instead.
#include <QString>

class QWidget;

// The group table the group editor edits (no extension); gListKind tells
// which kind (1 fax on demand, 2 message group, 3 mailbox group).
extern QString gGroupFileName;
// The fax document name that frmSendFax and frmReceiveFax open with in
// their txtFilename; they hand the name back in gChosenFileName.
extern QString gFaxDialogFileName;

// "Fax On Demand  -  NAME", "Message Group -  NAME", "Mailbox Group -  NAME".
QString GroupEditorCaption(int listKind, const QString &groupName);

// Each sets the window's inputs and opens it modally. The fax dialogs
// return the name handed back, "" when none was (also after the close box).
QString OpenSendFax(QWidget *parent, const QString &faxName);
QString OpenReceiveFax(QWidget *parent, const QString &faxName);
void OpenGroupEditor(QWidget *parent, int listKind, const QString &groupName);
void OpenVoiceMailboxOptions(QWidget *parent, const QString &mailbox);
// The options of a message-group entry (its folder name), for the group table.
void OpenMessageEntryOptions(QWidget *parent, const QString &entry);
// The existing-file chooser for a kind; "" when nothing was chosen.
QString ChooseExistingFile(QWidget *parent, int listKind);
