// The group editor as a user drives it: a fax-on-demand table built from
// three documents, refused numbers, a message-group entry that makes its
// folder and opens its options, and deletes that take only their own name.
#include "boxes.h"
#include "programfolder.h"

#include "console/core/openers.h"
#include "console/script/filechooser.h"
#include "console/script/frmfod.h"
#include "console/script/grouptable.h"
#include "console/script/nodeopeners.h"
#include "platform/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

namespace {

// Looks the button up by object name and sends a real mouse click. On a failed check it returns
// without clicking, but the step that called it carries on.
void click(QDialog &d, const char *name)
{
    auto *b = d.findChild<QToolButton *>(name);
    QVERIFY2(b && b->isVisibleTo(&d), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A step for the entry window: types the two boxes and clicks Add.
ModalDriver::Step typeEntry(const QString &number, const QString &name)
{
    // Captured by value, because the step runs later, when the window opens, and the strings
    // passed in may be gone by then.
    return [=](QDialog &d) {
        // Steps go to whatever dialog opens next, so this catches a window that came out of turn.
        QCOMPARE(d.objectName(), QStringLiteral("frmFODEntry"));
        auto *n = d.findChild<QLineEdit *>("txtNumber");
        n->selectAll();
        QTest::keyClicks(n, number);
        auto *f = d.findChild<QLineEdit *>("txtFilename");
        f->selectAll();
        QTest::keyClicks(f, name);
        // An accepted entry closes the window. A refused one leaves it open, and the step that
        // wraps this one then has to close it.
        click(d, "cmdAdd");
    };
}

// Takes the lines in the order shown. It needs the live window, so the tests call it inside a step
// and keep the result for later.
QStringList lines(QDialog &d)
{
    QStringList out;
    auto *list = d.findChild<QListWidget *>("lstFOD");
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Number padded to 20, two blanks, name padded to 8: 30 characters, with the name starting at
// index 22. Anything longer is not cut, as leftJustified only pads here.
QString line(const char *number, const char *name)
{
    return QString(number).leftJustified(20) + "  " + QString(name).leftJustified(8);
}

} // namespace

// The number passed to OpenGroupEditor picks the kind of group and its table: 1 for .GFX, 2 for
// .GMG, 3 for .GMB. Each test works in its own ProgramFolder and queues its steps before opening
// the editor, because that call blocks until the window closes.
class TestFod : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterGroupEditor();
        RegisterFileChooser();
    }

    void buildFaxOnDemandTable()
    {
        ProgramFolder pf;
        // Two pages for PRICES, one for MENU and none for LATER, so the lines below show both page
        // counts and the text for a fax that is not there.
        pf.write("PRICES.001", "1");
        pf.write("PRICES.002", "2");
        pf.write("MENU.001", "1");
        BoxRecorder boxes;
        ModalDriver modal;
        QStringList shown;
        modal.then([&](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Fax On Demand  -  CATALOG"));
            // Each click opens an entry window and returns once that has closed, so the three
            // entries queued below are in the list before the next line reads it.
            click(d, "cmdAddFax");
            click(d, "cmdAddFax");
            click(d, "cmdAddFax");
            shown = lines(d);
            click(d, "cmdExit");
        });
        modal.then(typeEntry("2", "PRICES"));
        modal.then(typeEntry("10", "MENU"));
        modal.then(typeEntry("3", "LATER"));
        OpenGroupEditor(nullptr, 1, "CATALOG");
        // LATER has no pages, but is added without a message.
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(shown.size(), 3);
        // The order is by text, so 10 comes before 2 although 2 was entered first.
        QVERIFY(shown[0].startsWith(line("10", "MENU") + "  "));
        QVERIFY(shown[0].endsWith("  1"));
        QVERIFY(shown[1].startsWith(line("2", "PRICES") + "  "));
        QVERIFY(shown[1].endsWith("  2"));
        // The date in the system's short form, then the time as 05:54p.
        QVERIFY(QRegularExpression("^.{32}\\S.*\\d\\d:\\d\\d[ap]  2$").match(shown[1]).hasMatch());
        // This spelling belongs to a line just added; the same entry reads "<File Not Found>" once
        // the group is reopened, and both are compared exactly.
        QCOMPARE(shown[2], line("3", "LATER") + "  <FILE NOT FOUND>");
        // The table is written in the order of the list, not in the order of entry.
        const QList<GroupEntry> table {{"10", "MENU"}, {"2", "PRICES"}, {"3", "LATER"}};
        QCOMPARE(pf.read("CATALOG.GFX"), SerializeGroupTable(table));

        // Reopened, every entry comes back; Cancel writes nothing.
        modal.then([&](QDialog &d) {
            // Read before the Add, so it holds the stored entries only. MORE then goes into the
            // list, and Cancel must keep it out of the file.
            shown = lines(d);
            click(d, "cmdAddFax");
            click(d, "cmdCancel");
        });
        modal.then(typeEntry("4", "MORE"));
        OpenGroupEditor(nullptr, 1, "CATALOG");
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[2], line("3", "LATER") + "  <File Not Found>");
        QCOMPARE(pf.read("CATALOG.GFX"), SerializeGroupTable(table));
    }

