/*
 * Shows the call-logging settings, opens a line's log in the text editor and writes the settings
 * back on Exit. The constructor fills the window from ML.CFG; from then on the text of
 * lblLogFileStatus is the on/off state, which the toggle button flips and cmdExit_Click reads.
 * Nothing reaches ML.CFG before Exit, so viewing a log uses the name now in the box, saved or not.
 * Both the view buttons and Exit put that name through CheckFileNameBox before they use it.
 */
#include "frmlogfile.h"

#include "configfiles.h"
#include "filenamerule.h"
#include "globals.h"
#include "optionboxes.h"
#include "setupwidgets.h"

#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shown to the user and also compared as the state, so the label must hold exactly one of these
// two texts.
const QString kOn = QStringLiteral("ON");
const QString kOff = QStringLiteral("OFF");
// Holds the base name itself while logging is on and nothing while it is off; there is no separate
// flag.
const QString kLogging = QStringLiteral("LOGGING");
const QString kLogFileName = QStringLiteral("LOGFILENAME");

// A page with the line's digit on it.
QIcon linePicture(int line)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygon page(
        {QPoint(6, 2), QPoint(20, 2), QPoint(26, 8), QPoint(26, 30), QPoint(6, 30)});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(page);
    // These two lines draw the fold inside the corner that the polygon cuts from (20, 2) to (26,
    // 8).
    p.drawLine(20, 2, 20, 8);
    p.drawLine(20, 8, 26, 8);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(16);
    p.setFont(f);
    // The digit's box starts at y 9, just below the fold that ends at y 8, and is as wide as the
    // page.
    p.drawText(QRect(6, 9, 20, 20), Qt::AlignCenter, QString::number(line));
    return QIcon(pm);
}
} // namespace

QString CallLogFileName(const QString &baseName, int line)
{
    return baseName + QString::number(line) + QStringLiteral(".TXT");
}

frmLogFile::frmLogFile(QWidget *parent) : QDialog(parent)
{
    auto *top = new QVBoxLayout(this);

    auto *status = new QFrame(this);
    status->setObjectName(QStringLiteral("Panel3D1"));
    status->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *sh = new QHBoxLayout(status);
    cmdLogFileOnOff = new QPushButton(QStringLiteral("Toggle Log File"), status);
    cmdLogFileOnOff->setObjectName(QStringLiteral("cmdLogFileOnOff"));
    // Enter in the log name box must not switch logging off.
    cmdLogFileOnOff->setAutoDefault(false);
    lblLogFileStatus = new QLabel(status);
    lblLogFileStatus->setObjectName(QStringLiteral("lblLogFileStatus"));
    lblLogFileStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblLogFileStatus->setMinimumWidth(36);
    lblLogFileStatus->setAlignment(Qt::AlignCenter);
    sh->addWidget(cmdLogFileOnOff);
    sh->addWidget(new QLabel(QStringLiteral("Log File is"), status));
    sh->addWidget(lblLogFileStatus);
    top->addWidget(status);

    auto *view = new QGroupBox(QStringLiteral("View Log File"), this);
    view->setObjectName(QStringLiteral("Frame3D1"));
    auto *vg = new QGridLayout(view);
    for (int i = 0; i < 8; ++i) {
        QToolButton *b
            = makePictureButton(view, QStringLiteral("cmdLineOne%1").arg(i), QStyle::SP_FileIcon,
                                QStringLiteral("View the Log of Line %1").arg(i + 1));
        // Replaces the standard file icon that makePictureButton was given.
        b->setIcon(linePicture(i + 1));
        cmdLineOne[size_t(i)] = b;
        vg->addWidget(b, i / 4, i % 4);
        connect(b, &QToolButton::clicked, this, [this, i] { cmdLineOne_Click(i); });
    }
    top->addWidget(view);

    auto *bottom = new QHBoxLayout;
    top->addLayout(bottom);
    auto *name = new QGroupBox(QStringLiteral("LogFile Filename"), this);
    name->setObjectName(QStringLiteral("Frame3D2"));
    auto *nh = new QHBoxLayout(name);
    txtLogFileName = new QLineEdit(name);
    txtLogFileName->setObjectName(QStringLiteral("txtLogFileName"));
    txtLogFileName->setAccessibleName(QStringLiteral("LogFile Filename"));
    txtLogFileName->setFixedWidth(80);
    plat::setTypingLimit(txtLogFileName, 7);
    InstallFileNameRule(txtLogFileName);
    nh->addWidget(txtLogFileName);
    bottom->addWidget(name);
    cmdExit = makePictureButton(this, QStringLiteral("cmdExit"), QStyle::SP_DialogCloseButton,
                                QStringLiteral("Exit"));
    bottom->addWidget(cmdExit, 0, Qt::AlignBottom);

    // Flips the label alone; the change is stored when Exit writes the keys. The accessible
    // description follows the label so that a screen reader can tell the state from the button.
    connect(cmdLogFileOnOff, &QPushButton::clicked, this, [this] {
        lblLogFileStatus->setText(lblLogFileStatus->text() == kOn ? kOff : kOn);
        cmdLogFileOnOff->setAccessibleDescription(lblLogFileStatus->text());
    });
    connect(cmdExit, &QToolButton::clicked, this, &frmLogFile::cmdExit_Click);

    setUpSetupDialog(this, QStringLiteral("frmLogFile"), QStringLiteral("Log File"));

    // A non-empty LOGGING means on and supplies the name as well. When it is empty, LOGFILENAME
    // still remembers the last name: LOGGING empty and LOGFILENAME CALLS give OFF with CALLS in
    // the box, ready to be switched on again.
    const QString logging = ReadConfigValue(kLogging, kMlCfg);
    lblLogFileStatus->setText(logging.isEmpty() ? kOff : kOn);
    cmdLogFileOnOff->setAccessibleDescription(lblLogFileStatus->text());
    setBoxText(txtLogFileName, logging.isEmpty() ? ReadConfigValue(kLogFileName, kMlCfg) : logging);
}

