/*
 * Checks how mailboxes are created in the program folder and how their profiles are read and
 * written. A profile is 29 numbered items in six lines; it passes through the global
 * gMailboxProfile, which ReadMailboxProfile fills and WriteMailboxProfile stores.
 * CreateVoiceMailbox and CreateMessageMailbox build a folder from the templates beside it and
 * return 1, or show one box and return 0. Most failure tests list the folder before and after,
 * because a half-made mailbox would pass for a finished one at the next call. WriteFault and the
 * write hook make chosen steps of a file write go wrong.
 */
#include "boxes.h"
#include "programfolder.h"
#include "writefaults.h"

#include "console/core/configfiles.h"
#include "console/core/filenamerule.h"
#include "console/core/mailboxstore.h"

#include <QTest>

#include <sys/stat.h>

namespace {

// Six lines of 6, 7, 7, 3, 4 and 2 fields, 29 in all. Adjacent commas are empty items and have to
// keep their place, since an item is known by its position alone.
const QByteArray kProfileTemplate
    = ",GREETING,1,2,2,2\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n"
      "0,PAGEMSG,3\r\n0,\"\",1,0\r\n0,\r\n";
// The same 29 positions for a message-group entry, with the greeting and page message names left
// empty.
const QByteArray kEntryTemplate = ",,0,1,1,1\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n"
                                  "0,,3\r\n0,\"\",1,0\r\n0,\r\n";

// This text has two blanks after the full stop and entryRefusal has one. The boxes are compared
// exactly, so the two must not be merged.
QString voiceRefusal(const QString &name)
{
    return "Could not create the mailbox " + name
        + ".  A file exists in the Callora directory with the same name.  Enter a different "
          "name for the mailbox.";
}

QString entryRefusal(const QString &name)
{
    return "Could not create the mailbox " + name
        + ". A file exists in the Callora directory with the same name.  Enter a different "
          "name for the mailbox.";
}

// Returns -1 when the path cannot be examined, which equals no expected mode. The mask drops the
// file type: a folder's 040700 becomes 0700.
int modeOf(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// A profile whose every item names its number, so a shifted field shows.
MailboxProfile numberedProfile()
{
    MailboxProfile p;
    // Item 7 is "70" and item 29 "290", so a value found at the wrong position tells where it came
    // from.
    for (int n = 1; n <= MailboxProfile::kItems; ++n)
        p.item(n) = QString::number(n * 10);
    return p;
}

using Creator = int (*)(const QString &, QWidget *);

} // namespace

class TestMailboxStore : public QObject
{
    Q_OBJECT

    // Program folder with the four templates.
    void installTemplates(ProgramFolder &pf)
    {
        // Files with the same names inside a mailbox folder are the mailbox's own; these lie
        // directly in the program folder and are what creation copies from.
        pf.write("PROFILE.DAT", kProfileTemplate);
        pf.write("MPROFILE.DAT", kEntryTemplate);
        pf.write("GREETING.MSG", "greeting");
        pf.write("PAGEMSG.MSG", "page");
    }

private slots:
    // QTest calls this before each test function and each data row. Both globals would otherwise
    // carry items over, and a multilingual menu left in item 18 would add files to later
    // mailboxes.
    void init()
    {
        gMailboxProfile.clear();
        gVoiceConfig = VoiceConfig();
    }

    void serializeLayout()
    {
        MailboxProfile p = numberedProfile();
        // Items 8, 12, 15, 19 and 25 are the quoted ones. The comma put into item 8 must stay
        // inside its quotes and not start a new field.
        p.item(8) = "555,1212";
        p.item(25) = "*";
        QCOMPARE(p.serialize(),
                 QByteArray("10,20,30,40,50,60\r\n"
                            "70,\"555,1212\",90,100,110,\"120\",130\r\n"
                            "140,\"150\",160,170,180,\"190\",200\r\n"
                            "210,220,230\r\n"
                            "240,\"*\",260,270\r\n"
                            "280,290\r\n"));
        MailboxProfile empty;
        // An empty profile still writes every comma and every pair of quotes, because the
        // positions have to survive.
        QCOMPARE(empty.serialize(),
                 QByteArray(",,,,,\r\n,\"\",,,,\"\",\r\n,\"\",,,,\"\",\r\n,,\r\n,\"\",,\r\n,\r\n"));
    }

