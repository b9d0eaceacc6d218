/*
 * Runs the main window: a toolbar with floating tips, a row of line buttons shown once the engine
 * has started, and the menus. Toolbar buttons and most menu items meet in onToolbarClicked under
 * the same number, and from there mostly go through openFromMainWindow. Mouse moves caught by
 * eventFilter choose the tip and start Timer1, whose timeouts run ShowTip; StopTips ends the
 * cycle. mOpeningForm is 1 while a window is being opened or the engine started, and keeps tips
 * away meanwhile. The window has a fixed size, which fitHeight works out again whenever the line
 * buttons appear or go.
 */
#include "frmmainscreen.h"

#include "enginelink.h"
#include "frmabout.h"
#include "globals.h"
#include "openers.h"
#include "toolbaricons.h"
#include "voicefiles.h"

#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {

// Converts at 15 twips to the pixel; the added 7 rounds to the nearest pixel, so 8895 gives 593
// and 615 gives 41. It holds for zero and above only: division truncates towards zero, so -900
// would give -59 instead of -60. Negate before and after the call for a negative offset.
constexpr int px(int twips)
{
    return (twips + 7) / 15;
}

constexpr int kWindowWidth = px(8895);
constexpr int kButtonTop = px(120);
constexpr int kTipHeight = px(255);

// Set by the constructor and cleared by the destructor, so instance() is null when there is no
// main window.
frmMainScreen *g_instance = nullptr;

// A static inside a function is built on first use, so a handler can be installed before the
// window exists. Empty means that exitConsole quits the application itself.
std::function<void()> &exitHandler()
{
    static std::function<void()> h;
    return h;
}

// The handler takes the path of the help file and returns whether it was opened; on false OpenHelp
// shows its message.
std::function<bool(const QString &)> &helpHandler()
{
    static std::function<bool(const QString &)> h;
    return h;
}

// k runs from 1 to 12. The step is 48 pixels while a button is 49 wide, so neighbours share one
// pixel of border. Button 1 starts at 8 and button 12 at 536.
int toolbarLeft(int k)
{
    return px(120 + 720 * (k - 1));
}

} // namespace

// Entry k - 1 describes toolbar button k: object name, tip, and the tip's offset from the button
// and width, both in twips. The tip text is also the button's accessible name and the caption
// passed to the window it opens. The order must match the pictures in buildToolbar, the cases in
// onToolbarClicked and the numbers used in buildMenus; moving an entry means changing all of them.
const std::array<frmMainScreen::ToolbarEntry, 12> frmMainScreen::kToolbar = {{
    {"Command3D6", "Edit Current Script", 350, 1375},
    {"Command3D7", "Voice Mailboxes", 350, 1260},
    {"Command3D4", "Begin Answering Calls", 350, 1660},
    {"cmdDialSetup", "Callora Properties", 350, 1460},
    {"Command3D1", "Play/Rec System Messages", 350, 2085},
    {"Command3D3", "Record Options", 350, 1215},
    {"Command3D2", "Play Options", 350, 990},
    {"cmdLogfile", "Edit/View Log Files", 350, 1455},
    {"cmdFourLine", "Hardware Settings", 350, 1390},
    {"cmdCallerID", "Caller ID Setup", 350, 1160},
    // The last two tips open to the left so that they stay inside the
    // window.
    {"cmdVector", "Channel Vectors", -900, 1280},
    {"Command3D5", "Exit Callora", -690, 1020},
}};

