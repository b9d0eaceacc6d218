// The internet messages of a mailbox: the list lines, the header summary
// as the first comment (a long header, an empty message, a line of 100 KB),
// the comment saved, and the whole text shown.
#include "boxes.h"
#include "demofolder.h"
#include "mailboxfixture.h"
#include "widgets.h"

#include "console/core/openers.h"
#include "console/mailboxes/frminet.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/mailboxes/frmplaymbxmsgs.h"
#include "console/mailboxes/internetmessages.h"
#include "console/mailboxes/mailboxglobals.h"

#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

// The folder pf, the window w, open() and closeAll() come from the fixture base. A test lays out
// its files first and then calls open(), since init() only prepares an empty mailbox. QObject has
// to stay the first base for moc.
class TestInternetMessages : public QObject, MailboxWindowTest<frmInet>
{
    Q_OBJECT

    void message(const QString &name, const QByteArray &text)
    {
        pf->write("JOHN/" + name, text);
        // Stamped after the write, which would otherwise leave the current time on the file. The
        // fixed time is what the list lines show as "03/09/26  08:41a".
        pf->stamp("JOHN/" + name, QDateTime(QDate(2026, 3, 9), QTime(8, 41)));
    }
    // The text widget separates lines with "\n" alone, so texts expected here have no CR while the
    // bytes expected in files do.
    QString pane() const { return w->txtComments->toPlainText(); }

private slots:
    // Fixes the default locale, so that dates and times formatted by it don't depend on the
    // machine running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        pf = std::make_unique<MailboxFolder>();
        pf->mailbox("JOHN");
        gSelectedMailbox = "JOHN";
    }
    void cleanup() { closeAll(); }

    void summary_data();
    void summary();
    void listAndCommentsSaved();
    void summaryWrittenBackByteForByte();
    void viewShowsWholeText();
    void emptyListSaysSo();
    void openedFromTheMailboxList();
    void demoSalesMailbox();
};

void TestInternetMessages::summary_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("summary");
    // The summary keeps Date, From, Reply-To, Subject and To, in that order whatever the order in
    // the message. Received is dropped, and the To after the empty line belongs to the body.
    QTest::newRow("order of the five")
        << QByteArray("Subject: prices\r\nFrom: ann@example.com\r\nReceived: by mx\r\n\r\nTo: "
                      "body\r\n")
        << QByteArray("From: ann@example.com\r\nSubject: prices\r\n");
    // Names match in any case but are given back as spelled in the message, and a repeated field
    // keeps its last value. "Date : no" is not a field because of the blank before its colon.
    QTest::newRow("second To wins, lower case, blank before colon")
        << QByteArray("To: a\r\nsubject: low\r\nTo: b\r\nDate : no\r\nReply-To: r\r\nDATE: d\r\n")
        << QByteArray("DATE: d\r\nReply-To: r\r\nsubject: low\r\nTo: b\r\n");
    // A line without a colon is skipped and doesn't end the header. The last line has no line end
    // in the message but gets CR LF in the summary.
    QTest::newRow("bare line ends, no empty line")
        << QByteArray("From: x\nno colon here\nTo: y") << QByteArray("From: x\r\nTo: y\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // The wanted field comes after 2000 others, so a limit on the lines or bytes searched would
    // lose it.
    QByteArray longHeader;
    for (int i = 0; i < 2000; ++i)
        longHeader += "X-Trace-" + QByteArray::number(i) + ": hop\r\n";
    longHeader += "Subject: last\r\n\r\nFrom: body\r\n";
    QTest::newRow("long header") << longHeader << QByteArray("Subject: last\r\n");
    QTest::newRow("line of 100 KB")
        << "Subject: " + QByteArray(100 * 1024, 'x') + "\r\nFrom: f\r\n\r\n"
        << "From: f\r\nSubject: " + QByteArray(100 * 1024, 'x') + "\r\n";
}

void TestInternetMessages::summary()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, summary);
    QCOMPARE(InternetHeaderSummary(message), summary);
}

void TestInternetMessages::listAndCommentsSaved()
{
    message("INETMSG.004", "Subject: prices\r\nFrom: ann@example.com\r\nReceived: by mx\r\n\r\nHi");
    message("INETMSG.005", "");
    message("INETMSG.006", "From: bob\r\n");
    // The comment of INETMSG.006 is kept in INET006._TX. As it exists already, it is shown instead
    // of a summary of the "From: bob" header.
    pf->write("JOHN/_MSGTXT/INET006._TX", "answered");
    open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Internet Messages"));
    QCOMPARE(listLines(w->lstFaxes),
             QStringList({"INETMSG.004  03/09/26  08:41a  ", "INETMSG.005  03/09/26  08:41a  ",
                          "INETMSG.006  03/09/26  08:41a  "}));
    QCOMPARE(w->lstFaxes->currentRow(), 0);
    QCOMPARE(pane(), QStringLiteral("From: ann@example.com\nSubject: prices\n"));
    // Moving on writes the summary as the message's comment.
    w->lstFaxes->setCurrentRow(2);
    QCOMPARE(pf->read("JOHN/_MSGTXT/INET004._TX"),
             QByteArray("From: ann@example.com\r\nSubject: prices\r\n"));
    QCOMPARE(pane(), QStringLiteral("answered"));
    w->lstFaxes->setCurrentRow(0);
    QCOMPARE(pf->read("JOHN/_MSGTXT/INET006._TX"), QByteArray("answered"));
    QCOMPARE(pane(), QStringLiteral("From: ann@example.com\nSubject: prices\n"));
    // Typing goes in at the cursor, so it is moved behind the summary first. The summary ends with
    // a line break, which puts the typed words on a line of their own.
    w->txtComments->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtComments, "called back");
    w->lstFaxes->setCurrentRow(1);
    QCOMPARE(pf->read("JOHN/_MSGTXT/INET004._TX"),
             QByteArray("From: ann@example.com\r\nSubject: prices\r\ncalled back"));
    QCOMPARE(pane(), QString());
    // A changed comment is kept when the window closes.
    QTest::keyClicks(w->txtComments, "empty one");
    w->cmdExit->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(pf->read("JOHN/_MSGTXT/INET005._TX"), QByteArray("empty one"));
    // The other buttons are shown, named, and do nothing.
    for (QToolButton *b : {w->cmdWhichFaxes, w->cmdForward, w->cmdStore, w->cmdDelete, w->cmdNew})
        QVERIFY2(!b->isEnabled() && !b->accessibleName().isEmpty(), qPrintable(b->objectName()));
}

