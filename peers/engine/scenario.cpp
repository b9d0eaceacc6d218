/*
 * Reads a scenario's text into timings, a refusal count and an ordered list of reply rules, and
 * matches commands against those rules. load hands the file's text to parse, which goes through it
 * line by line; take then searches the rules in file order. Since take removes a once rule it has
 * used, the same command can get a different answer the next time.
 */
#include "scenario.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// * and ? as in file names; a command's path may hold "/", which Qt's own
// wildcard conversion would not let "*" cross.
QString wildcard(const QString &pattern)
{
    // Other characters are escaped and stand for themselves: "1P*.VOI" becomes "1P.*\.VOI", where
    // the last dot matches only a dot.
    QString re;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            re += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression::anchoredPattern(re);
}

} // namespace

Scenario Scenario::parse(const QString &text)
{
    Scenario s;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (QString line : lines) {
        // A # cuts the line wherever it stands, so neither a pattern nor a reply can contain one.
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString key = words.takeFirst().toLower();
        // toInt gives 0 for a word that is not a number, as for a missing one.
        const int number = words.isEmpty() ? 0 : words.first().toInt();
        if (key == QLatin1String("holdwindow")) {
            s.holdWindowMs = number;
        } else if (key == QLatin1String("hold")) {
            s.holdServerMs = number;
        } else if (key == QLatin1String("close")) {
            s.closeAfterMs = number;
        } else if (key == QLatin1String("refuse")) {
            s.refusePokes = words.isEmpty() ? -1 : number;
        } else if (key == QLatin1String("playtime")) {
            s.playTimeMs = number;
        } else if (key == QLatin1String("recordtime")) {
            s.recordTimeMs = number;
        } else if (key == QLatin1String("reply") && !words.isEmpty()) {
            ScenarioRule rule;
            rule.pattern = words.takeFirst();
            // Only the word right after the pattern is taken as "once"; further on it would be a
            // reply text.
            if (!words.isEmpty() && words.first().toLower() == QLatin1String("once")) {
                rule.once = true;
                words.removeFirst();
            }
            for (const QString &w : std::as_const(words)) {
                // "1OK@200" gives the text "1OK" and a delay of 200; without @ the delay is 0.
                ScenarioReply r;
                const qsizetype at = w.indexOf(QLatin1Char('@'));
                r.text = at < 0 ? w : w.left(at);
                r.delayMs = at < 0 ? 0 : w.mid(at + 1).toInt();
                rule.replies.append(r);
            }
            // A rule without replies is kept too: it matches and so hides later rules, but answers
            // nothing.
            s.rules.append(rule);
        }
    }
    return s;
}

Scenario Scenario::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Scenario();
    return parse(QString::fromLatin1(f.readAll()));
}

bool Scenario::take(const QString &command, ScenarioRule *rule)
{
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const QRegularExpression anchored(wildcard(rules[i].pattern),
                                          QRegularExpression::CaseInsensitiveOption);
        if (!anchored.match(command).hasMatch())
            continue;
        *rule = rules[i];
        // The caller has its copy by now, so the removal cannot touch it.
        if (rules[i].once)
            rules.removeAt(i);
        return true;
    }
    return false;
}
