// The multilingual menu file, its editor frmMsgExts and the chooser
// frmMessageExtension, driven by name as System Setup and the Play/Record
// window open them.
#include "console/core/configfiles.h"
#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/script/frmmessageextension.h"
#include "console/script/frmmsgexts.h"
#include "console/script/multilingualmenu.h"
#include "console/script/scriptwindows.h"

#include "boxes.h"
#include "programfolder.h"
#include "writefaults.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
// The menu file for extensions of the keys 1 to 9 and 0 ("" for none).
QByteArray menuFile(const QStringList &ext)
{
    // The file has 14 lines: this head line, one for each of the ten keys and three closing ones.
    // {"ENG"} gives "4,ENG" followed by nine key lines of "1,".
    QByteArray out = ",,\r\n";
    for (int i = 0; i < 10; ++i) {
        // value() returns an empty string past the end of the list, so callers may leave out
        // trailing keys.
        const QString e = ext.value(i);
        out += e.isEmpty() ? QByteArray("1,\r\n") : "4," + e.toLatin1() + "\r\n";
    }
    return out + "1,\r\n1,\r\n1,\r\n";
}

// Boxes are counted from 0 in the order of the file: index 0 is key 1, index 8 is key 9 and index
// 9 is key 0. The result is null if the window has no such box.
QLineEdit *box(QDialog &d, int i)
{
    return d.findChild<QLineEdit *>(QStringLiteral("txtMsgExt%1").arg(i));
}

// Works for tool buttons and push buttons alike. If the button is missing, the failed check leaves
// only this helper: the test is marked as failed, but the caller's next line still runs.
void click(QDialog &d, const QString &name)
{
    auto *b = d.findChild<QAbstractButton *>(name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// A program folder whose configured menu name is LANGS.
struct MenuFolder
{
    // The folder member is constructed before this body runs. The settings are then reset, so no
    // test inherits a menu name from the one before.
    MenuFolder()
    {
        gVoiceConfig = VoiceConfig();
        // Item 18 holds the menu's name without its ending, so the windows opened without a parent
        // work on LANGS.DAT in the folder.
        gVoiceConfig.item(18) = "LANGS";
        RegisterScriptWindows();
    }
    ProgramFolder folder;
};
} // namespace

// The first tests exercise the menu's bytes and its name without a window. The others open the
// editor or the chooser modally: a step queued in ModalDriver acts as the user, and the test then
// looks at the file or at gSelectedExtension.
class tst_Extensions : public QObject
{
    Q_OBJECT
private slots:
    void fileBytes_data();
    void fileBytes();
    void reading_data();
    void reading();
    void menuNameRule();
    void editorSavesTheTypedExtensions();
    void editorThreeCharactersAndUpperCase();
    void editorRefusesRefusedCharacters_data();
    void editorRefusesRefusedCharacters();
    void editorCancelWritesNothing();
    void editorFollowsSystemSetupsBox();
    void editorRefusesASystemFileName();
    void editorReportsAFailedWrite_data();
    void editorReportsAFailedWrite();
    void chooserButtons_data();
    void chooserButtons();
    void chooserCancelAndCloseBox();
    void chooserWithoutMenuFile();
    void chooserPresetAndCompare();
};

void tst_Extensions::fileBytes_data()
{
    QTest::addColumn<QStringList>("ext");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("all empty") << QStringList {}
                               << QByteArray(
                                      ",,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n"
                                      "1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n");
    // The last item of the list has index 9, which is key 0, so FRE lands on the eleventh line,
    // just before the three closing ones.
    QTest::newRow("keys 1, 2 and 0")
        << QStringList {"ENG", "SPA", "", "", "", "", "", "", "", "FRE"}
        << QByteArray(",,\r\n4,ENG\r\n4,SPA\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n4,FRE"
                      "\r\n1,\r\n1,\r\n1,\r\n");
}

void tst_Extensions::fileBytes()
{
    QFETCH(QStringList, ext);
    QFETCH(QByteArray, bytes);
    MultilingualMenu m;
    // Keys beyond the given list keep the empty extension of a new menu.
    for (int i = 0; i < ext.size(); ++i)
        m.extensions[size_t(i)] = ext[i];
    QCOMPARE(m.serialize(), bytes);
    // Other tests take menuFile() as their expected result, so the helper itself is held against
    // the literal bytes here.
    QCOMPARE(m.serialize(), menuFile(ext));
    // A fresh object, so the extensions compared below can only have come from the parsed bytes.
    MultilingualMenu back;
    QVERIFY(back.parse(bytes));
    QCOMPARE(back.extensions, m.extensions);
}

void tst_Extensions::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("ext");
    // The value parse() should return. False doesn't mean the result is thrown away: what was read
    // up to then is still compared.
    QTest::addColumn<bool>("complete");
    // The limit of three characters belongs to typing in the editor, not to reading, so ENGL
    // survives.
    QTest::newRow("a longer extension is taken whole")
        << menuFile({"ENGL", "SP"}) << QStringList {"ENGL", "SP", "", "", "", "", "", "", "", ""}
        << true;
    // Text after a 1 is ignored, so XYZ is dropped and key 1 stays empty. Three lines and eleven
    // more make up the full 14.
    QTest::newRow("a key line without 4, has none")
        << QByteArray(",,\r\n1,XYZ\r\n4,ABC\r\n") + QByteArray("1,\r\n").repeated(11)
        << QStringList {"", "ABC", "", "", "", "", "", "", "", ""} << true;
    // Ends after key 2, without a line end. SPA is still taken, but with only 3 of the 14 lines
    // present the reading counts as incomplete.
    QTest::newRow("a short file leaves the rest empty")
        << QByteArray(",,\r\n4,ENG\r\n4,SPA")
        << QStringList {"ENG", "SPA", "", "", "", "", "", "", "", ""} << false;
    QTest::newRow("LF line ends") << QByteArray(",,\n4,ENG\n") + QByteArray("1,\n").repeated(12)
                                  << QStringList {"ENG", "", "", "", "", "", "", "", "", ""}
                                  << true;
}