    void parseKeepsTextAndQuotedCommas()
    {
        MailboxProfile p = numberedProfile();
        p.item(1) = "007";
        p.item(12) = "9,,555-1212";
        p.item(15) = " 12 ";
        MailboxProfile back;
        // parse returns the number of items it found, here the full 29.
        QCOMPARE(back.parse(p.serialize()), 29);
        QCOMPARE(back.item(1), QString("007")); // never taken for a number
        QCOMPARE(back.item(12), QString("9,,555-1212"));
        // Inside quotes blanks are part of the text and are kept on both sides.
        QCOMPARE(back.item(15), QString(" 12 "));
        QCOMPARE(back.item(29), QString("290"));
        QVERIFY(back == p);
        // The template as installed reads back to the same bytes.
        MailboxProfile t;
        QCOMPARE(t.parse(kProfileTemplate), 29);
        // Reading and writing back an unedited template changes no byte, so saving a mailbox that
        // nobody edited leaves its file as it was.
        QCOMPARE(t.serialize(), kProfileTemplate);
    }

    void emptyItemsAtLineEnds()
    {
        // Items 6, 13, 20, 23, 27 and 29 end their lines; empty, they must not
        // pull the next line's first item into their place.
        MailboxProfile p = numberedProfile();
        for (int n : {6, 13, 20, 23, 27, 29})
            p.item(n).clear();
        MailboxProfile back;
        // The first line now ends "50," and the next begins with 70. Item 6 has to come back empty
        // and item 7 as 70; taking the line end for mere white space would put 70 into item 6.
        back.parse(p.serialize());
        QVERIFY(back == p);
        QCOMPARE(back.item(7), QString("70"));
        QCOMPARE(back.item(28), QString("280"));
    }

    void unstorableItems_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("storable");
        // Whether a comma can be stored depends on the position: item 8 is quoted, while items 1
        // and 9 below are bare and would split in two.
        QTest::newRow("comma in quoted dial string") << 8 << "1,2" << true;
        QTest::newRow("comma in password") << 1 << "a,b" << false;
        QTest::newRow("comma in pager message") << 9 << "1,2" << false;
        // Quotes do not help against a quote: the field would end after the 1.
        QTest::newRow("quote in dial string") << 15 << "1\"2" << false;
        QTest::newRow("leading quote unquoted") << 2 << "\"X" << false;
        QTest::newRow("line end") << 29 << "A\r\nB" << false;
        QTest::newRow("blank in password") << 1 << "a b" << true;
        QTest::newRow("lone LF") << 2 << "A\nB" << false;
        QTest::newRow("lone CR") << 9 << "A\rB" << false;
        // The blank in front is skipped on reading, so the quote would open a quoted field and
        // swallow what follows.
        QTest::newRow("reads back as quoted") << 2 << " \"X" << false;
        // The file has one byte per character, in Windows-1252, and this letter has no byte there.
        // Storing a substitute would change the password unnoticed.
        QTest::newRow("password outside the character set") << 1 << "pa\u65e5" << false;
        QTest::newRow("Windows-1252 letters") << 2 << "\u20ac\u0160\u00e9" << true;
    }
    void unstorableItems()
    {
        QFETCH(int, item);
        QFETCH(QString, value);
        QFETCH(bool, storable);
        MailboxProfile p = numberedProfile();
        p.item(item) = value;
        QCOMPARE(p.canSerialize(), storable);
    }

    void readShortProfileEmptiesTheRest()
    {
        ProgramFolder pf;
        // Three items and then two, with no line end after the last. The quoted 555,1 must still
        // be read as one item at the end of the file.
        pf.write("SALES/PROFILE.DAT", "PW,GREET,7\r\n2,\"555,1\"");
        gMailboxProfile = numberedProfile(); // an earlier mailbox's items
        QVERIFY(ReadMailboxProfile("SALES"));
        QCOMPARE(gMailboxProfile.item(1), QString("PW"));
        QCOMPARE(gMailboxProfile.item(3), QString("7"));
        QCOMPARE(gMailboxProfile.item(4), QString("2"));
        QCOMPARE(gMailboxProfile.item(5), QString("555,1"));
        // Unlike ReadVoiceConfig, which leaves items beyond the end of a short file alone, this
        // reader empties them. Otherwise parts of the previous mailbox would show up in this one
        // and be saved with it.
        for (int n = 6; n <= 29; ++n)
            QVERIFY2(gMailboxProfile.item(n).isEmpty(), qPrintable(QString::number(n)));
    }

