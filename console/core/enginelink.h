#pragma once
// The console's one conversation with the call-processing engine: finding or
// starting the engine, the DDE link that carries every command and reply,
// the commands themselves and the reading of replies.
#include "voiceconfig.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QLineEdit;
class QListWidget;

namespace plat {
class DdeLink;
}

// Outcome of the last StartEngineLink: the start's WinExec result, 40 when
// the engine window was already there, -1 when the start failed. Windows
// talk to the engine only while it is above 31.
extern int gEngineStartResult;
// 1 once the automatic link is set up on a running engine.
extern int gEngineLinkOpen;
// Links refused with 282 right after starting the engine, since start-up or
// the last link error of another number.
extern std::int16_t gDdeNoResponseCount;
// 0 voice mode off on the console's line, 1 on for play, 2 for record.
extern int gVoiceModeState;
// 1: the next change of text1 is the console's own text (logged, not parsed).
extern int gSendingToEngine;
// 1 while the mailbox message player drives the line.
extern int gMailboxPlayerMode;

inline const QString kEngineWindowTitle = QStringLiteral("KAL Engine");
inline const QString kEngineTopic = QStringLiteral("KALENG|REQUEST");
inline const QString kEngineItem = QStringLiteral("LOCAL");
inline const QString kMultiLineEngine = QStringLiteral("KALMWENG.EXE");
inline const QString kSingleLineEngine = QStringLiteral("KALWENG.EXE");

// ---- commands and replies (no link needed)

// The volume item as one character: "10" is A, "11" is B, an empty item the
// options windows' default 6, anything else unchanged.
QString EngineVolumeCharacter(const QString &volumeItem);
// line & code, for 00, 01, 03 and 99.
QString EngineCommand(const QString &line, const QString &code);
// line & code & volume character & the file's full path, for 02, 04, 06, 08.
QString EngineCommand(const QString &line, const QString &code, const QString &volumeItem,
                      const QString &folder, const QString &file);
// Play: "04" at volume item 11 unless item 8 (play device) is "1", then "02"
// at item 10.
QString EnginePlayCommand(const QString &line, const VoiceConfig &config, const QString &folder,
                          const QString &file);
// Record: "06" unless item 3 (record device) is "1", then "08"; volume item 1.
QString EngineRecordCommand(const QString &line, const VoiceConfig &config, const QString &folder,
                            const QString &file);

// Characters 2 and 3 of a reply.
QString EngineReplyCode(const QString &reply);
// The code's leading digits as a number (0 when it starts with none).
int EngineReplyNumber(const QString &code);
// A reply after which the status button offers Continue to reset the modem:
// above 79 by its leading digits, except 87.
bool EngineReplyIsError(const QString &code);

// ---- the link's end on the console

// The link box text1, the conversation log List1, and the link itself. They
// live for the whole run; the Play/Record window takes text1 and List1 into
// its own (hidden) area.
class EngineConversation : public QObject
{
    Q_OBJECT
public:
    static EngineConversation &instance();

    QLineEdit *text1() const { return m_text1; }
    QListWidget *list1() const { return m_list1; }
    plat::DdeLink *link() const { return m_link; }

    // The mailbox message player's log (frmPlayMBXMsgs.List1); used while
    // gMailboxPlayerMode = 1.
    void setMailboxLog(QListWidget *list) { m_mailboxLog = list; }
    QListWidget *mailboxLog() const { return m_mailboxLog; }

    // Adds a line to List1, or to the mailbox player's log while
    // gMailboxPlayerMode = 1, and selects it.
    void log(const QString &line);
    // Adds a line to List1 always.
    void logPlayRecord(const QString &line);

    // The parser of the engine's replies, run for every change of text1 that
    // is not the console's own text and is not empty (the whole text).
    using ReplyHandler = std::function<void(const QString &reply)>;
    void setReplyHandler(ReplyHandler handler) { m_replyHandler = std::move(handler); }

Q_SIGNALS:
    // After the link-close handler has run.
    void linkClosed();

private:
    EngineConversation();
    void onChange();
    void onLinkClose();

    QLineEdit *m_text1 = nullptr;
    QListWidget *m_list1 = nullptr;
    QListWidget *m_mailboxLog = nullptr;
    plat::DdeLink *m_link = nullptr;
    ReplyHandler m_replyHandler;
};

// Makes sure the engine runs and the automatic link is set up; outcome in
// gEngineStartResult.
void StartEngineLink();
// Pokes the text the caller has just written into text1.
void PokeEngine();

// ---- bounds (settable so tests run with short ones)

// How long a start waits for the engine window (as WinExec waited for the
// program to become idle), and how long a later call waits while that
// process lives without its window. Default 10 s.
void SetEngineStartWait(int ms);
int EngineStartWait();
// How often PokeEngine calls StartEngineLink to repair a failing re-link.
// Default 3.
void SetEnginePokeRetryLimit(int n);
int EnginePokeRetryLimit();
// The process the console started last (0 when none); tests end it.
qint64 EngineProcessId();