void tst_Extensions::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, ext);
    QFETCH(bool, complete);
    MultilingualMenu m;
    QCOMPARE(m.parse(bytes), complete);
    // Copied into a QStringList so that it has the same type as the column.
    QStringList got(m.extensions.begin(), m.extensions.end());
    QCOMPARE(got, ext);
}

// Walks up the order of precedence: no name at all, then the value in the configuration file, then
// item 18 of the active settings, then the name typed in an open setup window.
void tst_Extensions::menuNameRule()
{
    ProgramFolder folder;
    gVoiceConfig = VoiceConfig();
    QCOMPARE(ConfiguredMultilingualMenuName(), QString());
    QVERIFY(WriteConfigValue("MULTILINGUAL", "KEPT", kMlCfg));
    QCOMPARE(ConfiguredMultilingualMenuName(), QStringLiteral("KEPT"));
    // From here both sources are filled, KEPT and ACTIVE, and the active settings win.
    gVoiceConfig.item(18) = "ACTIVE";
    QCOMPARE(ConfiguredMultilingualMenuName(), QStringLiteral("ACTIVE"));
    QCOMPARE(MultilingualMenuName(nullptr), QStringLiteral("ACTIVE"));

    QDialog setup;
    auto *inner = new QWidget(&setup);
    // The box is recognised by its object name. Its text counts as soon as it is typed, before the
    // setup window has saved it.
    auto *name = new QLineEdit(inner);
    name->setObjectName("txtMultiFilename");
    name->setText("TYPED");
    QCOMPARE(MultilingualMenuName(inner), QStringLiteral("TYPED"));
    QCOMPARE(MultilingualMenuPath("TYPED"), folder.file("TYPED.DAT"));
}

void tst_Extensions::editorSavesTheTypedExtensions()
{
    MenuFolder m;
    m.folder.write("LANGS.DAT", menuFile({"ENG", "", "GER"}));
    ModalDriver driver;
    BoxRecorder boxes;
    // Queued before OpenWindow(), which comes back only after the window has closed. Everything
    // the user would do must therefore be in this step.
    driver.then([](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Extensions"));
        // The editor has no close box, so its own buttons are the visible way out.
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(box(d, 0)->text(), QStringLiteral("ENG"));
        QCOMPARE(box(d, 2)->text(), QStringLiteral("GER"));
        QTest::keyClicks(box(d, 1), "SPA");
        box(d, 2)->clear();
        QTest::keyClicks(box(d, 9), "FRE");
        click(d, "cmdSave");
        QVERIFY(!d.isVisible());
    });
    QVERIFY(OpenWindow("frmMsgExts", nullptr));
    QCOMPARE(driver.opened, QStringList {"frmMsgExts"});
    QCOMPARE(boxes.count(), 0);
    // Shows all four cases at once: ENG was left alone, SPA added, GER cleared and FRE added at
    // the last index, key 0.
    QCOMPARE(m.folder.read("LANGS.DAT"),
             menuFile({"ENG", "SPA", "", "", "", "", "", "", "", "FRE"}));
}