frmMainScreen::frmMainScreen(QWidget *parent) : QMainWindow(parent)
{
    g_instance = this;
    setObjectName(QStringLiteral("frmMainScreen"));
    setWindowTitle(QStringLiteral("Callora"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    // The background is the desktop's button-face colour.
    plat::useButtonFace(this);
    // Without tracking, Qt reports moves only while a mouse button is held, and the tips would not
    // appear on hovering. The central widget, the panels and their buttons each need it too.
    setMouseTracking(true);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainClient"));
    central->setMouseTracking(true);
    // Lets eventFilter see moves over the bare background and the pointer leaving the client area,
    // both of which end the tips.
    central->installEventFilter(this);
    setCentralWidget(central);

    buildToolbar(central);
    buildLineButtons(central);

    Label1 = new QLineEdit(central);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    buildMenus();

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &frmMainScreen::OpenHelp);

    // Comes last because it needs Panel3D2 and the finished menu bar: it hides the panel and gives
    // the window its first fixed size.
    showLineButtons(false);
}

frmMainScreen::~frmMainScreen()
{
    // If another main window has been created since, the pointer belongs to that one and stays.
    if (g_instance == this)
        g_instance = nullptr;
}

frmMainScreen *frmMainScreen::instance()
{
    return g_instance;
}

void frmMainScreen::buildToolbar(QWidget *central)
{
    // In the order of kToolbar: pictures[k - 1] is drawn on button k.
    static const ToolbarPicture pictures[12] = {
        ToolbarPicture::EditScript,  ToolbarPicture::Mailboxes,      ToolbarPicture::AnswerCalls,
        ToolbarPicture::Properties,  ToolbarPicture::SystemMessages, ToolbarPicture::RecordOptions,
        ToolbarPicture::PlayOptions, ToolbarPicture::LogFiles,       ToolbarPicture::Hardware,
        ToolbarPicture::CallerId,    ToolbarPicture::ChannelVectors, ToolbarPicture::Exit,
    };
    Panel3D1 = new QFrame(central);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D1->setGeometry(0, 0, kWindowWidth, px(855));
    Panel3D1->setMouseTracking(true);
    Panel3D1->installEventFilter(this);
    for (int k = 1; k <= 12; ++k) {
        const ToolbarEntry &e = kToolbar.at(size_t(k - 1));
        auto *b = new QToolButton(Panel3D1);
        b->setObjectName(QString::fromLatin1(e.name));
        b->setAccessibleName(QString::fromLatin1(e.tip));
        b->setIcon(toolbarIcon(pictures[k - 1]));
        b->setIconSize(QSize(32, 32));
        b->setGeometry(toolbarLeft(k), kButtonTop, px(735), px(615));
        b->setMouseTracking(true);
        b->installEventFilter(this);
        // k is captured by value, so each button keeps its own number after the loop has ended.
        connect(b, &QToolButton::clicked, this, [this, k] { onToolbarClicked(k); });
        m_buttons.at(size_t(k - 1)) = b;
    }

    // The tip box floats over the toolbar; it lets the pointer through to
    // the button beneath so that moving on keeps the tip following.
    picTT = new QFrame(central);
    picTT->setObjectName(QStringLiteral("picTT"));
    picTT->setFrameStyle(QFrame::Box | QFrame::Plain);
    picTT->setAutoFillBackground(true);
    QPalette pal = picTT->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    picTT->setPalette(pal);
    picTT->setAttribute(Qt::WA_TransparentForMouseEvents);
    picTT->hide();
    txtToolTip = new QLabel(picTT);
    txtToolTip->setObjectName(QStringLiteral("txtToolTip"));
    txtToolTip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    txtToolTip->setPalette(pal);
    QFont tipFont(QStringLiteral("MS Sans Serif"));
    tipFont.setPointSizeF(8.25);
    txtToolTip->setFont(tipFont);

    // Created stopped; eventFilter starts it. It repeats rather than firing once, so ShowTip runs
    // again at each interval and picks up whichever button the pointer has reached by then.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(m_firstMs);
    connect(Timer1, &QTimer::timeout, this, &frmMainScreen::ShowTip);
}

void frmMainScreen::buildLineButtons(QWidget *central)
{
    Panel3D2 = new QFrame(central);
    Panel3D2->setObjectName(QStringLiteral("Panel3D2"));
    Panel3D2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D2->setGeometry(0, px(900), kWindowWidth, px(555));
    Panel3D2->setMouseTracking(true);
    Panel3D2->installEventFilter(this);
    for (int n = 1; n <= 8; ++n) {
        auto *b = new QPushButton(QString::number(n), Panel3D2);
        b->setObjectName(QStringLiteral("cmdLoc%1").arg(n));
        b->setAutoDefault(false);
        b->setAccessibleName(QStringLiteral("Line %1 local mode").arg(n));
        b->setToolTip(QStringLiteral("Put line %1 into local mode").arg(n));
        b->setGeometry(px(120 + 1080 * (n - 1)), px(120), px(1095), px(315));
        b->setMouseTracking(true);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, n] { lineButtonClicked(n); });
        cmdLoc.at(size_t(n - 1)) = b;
    }
}

