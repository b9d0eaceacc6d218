#include "frmplayrecord.h"

#include "enginelink.h"
#include "globals.h"
#include "linehardware.h"
#include "mailboxplayerview.h"
#include "openers.h"
#include "playrecord.h"
#include "setupwidgets.h"

#include "platform/dde.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "platform/windowbus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

int sTimeoutMs = 30000;

// ---------------------------------------------------------------- pictures

enum class Picture {
    Play, // Image3
    PlayBusy, // Image1
    Record, // Image4
    RecordBusy, // Image2
    PlayOptions,
    RecordOptions,
    ExtOn, // imgExtOn
    ExtOff, // imgExtOff
    Exit
};

constexpr int kPictureSize = 32;

void drawTriangle(QPainter &p, const QRectF &r, const QColor &fill)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(fill.darker(160), 1.5));
    p.setBrush(fill);
    p.drawPath(path);
}

void drawDot(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setPen(QPen(fill.darker(160), 1.5));
    p.setBrush(fill);
    p.drawEllipse(r);
}

// The sign that the button's action runs: a small hourglass in the corner.
void drawBusyMark(QPainter &p)
{
    QPainterPath glass;
    glass.moveTo(20, 18);
    glass.lineTo(30, 18);
    glass.lineTo(20, 30);
    glass.lineTo(30, 30);
    glass.closeSubpath();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 200, 0));
    p.drawPath(glass);
}

// Three slider lines: the settings of a play or a record.
void drawSliders(QPainter &p)
{
    p.setPen(QPen(Qt::darkGray, 2));
    for (int i = 0; i < 3; ++i)
        p.drawLine(18, 8 + i * 8, 30, 8 + i * 8);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(25, 5.5, 3, 5));
    p.drawRect(QRectF(20, 13.5, 3, 5));
    p.drawRect(QRectF(23, 21.5, 3, 5));
}