    void readMissingProfileIsReported()
    {
        ProgramFolder pf;
        QDir(pf.path()).mkdir("EMPTY");
        pf.write("LOWER/profile.dat", kProfileTemplate); // not exactly PROFILE.DAT
        // The program folder's templates are no mailbox's profile: an empty
        // name must not reach them.
        installTemplates(pf);
        const QByteArray voiceTemplate = pf.read("PROFILE.DAT");
        const QByteArray entryTemplate = pf.read("MPROFILE.DAT");
        // A folder without a profile, no folder, a profile in the wrong case, an empty name and a
        // path out of the folder are all refused.
        for (const char *name : {"EMPTY", "NOSUCH", "LOWER", "", "../X"}) {
            gMailboxProfile = numberedProfile();
            QVERIFY2(!ReadMailboxProfile(name), qPrintable(name));
            // A failed read also empties the global, so the items of an earlier mailbox cannot be
            // taken for those of the one asked for.
            QVERIFY(gMailboxProfile == MailboxProfile());
        }
        BoxRecorder boxes;
        gMailboxProfile = numberedProfile();
        // With an empty name the path would lead to the program folder itself, and the write would
        // replace the template that later mailboxes are made from.
        QVERIFY(!WriteMailboxProfile(""));
        QCOMPARE(pf.read("PROFILE.DAT"), voiceTemplate);
        QCOMPARE(pf.read("MPROFILE.DAT"), entryTemplate);
    }

    void profileChoice()
    {
        ProgramFolder pf;
        pf.write("BOTH/PROFILE.DAT", "VOICE\r\n");
        pf.write("BOTH/MPROFILE.DAT", "ENTRY\r\n");
        pf.write("ENTRY/MPROFILE.DAT", "ENTRY\r\n");
        // Without a second argument PROFILE.DAT is preferred and MPROFILE.DAT is the fallback.
        // Naming a kind turns the fallback off, which is why ENTRY fails as Voice further down.
        QVERIFY(ReadMailboxProfile("BOTH"));
        QCOMPARE(gMailboxProfile.item(1), QString("VOICE"));
        QVERIFY(ReadMailboxProfile("BOTH", ProfileFile::Entry));
        QCOMPARE(gMailboxProfile.item(1), QString("ENTRY"));
        QVERIFY(ReadMailboxProfile("ENTRY"));
        QCOMPARE(gMailboxProfile.item(1), QString("ENTRY"));
        QVERIFY(!ReadMailboxProfile("ENTRY", ProfileFile::Voice));
        QCOMPARE(MailboxProfilePath("ENTRY"), pf.file("ENTRY/MPROFILE.DAT"));
    }

    void writeReplacesWholeProfile()
    {
        ProgramFolder pf;
        // The extra line shows whether the old file is replaced or just overwritten from its
        // start.
        pf.write("SALES/PROFILE.DAT", kProfileTemplate + "trailing junk\r\n");
        gMailboxProfile = numberedProfile();
        QVERIFY(WriteMailboxProfile("SALES"));
        QCOMPARE(pf.read("SALES/PROFILE.DAT"), numberedProfile().serialize());
        QVERIFY(ReadMailboxProfile("SALES"));
        QVERIFY(gMailboxProfile == numberedProfile());
    }

    void writeRefusals()
    {
        ProgramFolder pf;
        QDir(pf.path()).mkdir("EMPTY");
        gMailboxProfile = numberedProfile();
        // No profile: nothing is created.
        QVERIFY(!WriteMailboxProfile("EMPTY"));
        // Writing is for existing mailboxes; a profile made here would turn an empty folder into
        // one without its greeting and message folder.
        QVERIFY(!pf.exists("EMPTY/PROFILE.DAT"));
        QVERIFY(!pf.exists("EMPTY/MPROFILE.DAT"));
        QVERIFY(!WriteMailboxProfile("NOSUCH"));
        // An item that would shift the fields: the old file stays.
        pf.write("SALES/PROFILE.DAT", kProfileTemplate);
        // The comma in the bare item 1 would make 30 fields out of 29.
        gMailboxProfile.item(1) = "a,b";
        QVERIFY(!WriteMailboxProfile("SALES"));
        QCOMPARE(pf.read("SALES/PROFILE.DAT"), kProfileTemplate);
    }