// Items that have a toolbar button call onToolbarClicked with its number, so menu and toolbar open
// the same window with the same preparation and caption. The others have functions of their own.
void frmMainScreen::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setFixedHeight(kMenuBarHeight);
    // Adds one item and returns it for further settings. An empty action is left unconnected,
    // because calling an empty std::function would throw when the item is chosen.
    auto item = [this](QMenu *menu, const char *name, const QString &caption,
                       std::function<void()> action) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (action)
            connect(a, &QAction::triggered, this, std::move(action));
        return a;
    };
    // Returns a callable that acts as toolbar button k. It copies this and k, so it stays valid
    // after buildMenus has returned.
    auto button = [this](int k) { return [this, k] { onToolbarClicked(k); }; };

    QMenu *setup = bar->addMenu(QStringLiteral("&Setup"));
    setup->setObjectName(QStringLiteral("mnuSetup"));
    item(setup, "mnuSystem", QStringLiteral("&System"), button(4));
    item(setup, "mnuAdvancedOpts", QStringLiteral("&Advanced Options"),
         [this] { advancedOptions(); });
    item(setup, "mnuMailboxes", QStringLiteral("&Mailboxes"), button(2));
    item(setup, "mnuCallLogging", QStringLiteral("Call &Logging"), button(8));
    item(setup, "mnuCallerID", QStringLiteral("&Caller ID"), button(10));
    item(setup, "mnuChannelVector", QStringLiteral("Channel &Vector"), button(11));
    item(setup, "mnuHardware", QStringLiteral("&Hardware"), button(9));
    setup->addSeparator();
    item(setup, "mnuPlayOptions", QStringLiteral("&Play Options"), button(7));
    item(setup, "mnuRecordOptions", QStringLiteral("&Record Options"), button(6));
    setup->addSeparator();
    item(setup, "mnuExit", QStringLiteral("E&xit"), [this] { exitConsole(); });

    QMenu *messages = bar->addMenu(QStringLiteral("&Messages"));
    messages->setObjectName(QStringLiteral("mnuMessages"));
    item(messages, "mnuSystemMessages", QStringLiteral("&System Messages"), button(5));
    item(messages, "mnuMailboxMessages", QStringLiteral("&Mailbox Messages"), button(2));

    QMenu *script = bar->addMenu(QStringLiteral("S&cript"));
    script->setObjectName(QStringLiteral("mnuScript"));
    item(script, "mnuEditScript", QStringLiteral("&Edit Script"), button(1));
    // Kept in the menu as the system always had it; it starts nothing.
    item(script, "mnuStartSystem", QStringLiteral("&Start System"), {});

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelpMenu"));
    QAction *h = item(help, "mnuHelp", QStringLiteral("&Help"), [this] { OpenHelp(); });
    h->setShortcut(QKeySequence(Qt::Key_F1));
    // The window's own F1 shortcut serves the key; this one only shows it.
    h->setShortcutContext(Qt::WidgetShortcut);
    item(help, "mnuAbout", QStringLiteral("&About..."), [this] { about(); });
}

