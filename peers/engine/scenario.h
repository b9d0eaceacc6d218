#pragma once
// What the engine stand-in does differently from its default, read from a
// small text file so that tests can produce every reply and fault.
//
//   # comment
//   holdwindow MS        the window appears MS ms after start
//   hold MS              the DDE server starts MS ms after the window
//   close MS             the engine ends the conversation MS ms after its
//                        DDE server started
//   refuse [N]           refuse every poke, or the first N pokes
//   playtime MS          how long a play runs (default 300)
//   recordtime MS        how long a record runs before it stops itself
//   reply PATTERN [once] [REPLY[@MS]]...
//                        the replies to a command matching PATTERN (* and ?
//                        as in file names); L in a reply is the command's
//                        line digit; @MS waits MS ms after the previous
//                        reply. The first matching rule holds; a "once" rule
//                        is used up. The words close, stop and exit in place
//                        of a reply end the conversation, give the DDE name
//                        up, or end the engine.
#include <QList>
#include <QString>
#include <QStringList>

struct ScenarioReply
{
    QString text; // a reply, or "close", "stop", "exit"
    int delayMs = 0;
};

struct ScenarioRule
{
    QString pattern;
    bool once = false;
    QList<ScenarioReply> replies;
};

struct Scenario
{
    int holdWindowMs = 0;
    int holdServerMs = 0;
    int closeAfterMs = -1;
    int refusePokes = 0; // -1 every poke
    int playTimeMs = 300;
    int recordTimeMs = 5000;
    QList<ScenarioRule> rules;

    // Unknown lines are ignored, so a scenario stays usable when it grows.
    static Scenario parse(const QString &text);
    static Scenario load(const QString &path);
    // The first rule for the command (a once rule is removed); null when
    // none matches.
    bool take(const QString &command, ScenarioRule *rule);
};