    // Numbers compare as text: 7 is taken, 07 is not; an edit may keep its
    // own number. Checks come before the mailbox is made.
    void refusedNumbers()
    {
        ProgramFolder pf;
        // These three files are in the program folder before any entry is accepted; the new
        // mailboxes are checked below for their PROFILE.DAT.
        pf.write("PROFILE.DAT", "1\r\n");
        pf.write("GREETING.MSG", "greeting");
        pf.write("PAGEMSG.MSG", "page");
        pf.write("TEAM.GMB", SerializeGroupTable({{"7", "SALES"}, {"8", "HELP"}}));
        BoxRecorder boxes;
        ModalDriver modal;
        QStringList shown;
        // Four windows take part: this editor, an entry that is refused, one that is accepted, and
        // an edit of the accepted one. The steps below follow in that order.
        modal.then([&](QDialog &d) {
            click(d, "cmdAddFax");
            click(d, "cmdAddFax");
            // Row 0 is the new 07, which sorts ahead of 7 and 8 as text.
            d.findChild<QListWidget *>("lstFOD")->setCurrentRow(0);
            click(d, "cmdEditFax");
            shown = lines(d);
            click(d, "cmdExit");
        });
        modal.then([](QDialog &d) {
            // The ready-made step is called from inside this one, so the test can go on with the
            // same window after Add has refused the 7.
            typeEntry("7", "REFUSED")(d);
            QVERIFY(d.isVisible());
            // The refused number is cleared from its box.
            QCOMPARE(d.findChild<QLineEdit *>("txtNumber")->text(), QString());
            // The window stayed open after the refusal, so it has to be dismissed before the
            // editor's next click can run.
            d.reject();
        });
        modal.then(typeEntry("07", "NEWBOX"));
        modal.then([](QDialog &d) {
            // "07" is selected; keep its number, change the name.
            QCOMPARE(d.findChild<QLineEdit *>("txtNumber")->text(), QStringLiteral("07"));
            auto *f = d.findChild<QLineEdit *>("txtFilename");
            QCOMPARE(f->text(), QStringLiteral("NEWBOX"));
            // Only the name is changed. The 07 is already in the list, so this passes only if the
            // check for used numbers leaves out the entry being edited.
            f->clear();
            QTest::keyClicks(f, "OTHER");
            click(d, "cmdAdd");
        });
        OpenGroupEditor(nullptr, 3, "TEAM");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Group Entry"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("Number 7 is already in use in this Group.  "
                                "Please enter another number."));
        QCOMPARE(shown, (QStringList {line("07", "OTHER"), line("7", "SALES"), line("8", "HELP")}));
        // The number is checked before the folder is made, so a refusal leaves nothing on disk.
        QVERIFY(!pf.exists("REFUSED"));
        // The edit makes a folder for OTHER and leaves the one made for NEWBOX in place.
        QVERIFY(pf.exists("NEWBOX/PROFILE.DAT"));
        QVERIFY(pf.exists("OTHER/PROFILE.DAT"));
        QCOMPARE(pf.read("TEAM.GMB"),
                 SerializeGroupTable({{"07", "OTHER"}, {"7", "SALES"}, {"8", "HELP"}}));
    }

    // A message-group entry makes its folder; View opens its options.
    void messageGroupEntry()
    {
        ProgramFolder pf;
        pf.write("MPROFILE.DAT", "1\r\n");
        BoxRecorder boxes;
        ModalDriver modal;
        QString optionsFor;
        // Takes the place of the options window and notes gCurrentMailbox at the moment of
        // opening, which is when that window would need it.
        RegisterWindowOpener("frmMMBXOptions", [&](QWidget *) { optionsFor = gCurrentMailbox; });
        modal.then([&](QDialog &d) {
            QCOMPARE(d.findChild<QWidget *>("Label1")->property("text").toString(),
                     QStringLiteral("Message"));
            click(d, "cmdAddFax");
            // No row is picked first, so the entry just added must be the current one.
            click(d, "cmdView");
            click(d, "cmdExit");
        });
        modal.then(typeEntry("1", "STAFF1"));
        OpenGroupEditor(nullptr, 2, "STAFF");
        // The opener holds a reference to a local variable and is registered for the whole
        // process, so it is replaced by an empty one before this test ends.
        RegisterWindowOpener("frmMMBXOptions", {});
        QCOMPARE(boxes.count(), 0);
        QVERIFY(pf.exists("STAFF1/MPROFILE.DAT"));
        QCOMPARE(optionsFor, QStringLiteral("STAFF1"));
        QCOMPARE(pf.read("STAFF.GMG"), SerializeGroupTable({{"1", "STAFF1"}}));
    }

    // Deleting asks twice for a fax entry; the pages of exactly that name go.
    void deleteLiteralName_data()
    {
        // The answer to the second question, held as an int in the table and turned back into a
        // MsgResult when it is queued.
        QTest::addColumn<int>("second");
        QTest::newRow("pages too") << int(plat::MsgYes);
        QTest::newRow("entry only") << int(plat::MsgNo);
    }
    void deleteLiteralName()
    {
        QFETCH(int, second);
        ProgramFolder pf;
        // Read as a wildcard, A* would also match AB.001 and A?.001. Both are there to show that
        // the star is taken as a plain character.
        for (const char *f : {"A*.001", "A*.002", "AB.001", "A?.001"})
            pf.write(f, "x");
        pf.write("DOCS.GFX", SerializeGroupTable({{"1", "A*"}, {"2", "AB"}}));
        BoxRecorder boxes;
        // Answers are used in order: this Yes drops the entry, and the next one decides about its
        // pages.
        boxes.answer(plat::MsgYes);
        boxes.answer(plat::MsgResult(second));
        ModalDriver modal;
        QStringList shown;
        modal.then([&](QDialog &d) {
            click(d, "cmdDelete");
            shown = lines(d);
            click(d, "cmdExit");
        });
        OpenGroupEditor(nullptr, 1, "DOCS");
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("You are deleting the entry:\n\n1  A*\n\nContinue?"));
        QCOMPARE(boxes.boxes[1].title, QStringLiteral("Deleting Entry"));
        QCOMPARE(shown.size(), 1);
        // The pages stay exactly when the second answer was No. The entry itself goes in both
        // rows, as the table at the end shows.
        QCOMPARE(pf.exists("A*.001"), second == plat::MsgNo);
        QCOMPARE(pf.exists("A*.002"), second == plat::MsgNo);
        QVERIFY(pf.exists("AB.001"));
        QVERIFY(pf.exists("A?.001"));
        QCOMPARE(pf.read("DOCS.GFX"), SerializeGroupTable({{"2", "AB"}}));
    }

    void emptyGroup()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        ModalDriver modal;
        modal.then([](QDialog &d) {
            // Three clicks with nothing in the list but only two boxes: View and Delete say why
            // they stop, while Edit does nothing.
            click(d, "cmdView");
            click(d, "cmdDelete");
            click(d, "cmdEditFax");
            click(d, "cmdExit");
        });
        OpenGroupEditor(nullptr, 1, "NEW");
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.boxes[0].title + '|' + boxes.boxes[0].text,
                 QStringLiteral("Cannot Continue|There are no entries in this group."));
        QCOMPARE(boxes.boxes[1].title + '|' + boxes.boxes[1].text,
                 QStringLiteral("Delete Entry|There are no entries to delete."));
        // Exit writes the table even when it is empty, so the group now has a file of zero bytes.
        // Existence is checked separately from the content.
        QVERIFY(pf.exists("NEW.GFX"));
        QCOMPARE(pf.read("NEW.GFX"), QByteArray());
    }

    // The fax-on-demand lines keep their date in columns 33 to 41 and the
    // time from column 42 in every locale.
    void faxLineDateColumns_data()
    {
        // Both dates are eight characters wide, so with the blank after them they fill columns 33
        // to 41 and the time starts at 42.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("C") << "C"
                           << "12/15/26";
        QTest::newRow("Germany") << "de_DE"
                                 << "15.12.26";
    }
    void faxLineDateColumns()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        ProgramFolder pf;
        pf.write("PRICES.001", "1");
        pf.write("PRICES.002", "2");
        QFile page(pf.path() + "/PRICES.001");
        QVERIFY(page.open(QIODevice::ReadWrite));
        // Qt sets the time through an open file, so this comes before close(). Only the first page
        // gets it, so the line must take its date from there and not from PRICES.002.
        QVERIFY(page.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(9, 5)),
                                 QFileDevice::FileModificationTime));
        page.close();
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        // A failed comparison returns early, and the guard puts the default locale back then too.
        // Otherwise the later tests would run in this row's locale.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        // 9:05 in the morning shows as 09:05a, with a leading zero, and the 2 counts both pages.
        // The text for a fax not found stays out, as the pages exist.
        QCOMPARE(GroupListLine(kListFaxes, {"5551234", "PRICES"}, "<File Not Found>"),
                 line("5551234", "PRICES") + "  " + shown + " 09:05a  2");
    }

    // A table that could not be read is never written back: Exit says so
    // and leaves the file as it is, whatever was done in the window.
    void unreadableTableLeftAlone_data()
    {
        // Two ways to make the read fail: a file one byte over the limit, or a folder where the
        // file should be.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("folder");
        QTest::newRow("fax on demand over the read limit") << 1 << false;
        QTest::newRow("message group over the read limit") << 2 << false;
        QTest::newRow("mailbox group, a folder in its place") << 3 << true;
    }
    void unreadableTableLeftAlone()
    {
        QFETCH(int, kind);
        QFETCH(bool, folder);
        ProgramFolder pf;
        const QString file = QStringLiteral("BIG") + GroupFileExtension(kind);
        // Kept aside so the start of the file can be compared afterwards. It also gives the file
        // some text, so an empty list below is not due to an empty table.
        const QByteArray start = line("5551234", "PRICES").toLatin1() + "\r\n";
        if (folder) {
            QVERIFY(QDir(pf.path()).mkdir(file));
        } else {
            pf.write(file, start);
            QFile f(pf.path() + '/' + file);
            // Grows the file to one byte past the read limit, the smallest size that is refused.
            QVERIFY(f.resize(plat::kDataFileReadLimit + 1));
        }
        BoxRecorder boxes;
        ModalDriver modal;
        modal.then([](QDialog &d) {
            QCOMPARE(lines(d), QStringList());
            click(d, "cmdExit");
            // Exit still closes the window although nothing is saved.
            QVERIFY(!d.isVisible());
        });
        OpenGroupEditor(nullptr, kind, "BIG");
        QCOMPARE(modal.opened.size(), 1);
        // The first box comes when the table is read, the second at Exit in place of the write.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.boxes[0].text, "The group " + file + " could not be read.");
        QCOMPARE(boxes.boxes[1].text,
                 "The group " + file + " could not be read, so it was left as it is.");
        // Looked up after the editor has closed, so it shows what is on disk then.
        const QFileInfo after(pf.path() + '/' + file);
        if (folder) {
            QVERIFY(after.isDir());
        } else {
            // Size and opening bytes together show that the file was neither rewritten nor
            // emptied; an empty table would have left zero bytes.
            QCOMPARE(after.size(), plat::kDataFileReadLimit + 1);
            QFile f(after.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.read(start.size()), start);
        }
    }
};

QTEST_MAIN(TestFod)
#include "tst_fod.moc"