// Changing the panel's visibility alone would leave the old fixed height, so the window is fitted
// again at once.
void frmMainScreen::showLineButtons(bool shown)
{
    Panel3D2->setVisible(shown);
    fitHeight();
}

bool frmMainScreen::lineButtonsShown() const
{
    // isVisibleTo tells whether the panel would show along with the window. isVisible would be
    // false for as long as the window itself is hidden, whatever was set on the panel.
    return Panel3D2->isVisibleTo(const_cast<frmMainScreen *>(this));
}

void frmMainScreen::fitHeight()
{
    const bool lines = Panel3D2->isVisibleTo(this);
    // Both height constants include the standard menu bar, so taking it off leaves the client
    // area. This part does not change when the bar has to be taller: a bar 6 pixels over the
    // standard makes the window 6 pixels higher.
    const int below = (lines ? kWithLinesHeight : kToolbarHeight) - kMenuBarHeight;
    centralWidget()->setFixedSize(kWindowWidth, below);
    // A desktop font taller than the bar would push every menu behind the
    // bar's overflow arrow, so the bar grows to its items and the window
    // with it; the toolbar and the line buttons keep their size.
    QMenuBar *bar = menuBar();
    const int barHeight = qMax(kMenuBarHeight, bar->sizeHint().height());
    bar->setFixedHeight(barHeight);
    // A fixed height: the window shows exactly the toolbar, or the toolbar
    // and the line buttons, whoever asks it to resize.
    setFixedSize(kWindowWidth, barHeight + below);
}

// firstMs is the wait before a first tip, firstButton1Ms the same for button 1, and followMs the
// interval once a tip is up. A running timer keeps its interval, so a new firstMs then counts from
// the next StopTips.
void frmMainScreen::setTipTimings(int firstMs, int firstButton1Ms, int followMs)
{
    m_firstMs = firstMs;
    m_firstButton1Ms = firstButton1Ms;
    m_followMs = followMs;
    if (!Timer1->isActive())
        Timer1->setInterval(m_firstMs);
}

// Watches moves over the client area, its panels and their buttons. Moves are answered with false,
// so the widgets still receive them and clicks and hover effects work as usual.
bool frmMainScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        for (int k = 1; k <= 12; ++k) {
            if (watched != m_buttons.at(size_t(k - 1)))
                continue;
            // Button 1 sets its own delay each time it starts the timer. The other buttons start
            // it with the interval already there, which StopTips has put back to m_firstMs.
            if (k == 1) {
                mToolTipIndex = 1;
                if (!Timer1->isActive()) {
                    Timer1->setInterval(m_firstButton1Ms);
                    Timer1->start();
                }
            } else {
                mToolTipIndex = k;
                // An enabled timer keeps counting: moving over the button
                // must not put the tip off.
                if (!Timer1->isActive())
                    Timer1->start();
            }
            return false;
        }
        // A move that a button passed on to its panel was handled above.
        auto *widget = qobject_cast<QWidget *>(watched);
        // The position is relative to the watched widget, and childAt returns the deepest child
        // there, so the button is found from the central widget as well as from the panel. Without
        // this test such a move would count as off the buttons and take the tip away.
        QWidget *under = widget
            ? widget->childAt(static_cast<QMouseEvent *>(event)->position().toPoint())
            : nullptr;
        if (under && std::find(m_buttons.begin(), m_buttons.end(), under) != m_buttons.end())
            return false;
        // The panel between the buttons, the window itself and the line
        // buttons below.
        StopTips();
        return false;
    }
    // Covers a pointer that goes straight from a button to the menu bar or out of the window,
    // where no further move would arrive to end the tip.
    if (event->type() == QEvent::Leave && watched == centralWidget())
        StopTips();
    return QMainWindow::eventFilter(watched, event);
}

