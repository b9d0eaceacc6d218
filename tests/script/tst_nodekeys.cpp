// Every key function of the node editor on its road: the box it shows, the
// window it opens (or that window's placeholder while it is not built), the
// mailboxes it creates and the existing-file chooser it offers.
#include "nodeeditorfixture.h"

#include "console/core/mailboxstore.h"
#include "console/core/openers.h"
#include "console/script/functioncode.h"
#include "console/script/nodeopeners.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Builds the text of the placeholder box from the caption the real window would have carried. For
// "Voice Mailbox Options  -  SALES" the result starts with exactly that caption, so the mailbox
// name is checked along with the wording.
QString notAvailable(const QString &caption)
{
    return caption + QStringLiteral(" is not available yet in this version of the console.");
}

// "title|text" of every box shown.
QStringList shown(const BoxRecorder &b)
{
    // Title and text are joined into one string so that a single QCOMPARE of two lists checks the
    // number of boxes, their order, their titles and their wording together.
    QStringList out;
    for (const ShownBox &s : b.boxes)
        out << s.title + '|' + s.text;
    return out;
}

// The root with key 1 set to code and box, everything else NOT USED.
void rootWith(EditorFixture &f, int code, const QString &box)
{
    // The file has to be on disk before the editor opens ROOT, because the tests rely on the
    // editor reading key 1's code and box from it. The first argument is empty as the root has no
    // parent; the child saved in enterPasswordChildThroughItsKey has "ROOT" there.
    f.pf.write("ROOT.DAT", nodeBytes("", "", {{code, box}}));
    f.open("ROOT");
}

// Stands in the expected boxes for the Play/Record window.
const QString kPlayRecord = QStringLiteral("(Play/Record)");

} // namespace