void tst_Extensions::editorThreeCharactersAndUpperCase()
{
    MenuFolder m;
    // A longer extension from an older file stays whole until it is edited.
    m.folder.write("LANGS.DAT", menuFile({"", "", "", "LONGX"}));
    ModalDriver driver;
    BoxRecorder boxes;
    driver.then([](QDialog &d) {
        // The fourth key stroke is refused, so "engl" stays "eng". The box keeps small letters,
        // and the capitals appear only in the saved file.
        QTest::keyClicks(box(d, 0), "engl");
        QCOMPARE(box(d, 0)->text(), QStringLiteral("eng"));
        QCOMPARE(box(d, 3)->text(), QStringLiteral("LONGX"));
        click(d, "cmdSave");
    });
    QVERIFY(OpenWindow("frmMsgExts", nullptr));
    QCOMPARE(boxes.count(), 0);
    // LONGX was loaded, not typed, so the limit doesn't cut it and saving writes it back whole.
    QCOMPARE(m.folder.read("LANGS.DAT"), menuFile({"ENG", "", "", "LONGX"}));
}

void tst_Extensions::editorRefusesRefusedCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("bad");
    QTest::newRow("comma") << "E,N"
                           << ",";
    QTest::newRow("double quote") << "E\"N"
                                  << "\"";
    QTest::newRow("period") << "E.N"
                            << ".";
    QTest::newRow("slash") << "E/N"
                           << "/";
    QTest::newRow("blank") << "E N"
                           << " ";
}

void tst_Extensions::editorRefusesRefusedCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, bad);
    MenuFolder m;
    m.folder.write("LANGS.DAT", menuFile({"OLD"}));
    ModalDriver driver;
    BoxRecorder boxes;
    driver.then([&](QDialog &d) {
        // Focus changes are delivered only in an active window, and the check made on leaving a
        // box depends on them.
        QApplication::setActiveWindow(&d);
        box(d, 4)->setFocus();
        QTest::keyClicks(box(d, 4), typed);
        // Leaving the box checks it.
        box(d, 5)->setFocus();
        // Waits for the message, since it need not have appeared by the time setFocus() returns.
        QTRY_COMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Bad Filename"));
        QVERIFY(boxes.last().text.contains(bad));
        // Save checks again and stays open.
        click(d, "cmdSave");
        // Exactly one more message: Save reports the bad box once, not once for leaving it and
        // again for saving.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().title, QStringLiteral("Bad Filename"));
        QVERIFY(d.isVisible());
        // Index 4 is key 5, so the corrected text appears as OK in the fifth place of the file,
        // next to the untouched OLD.
        box(d, 4)->setText("ok");
        click(d, "cmdSave");
        QVERIFY(!d.isVisible());
    });
    QVERIFY(OpenWindow("frmMsgExts", nullptr));
    QCOMPARE(m.folder.read("LANGS.DAT"), menuFile({"OLD", "", "", "", "OK"}));
}

void tst_Extensions::editorCancelWritesNothing()
{
    MenuFolder m;
    ModalDriver driver;
    driver.then([](QDialog &d) {
        // A menu file that doesn't exist yet opens as ten empty boxes, not as an error.
        for (int i = 0; i < 10; ++i)
            QVERIFY(box(d, i)->text().isEmpty());
        QTest::keyClicks(box(d, 0), "ENG");
        click(d, "cmdCancel");
        QVERIFY(!d.isVisible());
    });
    QVERIFY(OpenWindow("frmMsgExts", nullptr));
    QVERIFY(!m.folder.exists("LANGS.DAT"));

    // Saved with every box empty.
    driver.then([](QDialog &d) { click(d, "cmdSave"); });
    QVERIFY(OpenWindow("frmMsgExts", nullptr));
    // Save creates the file even when no extension was typed. That sets it apart from Cancel,
    // which left no file at all.
    QCOMPARE(m.folder.read("LANGS.DAT"), menuFile({}));
}

void tst_Extensions::editorFollowsSystemSetupsBox()
{
    MenuFolder m;
    m.folder.write("LANGS.DAT", menuFile({"ENG"}));
    QDialog setup;
    auto *name = new QLineEdit(&setup);
    name->setObjectName("txtMultiFilename");
    name->setText("NEWMENU");
    ModalDriver driver;
    driver.then([](QDialog &d) {
        // NEWMENU.DAT doesn't exist, so the box is empty. ENG here would mean the editor had read
        // the configured LANGS menu instead of the typed name.
        QVERIFY(box(d, 0)->text().isEmpty());
        QTest::keyClicks(box(d, 0), "ITA");
        click(d, "cmdSave");
    });
    QVERIFY(OpenWindow("frmMsgExts", &setup));
    QCOMPARE(m.folder.read("NEWMENU.DAT"), menuFile({"ITA"}));
    // The configured menu must stay as it was, because the typed name decides where the file is
    // written as well as where it is read.
    QCOMPARE(m.folder.read("LANGS.DAT"), menuFile({"ENG"}));
}

