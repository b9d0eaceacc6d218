#pragma once
// The Play/Record window as its callers see it: they set gMessageFolder and
// gMessageFileName (and gNoExtensionsButton) and show it modally; it stays
// loaded, hidden, for the rest of the run.
#include <QString>

class QWidget;
class frmPlayRecord;

// 1: the window's language-extension button is disabled for this showing.
extern int gNoExtensionsButton;

// Shows the window modally for gMessageFolder/gMessageFileName and returns
// when Exit has hidden it again.
void ShowPlayRecord(QWidget *parent);
// Loads the window hidden (it then carries the engine link), as "Begin
// Answering Calls" and the mailbox player do.
void LoadPlayRecordHidden();
// The window once loaded, else nullptr.
frmPlayRecord *PlayRecordWindow();

// ---- rules of the window (no widgets)

// The message file "_ANNTMP.MSG" is shown as "ANNOTATION".
inline const QString kAnnotationFile = QStringLiteral("_ANNTMP.MSG");
QString PlayRecordShownName(const QString &fileName);
// The name with its extension replaced by extension: everything up to and
// including the first "." kept. A name without a dot gets "." and the
// extension; an empty extension leaves the name as it is.
QString SwapMessageExtension(const QString &fileName, const QString &extension);
// The status texts of the replies 80 to 86 and of 99 when it is not sent
// again, naming line; false for every other code.
bool EngineReplyStatusTexts(const QString &code, const QString &line, QString *status1,
                            QString *status2);
// How often one command is sent again on 5B (after a reset) or 99 (after a
// voice-mode set-up) before the error texts are shown; and how often the
// window's own poke repairs the link before it gives up.
constexpr int kPlayRecordResendLimit = 3;
constexpr int kPlayRecordPokeRetryLimit = 3;

// How long after reply 87 the window waits for the reset to end. Default
// 30 s; tests set a short one.
void SetPlayRecordTimeout(int ms);
int PlayRecordTimeout();