// Runs at each timeout of Timer1 and shows the tip of the button in mToolTipIndex. It does nothing
// while a window is being opened, or while the index is outside 1 to 12 and so names no entry of
// kToolbar.
void frmMainScreen::ShowTip()
{
    if (mOpeningForm == 1 || mToolTipIndex < 1 || mToolTipIndex > 12)
        return;
    // Replaces the first delay with the follow interval, so a pointer moving along the toolbar
    // gets the next tip without waiting the first delay again.
    Timer1->start(m_followMs);
    const ToolbarEntry &e = kToolbar.at(size_t(mToolTipIndex - 1));
    const QString text = QString::fromLatin1(e.tip);
    txtToolTip->setText(text);
    // The widths were measured for the original font; a wider font must
    // not cut the text.
    const int needed = txtToolTip->fontMetrics().horizontalAdvance(text) + 8;
    const int width = qMax(px(e.tipWidth), needed);
    // The sign is taken outside px, which rounds correctly only from zero up. Button 12 gives 536
    // - 46 = 490.
    int left = toolbarLeft(mToolTipIndex) + (e.tipLeft < 0 ? -px(-e.tipLeft) : px(e.tipLeft));
    // Reached when a wide font stretches the tip: at 490 with a width of 120 it would end at 610,
    // past the edge at 593, so it moves left to 473. A tip wider than the window itself is then
    // held at 0 by qMax.
    if (left + width > kWindowWidth)
        left = kWindowWidth - width;
    picTT->setGeometry(qMax(0, left), 0, width, kTipHeight);
    txtToolTip->setGeometry(3, 0, width - 4, kTipHeight);
    picTT->show();
    picTT->raise();
}

// Hides the tip and returns the timer to its first delay. Pending events are handled on the way,
// and a timeout of Timer1 may be among them; openFromMainWindow and beginAnsweringCalls therefore
// set mOpeningForm before calling this, so that ShowTip ignores it.
void frmMainScreen::StopTips()
{
    picTT->hide();
    plat::doEvents();
    Timer1->stop();
    // ShowTip may have left the follow interval in place; the next tip has to wait the full first
    // delay again.
    Timer1->setInterval(m_firstMs);
    plat::doEvents();
}

// The common way to open a window from the toolbar or the menus. The order matters: tips are
// blocked first, then removed, and prepare runs before OpenWindow so that the new window finds the
// globals it reads already set. prepare may be empty. Tips stay blocked until OpenWindow returns.
void frmMainScreen::openFromMainWindow(const QString &windowName, const QString &caption,
                                       const std::function<void()> &prepare)
{
    mOpeningForm = 1;
    StopTips();
    setCursor(Qt::WaitCursor);
    if (prepare)
        prepare();
    OpenWindow(windowName, this, caption);
    setCursor(Qt::ArrowCursor);
    mOpeningForm = 0;
}

// k is the button number, 1 to 12; any other value makes at() throw before the switch is reached.
void frmMainScreen::onToolbarClicked(int k)
{
    const QString caption = QString::fromLatin1(kToolbar.at(size_t(k - 1)).tip);
    switch (k) {
    case 1:
        // The node editor seeds its node path from gSystemGreeting.
        openFromMainWindow(QStringLiteral("frmPlayMsgs"), caption);
        break;
    case 2:
        openFromMainWindow(QStringLiteral("frmMBXMsgs"), caption);
        break;
    case 3:
        beginAnsweringCalls();
        break;
    case 4:
        openFromMainWindow(QStringLiteral("frmDialFaxSetup"), caption);
        break;
    case 5:
        // Item 19 is read at the click, not when the toolbar is built, so the window starts from
        // the current setting.
        openFromMainWindow(QStringLiteral("frmSystemMsgs"), caption,
                           [] { gSelectedExtension = gVoiceConfig.item(19); });
        break;
    case 6:
        // Reads the voice settings again before the window opens, so it does not start from older
        // values in memory.
        openFromMainWindow(QStringLiteral("frmRecordOptions"), caption, [] { ReadVoiceConfig(); });
        break;
    case 7:
        openFromMainWindow(QStringLiteral("frmPlayOptions"), caption);
        break;
    case 8:
        openFromMainWindow(QStringLiteral("frmLogFile"), caption);
        break;
    case 9:
        // The value 1 selects the window for eight channels; any other value selects the
        // single-line one.
        openFromMainWindow(gMultiLineEngine == 1 ? QStringLiteral("frmFourLine")
                                                 : QStringLiteral("frmSingleLine"),
                           caption);
        break;
    case 10:
        openFromMainWindow(QStringLiteral("frmCallerID"), caption);
        break;
    case 11:
        openFromMainWindow(QStringLiteral("frmVector"), caption);
        break;
    case 12:
        StopTips();
        exitConsole();
        break;
    }
}