void tst_Extensions::editorRefusesASystemFileName()
{
    MenuFolder m;
    // COM would lead to COM.DAT, which belongs to the program itself. No extension is typed, so
    // the name alone is the reason for the refusal.
    gVoiceConfig.item(18) = "COM";
    m.folder.write("COM.DAT", "1,3F8,4\r\n");
    ModalDriver driver;
    BoxRecorder boxes;
    driver.then([&](QDialog &d) {
        click(d, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Bad Filename"));
        QVERIFY(d.isVisible());
        // The refused Save leaves the window open, so the step has to close it, or OpenWindow()
        // would never return.
        click(d, "cmdCancel");
    });
    QVERIFY(OpenWindow("frmMsgExts", nullptr));
    QCOMPARE(m.folder.read("COM.DAT"), QByteArray("1,3F8,4\r\n"));
}

// A folder in the way of the menu file, or its write failing at one of its
// steps as on a full disk: the box, the window stays open, and the old menu
// stays byte for byte.
void tst_Extensions::editorReportsAFailedWrite_data()
{
    QTest::addColumn<bool>("folderInTheWay");
    QTest::addColumn<plat::WriteStep>("step");
    // The step is only a filler in this row: with a folder in the way, the test sets up no write
    // fault.
    QTest::newRow("folder in the way") << true << plat::WriteStep::Create;
    for (const auto &[name, step] : writeSteps())
        QTest::newRow(name.constData()) << false << step;
}

void tst_Extensions::editorReportsAFailedWrite()
{
    QFETCH(bool, folderInTheWay);
    QFETCH(plat::WriteStep, step);
    MenuFolder m;
    const QByteArray old = menuFile({"", "SPA"});
    // Optional because only some rows use it. It is declared at this level so that the fault stays
    // in force while the window saves.
    std::optional<WriteFault> fault;
    if (folderInTheWay) {
        QDir(m.folder.path()).mkdir("LANGS.DAT");
    } else {
        m.folder.write("LANGS.DAT", old);
        // Set up only after the old menu is on disk, so that there is something for the failed
        // save to preserve.
        fault.emplace(step, "LANGS.DAT");
    }
    ModalDriver driver;
    BoxRecorder boxes;
    driver.then([&](QDialog &d) {
        QTest::keyClicks(box(d, 0), "ENG");
        click(d, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Save Extensions"));
        QVERIFY(d.isVisible());
        click(d, "cmdCancel");
    });
    QVERIFY(OpenWindow("frmMsgExts", nullptr));
    if (fault) {
        // Shows that the fault really struck, and just once. Otherwise an unchanged file might
        // only mean that nothing was written.
        QCOMPARE(fault->failed(), 1);
        QCOMPARE(m.folder.read("LANGS.DAT"), old);
        // The menu is the folder's sole entry, so the failed write left no half-written or
        // temporary file beside it.
        QCOMPARE(folderEntries(m.folder.path()), QStringList {"LANGS.DAT"});
    }
}

void tst_Extensions::chooserButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected"); // "" : the button does nothing
    // Must match the menu written in chooserButtons(), which gets just one expected value from
    // here. The empty places are keys that have no extension.
    const QStringList ext {"ENG", "SPA", "", "GER", "ITA", "", "", "POR", "", "FRE"};
    for (int i = 0; i < 10; ++i)
        QTest::newRow(qPrintable(QStringLiteral("cmdExtension%1").arg(i))) << i << ext[i];
}

void tst_Extensions::chooserButtons()
{
    QFETCH(int, key);
    QFETCH(QString, expected);
    MenuFolder m;
    m.folder.write("LANGS.DAT",
                   menuFile({"ENG", "SPA", "", "GER", "ITA", "", "", "POR", "", "FRE"}));
    // A value that is in no row, so a button that does nothing can be told from one that chose
    // something.
    gSelectedExtension = "OLD";
    ModalDriver driver;
    driver.then([&](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Extension"));
        auto *b = d.findChild<QPushButton *>(QStringLiteral("cmdExtension%1").arg(key));
        QVERIFY(b);
        // The button's index runs from 0 but its caption is the key: index 0 shows 1, index 8
        // shows 9 and index 9 shows 0.
        QCOMPARE(b->text(), QString::number((key + 1) % 10));
        // The index is put after "Label1", so button 3 belongs to Label13.
        auto *label = d.findChild<QLabel *>(QStringLiteral("Label1%1").arg(key));
        QVERIFY(label);
        QCOMPARE(label->text(), expected);
        QTest::mouseClick(b, Qt::LeftButton);
        // A button with an extension closes the window and one without leaves it open. In the
        // second case Cancel has to end it.
        QCOMPARE(d.isVisible(), expected.isEmpty());
        if (d.isVisible())
            click(d, "cmdCancel");
    });
    QVERIFY(OpenWindow("frmMessageExtension", nullptr));
    QCOMPARE(gSelectedExtension, expected.isEmpty() ? QStringLiteral("OLD") : expected);
}

void tst_Extensions::chooserCancelAndCloseBox()
{
    MenuFolder m;
    m.folder.write("LANGS.DAT", menuFile({"ENG"}));
    gSelectedExtension = "OLD";
    ModalDriver driver;
    // One step is used up for each window opened, in the order queued: the first opening gets
    // Cancel and the second the close box.
    driver.then([](QDialog &d) { click(d, "cmdCancel"); });
    driver.then([](QDialog &d) {
        QVERIFY(d.windowFlags() & Qt::WindowCloseButtonHint);
        d.close();
    });
    // False tells the caller that nothing was chosen. Both ways out must also leave the old
    // extension in the global.
    QVERIFY(!ChooseMessageExtension(nullptr));
    QCOMPARE(gSelectedExtension, QStringLiteral("OLD"));
    QVERIFY(!ChooseMessageExtension(nullptr));
    QCOMPARE(gSelectedExtension, QStringLiteral("OLD"));
    driver.then([](QDialog &d) { click(d, "cmdExtension0"); });
    QVERIFY(ChooseMessageExtension(nullptr));
    QCOMPARE(gSelectedExtension, QStringLiteral("ENG"));
}

void tst_Extensions::chooserWithoutMenuFile()
{
    MenuFolder m;
    gSelectedExtension = "OLD";
    ModalDriver driver;
    BoxRecorder boxes;
    driver.then([](QDialog &d) {
        // Without a menu file all labels are empty and no button does anything. No message appears
        // either, so a missing menu is treated like an empty one.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(d.findChild<QLabel *>(QStringLiteral("Label1%1").arg(i))->text().isEmpty());
            click(d, QStringLiteral("cmdExtension%1").arg(i));
            QVERIFY(d.isVisible());
        }
        click(d, "cmdCancel");
    });
    QVERIFY(OpenWindow("frmMessageExtension", nullptr));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(gSelectedExtension, QStringLiteral("OLD"));
}