// Drives a real node editor through EditorFixture: each test writes a node file, clicks a key,
// then looks at the recorded boxes, the opened dialogs, the files on disk and the globals through
// which keys and windows exchange names. Those globals and the window registry outlive a single
// test, so tests plant known values before a click. Qt Test runs the slots in the order of
// declaration, which keeps faxDialogHandsBack, the one that replaces an opener, at the end.
class TestNodeKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the other slots. The openers are looked up in a registry shared by the
        // whole process, so registering them here serves all the tests.
        RegisterScriptWindows();
        RegisterFileChooser();
    }

    // One row per road: the key's code and box, the Yes/No answers given,
    // the boxes shown, whether the box gets the focus back.
    void roads_data()
    {
        // The column order must match the order of the << values in each row, and the types must
        // match the QFETCH calls in roads().
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("focus");
        // Zero means that no answer is queued, because roads() tests the value with a plain if.
        // This works as long as neither MsgYes nor MsgNo is zero.
        const int none = 0;
        const int no = plat::MsgNo;
        const int yes = plat::MsgYes;
        QTest::newRow("not used") << 1 << "" << none
                                  << QStringList {"NOT USED selected|There is nothing to edit.  "
                                                  "The function\n\"NOT USED\" is currently "
                                                  "selected."}
                                  << false;
        QTest::newRow("hang up") << 2 << "BYE" << none << QStringList {kPlayRecord} << false;
        QTest::newRow("hang up, empty")
            << 2 << "" << none
            << QStringList {"HANG UP|Enter a filename to be played to the caller before the "
                            "phone line is hung up.  To hang up the phone line without playing "
                            "a message, leave the filename box empty."}
            << true;
        QTest::newRow("replace message")
            << 14 << "NEWS" << none << QStringList {kPlayRecord} << false;
        QTest::newRow("replace message, empty")
            << 14 << "" << none
            << QStringList {"Replace Message|Please enter a file name for the message to be "
                            "replaced."}
            << true;
        QTest::newRow("play message, empty")
            << 3 << "" << none
            << QStringList {"Play Message|Please enter a file name for the play message."} << true;
        QTest::newRow("password-play, empty")
            << 6 << "" << none
            << QStringList {"Play Message|Please enter a file name for the play message."} << true;
        QTest::newRow("replay message")
            << 7 << "OTHER" << none
            << QStringList {"Replay Message|The Replay function will replay the current Play "
                            "Message"}
            << false;
        // Codes 4 and 9 both end at the mailbox options window, so they share the caption and
        // differ only in the name taken from the box.
        QTest::newRow("voice mailbox")
            << 4 << "SALES" << none
            << QStringList {"Not Available Yet|" + notAvailable("Voice Mailbox Options  -  SALES")}
            << false;
        QTest::newRow("receive fax in mbx")
            << 9 << "FAXIN" << none
            << QStringList {"Not Available Yet|" + notAvailable("Voice Mailbox Options  -  FAXIN")}
            << false;
        const QString mailboxQuestion = "Voice Mailbox|A mailbox name must be entered.  To use an "
                                        "existing mailbox, choose 'Yes'.  To enter a new mailbox "
                                        "name, choose 'No'.";
        QTest::newRow("voice mailbox, empty, No")
            << 4 << "" << no << QStringList {mailboxQuestion} << true;
        // Answering Yes asks for the chooser, but the fresh fixture has no mailbox to list, so a
        // second box follows the question and the focus returns to the empty box. The comparison
        // is exact, including the one-word title of that second box.
        QTest::newRow("voice mailbox, empty, none exist")
            << 4 << "" << yes
            << QStringList {mailboxQuestion, "VoiceMailbox|There are no existing Mailboxes to use."}
            << true;
        // The text in parentheses is not a message box. roads() composes it from the dialog's
        // object name and the content of its txtFilename field, which proves that the key's name
        // reached the dialog.
        QTest::newRow("send fax") << 5 << "PRICES" << none << QStringList {"(frmSendFax PRICES)"}
                                  << false;
        const QString sendQuestion = "Send Fax|A filename of the fax to be sent must be entered.  "
                                     "To use an existing fax, choose 'Yes'.  To enter a filename, "
                                     "choose 'No'.";
        QTest::newRow("send fax, empty, No") << 5 << "" << no << QStringList {sendQuestion} << true;
        QTest::newRow("send fax, empty, none exist")
            << 5 << "" << yes
            << QStringList {sendQuestion, "Send Fax|There are no existing faxes to use."} << true;
        QTest::newRow("replace fax")
            << 13 << "PRICES" << none << QStringList {"(frmReceiveFax PRICES)"} << false;
        const QString replaceQuestion = "Replace Fax|A filename of the fax to be replaced must be "
                                        "entered.  To replace an existing fax, choose 'Yes'.  To "
                                        "enter a filename, choose 'No'.";
        QTest::newRow("replace fax, empty, No")
            << 13 << "" << no << QStringList {replaceQuestion} << true;
        QTest::newRow("replace fax, empty, none exist")
            << 13 << "" << yes
            << QStringList {replaceQuestion, "Replace Fax|There are no existing faxes to replace."}
            << true;
        // For frmFOD the window title is recorded instead of a field. The spacing around the dash
        // is part of the comparison: two spaces before it here, one in the message and mailbox
        // group titles.
        QTest::newRow("fax on demand")
            << 11 << "CATALOG" << none << QStringList {"(frmFOD Fax On Demand  -  CATALOG)"}
            << false;
        QTest::newRow("fax on demand, empty")
            << 11 << "" << none
            << QStringList {"Fax On Demand|Please enter a filename for the Fax On Demand group."}
            << true;
        QTest::newRow("message group")
            << 12 << "STAFF" << none << QStringList {"(frmFOD Message Group -  STAFF)"} << false;
        QTest::newRow("message group, empty")
            << 12 << "" << none
            << QStringList {"Message Group|Please enter a filename for the Message group."} << true;
        QTest::newRow("mailbox group")
            << 8 << "TEAM" << none << QStringList {"(frmFOD Mailbox Group -  TEAM)"} << false;
        QTest::newRow("mailbox group, empty")
            << 8 << "" << none
            << QStringList {"Mailbox Group|Please enter a filename for the Mailbox group."} << true;
        // The five add-on functions differ only in code and title, so their rows are generated:
        // three for each entry, fifteen in all. Code 19, for instance, expects "Real Estate|A
        // filename of a Real Estate group must be entered." and so on.
        const struct
        {
            int code;
            const char *title;
        } addOns[] = {{19, "Real Estate"},
                      {23, "Bar/Hotel"},
                      {20, "Dating Module"},
                      {22, "Yellow Pages"},
                      {21, "Referral Module"}};
        for (const auto &a : addOns) {
            const QString title = QString::fromLatin1(a.title);
            const QString question = title + "|A filename of a " + title
                + " group must be entered.  To choose an existing group, choose 'Yes'.  To enter "
                  "a filename, choose 'No'.";
            const QString noGroups = title + "|There are no existing " + title + " Groups.";
            // The row name is a temporary string, which is fine because QTest::newRow copies it.
            QTest::newRow(qPrintable(title + ", empty, No"))
                << a.code << "" << no << QStringList {question} << true;
            QTest::newRow(qPrintable(title + ", empty, none exist"))
                << a.code << "" << yes << QStringList {question, noGroups} << true;
            // A typed name goes straight to the list of existing groups.
            QTest::newRow(qPrintable(title + ", typed, none exist"))
                << a.code << "MINE" << none << QStringList {noGroups} << true;
        }
    }
    void roads()
    {
        QFETCH(int, code);
        QFETCH(QString, box);
        QFETCH(int, answer);
        QFETCH(QStringList, boxes);
        QFETCH(bool, focus);
        EditorFixture f;
        rootWith(f, code, box);
        // The answer has to be queued before the click, since the question is asked and answered
        // while the click is still being handled.
        if (answer)
            f.boxes.answer(plat::MsgResult(answer));
        // Emptied after the node was opened, so that the names found further down can only come
        // from the index being rebuilt during the click.
        ClearFunctionNames();
        // Parks the focus in another box. If box 0 has it after the click, the key's own handling
        // put it there.
        f.w->txtFilename(5)->setFocus();
        QString fileAtPlayRecord;
        QString faxDialog;
        // The callback runs while the dialog is open, when the globals still hold what the key has
        // just passed. Reading them after the click could show values changed later.
        f.modal.then([&](QDialog &d) {
            if (d.objectName() == QLatin1String("frmPlayRecord"))
                fileAtPlayRecord = gMessageFolder + '/' + gMessageFileName;
            // The fax dialogs show the key's name.
            if (d.objectName().startsWith(QLatin1String("frm")) && d.objectName().endsWith("Fax"))
                if (auto *name = d.findChild<QLineEdit *>(QStringLiteral("txtFilename")))
                    faxDialog = '(' + d.objectName() + ' ' + name->text() + ')';
            if (d.objectName() == QLatin1String("frmFOD"))
                faxDialog = "(frmFOD " + d.windowTitle() + ')';
            // Ends the dialog without a choice, so that the click can return and the checks below
            // can run.
            d.reject();
        });
        f.clickKey(0);
        QStringList seen = shown(f.boxes);
        // Dialogs go in front of the boxes. For "hang up" with BYE no box is shown, so the list is
        // just "(Play/Record)", as the row expects.
        if (f.modal.opened.contains(QLatin1String("frmPlayRecord")))
            seen.prepend(kPlayRecord);
        if (!faxDialog.isEmpty())
            seen.prepend(faxDialog);
        QCOMPARE(seen, boxes);
        // The folder and the name are separate globals, joined here to check the complete path.
        // The box value BYE must become BYE.MSG in the fixture's folder.
        if (boxes.contains(kPlayRecord))
            QCOMPARE(fileAtPlayRecord, f.pf.path() + '/' + box + ".MSG");
        QCOMPARE(f.boxHasFocus(0), focus);
        // Every road saved the node first; the index was rebuilt from it.
        QVERIFY(f.pf.exists("ROOT.DAT"));
        QVERIFY(gScriptPlayMessages.contains("ROOT"));
        // Not each function code needs to have a name list, so a null pointer skips the check, as
        // does an empty box, which has no name to index.
        if (ScriptNameList *list = ScriptListOf(FunctionList(code)); list && !box.isEmpty())
            QVERIFY(list->contains(box));
        // Yes/No boxes carry the exclamation icon and Yes as the default.
        for (const ShownBox &b : f.boxes.boxes) {
            if (b.buttons == plat::MsgButtons::YesNo) {
                QCOMPARE(b.icon, plat::MsgIcon::Exclamation);
                QCOMPARE(b.defaultButton, plat::MsgYes);
            }
        }
        // A click opens one modal dialog at most, and it has to be one the callback recognised. An
        // unexpected dialog leaves faxDialog empty and fails the next check.
        QVERIFY(f.modal.opened.size() <= 1);
        QVERIFY(f.modal.opened.isEmpty() || f.modal.opened.first() == "frmPlayRecord"
                || !faxDialog.isEmpty());
    }

    // What the key hands to the window it opens, at the moment it opens it.
    void windowInputs()
    {
        EditorFixture f;
        rootWith(f, 11, "CATALOG");
        // Set to a value that none of the three group functions uses, so the 1 below must have
        // been written by the click.
        gListKind = 0;
        f.clickKey(0);
        QCOMPARE(gGroupFileName, QStringLiteral("CATALOG"));
        QCOMPARE(gListKind, 1);
        // The label's text decides which function a key performs, so changing it switches the
        // function without reopening the node. The box keeps CATALOG throughout, and the three
        // group functions give the list kinds 1, 2 and 3.
        f.w->lblFunction(0)->setText("MESSAGE GROUP");
        f.clickKey(0);
        QCOMPARE(gListKind, 2);
        f.w->lblFunction(0)->setText("MAILBOX GROUP");
        f.clickKey(0);
        QCOMPARE(gListKind, 3);
        // The click saves the node too, with the code derived from the label: MAILBOX GROUP is
        // stored as 8 although the file was first written with 11.
        QVERIFY(f.pf.read("ROOT.DAT").contains("\r\n8,CATALOG\r\n"));

        f.w->lblFunction(0)->setText("SEND FAX");
        // A leftover from an earlier dialog. The key must clear it before opening the fax dialog;
        // otherwise OLDER would be taken for the dialog's answer and replace CATALOG in the box.
        gChosenFileName = "OLDER";
        f.clickKey(0);
        QCOMPARE(gFaxDialogFileName, QStringLiteral("CATALOG"));
        QCOMPARE(f.box(0), QStringLiteral("CATALOG")); // nothing handed back
        QCOMPARE(gChosenFileName, QString());

        f.w->lblFunction(0)->setText("HANG UP");
        // Cleared so that the folder compared below is known to have been set by this click.
        gMessageFolder.clear();
        f.clickKey(0);
        QCOMPARE(gMessageFileName, QStringLiteral("CATALOG.MSG"));
        QCOMPARE(gMessageFolder, f.pf.path());

        f.w->lblFunction(0)->setText("VOICE MAILBOX");
        f.clickKey(0);
        QCOMPARE(gCurrentMailbox, QStringLiteral("CATALOG"));
    }

    void enterPasswordChildThroughItsKey()
    {
        EditorFixture f;
        rootWith(f, 6, "SECRET");
        f.clickKey(0);
        // The star belongs to the current node's name but not to its file: the save below writes
        // SECRET.DAT, and the index lists SECRET.
        QCOMPARE(gCurrentNode, QStringLiteral("SECRET*"));
        QCOMPARE(f.caption(), QStringLiteral("PASSWORD / PLAY MESSAGE  -  SECRET      Level 2"));
        f.w->cmdSave->click();
        // A new child is saved with ROOT as its parent and with no key in use.
        QCOMPARE(f.pf.read("SECRET.DAT"), nodeBytes("ROOT", ""));
        QVERIFY(gScriptPasswordPlays.contains("SECRET"));
    }

    void replayKeyNamesTheNode()
    {
        EditorFixture f;
        rootWith(f, 7, "");
        f.clickKey(0);
        // An empty replay box receives the name of the node being edited, here ROOT.
        QCOMPARE(f.box(0), QStringLiteral("ROOT"));
        // The box was filled after the save: the next save stores it.
        QVERIFY(f.pf.read("ROOT.DAT").contains("\r\n7,\r\n"));
        f.w->cmdSave->click();
        QVERIFY(f.pf.read("ROOT.DAT").contains("\r\n7,ROOT\r\n"));
    }

    void mailboxCreatedWithoutMenu()
    {
        EditorFixture f;
        rootWith(f, 4, "SALES");
        f.clickKey(0);
        QVERIFY(QFileInfo(f.pf.file("SALES")).isDir());
        QVERIFY(QFileInfo(f.pf.file("SALES/_MSGTXT")).isDir());
        // A new mailbox starts with its own copies of the profile and the two messages found in
        // the main folder.
        QCOMPARE(f.pf.read("SALES/PROFILE.DAT"), f.pf.read("PROFILE.DAT"));
        QCOMPARE(f.pf.read("SALES/GREETING.MSG"), QByteArray("greeting"));
        QCOMPARE(f.pf.read("SALES/PAGEMSG.MSG"), QByteArray("page"));
        // Comparing the full list also proves that nothing else was copied. The _MSGTXT folder
        // does not appear because QDir::Files leaves directories out.
        QCOMPARE(QDir(f.pf.file("SALES")).entryList(QDir::Files),
                 QStringList({"GREETING.MSG", "PAGEMSG.MSG", "PROFILE.DAT"}));
        QCOMPARE(gCurrentMailbox, QStringLiteral("SALES"));
        QCOMPARE(f.boxes.count(), 1); // the options window's placeholder
        // Clicked again, the mailbox is there and stays as it was.
        f.pf.write("SALES/PROFILE.DAT", "edited");
        f.clickKey(0);
        QCOMPARE(f.pf.read("SALES/PROFILE.DAT"), QByteArray("edited"));
        QCOMPARE(f.boxes.count(), 2);
    }

    void mailboxCreatedWithMenu()
    {
        EditorFixture f;
        // Makes LANG the menu node whose keys name the extra languages. Its file holds two mailbox
        // keys, ENG and SPA, and eight keys with code 1, which are not used.
        gVoiceConfig.item(18) = "LANG";
        f.pf.write("LANG.DAT",
                   ",,\r\n4,ENG\r\n4,SPA\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n");
        f.pf.write("GREETING.ENG", "hello");
        f.pf.write("GREETING.SPA", "hola");
        f.pf.write("PAGEMSG.ENG", "page en");
        rootWith(f, 9, "MULTI");
        f.clickKey(0);
        // The files with the extensions ENG and SPA join the three standard ones. PAGEMSG.SPA was
        // never written, and its absence does not stop the mailbox from being created. Code 9 is
        // used here, so receiving a fax creates mailboxes just as code 4 does.
        QCOMPARE(QDir(f.pf.file("MULTI")).entryList(QDir::Files),
                 QStringList({"GREETING.ENG", "GREETING.MSG", "GREETING.SPA", "PAGEMSG.ENG",
                              "PAGEMSG.MSG", "PROFILE.DAT"}));
        QCOMPARE(f.pf.read("MULTI/GREETING.SPA"), QByteArray("hola"));
        QCOMPARE(gCurrentMailbox, QStringLiteral("MULTI"));
    }

    void mailboxRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // Two different obstacles lead to the same message: a plain file in the way, and a folder
        // that holds MPROFILE.DAT and therefore belongs to a message group instead of a mailbox.
        QTest::newRow("a plain file of the name")
            << "PLAIN"
            << "Could not create the mailbox PLAIN.  A file exists in the Callora directory with "
               "the same name.  Enter a different name for the mailbox.";
        QTest::newRow("a message-group entry")
            << "ENTRY"
            << "Could not create the mailbox ENTRY.  A file exists in the Callora directory with "
               "the same name.  Enter a different name for the mailbox.";
    }
    void mailboxRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        EditorFixture f;
        f.pf.write("PLAIN", "not a folder");
        f.pf.write("ENTRY/MPROFILE.DAT", "entry");
        rootWith(f, 4, name);
        // A marker that must survive: the current mailbox may change only once the mailbox exists,
        // so a refused name leaves it alone.
        gCurrentMailbox = "BEFORE";
        f.clickKey(0);
        QCOMPARE(shown(f.boxes), QStringList({"Cannot Create Mailbox|" + text}));
        QVERIFY(f.boxHasFocus(0));
        QCOMPARE(gCurrentMailbox, QStringLiteral("BEFORE")); // no options window
        // The refusal has to come before any copying. The group's folder gains no profile, and the
        // plain file keeps its content.
        QVERIFY(!f.pf.exists("ENTRY/PROFILE.DAT"));
        QCOMPARE(f.pf.read("PLAIN"), QByteArray("not a folder"));
    }

    // The existing-file chooser as the keys offer it: its kind, a choice
    // going into the box, and Cancel.
    void chooser_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("cancel");
        // The fixture files FAX1.001, PRICES.001 and PRICES.002 give two entries, since files
        // differing only in the number after the dot count as one fax.
        const QStringList faxes {"FAX1", "PRICES"};
        // Nine keys are each tried with a choice and with Cancel, which makes eighteen rows.
        for (bool cancel : {false, true}) {
            const char *how = cancel ? ", Cancel" : ", chosen";
            QTest::newRow(qPrintable(QString("send fax") + how))
                << 5 << "" << 1 << "Faxes" << faxes << cancel;
            QTest::newRow(qPrintable(QString("replace fax") + how))
                << 13 << "" << 1 << "Faxes" << faxes << cancel;
            QTest::newRow(qPrintable(QString("voice mailbox") + how))
                << 4 << "" << 3 << "Mailboxes" << QStringList {"BOX1", "BOX2"} << cancel;
            QTest::newRow(qPrintable(QString("receive fax in mbx") + how))
                << 9 << "" << 3 << "Mailboxes" << QStringList {"BOX1", "BOX2"} << cancel;
            QTest::newRow(qPrintable(QString("real estate") + how))
                << 19 << "" << 4 << "Real Estate" << QStringList {"HOUSES"} << cancel;
            // The one row with a typed name. An add-on key with text in its box skips the Yes/No
            // question and opens the chooser at once; Cancel must then leave TYPED in place, while
            // a choice replaces it with PUB.
            QTest::newRow(qPrintable(QString("bar/hotel") + how))
                << 23 << "TYPED" << 5 << "Bar/Hotel" << QStringList {"PUB"} << cancel;
            QTest::newRow(qPrintable(QString("dating") + how))
                << 20 << "" << 6 << "Dating Modules" << QStringList {"LOVE"} << cancel;
            QTest::newRow(qPrintable(QString("yellow pages") + how))
                << 22 << "" << 7 << "Yellow Pages" << QStringList {"SHOPS"} << cancel;
            QTest::newRow(qPrintable(QString("referral") + how))
                << 21 << "" << 8 << "Referral Modules" << QStringList {"DOCS"} << cancel;
        }
    }
    void chooser()
    {
        QFETCH(int, code);
        QFETCH(QString, box);
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, names);
        QFETCH(bool, cancel);
        EditorFixture f;
        // All kinds of file are present in each row, so a chooser that failed to filter by its
        // kind would list too much. E1 holds MPROFILE.DAT and must not turn up among the
        // mailboxes.
        for (const char *file :
             {"FAX1.001", "PRICES.001", "PRICES.002", "HOUSES._RL", "PUB._BH", "LOVE._DT",
              "SHOPS._YP", "DOCS._RF", "BOX1/PROFILE.DAT", "BOX2/PROFILE.DAT", "E1/MPROFILE.DAT"})
            f.pf.write(file, "x");
        rootWith(f, code, box);
        // The question is asked only for an empty box, so only then is an answer queued.
        if (box.isEmpty())
            f.boxes.answer(plat::MsgYes);
        // Planted so that a Cancel which failed to clear the old choice would show up as STALE in
        // the box.
        gChosenFileName = "STALE";
        int kindAtOpen = 0;
        f.modal.then([&](QDialog &d) {
            kindAtOpen = gListKind;
            QCOMPARE(d.objectName(), QStringLiteral("frmReplaceFaxName"));
            QCOMPARE(d.windowTitle(), caption);
            auto *list = d.findChild<QListWidget *>("lstExistingFaxes");
            QStringList listed;
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            QCOMPARE(listed, names);
            if (cancel) {
                d.findChild<QToolButton *>("cmdCancel")->click();
            } else {
                // The last row is picked to match names.last() below. With BOX1 and BOX2 listed,
                // the box must end up holding BOX2.
                list->setCurrentRow(list->count() - 1);
                d.findChild<QToolButton *>("cmdAdd")->click();
            }
        });
        f.clickKey(0);
        QCOMPARE(f.modal.opened, QStringList({"frmReplaceFaxName"}));
        QCOMPARE(kindAtOpen, kind);
        QCOMPARE(f.box(0), cancel ? box : names.last());
        // The focus returns to the box only after a Cancel, when the user still has to supply a
        // name.
        QCOMPARE(f.boxHasFocus(0), cancel);
        // Nothing else is opened or created by the choice itself.
        QCOMPARE(f.boxes.count(), box.isEmpty() ? 1 : 0);
        // Choosing an existing mailbox must not run the creation steps, which would have added
        // this folder to BOX2.
        QVERIFY(!f.pf.exists(names.last() + "/_MSGTXT"));
    }

    // The chooser's close box is a Cancel: an older name is never used.
    void chooserCloseBox()
    {
        EditorFixture f;
        f.pf.write("FAX1.001", "x");
        rootWith(f, 5, "");
        f.boxes.answer(plat::MsgYes);
        gChosenFileName = "STALE";
        // Closing a visible QDialog rejects it, so this takes the same way out as Cancel without
        // pressing the button.
        f.modal.then([](QDialog &d) { d.close(); });
        f.clickKey(0);
        QCOMPARE(f.box(0), QString());
        QVERIFY(f.boxHasFocus(0));
    }

    // A fax dialog that hands a name back puts it into the key's box. (The
    // dialog stands in for the real one; it runs last, since the registry
    // keeps it.)
    void faxDialogHandsBack()
    {
        EditorFixture f;
        QString openedWith;
        // Replaces the registered opener with one that notes the name it was given and answers
        // through gChosenFileName, the global the key reads once the opener returns.
        RegisterWindowOpener("frmReceiveFax", [&](QWidget *) {
            openedWith = gFaxDialogFileName;
            gChosenFileName = "OTHER";
        });
        rootWith(f, 13, "PRICES");
        f.clickKey(0);
        QCOMPARE(openedWith, QStringLiteral("PRICES"));
        QCOMPARE(f.box(0), QStringLiteral("OTHER"));
        QCOMPARE(f.boxes.count(), 0);
        f.w->cmdSave->click();
        // The returned name sits in the box and reaches the file with the next save, as the key's
        // first line after the header: 13,OTHER.
        QVERIFY(f.pf.read("ROOT.DAT").startsWith(",,0\r\n13,OTHER\r\n"));
        // The previous opener refers to the local openedWith, which ends with this function. An
        // empty opener takes its place so that the registry keeps no reference to it.
        RegisterWindowOpener("frmReceiveFax", [](QWidget *) {});
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc output is included
// afterwards because the Q_OBJECT class is defined in this source file and must be complete by
// then.
QTEST_MAIN(TestNodeKeys)
#include "tst_nodekeys.moc"