QIcon makePicture(Picture which)
{
    QPixmap pm(kPictureSize, kPictureSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (which) {
    case Picture::Play:
        drawTriangle(p, QRectF(8, 5, 18, 22), QColor(0, 160, 0));
        break;
    case Picture::PlayBusy:
        drawTriangle(p, QRectF(4, 3, 16, 20), QColor(150, 190, 150));
        drawBusyMark(p);
        break;
    case Picture::Record:
        drawDot(p, QRectF(6, 6, 20, 20), QColor(210, 0, 0));
        break;
    case Picture::RecordBusy:
        drawDot(p, QRectF(3, 3, 17, 17), QColor(210, 150, 150));
        drawBusyMark(p);
        break;
    case Picture::PlayOptions:
        drawTriangle(p, QRectF(2, 8, 13, 16), QColor(0, 160, 0));
        drawSliders(p);
        break;
    case Picture::RecordOptions:
        drawDot(p, QRectF(1, 9, 14, 14), QColor(210, 0, 0));
        drawSliders(p);
        break;
    case Picture::ExtOn:
    case Picture::ExtOff: {
        // A globe: the language of the message.
        const QColor c = which == Picture::ExtOn ? QColor(0, 90, 200) : QColor(160, 160, 160);
        p.setPen(QPen(c, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.drawEllipse(QRectF(11, 4, 10, 24));
        p.drawLine(QPointF(4, 16), QPointF(28, 16));
        p.drawLine(QPointF(6.5, 10), QPointF(25.5, 10));
        p.drawLine(QPointF(6.5, 22), QPointF(25.5, 22));
        break;
    }
    case Picture::Exit: {
        // A door with an arrow leaving through it.
        p.setPen(QPen(QColor(120, 70, 20), 2));
        p.setBrush(QColor(200, 150, 90));
        p.drawRect(QRectF(4, 3, 14, 26));
        p.setPen(QPen(Qt::black, 2.5));
        p.drawLine(QPointF(12, 16), QPointF(29, 16));
        p.drawLine(QPointF(29, 16), QPointF(24, 11));
        p.drawLine(QPointF(29, 16), QPointF(24, 21));
        break;
    }
    }
    p.end();
    QIcon icon(pm);
    // The disabled form of every picture is drawn by the style from it.
    return icon;
}

const QIcon &picture(Picture which)
{
    static QIcon icons[9];
    QIcon &icon = icons[int(which)];
    if (icon.isNull())
        icon = makePicture(which);
    return icon;
}

// The buttons carry the name of the picture they show, so that the state a
// picture stands for can be read without comparing pixels.
void setPicture(QToolButton *button, Picture which, const char *name)
{
    button->setIcon(picture(which));
    button->setProperty("picture", QString::fromLatin1(name));
}

QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &role)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIconSize(QSize(kPictureSize, kPictureSize));
    b->setAccessibleName(role);
    b->setToolTip(role);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QString channelDigit(int n)
{
    return QString::number(n);
}

bool isLineDigit(const QString &line)
{
    return line.size() == 1 && line.at(0) >= QLatin1Char('1') && line.at(0) <= QLatin1Char('8');
}

// The voice-mode set-up commands after which a 99 means "try again".
bool isVoiceModeCommand(const QString &command)
{
    const QString head = command.left(3);
    return head == QLatin1String("101") || head == QLatin1String("201")
        || head == QLatin1String("301") || head == QLatin1String("401");
}

const QString kBoundStatus1 = QStringLiteral("Cannot continue.");
const QString kBoundStatus2 = QStringLiteral("The engine does not answer.");

} // namespace

// ---------------------------------------------------------------- rules

QString PlayRecordShownName(const QString &fileName)
{
    return fileName == kAnnotationFile ? QStringLiteral("ANNOTATION") : fileName;
}

QString SwapMessageExtension(const QString &fileName, const QString &extension)
{
    // Without an extension to give there is nothing to swap: the name
    // would otherwise lose its own and end in a bare dot.
    if (extension.isEmpty())
        return fileName;
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    // A name without a dot keeps its stem rather than being replaced by
    // the extension alone.
    if (dot < 0)
        return fileName + QLatin1Char('.') + extension;
    return fileName.left(dot + 1) + extension;
}

bool EngineReplyStatusTexts(const QString &code, const QString &line, QString *status1,
                            QString *status2)
{
    const auto set = [&](const QString &a, const QString &b) {
        *status1 = a;
        *status2 = b;
        return true;
    };
    if (code == QLatin1String("80"))
        return set(QStringLiteral("Cannot continue."), QStringLiteral("Error playing file."));
    if (code == QLatin1String("81"))
        return set(QStringLiteral("Cannot continue."), QStringLiteral("Error recording file."));
    if (code == QLatin1String("82"))
        return set(QStringLiteral("Cannot continue.  Channel"),
                   line + QStringLiteral(" is not responding."));
    if (code == QLatin1String("83"))
        return set(QStringLiteral("Cannot continue.  Error"),
                   QStringLiteral("initializing ") + line + QLatin1Char('.'));
    if (code == QLatin1String("84"))
        return set(QStringLiteral("Cannot continue."),
                   QStringLiteral("Channel ") + line + QStringLiteral(" is disabled."));
    if (code == QLatin1String("85"))
        return set(QStringLiteral("Channel ") + line + QStringLiteral(" is busy"),
                   QStringLiteral("handling a call."));
    if (code == QLatin1String("86"))
        return set(QStringLiteral("Please replace the"),
                   QStringLiteral("handset and start again."));
    if (code == QLatin1String("99"))
        return set(QStringLiteral("Error communicating"), QStringLiteral("with modem."));
    return false;
}

void SetPlayRecordTimeout(int ms)
{
    sTimeoutMs = ms;
}

int PlayRecordTimeout()
{
    return sTimeoutMs;
}

// ---------------------------------------------------------------- the window

frmPlayRecord::frmPlayRecord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPlayRecord"));
    setWindowTitle(QStringLiteral("Play / Record"));
    // It can be left only by Exit: no close box, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(3495 / 15, 3225 / 15);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setAutoFillBackground(true);

    lblFilename = new QLabel(this);
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    lblFilename->setFrameShape(QFrame::Box);
    lblFilename->setAlignment(Qt::AlignCenter);
    lblFilename->setGeometry(8, 6, 217, 22);

    Panel3D1 = makeFramePanel(this, QStringLiteral("Panel3D1"));
    Panel3D1->setGeometry(8, 32, 217, 52);
    Panel3D1->setMouseTracking(true);
    Panel3D1->installEventFilter(this);
    cmdPlay[0]
        = pictureButton(Panel3D1, QStringLiteral("cmdPlay0"), QStringLiteral("Play Message"));
    cmdPlay[1]
        = pictureButton(Panel3D1, QStringLiteral("cmdPlay1"), QStringLiteral("Record Message"));
    cmdPlay[0]->setGeometry(60, 5, 42, 42);
    cmdPlay[1]->setGeometry(115, 5, 42, 42);
    for (int i = 0; i < 2; ++i) {
        cmdPlay[i]->installEventFilter(this);
        connect(cmdPlay[i], &QToolButton::clicked, this, [this, i] { cmdPlay_Click(i); });
    }

    pnlPRButton = new QLabel(this);
    pnlPRButton->setObjectName(QStringLiteral("pnlPRButton"));
    pnlPRButton->setFrameShape(QFrame::Panel);
    pnlPRButton->setFrameShadow(QFrame::Sunken);
    pnlPRButton->setAlignment(Qt::AlignCenter);
    pnlPRButton->setGeometry(8, 86, 217, 18);
    pnlPRButton->setMouseTracking(true);
    pnlPRButton->installEventFilter(this);

    Frame3D1 = new QGroupBox(QStringLiteral("\t Channel "), this);
    Frame3D1->setObjectName(QStringLiteral("Frame3D1"));
    // The caption's tab and blanks are layout, not words to read out.
    Frame3D1->setAccessibleName(Frame3D1->title().trimmed());
    Frame3D1->setGeometry(8, 106, 217, 52);
    // Eight options share the narrow frame: with the style's usual gap
    // between circle and digit the last digit is cut off and each digit runs
    // into the next circle.
    Frame3D1->setStyleSheet(QStringLiteral("QRadioButton { spacing: 2px; }"));
    // Below the caption, which some fonts make taller than the design's.
    const int chanTop = qMax(22, Frame3D1->contentsRect().top());
    for (int n = 1; n <= 8; ++n) {
        optChan[n] = new QRadioButton(channelDigit(n), Frame3D1);
        optChan[n]->setObjectName(QStringLiteral("optChan%1").arg(n));
        optChan[n]->setGeometry(6 + (n - 1) * 26, chanTop, 26, 22);
        connect(optChan[n], &QRadioButton::clicked, this, [this, n] { optChan_Click(n); });
    }
    optChan[1]->setChecked(true);

    // It lies over the channel frame and hides it.
    const StatusPanel status = makeStatusPanel(this);
    pnlStatus = status.panel;
    lblStatus1 = status.line1;
    lblStatus2 = status.line2;
    cmdButton = status.button;
    pnlStatus->setGeometry(8, 104, 217, 56);
    lblStatus1->setGeometry(3, 2, 211, 16);
    lblStatus2->setGeometry(3, 18, 211, 16);
    setStatusColour(Qt::black);
    cmdButton->setGeometry(66, 34, 85, 20);
    connect(cmdButton, &QPushButton::clicked, this, &frmPlayRecord::cmdButton_Click);
    pnlStatus->hide();

    Panel3D2 = makeFramePanel(this, QStringLiteral("Panel3D2"));
    Panel3D2->setGeometry(8, 162, 217, 48);
    cmdPlayOptions
        = pictureButton(Panel3D2, QStringLiteral("cmdPlayOptions"), QStringLiteral("Play Options"));
    setPicture(cmdPlayOptions, Picture::PlayOptions, "PlayOptions");
    cmdRecordOptions = pictureButton(Panel3D2, QStringLiteral("cmdRecordOptions"),
                                     QStringLiteral("Record Options"));
    setPicture(cmdRecordOptions, Picture::RecordOptions, "RecordOptions");
    cmdExtensions = pictureButton(Panel3D2, QStringLiteral("cmdExtensions"),
                                  QStringLiteral("Language Extension"));
    cmdExit = pictureButton(Panel3D2, QStringLiteral("cmdExit"), QStringLiteral("Exit"));
    setPicture(cmdExit, Picture::Exit, "Exit");
    int x = 8;
    for (QToolButton *b : {cmdPlayOptions, cmdRecordOptions, cmdExtensions, cmdExit}) {
        b->setGeometry(x, 4, 40, 40);
        x += 52;
    }
    connect(cmdPlayOptions, &QToolButton::clicked, this,
            [this] { openOptions(QStringLiteral("frmPlayOptions")); });
    connect(cmdRecordOptions, &QToolButton::clicked, this,
            [this] { openOptions(QStringLiteral("frmRecordOptions")); });
    connect(cmdExtensions, &QToolButton::clicked, this, &frmPlayRecord::cmdExtensions_Click);
    connect(cmdExit, &QToolButton::clicked, this, &frmPlayRecord::cmdExit_Click);

    tmrTimer = new QTimer(this);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setSingleShot(true);
    tmrTimer->setInterval(sTimeoutMs);
    connect(tmrTimer, &QTimer::timeout, this, &frmPlayRecord::tmrTimer_Timer);

    // The link's end and its log lie outside the visible area.
    EngineConversation &conv = EngineConversation::instance();
    text1 = conv.text1();
    text1->setParent(this);
    text1->setGeometry(width() + 20, 0, 100, 20);
    List1 = conv.list1();
    List1->setParent(this);
    List1->setGeometry(width() + 20, 24, 200, 120);
    Command1 = new QPushButton(QStringLiteral("Clear"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command1->setGeometry(width() + 20, 148, 60, 20);
    connect(Command1, &QPushButton::clicked, List1, &QListWidget::clear);
    cmdPoke = new QPushButton(QStringLiteral("Poke"), this);
    cmdPoke->setObjectName(QStringLiteral("cmdPoke"));
    cmdPoke->setAutoDefault(false);
    cmdPoke->setGeometry(width() + 90, 148, 60, 20);
    connect(cmdPoke, &QPushButton::clicked, this, [this] { cmdPoke_Click(); });
    // Out of sight and out of reach: Tab must not land in the link's box,
    // where a typed text would act as an engine reply, and screen readers
    // must not offer them as shown.
    for (QWidget *hidden : std::initializer_list<QWidget *> {text1, List1, Command1, cmdPoke}) {
        hidden->setFocusPolicy(Qt::NoFocus);
        hidden->hide();
    }

    conv.setReplyHandler([this](const QString &reply) { text1_Change(reply); });

    load();
}

frmPlayRecord::~frmPlayRecord()
{
    // The link outlives the window: its box and log go back to the
    // conversation rather than die with it.
    EngineConversation &conv = EngineConversation::instance();
    conv.setReplyHandler(nullptr);
    text1->setParent(nullptr);
    List1->setParent(nullptr);
    gMailboxPlayerMode = 0;
    gNoExtensionsButton = 0;
}

void frmPlayRecord::closeEvent(QCloseEvent *event)
{
    // Only Exit leaves the window.
    event->ignore();
}

void frmPlayRecord::reject()
{
    // Escape does not leave the window either.
}

bool frmPlayRecord::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        if (watched == cmdPlay[0])
            pnlPRButton->setText(QStringLiteral("Play Message"));
        else if (watched == cmdPlay[1])
            pnlPRButton->setText(QStringLiteral("Record Message"));
    } else if (event->type() == QEvent::MouseMove
               && (watched == Panel3D1 || watched == pnlPRButton)) {
        pnlPRButton->clear();
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- activation

void frmPlayRecord::activate()
{
    // The release that the load causes is the console's own text.
    gSendingToEngine = 1;
    load();
    // When no release was sent the flag would swallow the engine's next
    // reply.
    gSendingToEngine = 0;
}

void frmPlayRecord::deactivate()
{
    releaseLine();
}

void frmPlayRecord::releaseLine()
{
    // No line is held before the first load, and "00" or "900" would reach
    // the engine as a command for no line.
    if (!isLineDigit(mChannel))
        return;
    // Letting the line go ends whatever ran on it; a panel left open would
    // offer Continue or Stop for a play or record that is no more, also to
    // the next caller, whose file differs.
    closeStatusPanel();
    if (!plat::windowExists(kEngineWindowTitle))
        return;
    plat::activateWindow(kEngineWindowTitle);
    text1->setText(EngineCommand(mChannel, QStringLiteral("00")));
    PokeEngine();
    gVoiceModeState = 0;
    // The engine does not answer a release: its next text is a reply.
    gSendingToEngine = 0;
}

void frmPlayRecord::load()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    setPalette(pal);
    idleButtons();

    if (gNoExtensionsButton == 1) {
        setPicture(cmdExtensions, Picture::ExtOff, "imgExtOff");
        cmdExtensions->setEnabled(false);
    } else {
        setPicture(cmdExtensions, Picture::ExtOn, "imgExtOn");
        cmdExtensions->setEnabled(true);
    }

    int line = ReadConsoleLine();
    // The stored line is the one held: selecting its option below releases
    // it, on the first load too (never a line outside 1 to 8).
    mChannel = line >= 1 && line <= 8 ? channelDigit(line) : QString();
    if (line < 1 || line > 8)
        line = 1;
    // Selecting acts as a click, also when the option is already selected.
    optChan[line]->setChecked(true);
    optChan_Click(line);

    lblFilename->setText(PlayRecordShownName(gMessageFileName));
}

void frmPlayRecord::optChan_Click(int n)
{
    releaseLine();
    mChannel = channelDigit(n);
}

void frmPlayRecord::closeStatusPanel()
{
    tmrTimer->stop();
    pnlStatus->hide();
    cmdButton->hide();
    idleButtons();
}

void frmPlayRecord::idleButtons()
{
    setPicture(cmdPlay[0], Picture::Play, "Image3");
    setPicture(cmdPlay[1], Picture::Record, "Image4");
    cmdPlay[0]->setEnabled(true);
    cmdPlay[1]->setEnabled(true);
}

void frmPlayRecord::showStatusLines()
{
    lblStatus1->setText(mStatus1);
    lblStatus2->setText(mStatus2);
}

void frmPlayRecord::setStatusColour(const QColor &colour)
{
    for (QLabel *l : {lblStatus1, lblStatus2})
        setTextColour(l, colour);
}

// ---------------------------------------------------------------- play and record

void frmPlayRecord::cmdPlay_Click(int index)
{
    if (index == 0
        && !plat::dirFiles(gMessageFolder, gMessageFileName).contains(gMessageFileName)) {
        plat::messageBox(this,
                         QStringLiteral("The message file ") + gMessageFileName
                             + QStringLiteral(" does not exist."),
                         QStringLiteral("Play Message"));
        return;
    }

    // Disabled before anything is sent, and before the engine is started
    // (which lets events run), so that a second press cannot start a second
    // run.
    cmdPlay[0]->setEnabled(false);
    cmdPlay[1]->setEnabled(false);
    StartEngineLink();
    if (gEngineStartResult <= 31) {
        idleButtons();
        return;
    }

    mButtonAction = 4;
    setPicture(cmdPlay[index], index == 0 ? Picture::PlayBusy : Picture::RecordBusy,
               index == 0 ? "Image1" : "Image2");
    setStatusColour(Qt::black);
    pnlStatus->show();

    if (gVoiceModeState != 0) {
        mButtonAction = index + 1;
        cmdButton->show();
        cmdButton_Click();
        return;
    }

    mStatus1 = QStringLiteral("PLEASE WAIT");
    mStatus2 = QStringLiteral("Initializing Voice Mode");
    showStatusLines();
    mCommand = EngineCommand(mChannel, QStringLiteral("01"));
    mResends = 0;
    cmdButton->setText(QStringLiteral("&Cancel"));
    cmdButton->show();
    gVoiceModeState = index + 1;
    mStartAction = index + 1;
    plat::doEvents();
    cmdPoke_Click();
    plat::doEvents();
}

void frmPlayRecord::cmdButton_Click()
{
    // Every press disarms the time-out and turns the lines black; done
    // first, so that a reply arriving while the command goes out wins.
    tmrTimer->stop();
    setStatusColour(Qt::black);

    switch (mButtonAction) {
    case 1:
    case 2:
        mStatus2.clear();
        mCommand = mButtonAction == 1
            ? EnginePlayCommand(mChannel, gVoiceConfig, gMessageFolder, gMessageFileName)
            : EngineRecordCommand(mChannel, gVoiceConfig, gMessageFolder, gMessageFileName);
        mResends = 0;
        cmdButton->setText(QStringLiteral("&Stop"));
        mStatus1.clear();
        mButtonAction = 3;
        showStatusLines();
        plat::doEvents();
        cmdPoke_Click();
        plat::doEvents();
        break;
    case 3:
        mStatus1 = QStringLiteral("Please Wait");
        mStatus2 = QStringLiteral("Resetting Modem.");
        mCommand = EngineCommand(mChannel, QStringLiteral("99"));
        mResends = 0;
        cmdButton->setText(QStringLiteral("E&xit"));
        mButtonAction = 5;
        showStatusLines();
        plat::doEvents();
        cmdPoke_Click();
        plat::doEvents();
        cmdButton->show();
        break;
    case 4:
        pnlStatus->hide();
        cmdButton->hide();
        idleButtons();
        mCommand = EngineCommand(mChannel, QStringLiteral("99"));
        mResends = 0;
        plat::doEvents();
        cmdPoke_Click();
        plat::doEvents();
        gVoiceModeState = 0;
        break;
    case 5:
        pnlStatus->hide();
        cmdButton->hide();
        idleButtons();
        break;
    default:
        break;
    }
    showStatusLines();
}

bool frmPlayRecord::cmdPoke_Click()
{
    return sendOwn(mCommand);
}

bool frmPlayRecord::sendOwn(const QString &command)
{
    EngineConversation &conv = EngineConversation::instance();
    plat::DdeLink *link = conv.link();

    gSendingToEngine = 1;
    text1->setText(command);
    conv.log(QString::number(gSendingToEngine) + QStringLiteral("P ") + text1->text());
    int error = link->linkPoke();
    for (int tries = 0; error != plat::DdeOk && tries < kPlayRecordPokeRetryLimit; ++tries) {
        StartEngineLink();
        if (gEngineStartResult <= 31)
            break;
        // A reply may have taken the box while the link was repaired.
        if (text1->text() != command) {
            gSendingToEngine = 1;
            text1->setText(command);
        }
        error = link->linkPoke();
    }
    // Sending the text the box already held raised no change, which would
    // leave the flag set and the engine's answer unread.
    gSendingToEngine = 0;
    if (error == plat::DdeOk)
        return true;

    // The command did not get through: say so, and let Continue close the
    // panel without sending anything more.
    gVoiceModeState = 0;
    if (gMailboxPlayerMode != 0) {
        gMailboxStatus1 = kBoundStatus1;
        gMailboxStatus2 = kBoundStatus2;
        gMailboxButtonAction = 5;
        if (MailboxPlayerView *view = CurrentMailboxPlayerView()) {
            view->setStatusPanelVisible(true);
            view->setButtonCaption(QStringLiteral("&Continue"));
            view->setButtonVisible(true);
            view->showStatus(gMailboxStatus1, gMailboxStatus2);
        }
        return false;
    }
    mStatus1 = kBoundStatus1;
    mStatus2 = kBoundStatus2;
    mButtonAction = 5;
    cmdPlay[0]->setEnabled(false);
    cmdPlay[1]->setEnabled(false);
    pnlStatus->show();
    cmdButton->setText(QStringLiteral("&Continue"));
    cmdButton->show();
    showStatusLines();
    return false;
}

bool frmPlayRecord::resendAgain(const QString &command)
{
    if (command != mResentCommand) {
        mResentCommand = command;
        mResends = 0;
    }
    if (mResends >= kPlayRecordResendLimit)
        return false;
    ++mResends;
    sendOwn(command);
    return true;
}

// ---------------------------------------------------------------- replies

void frmPlayRecord::text1_Change(const QString &reply)
{
    if (gMailboxPlayerMode != 0) {
        mailboxReply(reply);
        return;
    }
    const QString code = EngineReplyCode(reply);
    const auto showIdle = [this] {
        pnlStatus->hide();
        cmdButton->hide();
        idleButtons();
    };
    bool error = EngineReplyIsError(code);

    if (code == QLatin1String("5A")) {
        tmrTimer->stop();
        mResends = 0;
        cmdButton->show();
        cmdButton->setText(QStringLiteral("&Continue"));
        // The button that asked for voice mode decides; a link repair may
        // have cleared gVoiceModeState since.
        const int start = mStartAction != 0 ? mStartAction : (gVoiceModeState == 1 ? 1 : 2);
        if (start == 1) {
            mButtonAction = 1;
            if (gVoiceConfig.item(8) != QLatin1String("1")) {
                mStatus1 = QStringLiteral("Pick up the handset and");
                mStatus2 = QStringLiteral("click continue to play.");
            } else {
                mStatus1.clear();
                mStatus2 = QStringLiteral("Click continue to begin.");
            }
        } else {
            mButtonAction = 2;
            if (gVoiceConfig.item(3) != QLatin1String("2")) {
                mStatus1 = QStringLiteral("Pick up the handset and");
                mStatus2 = QStringLiteral("click continue to record.");
            } else {
                mStatus1.clear();
                mStatus2 = QStringLiteral("Click continue to begin.");
            }
        }
        pnlStatus->show();
    } else if (code == QLatin1String("5B")) {
        mStatus2 = QStringLiteral("Playing ") + lblFilename->text();
        if (mCommand == EngineCommand(mChannel, QStringLiteral("99")) && !resendAgain(mCommand)) {
            // The engine goes on playing whatever the reset: give up.
            EngineReplyStatusTexts(QStringLiteral("99"), mChannel, &mStatus1, &mStatus2);
            error = true;
        }
    } else if (code == QLatin1String("50") || code == QLatin1String("5F")) {
        // The reset (or the play) has ended: nothing is left to time out.
        tmrTimer->stop();
        mResends = 0;
        showIdle();
    } else if (code == QLatin1String("5E")) {
        mStatus2 = QStringLiteral("Recording ") + lblFilename->text();
    } else if (code == QLatin1String("87")) {
        tmrTimer->start(sTimeoutMs);
    } else if (code == QLatin1String("99")) {
        if (!isVoiceModeCommand(mCommand) || !resendAgain(mCommand))
            EngineReplyStatusTexts(code, mChannel, &mStatus1, &mStatus2);
    } else if (EngineReplyStatusTexts(code, mChannel, &mStatus1, &mStatus2)) {
        if (code == QLatin1String("82") || code == QLatin1String("83")
            || code == QLatin1String("84"))
            gVoiceModeState = 0;
    }

    showStatusLines();
    if (error) {
        mButtonAction = 4;
        cmdButton->setText(QStringLiteral("&Continue"));
        cmdButton->show();
    }
}

void frmPlayRecord::mailboxReply(const QString &reply)
{
    MailboxPlayerView *view = CurrentMailboxPlayerView();
    const QString code = EngineReplyCode(reply);
    // The texts name the line the reply comes from: the mailbox player's.
    const QString line = reply.left(1);
    const QString last = view ? view->lastCommand() : QString();
    bool error = EngineReplyIsError(code);

    if (code == QLatin1String("5A")) {
        mResends = 0;
        if (view) {
            view->setTimerEnabled(false);
            view->setButtonCaption(QStringLiteral("&Continue"));
            view->setButtonVisible(true);
        }
        const int start = view ? view->initialisedFor() : (gVoiceModeState == 1 ? 1 : 2);
        if (start == 1) {
            gMailboxButtonAction = 1;
            if (gVoiceConfig.item(8) != QLatin1String("1")) {
                gMailboxStatus1 = QStringLiteral("Pick up the handset and");
                gMailboxStatus2 = QStringLiteral("click continue to play.");
            } else {
                gMailboxStatus1.clear();
                gMailboxStatus2 = QStringLiteral("Click continue to begin.");
            }
        } else {
            gMailboxButtonAction = 2;
            if (gVoiceConfig.item(3) != QLatin1String("2")) {
                gMailboxStatus1 = QStringLiteral("Pick up the handset and");
                gMailboxStatus2 = QStringLiteral("click continue to record.");
            } else {
                gMailboxStatus1.clear();
                gMailboxStatus2 = QStringLiteral("Click continue to begin.");
            }
        }
        if (view)
            view->setStatusPanelVisible(true);
    } else if (code == QLatin1String("5B")) {
        if (last == EngineCommand(line, QStringLiteral("99")) && !resendAgain(last)) {
            EngineReplyStatusTexts(QStringLiteral("99"), line, &gMailboxStatus1, &gMailboxStatus2);
            error = true;
        }
    } else if (code == QLatin1String("50") || code == QLatin1String("5F")) {
        mResends = 0;
        if (view) {
            view->setTimerEnabled(false);
            view->setStatusPanelVisible(false);
            view->setButtonVisible(false);
            view->showIdleButtons();
        }
    } else if (code == QLatin1String("87")) {
        if (view)
            view->setTimerEnabled(true);
    } else if (code == QLatin1String("99")) {
        if (!isVoiceModeCommand(last) || !resendAgain(last))
            EngineReplyStatusTexts(code, line, &gMailboxStatus1, &gMailboxStatus2);
    } else if (EngineReplyStatusTexts(code, line, &gMailboxStatus1, &gMailboxStatus2)) {
        if (code == QLatin1String("82") || code == QLatin1String("83")
            || code == QLatin1String("84"))
            gVoiceModeState = 0;
    }

    if (error)
        gMailboxButtonAction = 4;
    if (!view)
        return;
    view->showStatus(gMailboxStatus1, gMailboxStatus2);
    if (error) {
        view->setButtonCaption(QStringLiteral("&Continue"));
        view->setButtonVisible(true);
    }
}

void frmPlayRecord::tmrTimer_Timer()
{
    tmrTimer->stop();
    // A reset whose panel has been closed is no longer watched.
    if (pnlStatus->isHidden())
        return;
    setStatusColour(Qt::red);
    lblStatus1->setText(QStringLiteral("ERROR - Timed Out"));
    lblStatus2->setText(QStringLiteral("While Resetting Modem"));
    cmdButton->setText(QStringLiteral("&Continue"));
    cmdButton->show();
    mButtonAction = 4;
}

// ---------------------------------------------------------------- the other buttons

void frmPlayRecord::openOptions(const QString &window)
{
    plat::Hourglass hourglass;
    deactivate();
    OpenWindow(window, this);
    activate();
}

void frmPlayRecord::cmdExtensions_Click()
{
    plat::Hourglass hourglass;
    deactivate();
    // A chosen extension is never empty: an empty one afterwards means the
    // chooser was left without a choice, and the old one holds.
    const QString old = gSelectedExtension;
    gSelectedExtension.clear();
    OpenWindow(QStringLiteral("frmMessageExtension"), this);
    if (gSelectedExtension.isEmpty())
        gSelectedExtension = old;
    gMessageFileName = SwapMessageExtension(gMessageFileName, gSelectedExtension);
    activate();
}

void frmPlayRecord::cmdExit_Click()
{
    int line = 9;
    for (int n = 1; n <= 8; ++n) {
        if (optChan[n]->isChecked()) {
            line = n;
            break;
        }
    }
    if (!WriteConsoleLine(line))
        plat::messageBox(this,
                         QStringLiteral("The line could not be stored in ") + kComDat
                             + QStringLiteral("."),
                         QStringLiteral("Play / Record"), plat::MsgIcon::Exclamation);
    gNoExtensionsButton = 0;
    deactivate();
    accept();
}