void tst_Extensions::chooserPresetAndCompare()
{
    // How the Play/Record window tells a choice from Cancel: preset "",
    // open by name, and put the old value back when it is still "".
    MenuFolder m;
    m.folder.write("LANGS.DAT", menuFile({"ENG", "SP/"}));
    ModalDriver driver;
    BoxRecorder boxes;
    // The window opened by name reports only through the global, so the lambda ignores what
    // OpenWindow() returns and looks at the extension.
    auto choose = [&] {
        const QString old = gSelectedExtension;
        gSelectedExtension.clear();
        OpenWindow("frmMessageExtension", nullptr);
        // Compared with the empty preset, not with the old value. Otherwise choosing ENG when ENG
        // was already set would look like Cancel.
        const bool chosen = !gSelectedExtension.isEmpty();
        if (!chosen)
            gSelectedExtension = old;
        return chosen;
    };
    gSelectedExtension = "ENG";
    driver.then([](QDialog &d) { d.close(); });
    QVERIFY(!choose());
    QCOMPARE(gSelectedExtension, QStringLiteral("ENG"));
    // A hand-edited extension that is no file-name part is not handed back.
    driver.then([&](QDialog &d) {
        // Index 1 holds "SP/". It is refused with a message and the window stays open, so the same
        // step can go on to choose ENG.
        click(d, "cmdExtension1");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Bad Filename"));
        QVERIFY(d.isVisible());
        click(d, "cmdExtension0");
    });
    QVERIFY(choose());
    QCOMPARE(gSelectedExtension, QStringLiteral("ENG"));
}

// Supplies main() and runs the private slots in the order they are declared, each preceded by its
// _data table if it has one.
QTEST_MAIN(tst_Extensions)
#include "tst_extensions.moc"
