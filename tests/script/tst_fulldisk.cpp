// Every kind of save on a real full disk (a small file system filled to the
// last byte): the window shows its box and stays open, the old file stays
// byte for byte, nothing is left beside it, and a mailbox is not half made.
// Needs the right to mount; skipped where the machine does not give it.
#include "console/core/configfiles.h"
#include "console/core/frmadvancedopts.h"
#include "console/core/frmcomaddress.h"
#include "console/core/frmdialfaxsetup.h"
#include "console/core/frmfourline.h"
#include "console/core/frmlogfile.h"
#include "console/core/frmplayoptions.h"
#include "console/core/frmrecordoptions.h"
#include "console/core/globals.h"
#include "console/core/mailboxstore.h"
#include "console/core/openers.h"
#include "console/core/setupwindows.h"
#include "console/script/scriptwindows.h"
#include "platform/spinbutton.h"

#include "boxes.h"
#include "fullfolder.h"
#include "nodeeditorfixture.h"
#include "writefaults.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Stops the whole run when the control is missing, so callers can use the pointer without a check
// of their own.
template<class T> T *child(QWidget &w, const QString &name)
{
    T *c = w.findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// Calls click() on the button instead of sending mouse events, so neither position nor focus
// matters; a disabled button would ignore it.
void click(QWidget &w, const QString &name)
{
    child<QToolButton>(w, name)->click();
}

// These constants are both the seed and the reference: fillUp() writes them and verifyUnchanged()
// compares the files with the same bytes, so a line end changed by a half-finished save would
// show.
const QByteArray kConfig = "5,6,1\r\n1,300,1,1\r\n1,5,6,6\r\n2,2\r\n0,\"     \",\"     \",2\r\n"
                           ",MSG,MAINMENU\r\n\"\",1,\"\",0\r\n";
const QByteArray kMlCfg = "[CALLORA]\r\nCOM1=1016\r\nRETRIES=3\r\nCONFBEEP=45\r\n";
const QByteArray kComDat = "1,4\r\n0,0,3,5\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n";
const QByteArray kProfile = ",GREETING,1,2,2,2\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n"
                            "0,PAGEMSG,3\r\n0,\"\",1,0\r\n0,\r\n";

// The full folder as the program folder, with the console's files in it.
struct FullProgramFolder
{
    FullFolder full;
    QString saved = gProgramDir;

    FullProgramFolder() { gProgramDir = full.path(); }
    ~FullProgramFolder() { gProgramDir = saved; }
    // Makes the parent folder first, so "SALES/PROFILE.DAT" works with a plain call. It can be
    // used only while there is room, so before fillUp() or after release().
    void write(const QString &name, const QByteArray &data) const
    {
        QDir().mkpath(QFileInfo(full.path() + '/' + name).absolutePath());
        QFile f(full.path() + '/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(data), data.size());
    }
    // A file that cannot be opened reads as "<missing>", which keeps it apart from one that exists
    // but was cut to nothing.
    QByteArray read(const QString &name) const
    {
        QFile f(full.path() + '/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The order matters: first the files, then the listing, then the filling. Once the disk is
    // full no seed file could be written, and a listing taken later could not serve as the state
    // before the save.
    void fillUp()
    {
        write("CONFIG.VOI", kConfig);
        write("ML.CFG", kMlCfg);
        write("COM.DAT", kComDat);
        write("PROFILE.DAT", kProfile);
        write("MPROFILE.DAT", kProfile);
        write("GREETING.MSG", QByteArray(3000, 'g'));
        write("PAGEMSG.MSG", "page");
        write("MAINMENU.MSG", "greeting");
        // Keeps a key map the test has already put there, as nodeEditorKeepsTheKeyMap() does, and
        // writes a plain one otherwise.
        if (read("MAINMENU.DAT") == "<missing>")
            write("MAINMENU.DAT", "key map");
        write("LANGS.DAT",
              ",,\r\n4,ENG\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,"
              "\r\n1,\r\n1,\r\n");
        write("SALES/PROFILE.DAT", kProfile);
        before
            = QDir(full.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        full.fill();
        // The filler file appears only after the listing was taken, so its name is added by hand
        // and the list sorted again for the comparison.
        before.append(".filler");
        before.sort();
    }
    // Every file as it was, and nothing new beside them.
    void verifyUnchanged() const
    {
        QCOMPARE(read("CONFIG.VOI"), kConfig);
        QCOMPARE(read("ML.CFG"), kMlCfg);
        QCOMPARE(read("COM.DAT"), kComDat);
        QCOMPARE(read("SALES/PROFILE.DAT"), kProfile);
        QCOMPARE(folderEntries(full.path()), before);
        QCOMPARE(folderEntries(full.path() + "/SALES"), QStringList {"PROFILE.DAT"});
    }
    // Sorted names at the top of the full folder, the filler included; filled in by fillUp().
    QStringList before;
};

} // namespace

// Each test makes its own full folder, skips if it could not be mounted, fills it and then drives
// one kind of save. The common proof is a box for the user and verifyUnchanged() on the files.
class TestFullDisk : public QObject
{
    Q_OBJECT
private slots:
    // Done once for the run. The extensions window is opened by name and needs it; the setup
    // windows are built directly.
    void initTestCase()
    {
        RegisterCoreSetupWindows();
        RegisterScriptWindows();
    }

    void windowsKeepTheirFiles_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::newRow("Play Options, CONFIG.VOI") << "play"
                                                  << "Save Play Options";
        QTest::newRow("Record Options, CONFIG.VOI") << "record"
                                                    << "Save Record Options";
        QTest::newRow("COM Addresses, ML.CFG") << "comaddress"
                                               << "Save COM Addresses";
        QTest::newRow("Advanced Options, ML.CFG") << "advanced"
                                                  << "Save Advanced Options";
        QTest::newRow("Hardware Settings, COM.DAT") << "hardware"
                                                    << "Save Hardware Settings";
        QTest::newRow("Call Logging, ML.CFG") << "logging"
                                              << "Save Call Logging";
        QTest::newRow("System Setup, CONFIG.VOI and ML.CFG") << "setup"
                                                             << "Save System Setup";
    }
    // Builds the window named by the row, changes one value where the row has a change, saves and
    // expects a single box. The window is declared after the folder object, so it is destroyed
    // while gProgramDir still names the full folder.
    void windowsKeepTheirFiles()
    {
        QFETCH(QString, window);
        QFETCH(QString, title);
        FullProgramFolder pf;
        if (!pf.full.available())
            QSKIP("no right to mount a small file system here");
        // The greeting recorded and its key map made, so that System Setup
        // asks nothing before it writes.
        pf.write("MAINMENU.MSG", "greeting");
        pf.write("MAINMENU.DAT", "key map");
        pf.fillUp();
        BoxRecorder boxes;
        std::unique_ptr<QDialog> w;
        // The final branch stands for "hardware", so a new row needs its own branch here or it
        // would open frmFourLine.
        if (window == "play")
            w.reset(new frmPlayOptions);
        else if (window == "record")
            w.reset(new frmRecordOptions);
        else if (window == "comaddress")
            w.reset(new frmComAddress);
        else if (window == "advanced")
            w.reset(new frmAdvancedOpts);
        else if (window == "setup")
            w.reset(new frmDialFaxSetup);
        else if (window == "logging")
            w.reset(new frmLogFile);
        else
            w.reset(new frmFourLine);
        w->show();
        // "advanced" has no branch: that window is saved just as it was loaded, and the failure
        // must still be reported.
        if (window == "play" || window == "record")
            child<plat::SpinButton>(*w, "spnVolume0")->pressUp();
        else if (window == "comaddress")
            child<QLineEdit>(*w, "txtAddress2")->setText("2E0");
        else if (window == "hardware")
            child<QComboBox>(*w, "cmbLine1Com1")->setCurrentText("2");
        else if (window == "setup")
            child<plat::SpinButton>(*w, "spnRingsTillAns")->pressUp();
        else if (window == "logging")
            QTest::keyClicks(child<QLineEdit>(*w, "txtLogFileName"), "CALLS");
        // Call Logging has no separate Save step here; its Exit button does the saving.
        click(*w, window == "logging" ? "cmdExit" : "cmdSave");
        // Exactly one box, also for System Setup, whose row covers two files: the first failure
        // must not be followed by a second message.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, title);
        QVERIFY(w->isVisible());
        // Rejected is also a dialog's initial result, so this shows that the failed save never
        // accepted the window.
        QCOMPARE(w->result(), int(QDialog::Rejected));
        pf.verifyUnchanged();
    }

    void nodeEditorKeepsTheKeyMap()
    {
        // The editor fixture comes first because it brings a program folder of its own. The full
        // folder then takes over gProgramDir and, being destroyed first, hands the fixture's
        // folder back.
        EditorFixture f;
        FullProgramFolder pf;
        if (!pf.full.available())
            QSKIP("no right to mount a small file system here");
        const QByteArray old = f.pf.read("MAINMENU.DAT");
        // The fixture's real key map is carried over before filling, since the editor has to load
        // a proper node from the full disk.
        pf.write("MAINMENU.DAT", old);
        pf.fillUp();
        f.open();
        f.type(0, "RENAMED");
        f.w->cmdSave->click();
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().title, QStringLiteral("Save Node"));
        QVERIFY(f.w->isVisible());
        QCOMPARE(pf.read("MAINMENU.DAT"), old);
        pf.verifyUnchanged();
    }

    void extensionsKeepTheMenu()
    {
        FullProgramFolder pf;
        if (!pf.full.available())
            QSKIP("no right to mount a small file system here");
        gVoiceConfig = VoiceConfig();
        // Names the menu whose file the extensions window works on, here LANGS.DAT. The fresh
        // VoiceConfig above keeps values from an earlier test out.
        gVoiceConfig.item(18) = "LANGS";
        pf.fillUp();
        const QByteArray old = pf.read("LANGS.DAT");
        ModalDriver driver;
        BoxRecorder boxes;
        // Runs while OpenWindow() blocks. After the failed save the window is still open, so
        // Cancel must be clicked or OpenWindow() would not return.
        driver.then([&](QDialog &d) {
            QTest::keyClicks(d.findChild<QLineEdit *>("txtMsgExt2"), "GER");
            click(d, "cmdSave");
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().title, QStringLiteral("Save Extensions"));
            QVERIFY(d.isVisible());
            click(d, "cmdCancel");
        });
        QVERIFY(OpenWindow("frmMsgExts", nullptr));
        QCOMPARE(pf.read("LANGS.DAT"), old);
        pf.verifyUnchanged();
    }

    void mailboxesNotHalfMade()
    {
        FullProgramFolder pf;
        if (!pf.full.available())
            QSKIP("no right to mount a small file system here");
        gVoiceConfig = VoiceConfig();
        pf.fillUp();
        BoxRecorder boxes;
        // Both calls must return 0 and show one box each. That no NEWBOX or NEWGROUP folder stays
        // behind is proved by the listing in verifyUnchanged().
        QCOMPARE(CreateVoiceMailbox("NEWBOX"), 0);
        QCOMPARE(CreateMessageMailbox("NEWGROUP"), 0);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().title, QStringLiteral("Error Creating Mailbox"));
        // A profile rewrite keeps the old one.
        QVERIFY(ReadMailboxProfile("SALES"));
        // The change makes the new profile differ from the old one, so a rewrite that got through
        // would be seen in the file's bytes.
        gMailboxProfile.item(1) = "1234";
        QVERIFY(!WriteMailboxProfile("SALES"));
        pf.verifyUnchanged();
        // With room again, the whole mailbox is made.
        pf.full.release();
        // The same call with the same name now succeeds, which also shows that the failed attempt
        // left nothing in its way.
        QCOMPARE(CreateVoiceMailbox("NEWBOX"), 1);
        QCOMPARE(folderEntries(pf.full.path() + "/NEWBOX"),
                 (QStringList {"GREETING.MSG", "PAGEMSG.MSG", "PROFILE.DAT", "_MSGTXT"}));
        // The new mailbox gets the program folder's greeting whole; 3000 bytes make a short copy
        // easy to tell.
        QCOMPARE(pf.read("NEWBOX/GREETING.MSG"), QByteArray(3000, 'g'));
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