    void createVoiceMailbox()
    {
        ProgramFolder pf;
        installTemplates(pf);
        BoxRecorder boxes;
        QCOMPARE(CreateVoiceMailbox("SALES"), 1);
        QCOMPARE(boxes.count(), 0);
        // entryList ignores case when it sorts, and that puts the underscore before the letters.
        QCOMPARE(QDir(pf.file("SALES")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"_MSGTXT", "GREETING.MSG", "PAGEMSG.MSG", "PROFILE.DAT"}));
        QVERIFY(QFileInfo(pf.file("SALES/_MSGTXT")).isDir());
        QVERIFY(QDir(pf.file("SALES/_MSGTXT")).isEmpty());
        QCOMPARE(pf.read("SALES/PROFILE.DAT"), kProfileTemplate);
        QCOMPARE(pf.read("SALES/GREETING.MSG"), QByteArray("greeting"));
        QCOMPARE(pf.read("SALES/PAGEMSG.MSG"), QByteArray("page"));

        // Again: nothing changes and the result is still 1.
        pf.write("SALES/PROFILE.DAT", "EDITED\r\n");
        // An existing mailbox counts as success, so a caller may create without asking first. The
        // edited profile must not be replaced by the template.
        QCOMPARE(CreateVoiceMailbox("SALES"), 1);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(pf.read("SALES/PROFILE.DAT"), QByteArray("EDITED\r\n"));
    }

    void createMessageMailbox()
    {
        ProgramFolder pf;
        installTemplates(pf);
        BoxRecorder boxes;
        QCOMPARE(CreateMessageMailbox("GROUP1"), 1);
        QCOMPARE(boxes.count(), 0);
        // An entry is its profile and nothing else: no greeting, no page message and no _MSGTXT
        // folder.
        QCOMPARE(QDir(pf.file("GROUP1")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"MPROFILE.DAT"}));
        QCOMPARE(pf.read("GROUP1/MPROFILE.DAT"), kEntryTemplate);
        QCOMPARE(CreateMessageMailbox("GROUP1"), 1);
        QCOMPARE(boxes.count(), 0);
    }

    void foldersAndProfilesForTheOwnerOnly()
    {
        ProgramFolder pf;
        installTemplates(pf);
        // Gives the template a mode of 0644, so that a copy which took over the template's rights
        // would show as readable by others.
        QFile::setPermissions(pf.file("PROFILE.DAT"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                  | QFile::ReadOther);
        BoxRecorder boxes;
        QCOMPARE(CreateVoiceMailbox("SALES"), 1);
        QCOMPARE(CreateMessageMailbox("GROUP1"), 1);
        QCOMPARE(modeOf(pf.file("SALES")), 0700);
        QCOMPARE(modeOf(pf.file("SALES/_MSGTXT")), 0700);
        QCOMPARE(modeOf(pf.file("SALES/PROFILE.DAT")), 0600);
        QCOMPARE(modeOf(pf.file("SALES/GREETING.MSG")), 0600);
        QCOMPARE(modeOf(pf.file("GROUP1")), 0700);
        QCOMPARE(modeOf(pf.file("GROUP1/MPROFILE.DAT")), 0600);
        // Rewriting the profile keeps it private.
        QVERIFY(ReadMailboxProfile("SALES"));
        // A rewrite may put a new file in the old one's place, and that file must get the 0600
        // again.
        QVERIFY(WriteMailboxProfile("SALES"));
        QCOMPARE(modeOf(pf.file("SALES/PROFILE.DAT")), 0600);
    }

    void languageVariants_data()
    {
        QTest::addColumn<QString>("item18");
        QTest::addColumn<QString>("mlcfg");
        QTest::addColumn<QStringList>("expected");
        const QStringList plain = {"_MSGTXT", "GREETING.MSG", "PAGEMSG.MSG", "PROFILE.DAT"};
        QTest::newRow("no menu") << ""
                                 << "" << plain;
        // The menu name in ML.CFG alone adds no files; creation goes by item 18 of the voice
        // items.
        QTest::newRow("menu named but multilingual off") << ""
                                                         << "LANG" << plain;
        QTest::newRow("menu file missing") << "NOMENU"
                                           << "" << plain;
        // Extensions come from the menu, but a file is copied just where the template exists: the
        // page message has an ENG variant and no others, so PAGEMSG.ENG stands alone.
        QTest::newRow("menu") << "LANG"
                              << ""
                              << QStringList({"_MSGTXT", "GREETING.ENG", "GREETING.FRA",
                                              "GREETING.MSG", "GREETING.SPA", "GREETING.ZULU",
                                              "PAGEMSG.ENG", "PAGEMSG.MSG", "PROFILE.DAT"});
    }
    void languageVariants()
    {
        QFETCH(QString, item18);
        QFETCH(QString, mlcfg);
        QFETCH(QStringList, expected);
        ProgramFolder pf;
        installTemplates(pf);
        // After the first line come the lines for keys 1 to 9 and then 0, so FRA on the tenth is
        // used and GER on the eleventh is not. "../X" and "*" are no extensions: one would lead
        // out of the folder, and the other must not be taken as a pattern that matches all
        // greetings.
        pf.write("LANG.DAT",
                 ",,\r\n4,ENG\r\n1,\r\n4,SPA\r\n4,ZULU\r\n4,../X\r\n4,*\r\n1,\r\n1,\r\n"
                 "1,\r\n4,FRA\r\n4,GER\r\n1,\r\n1,\r\n");
        pf.write("GREETING.ENG", "eng");
        pf.write("GREETING.SPA", "spa");
        pf.write("GREETING.ZULU", "zulu");
        pf.write("PAGEMSG.ENG", "page eng");
        pf.write("GREETING.FRA", "fra"); // key 0
        pf.write("GREETING.GER", "ger"); // the key-* line is not read
        // Set in memory without writing CONFIG.VOI, as creation uses the items already loaded.
        gVoiceConfig.item(18) = item18;
        if (!mlcfg.isEmpty())
            pf.write("ML.CFG", "[CALLORA]\r\nMULTILINGUAL=" + mlcfg.toLatin1() + "\r\n");
        BoxRecorder boxes;
        QCOMPARE(CreateVoiceMailbox("SALES"), 1);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(QDir(pf.file("SALES")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 expected);
        if (expected.contains("GREETING.ENG")) {
            QCOMPARE(pf.read("SALES/GREETING.SPA"), QByteArray("spa"));
            QCOMPARE(pf.read("SALES/PAGEMSG.ENG"), QByteArray("page eng"));
        }
    }

    void menuExtensions()
    {
        ProgramFolder pf;
        pf.write("LANG.DAT", ",,\r\n4,ENG\r\n1,\r\n4,SPAN\n");
        // The list has ten places whatever the length of the file. ENG is at index 0 for key 1,
        // the line "1," leaves index 1 empty, and the keys after SPAN are filled up with empty
        // strings.
        QCOMPARE(ReadMenuExtensions("LANG"),
                 QStringList({"ENG", "", "SPAN", "", "", "", "", "", "", ""}));
        // A missing menu file gives ten empty strings, so a caller can index the list without
        // checking its size.
        QCOMPARE(ReadMenuExtensions("NONE"), QStringList(10));
        // The menu file in another case is the same file.
        pf.write("ml.dat", ",,\r\n1,\r\n4,FRA\r\n");
        QCOMPARE(ReadMenuExtensions("ML"),
                 QStringList({"", "FRA", "", "", "", "", "", "", "", ""}));
        gVoiceConfig.item(18) = "";
        pf.write("ML.CFG", "[CALLORA]\r\nMULTILINGUAL=LANG\r\n");
        // Item 18 comes first and MULTILINGUAL in ML.CFG is used when that item is empty; the
        // check after this one sets both and gets the item.
        QCOMPARE(ConfiguredMultilingualMenuName(), QString("LANG"));
        gVoiceConfig.item(18) = "MENU";
        QCOMPARE(ConfiguredMultilingualMenuName(), QString("MENU"));
    }

    void refusedPlainFile_data()
    {
        QTest::addColumn<bool>("voice");
        QTest::addColumn<QString>("text");
        QTest::newRow("voice mailbox") << true << voiceRefusal("SALES");
        QTest::newRow("message-group entry") << false << entryRefusal("SALES");
    }
    void refusedPlainFile()
    {
        QFETCH(bool, voice);
        QFETCH(QString, text);
        // A function pointer carries no default arguments, so the calls below pass the parent
        // widget explicitly.
        const Creator create = voice ? &CreateVoiceMailbox : &CreateMessageMailbox;
        ProgramFolder pf;
        installTemplates(pf);
        pf.write("SALES", "a plain file");
        BoxRecorder boxes;
        QCOMPARE(create("SALES", nullptr), 0);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Cannot Create Mailbox"));
        QCOMPARE(boxes.last().text, text);
        QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
        QCOMPARE(pf.read("SALES"), QByteArray("a plain file"));

        // A folder with further attributes, and one whose name differs only in
        // case, are refused as well.
        QDir(pf.path()).mkdir("LOCKED");
        // Readable and searchable but not writable, so no profile could be put into it.
        QFile::setPermissions(pf.file("LOCKED"), QFile::ReadOwner | QFile::ExeOwner);
        QDir(pf.path()).mkdir("Sales2");
        boxes.clear();
        QCOMPARE(create("LOCKED", nullptr), 0);
        // Sales2 exists. Creating SALES2 beside it would give two mailboxes whose names differ in
        // case alone.
        QCOMPARE(create("SALES2", nullptr), 0);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.boxes.at(0).title, QString("Cannot Create Mailbox"));
        QCOMPARE(boxes.boxes.at(1).title, QString("Cannot Create Mailbox"));
        QVERIFY(!pf.exists("SALES2"));
        QFile::setPermissions(pf.file("LOCKED"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void crossKindRefused()
    {
        ProgramFolder pf;
        installTemplates(pf);
        BoxRecorder boxes;
        QCOMPARE(CreateMessageMailbox("ENTRY"), 1);
        QCOMPARE(CreateVoiceMailbox("SALES"), 1);
        QCOMPARE(boxes.count(), 0);

        // A folder with MPROFILE.DAT is a message-group entry. Adding PROFILE.DAT would make it
        // both kinds, and since PROFILE.DAT is preferred on reading, the entry's own profile would
        // be hidden.
        QCOMPARE(CreateVoiceMailbox("ENTRY"), 0);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Cannot Create Mailbox"));
        QCOMPARE(boxes.last().text, voiceRefusal("ENTRY"));
        QVERIFY(!pf.exists("ENTRY/PROFILE.DAT"));
        QVERIFY(!pf.exists("ENTRY/_MSGTXT"));

        QCOMPARE(CreateMessageMailbox("SALES"), 0);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().title, QString("Cannot Create Mailbox"));
        QCOMPARE(boxes.last().text, entryRefusal("SALES"));
        QVERIFY(!pf.exists("SALES/MPROFILE.DAT"));
    }

    void existingFolderReceivesItsProfile()
    {
        ProgramFolder pf;
        installTemplates(pf);
        QDir(pf.path()).mkdir("OLD");
        QDir(pf.path()).mkdir("OLDENTRY");
        BoxRecorder boxes;
        QCOMPARE(CreateVoiceMailbox("OLD"), 1);
        // A folder that was already there gets its profile and no more; the greeting, the page
        // message and _MSGTXT belong to a folder that creation makes itself.
        QCOMPARE(QDir(pf.file("OLD")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"PROFILE.DAT"}));
        QCOMPARE(CreateMessageMailbox("OLDENTRY"), 1);
        QCOMPARE(pf.read("OLDENTRY/MPROFILE.DAT"), kEntryTemplate);
        QCOMPARE(boxes.count(), 0);
    }

    void missingTemplate_data()
    {
        QTest::addColumn<bool>("voice");
        QTest::addColumn<QString>("missing");
        QTest::newRow("PROFILE.DAT") << true << "PROFILE.DAT";
        QTest::newRow("PAGEMSG.MSG") << true << "PAGEMSG.MSG";
        QTest::newRow("MPROFILE.DAT") << false << "MPROFILE.DAT";
    }
    void missingTemplate()
    {
        QFETCH(bool, voice);
        QFETCH(QString, missing);
        ProgramFolder pf;
        installTemplates(pf);
        QFile::remove(pf.file(missing));
        // Taken after the template has been removed, so the comparison at the end shows just what
        // the failed creation did.
        const QStringList before = folderEntries(pf.path());
        BoxRecorder boxes;
        QCOMPARE((voice ? CreateVoiceMailbox : CreateMessageMailbox)("SALES", nullptr), 0);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Error Creating Mailbox"));
        QCOMPARE(
            boxes.last().text,
            QString("Could not create the mailbox \"SALES\".\nEnter a different mailbox name."));
        // No half mailbox is left, which a second call would take as made.
        QCOMPARE(folderEntries(pf.path()), before);
    }

    // A creation that fails at any step of any of its writes, as on a full
    // disk, leaves nothing half made, and a later call makes the whole
    // mailbox. Each step is failed at its first, second, ... occurrence
    // until the creation no longer reaches that many.
    void failedStepLeavesNothing_data()
    {
        QTest::addColumn<bool>("voice");
        QTest::addColumn<plat::WriteStep>("step");
        // Two rows for every kind of write step, one for each kind of mailbox.
        for (const auto &[name, step] : writeSteps()) {
            QTest::newRow(("voice mailbox, " + name).constData()) << true << step;
            QTest::newRow(("message-group entry, " + name).constData()) << false << step;
        }
    }
    void failedStepLeavesNothing()
    {
        QFETCH(bool, voice);
        QFETCH(plat::WriteStep, step);
        const Creator create = voice ? CreateVoiceMailbox : CreateMessageMailbox;
        const QStringList whole = voice
            ? QStringList {"GREETING.ENG", "GREETING.MSG", "PAGEMSG.MSG", "PROFILE.DAT", "_MSGTXT"}
            : QStringList {"MPROFILE.DAT"};
        int failedAt = 0;
        // The end is not known beforehand. If a creation reaches the step three times, rounds 0, 1
        // and 2 fail and round 3 succeeds, which leaves failedAt at 3.
        for (;; ++failedAt) {
            // A fresh folder for every round, since the retry further down leaves a finished
            // mailbox behind.
            ProgramFolder pf;
            installTemplates(pf);
            pf.write("LANG.DAT", ",,\r\n4,ENG\r\n");
            pf.write("GREETING.ENG", "eng");
            gVoiceConfig.item(18) = "LANG";
            const QStringList before = folderEntries(pf.path());
            BoxRecorder boxes;
            int result = 0;
            {
                // The block ends before the retry, so the second creation runs without the fault.
                WriteFault fault(step, QString(), failedAt);
                result = create("SALES", nullptr);
                // Nothing was failed, so the creation came through with fewer occurrences than
                // failedAt asks for. It must then have succeeded, and the loop is done.
                if (fault.failed() == 0) {
                    QCOMPARE(result, 1);
                    break;
                }
            }
            QCOMPARE(result, 0);
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().title, QString("Error Creating Mailbox"));
            QCOMPARE(folderEntries(pf.path()), before);
            // The same name must work at once; a remnant of the failed try could make it refused,
            // or accepted as complete while files are missing.
            QCOMPARE(create("SALES", nullptr), 1);
            QCOMPARE(folderEntries(pf.file("SALES")), whole);
            QCOMPARE(pf.read(voice ? "SALES/PROFILE.DAT" : "SALES/MPROFILE.DAT"),
                     voice ? kProfileTemplate : kEntryTemplate);
        }
        // If the step were never reached, the first round would succeed and the test would prove
        // nothing.
        QVERIFY(failedAt > 0);
    }

    // Each copy of a template is read back: one that does not hold the
    // template's bytes (a disk that lost them) fails the creation whole.
    void templateCopyReadBack()
    {
        ProgramFolder pf;
        installTemplates(pf);
        const QStringList before = folderEntries(pf.path());
        // The copy gets a named temporary, so the hook can spoil it just
        // before it takes the template's name.
        const bool unnamed = plat::setUnnamedTemporaries(false);
        const plat::WriteFaultHook previous
            = plat::setWriteFaultHook([](plat::WriteStep step, const QString &path) {
                  // Acts at the one moment when the copy is fully written but does not have its
                  // final name yet. Later the file would no longer be a temporary, and earlier the
                  // copy could still be written over.
                  if (step != plat::WriteStep::Rename || !path.endsWith("/GREETING.MSG"))
                      return false;
                  const QDir folder = QFileInfo(path).dir();
                  for (const QString &temp : folder.entryList(QDir::Files | QDir::Hidden)) {
                      if (!plat::isTemporaryName(temp))
                          continue;
                      // Cuts the copy to nothing and writes "lost" where "greeting" was, without
                      // any write reporting an error.
                      QFile f(folder.filePath(temp));
                      if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                          f.write("lost");
                  }
                  // Lets the rename go ahead. As far as the writer can tell, every step has
                  // worked, so just reading the copy back can reveal the damage.
                  return false;
              });
        BoxRecorder boxes;
        QCOMPARE(CreateVoiceMailbox("SALES"), 0);
        // Hook and temporaries setting are not tied to this test, so the previous values are put
        // back for the tests that follow.
        plat::setWriteFaultHook(previous);
        plat::setUnnamedTemporaries(unnamed);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Error Creating Mailbox"));
        QCOMPARE(folderEntries(pf.path()), before);
    }

    void failedProfileWriteKeepsOldFile_data()
    {
        QTest::addColumn<plat::WriteStep>("step");
        addWriteStepRows();
    }
    void failedProfileWriteKeepsOldFile()
    {
        QFETCH(plat::WriteStep, step);
        ProgramFolder pf;
        pf.write("SALES/PROFILE.DAT", kProfileTemplate);
        gMailboxProfile = numberedProfile();
        {
            // The fault is limited to writes of PROFILE.DAT, and the count below shows that it
            // really struck, once.
            WriteFault fault(step, "PROFILE.DAT");
            QVERIFY(!WriteMailboxProfile("SALES"));
            QCOMPARE(fault.failed(), 1);
        }
        QCOMPARE(pf.read("SALES/PROFILE.DAT"), kProfileTemplate);
        // The listing also shows that the failed write left no temporary file beside the profile.
        QCOMPARE(folderEntries(pf.file("SALES")), QStringList {"PROFILE.DAT"});
    }

    void badNames()
    {
        ProgramFolder pf;
        installTemplates(pf);
        BoxRecorder boxes;
        // Two refusals with different titles: characters that a name may not have give
        // kBadFilenameTitle, while an empty or overlong name gives "Error Creating Mailbox".
        QCOMPARE(CreateVoiceMailbox("../OUT"), 0);
        QCOMPARE(CreateMessageMailbox("A,B"), 0);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.boxes.at(0).title, kBadFilenameTitle);
        QCOMPARE(boxes.boxes.at(1).title, kBadFilenameTitle);
        // Looks one level above the program folder, where "../OUT" would have ended up.
        QVERIFY(!QFileInfo::exists(pf.path() + "/../OUT"));
        QVERIFY(!pf.exists("A,B"));
        boxes.clear();
        QCOMPARE(CreateVoiceMailbox(""), 0);
        // NINECHARS has nine letters, one more than a name may have; EIGHTCHR below is the longest
        // that is accepted.
        QCOMPARE(CreateMessageMailbox("NINECHARS"), 0);
        QCOMPARE(CreateVoiceMailbox("NINECHARS"), 0);
        QCOMPARE(boxes.count(), 3);
        for (const ShownBox &b : boxes.boxes)
            QCOMPARE(b.title, QString("Error Creating Mailbox"));
        QVERIFY(!pf.exists("NINECHARS"));
        // Eight characters are a name.
        boxes.clear();
        QCOMPARE(CreateVoiceMailbox("EIGHTCHR"), 1);
        QCOMPARE(boxes.count(), 0);
        // Its folder would be named in UTF-8, its MBXVCTRS.CFG key and the
        // forward notices naming it in single bytes.
        boxes.clear();
        QCOMPARE(CreateVoiceMailbox("CAF\u00c9"), 0);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, kBadFilenameTitle);
        // The one accepted name is the one folder, so none of the refused calls left anything
        // behind.
        QCOMPARE(QDir(pf.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList {"EIGHTCHR"});
    }
};

QTEST_MAIN(TestMailboxStore)
#include "tst_mailboxstore.moc"
