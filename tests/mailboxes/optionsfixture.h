#pragma once
// The profiles, box edits and picker choices of the mailbox options tests.
#include "boxes.h"
#include "programfolder.h"
#include "writefaults.h"

#include "console/core/globals.h"
#include "console/core/mailboxprofile.h"
#include "console/core/mailboxstore.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/script/frmvectorchoices.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

// The profile templates as the console installs them: a voice mailbox's
// and a message-group entry's.
inline const QByteArray kTemplate
    = ",GREETING,1,2,2,2\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n"
      "0,PAGEMSG,3\r\n0,\"\",1,0\r\n0,\r\n";
inline const QByteArray kEntryTemplate = ",,0,1,1,1\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n"
                                         "0,,3\r\n0,\"\",1,0\r\n0,\r\n";

// Profile items and their values.
using Items = QList<QPair<int, QString>>;

// The template with the items changed.
inline MailboxProfile profileFrom(const QByteArray &base, const Items &items)
{
    MailboxProfile p;
    p.parse(base);
    for (const auto &[n, value] : items)
        p.item(n) = value;
    return p;
}

// The voice mailbox name in the folder with the template changed by items,
// read into gMailboxProfile as the options window leaves it for the
// windows it opens.
inline bool readVoiceMailbox(const ProgramFolder &pf, const QString &name, const Items &items)
{
    pf.write(name + "/PROFILE.DAT", profileFrom(kTemplate, items).serialize());
    gCurrentMailbox = name;
    return ReadMailboxProfile(name, ProfileFile::Voice);
}

// The program folder of a test of the windows the options window opens for
// one voice mailbox.
class VoiceMailboxTest
{
protected:
    explicit VoiceMailboxTest(const QString &name) : mailboxName(name) { }

    const QString mailboxName;
    std::unique_ptr<ProgramFolder> pf;

    // The mailbox with the profile, read into gMailboxProfile as the
    // options window leaves it for these windows.
    void mailbox(const Items &items = {}) { QVERIFY(readVoiceMailbox(*pf, mailboxName, items)); }
    QByteArray profile() const { return pf->read(mailboxName + "/PROFILE.DAT"); }

    // A fresh program folder, messages kept in MSG, the mailbox windows
    // registered.
    void setUp()
    {
        pf = std::make_unique<ProgramFolder>();
        gVoiceConfig.item(19) = "MSG";
        RegisterMailboxWindows();
    }
};

// The rows of a failed Save's table: each step at which a write can fail,
// in the profile file (named as in the folder) and in MBXVCTRS.CFG.
inline void addSaveFaultRows(const char *profileFile)
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<plat::WriteStep>("step");
    for (const auto &[name, step] : writeSteps()) {
        QTest::addRow("%s %s", profileFile, name.constData()) << profileFile << step;
        QTest::addRow("MBXVCTRS.CFG %s", name.constData()) << "MBXVCTRS.CFG" << step;
    }
}

// Replaces the box's text as a user types it.
inline void retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Picks a function button and the named target in the picker that opens
// next, which must be in hang-up mode, and saves.
inline void chooseInPicker(ModalDriver &modal, int button, const QString &target)
{
    modal.then([button, target](QDialog &d) {
        auto &p = static_cast<frmVectorChoices &>(d);
        QVERIFY(p.isHangUpMode());
        QTest::mouseClick(p.cmdFunction(button), Qt::LeftButton);
        const auto found = p.lstFilename->findItems(target, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        p.lstFilename->setCurrentItem(found.first());
        QTest::mouseClick(p.cmdSave, Qt::LeftButton);
    });
}