// Takes the button's index, 0 to 7. The checks go from the editor to the name and then to the
// file, and the first that fails ends the click, with the window left open.
void frmLogFile::cmdLineOne_Click(int index)
{
    // The Windows system had Notepad in its own folder; here the desktop's
    // text editor stands for it.
    if (plat::textEditorCommand().isEmpty()) {
        plat::messageBox(this, QStringLiteral("Cannot find Windows' NOTEPAD!"),
                         QStringLiteral("Error Viewing Logfile"));
        return;
    }
    if (txtLogFileName->text().isEmpty()) {
        plat::messageBox(this, QStringLiteral("Please enter a filename."),
                         QStringLiteral("No Filename"));
        txtLogFileName->setFocus();
        return;
    }
    // The name becomes a path: the rule holds even when the box was not left.
    if (!CheckFileNameBox(txtLogFileName))
        return;
    const QString file = CallLogFileName(txtLogFileName->text(), index + 1);
    // Finds the file whatever the case of its name and returns the spelling on disk. That spelling
    // goes into the path, because a case-sensitive file system would not open CALLS3.TXT when the
    // file is called calls3.txt.
    const QString onDisk = plat::findNoCase(gProgramDir, file);
    if (onDisk.isEmpty()) {
        plat::messageBox(this, file + QStringLiteral(" does not exist."),
                         QStringLiteral("File not Found"));
        txtLogFileName->setFocus();
        return;
    }
    // Follows the old Windows convention for starting programs: a result of 31 or less is an
    // error, anything above it means the editor started.
    if (plat::openInTextEditor(programPath(onDisk)) <= 31)
        plat::messageBox(this, QStringLiteral("Cannot Start Window's NOTEPAD"),
                         QStringLiteral("ERROR"));
}

// Validates, writes both keys and closes. Each early return leaves the window open with the
// entries as they are, so the user can correct them and press Exit again.
void frmLogFile::cmdExit_Click()
{
    const QString name = txtLogFileName->text();
    // Decides what LOGGING gets. With CALLS in the box, on writes CALLS to both keys; off writes
    // an empty LOGGING but keeps CALLS in LOGFILENAME, which the constructor falls back on next
    // time.
    const bool on = lblLogFileStatus->text() == kOn;
    // On without a name cannot be stored: LOGGING would be written empty and read back as off. An
    // empty name is accepted here while logging is off.
    if (on && name.isEmpty()) {
        plat::messageBox(this,
                         QStringLiteral("Call logging is on.  Please turn it off or enter\na name "
                                        "in the LogFile Filename box."),
                         QStringLiteral("Call Logging"));
        txtLogFileName->setFocus();
        return;
    }
    // Exit may be reached without leaving the box; the engine builds file
    // names from it.
    if (!CheckFileNameBox(txtLogFileName))
        return;
    // Both keys in one write: a failure changes neither.
    const bool written = WriteConfigValues({{kLogging, on ? txtLogFileName->text() : QString()},
                                            {kLogFileName, txtLogFileName->text()}},
                                           kMlCfg);
    if (!written) {
        plat::messageBox(this,
                         QStringLiteral("ML.CFG could not be written, so the call logging "
                                        "settings were not saved."),
                         QStringLiteral("Save Call Logging"), plat::MsgIcon::Critical);
        return;
    }
    accept();
}