void frmMainScreen::advancedOptions()
{
    setCursor(Qt::WaitCursor);
    OpenWindow(QStringLiteral("frmAdvancedOpts"), this, QStringLiteral("Advanced Options"));
    setCursor(Qt::ArrowCursor);
}

// The box lives on the stack and is destroyed on return; it must stay modal, since nothing keeps
// it alive after execModal.
void frmMainScreen::about()
{
    setCursor(Qt::WaitCursor);
    frmAbout box(this);
    plat::execModal(&box);
    setCursor(Qt::ArrowCursor);
}

// Starts the engine link and shows the line buttons if that worked. After a failed start the
// buttons stay as they were, and no message is given here.
void frmMainScreen::beginAnsweringCalls()
{
    mOpeningForm = 1;
    StopTips();
    // The Play/Record window's hidden link box must exist before the link.
    LoadWindowHidden(QStringLiteral("frmPlayRecord"), this);
    StartEngineLink();
    plat::doEvents();
    // Above 31 means started, the same convention as for starting programs on Windows;
    // lineButtonClicked tests the result in the same way.
    if (gEngineStartResult > 31)
        showLineButtons(true);
    mOpeningForm = 0;
}

// Goes through StartEngineLink on every click and sends nothing unless the result is above 31.
void frmMainScreen::lineButtonClicked(int n)
{
    setCursor(Qt::WaitCursor);
    StartEngineLink();
    if (gEngineStartResult > 31) {
        gSendingToEngine = 1;
        EngineConversation::instance().text1()->setText(QString::number(n) + QStringLiteral("03"));
        PokeEngine();
    }
    setCursor(Qt::ArrowCursor);
}

// Replaces any earlier handler; an empty one brings back the plain quit in exitConsole.
void frmMainScreen::setExitHandler(std::function<void()> handler)
{
    exitHandler() = std::move(handler);
}

void frmMainScreen::setHelpHandler(std::function<bool(const QString &)> handler)
{
    helpHandler() = std::move(handler);
}

// The Exit button, the Exit menu item and closing the window all end here. A handler runs instead
// of quit, not before it, so a handler that is set has to end the program itself if it should end.
void frmMainScreen::exitConsole()
{
    if (exitHandler())
        exitHandler()();
    else
        QCoreApplication::quit();
}

void frmMainScreen::closeEvent(QCloseEvent *event)
{
    // Accepted before the exit runs, so the window closes whatever the handler does; the handler
    // cannot keep it open.
    event->accept();
    exitConsole();
}

void frmMainScreen::OpenHelp()
{
    const QString path = programPath(QStringLiteral("callora.hlp"));
    bool opened = false;
    // A missing file goes straight to the message, without trying the handler or the desktop.
    // Otherwise the handler, if set, takes the place of the desktop's viewer, and the result of
    // the one used decides whether the message appears.
    if (QFileInfo(path).isFile()) {
        opened = helpHandler() ? helpHandler()(path)
                               : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    if (!opened)
        plat::messageBox(this, QStringLiteral("Cannot open the help file ") + path,
                         QStringLiteral("Callora Help"), plat::MsgIcon::Exclamation);
}
