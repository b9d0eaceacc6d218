#pragma once
// What the node editor's window tests share: a program folder with a small
// script, the editor opened on it, and the steps a user takes (choose a
// function, type a name, click a key).
#include "boxes.h"
#include "programfolder.h"

#include "console/core/globals.h"
#include "console/script/filechooser.h"
#include "console/script/frmplaymsgs.h"
#include "console/script/nodepath.h"
#include "console/script/scriptindex.h"
#include "console/script/scriptwindows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

// A key map's bytes: the header and thirteen key lines, each ended by CR LF;
// keys not given are "1,--------".
inline QByteArray nodeBytes(const QString &parent, const QString &password,
                            const QList<QPair<int, QString>> &keys = {})
{
    QByteArray out = (parent + ',' + password + ",0\r\n").toLatin1();
    for (int i = 0; i < 13; ++i) {
        if (i < keys.size() && keys[i].first != 1)
            out += (QString::number(keys[i].first) + ',' + keys[i].second + "\r\n").toLatin1();
        else
            out += "1,--------\r\n";
    }
    return out;
}

// The chooser buttons of the function chooser, by stored code (25 for
// RECEIVE FAX IN MBX).
inline int chooserButtonOf(int code)
{
    switch (code) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 3:
        return 3;
    case 14:
        return 4;
    case 5:
        return 5;
    case 13:
        return 6;
    case 11:
        return 7;
    case 25:
        return 17;
    case 6:
        return 8;
    case 7:
        return 9;
    case 12:
        return 10;
    case 8:
        return 11;
    case 19:
        return 12;
    case 23:
        return 13;
    case 20:
        return 14;
    case 22:
        return 15;
    case 21:
        return 16;
    }
    return -1;
}

struct EditorFixture
{
    ProgramFolder pf;
    BoxRecorder boxes;
    ModalDriver modal;
    std::unique_ptr<frmPlayMsgs> w;

    EditorFixture()
    {
        gVoiceConfig = VoiceConfig();
        gVoiceConfig.item(19) = QStringLiteral("MSG");
        gHasRealEstateModule = gHasBarHotelModule = gHasDatingModule = gHasYellowPagesModule
            = gHasReferralModule = 1;
        // A small script: MAINMENU with a mailbox, a child, a fax-on-demand
        // group and a password-play child, as the demo folder has it.
        pf.write("MAINMENU.DAT",
                 nodeBytes("", "",
                           {{4, "SALES"},
                            {3, "PRODUCTS"},
                            {11, "CATALOG"},
                            {6, "PRIVATE"},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {7, "MAINMENU"},
                            {2, "GOODBYE"}}));
        pf.write("PRODUCTS.DAT", nodeBytes("MAINMENU", "", {{5, "PRICES"}, {3, "MAINMENU"}}));
        pf.write("PRIVATE.DAT", nodeBytes("MAINMENU", "1234", {{3, "FRESH"}, {14, "NEWS"}}));
        pf.write("PROFILE.DAT",
                 "\"\",GREETING,1,2,2,2\r\n1,\"\",,1,1,\"\",\r\n1,\"\",,1,1,\"\",\r\n"
                 "0,PAGEMSG,3\r\n0,\"\",1,\r\n0,\r\n");
        pf.write("MPROFILE.DAT",
                 "\"\",,0,1,1,1\r\n1,\"\",,1,1,\"\",\r\n1,\"\",,1,1,\"\",\r\n"
                 "0,,3\r\n0,\"\",1,\r\n0,\r\n");
        pf.write("GREETING.MSG", "greeting");
        pf.write("PAGEMSG.MSG", "page");
    }

    void open(const QString &root = QStringLiteral("MAINMENU"))
    {
        gSystemGreeting = root;
        SeedNodePath(root);
        w = std::make_unique<frmPlayMsgs>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    // Picks the function of key i in the function chooser.
    void choose(int i, int code)
    {
        const int button = chooserButtonOf(code);
        modal.then([button](QDialog &d) {
            QCOMPARE(d.objectName(), QStringLiteral("frmFunctions"));
            auto *b = d.findChild<QToolButton *>(QStringLiteral("cmdFunction%1").arg(button));
            QVERIFY(b);
            b->click();
        });
        w->cmdFunction(i)->click();
    }
    void type(int i, const QString &text)
    {
        w->txtFilename(i)->clear();
        QTest::keyClicks(w->txtFilename(i), text);
    }
    void clickKey(int i) { QTest::mouseClick(w->cmdKey1(i), Qt::LeftButton); }
    QString label(int i) const { return w->lblFunction(i)->text(); }
    QString box(int i) const { return w->txtFilename(i)->text(); }
    QString caption() const { return w->windowTitle(); }
    bool boxHasFocus(int i) const { return w->focusWidget() == w->txtFilename(i); }
};