// The summary goes through the comment pane: a non-breaking space and the
// Windows-1252 letters of a header come back as the bytes they were.
void TestInternetMessages::summaryWrittenBackByteForByte()
{
    // The literals are split after \xa0 because a hex escape runs on as long as hex digits follow,
    // and the "b" would become part of it. Byte 0x80 is a letter only in Windows-1252, and
    // QPlainTextEdit's plain text turns a non-breaking space into an ordinary one, so both bytes
    // show whether the way back to the file is exact.
    message("INETMSG.004",
            "Subject: 5\xa0\x80 caf\xe9\r\nFrom: a\xa0"
            "b\r\n\r\nHi");
    // A second message is needed only to move on to, which is what saves the first one's comment.
    message("INETMSG.005", "");
    open();
    QCOMPARE(w->lstFaxes->currentRow(), 0);
    w->lstFaxes->setCurrentRow(1);
    QCOMPARE(pf->read("JOHN/_MSGTXT/INET004._TX"),
             QByteArray("From: a\xa0"
                        "b\r\nSubject: 5\xa0\x80 caf\xe9\r\n"));
}

void TestInternetMessages::viewShowsWholeText()
{
    const QByteArray text
        = "Subject: " + QByteArray(100 * 1024, 'y') + "\r\nFrom: f\r\n\r\nbody line\r\nend";
    message("INETMSG.001", text);
    open();
    ModalDriver modal;
    QString shown, title;
    int width = 0;
    modal.then([&](QDialog &d) {
        // The cast relies on frmShowInet being the window that opens; its name is compared once
        // the click has returned.
        auto &show = static_cast<frmShowInet &>(d);
        title = show.windowTitle();
        shown = show.txtMsg->toPlainText();
        QVERIFY(show.txtMsg->isReadOnly());
        // At a width of 8000 / 15 = 533 the text must be 7640 / 15 = 509 wide, so it follows the
        // window. The width is read here, while the dialog still exists.
        show.resize(8000 / 15, show.height());
        width = show.txtMsg->width();
        d.reject();
    });
    w->cmdView->click();
    QCOMPARE(modal.opened, QStringList {"frmShowInet"});
    QCOMPARE(title, QStringLiteral("Form1"));
    QCOMPARE(shown, QString::fromLatin1(text).replace("\r\n", "\n"));
    QCOMPARE(width, (8000 - 360) / 15);
    QCOMPARE(gViewerFile, pf->file("JOHN/INETMSG.001"));
}

void TestInternetMessages::emptyListSaysSo()
{
    open();
    BoxRecorder boxes;
    w->cmdView->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Read Message"));
    QCOMPARE(boxes.last().text, QStringLiteral("There are no messages to read."));
    QVERIFY(!w->txtComments->isEnabled());
}

void TestInternetMessages::openedFromTheMailboxList()
{
    message("INETMSG.002", "To: me\r\n");
    RegisterMailboxWindows();
    frmMBXMsgs list;
    ModalDriver modal;
    QStringList lines;
    modal.then([&](QDialog &d) {
        lines = listLines(d.findChild<QListWidget *>("lstFaxes"));
        d.reject();
    });
    // Cleared after the list is built, so the lines of JOHN's message can appear only if the
    // button sets the mailbox again before opening the window.
    gSelectedMailbox.clear();
    list.cmdInternet->click();
    QCOMPARE(modal.opened, QStringList {"frmInet"});
    QCOMPARE(lines, QStringList {"INETMSG.002  03/09/26  08:41a  "});
}

void TestInternetMessages::demoSalesMailbox()
{
    QVERIFY(layOutDemo(*pf));
    gSelectedMailbox = "SALES";
    open();
    QCOMPARE(w->lstFaxes->count(), 1);
    QCOMPARE(pane(),
             QStringLiteral("Date: Mon, 14 Dec 2026 09:12:44 +0000\n"
                            "From: Ann Baker <ann.baker@example.com>\n"
                            "Reply-To: orders@example.com\n"
                            "Subject: Price list for the spring order\n"
                            "To: sales@callora.example\n"));
    // The internet window is closed before the next window is built on the same mailbox.
    w.reset();
    // Its messages: two new ones, one with the two-page fax.
    frmPlayMBXMsgs messages;
    QCOMPARE(messages.lstMessages->count(), 2);
    QVERIFY(listLines(messages.lstMessages).at(0).startsWith("VOICEMSG.003"));
    QVERIFY(listLines(messages.lstMessages).at(0).endsWith("Yes"));
    QCOMPARE(messages.txtComments->toPlainText().isEmpty(), false);
}

QTEST_MAIN(TestInternetMessages)
#include "tst_internetmessages.moc"
