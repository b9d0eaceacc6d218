/*
 * Runs the browser's main window: it builds the controls and menus, keeps the chosen folder and
 * picture type, and fills the list with thumbnails. The handlers for folder, type, view, size and
 * refresh lead to UpdateListbox, which locks the window, takes decoded cells from a ThumbnailJob
 * in order and unlocks again. A build pumps events, so handlers can run in the middle of it;
 * m_building, m_locked, StopRequested and m_closing keep such calls from upsetting it. The
 * process's current folder is shared state as well: FormClose stores it, SetListView reads it and
 * Help2Click switches it for a while.
 */
#include "tform1.h"

#include "browser/devices/tsyshotkey.h"
#include "browser/imaging/imagecodec.h"
#include "browser/imaging/thumbnailjob.h"
#include "browserglobals.h"
#include "browsersettings.h"
#include "directorylistbox.h"
#include "drivecombobox.h"
#include "helpwindow.h"
#include "taboutbox.h"
#include "tform2.h"
#include "thumblistview.h"
#include "tokbottomdlg1.h"

#include "platform/datafile.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <dirent.h>
#include <sys/stat.h>

namespace {

const QString kHelpFile = QStringLiteral("pixoria.hlp");

void showError(QWidget *parent, const QString &text)
{
    plat::messageBox(parent, text, QStringLiteral("Error"), plat::MsgIcon::Critical);
}

// The application's own error box, for failures the window did not expect.
void showApplicationError(QWidget *parent, const QString &text)
{
    plat::messageBox(parent, text, QStringLiteral("Pixoria"), plat::MsgIcon::Critical);
}

// The long time format without the time zone, which the short date and
// long time of a file's date never showed.
QString longTimeFormat(const QLocale &loc)
{
    QString f = loc.timeFormat(QLocale::LongFormat);
    // Drops the zone's letter and then the blank it leaves behind: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    f.remove(u't');
    return f.trimmed();
}

} // namespace

// The order counts: connectHandlers needs the widgets and actions made by the two calls before it,
// and SetImageSize needs the thumb size read from the settings.
TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Pixoria"));
    setWindowIcon(programIcon());
    buildControls();
    buildMenus();
    connectHandlers();
    SysHotKey1 = new TSysHotKey(this);
    Form2 = new TForm2(this);
    AboutBox = new TAboutBox(this);
    buildFileOperations();
    buildViewing();
    buildScanning();

    // FormCreate.
    StartDir = QDir::currentPath();
    WindowsDir = plat::windowsDirectory();
    const BrowserSettings s = BrowserSettings::read(StartDir);
    ThumbWidth = s.thumbWidth;
    ThumbHeight = s.thumbHeight;
    resize(s.windowWidth, s.windowHeight);
    // Any stored word other than Normal opens the window maximised; FormClose writes just Normal
    // or Maximized.
    m_maximised = s.windowState != QLatin1String("Normal");
    SavedDir = s.directory;
    // A path of fewer than three characters gets a closing slash when it has none: "/a" becomes
    // "/a/", an empty value becomes "/", and "/" stays as it is.
    if (SavedDir.size() < 3 && !SavedDir.endsWith(u'/'))
        SavedDir += u'/';
    FirstActivate = true;
    SetImageSize();
    // A saved folder that is gone is reported when the tree is pointed at
    // it on the first activation.
    QDir::setCurrent(SavedDir);

    // Centres the stored size on the free area of the primary screen; without a screen the window
    // is not moved.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

TForm1::~TForm1() = default;

// The constructor only notes m_maximised, as it sizes and centres the plain window first; the
// stored state takes effect here, so the window has to be shown through this call.
void TForm1::showAsStored()
{
    if (m_maximised)
        showMaximized();
    else
        show();
}

// The button is a child of Panel2, so buildControls has to make that panel first and then put the
// button into its layout. It shows no caption, which is why the hint also serves as its accessible
// name; as status tip it reaches the status bar through ShowHint.
QToolButton *TForm1::toolButton(const char *name, const QString &hint, const QIcon &icon)
{
    auto *b = new QToolButton(Panel2);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(40, 40);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAccessibleName(hint);
    b->setAutoRaise(true);
    return b;
}

// The counterpart of toolButton for Panel1, with a caption and a check. The check alone does not
// exclude the other types; the button group in buildControls does that.
QToolButton *TForm1::typeButton(const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(Panel1);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setFixedSize(30, 25);
    b->setCheckable(true);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    return b;
}

// Stacks the window from top to bottom: tool buttons, type bar, header, then the folder tree
// beside the list, which share the height that is left. Each panel is made before its buttons,
// because toolButton and typeButton use it as parent.
void TForm1::buildControls()
{
    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    Panel2 = new QFrame(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setFixedHeight(44);
    QStyle *st = style();
    // Takes the desktop theme's icon when there is one, else the style's standard picture, so a
    // button is not left blank on a desktop without a matching theme.
    auto icon = [st](const char *theme, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QLatin1String(theme), st->standardIcon(fallback));
    };
    MoveButton = toolButton("MoveButton", QStringLiteral("Move File"),
                            icon("go-next", QStyle::SP_ArrowForward));
    CopyButton = toolButton("CopyButton", QStringLiteral("Copy File"),
                            icon("edit-copy", QStyle::SP_FileIcon));
    DeleteButton = toolButton("DeleteButton", QStringLiteral("Delete File"),
                              icon("edit-delete", QStyle::SP_TrashIcon));
    RenameButton = toolButton("RenameButton", QStringLiteral("Rename File"),
                              icon("edit-rename", QStyle::SP_FileDialogDetailedView));
    PrintButton = toolButton("PrintButton", QStringLiteral("Print Thumb Nails"),
                             icon("document-print", QStyle::SP_FileDialogListView));
    PrintSetUpButton = toolButton("PrintSetUpButton", QStringLiteral("Print Set Up"),
                                  icon("document-page-setup", QStyle::SP_FileDialogInfoView));
    ViewButton = toolButton("ViewButton", QStringLiteral("View Full Image"),
                            icon("zoom-original", QStyle::SP_FileDialogContentsView));
    ThumbSizeButton = toolButton("ThumbSizeButton", QStringLiteral("Thumb Size"),
                                 icon("zoom-fit-best", QStyle::SP_TitleBarNormalButton));
    HelpButton = toolButton("HelpButton", QStringLiteral("Help"),
                            icon("help-contents", QStyle::SP_DialogHelpButton));
    StopButton = toolButton("StopButton", QStringLiteral("Stop Process"),
                            icon("process-stop", QStyle::SP_BrowserStop));
    ExitButton = toolButton("ExitButton", QStringLiteral("Exit"),
                            icon("application-exit", QStyle::SP_DialogCloseButton));
    // There is nothing to stop yet; disablewindow turns the button on for a build and enablewindow
    // turns it off again.
    StopButton->setEnabled(false);
    auto *h2 = new QHBoxLayout(Panel2);
    h2->setContentsMargins(2, 1, 2, 1);
    h2->setSpacing(1);
    for (QToolButton *b :
         {MoveButton, CopyButton, DeleteButton, RenameButton, PrintButton, PrintSetUpButton,
          ViewButton, ThumbSizeButton, HelpButton, StopButton, ExitButton})
        h2->addWidget(b);
    // Takes up the spare width, so the buttons stay together at the left.
    h2->addStretch();
    v->addWidget(Panel2);

    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedHeight(30);
    DriveComboBox1 = new DriveComboBox(Panel1);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setAccessibleName(QStringLiteral("Drive"));
    DriveComboBox1->setFixedWidth(145);
    BmpButton = typeButton("BmpButton", QStringLiteral("BMP"), QStringLiteral("Bmp File Display"));
    GifButton = typeButton("GifButton", QStringLiteral("GIF"), QStringLiteral("Gif File Display"));
    JpegButton
        = typeButton("JpegButton", QStringLiteral("JPG"), QStringLiteral("Jpeg File Display"));
    IconButton
        = typeButton("IconButton", QStringLiteral("ICON"), QStringLiteral("Icon File Display"));
    PcxButton = typeButton("PcxButton", QStringLiteral("PCX"), QStringLiteral("Pcx File Display"));
    PngButton = typeButton("PngButton", QStringLiteral("PNG"), QStringLiteral("Png File Display"));
    TiffButton
        = typeButton("TiffButton", QStringLiteral("TIFF"), QStringLiteral("Tiff File Display"));
    WmfButton = typeButton("WmfButton", QStringLiteral("WMF"), QStringLiteral("Wmf File Display"));
    // Checking one type clears the others. UpdateListbox relies on that when it asks WmfButton for
    // the kind of picture, and enablewindow when it asks IconButton.
    auto *types = new QButtonGroup(this);
    types->setExclusive(true);
    Label1 = new QLabel(QStringLiteral("0 Files"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(70);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    // It takes what room the panel has left; its own wider minimum made the
    // window grow beyond its stored width whenever a build showed it.
    ProgressBar1->setMinimumWidth(40);
    ProgressBar1->hide();
    auto *h1 = new QHBoxLayout(Panel1);
    h1->setContentsMargins(2, 1, 2, 1);
    h1->setSpacing(1);
    h1->addWidget(DriveComboBox1);
    h1->addSpacing(6);
    for (QToolButton *b : {BmpButton, GifButton, JpegButton, IconButton, PcxButton, PngButton,
                           TiffButton, WmfButton}) {
        types->addButton(b);
        h1->addWidget(b);
    }
    h1->addSpacing(8);
    h1->addWidget(Label1);
    h1->addWidget(ProgressBar1, 1);
    // Agrees with UpdateListbox, which falls back to bmp while ImageExt is empty, and with the
    // BMP1 item that buildMenus checks.
    BmpButton->setChecked(true);
    v->addWidget(Panel1);

    HeaderControl1 = new QHeaderView(Qt::Horizontal, central);
    HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
    // The header stands alone, without a table below it; the model has no rows and just supplies
    // the two titles.
    auto *sections = new QStandardItemModel(0, 2, HeaderControl1);
    sections->setHorizontalHeaderLabels({QStringLiteral("Directory"), QStringLiteral("Files")});
    HeaderControl1->setModel(sections);
    HeaderControl1->setSectionsClickable(true);
    HeaderControl1->setStretchLastSection(false);
    // The same width as the folder tree gets below, so the section ends where the tree does.
    // connectHandlers has not run yet, so HeaderControl1SectionResize does not see this call;
    // afterwards it keeps the two equal.
    HeaderControl1->resizeSection(0, 161);
    HeaderControl1->resizeSection(1, 1000);
    HeaderControl1->setFixedHeight(17);
    // Captions stand at the left of their sections: "Files" spans far past
    // the window's edge, and centred it would never be seen.
    HeaderControl1->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    HeaderControl1->setToolTip(QStringLiteral("Size Control"));
    HeaderControl1->setStatusTip(QStringLiteral("Size Control"));
    v->addWidget(HeaderControl1);

    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    DirectoryListBox1 = new DirectoryListBox(central);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setAccessibleName(QStringLiteral("Directory"));
    DirectoryListBox1->setFixedWidth(161);
    // Has to wait until the tree exists, which is well after the drive box was made.
    DriveComboBox1->setDirList(DirectoryListBox1);
    ListView1 = new ThumbListView(central);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // ListView1 has a separate widget for each of its two views, so both get the texts.
    for (QWidget *w : {static_cast<QWidget *>(ListView1->iconWidget()),
                       static_cast<QWidget *>(ListView1->reportWidget())}) {
        w->setAccessibleName(QStringLiteral("Image Display"));
        w->setToolTip(QStringLiteral("Image Display"));
        w->setStatusTip(QStringLiteral("Image Display"));
    }
    h->addWidget(DirectoryListBox1);
    h->addWidget(ListView1, 1);
    v->addLayout(h, 1);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(200);
    StatusBar1->addWidget(StatusPanel0);
    setStatusBar(StatusBar1);
}

// The menu owns the action it adds, so nobody has to delete it. Where the caller gives no
// shortcut, none is set.
QAction *TForm1::item(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                      const QKeySequence &shortcut)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setStatusTip(hint);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

// Makes the actions and sets their first checks; connectHandlers uses many of them, so it has to
// run afterwards.
void TForm1::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The title's action is named after its menu plus "Item", as in File1Item, so that a search by
    // object name can tell the two apart. The hint hangs on the action, since that is what the
    // menu bar highlights.
    auto menu = [bar](const char *name, const QString &caption, const QString &hint) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Item"));
        m->menuAction()->setStatusTip(hint);
        return m;
    };

    File1 = menu("File1", QStringLiteral("&File"), QStringLiteral("File Options"));
    Move1 = item(File1, "Move1", QStringLiteral("&Move"), QStringLiteral("Move Selected Files"),
                 QKeySequence(Qt::CTRL | Qt::Key_M));
    Copy1 = item(File1, "Copy1", QStringLiteral("&Copy"), QStringLiteral("Copy Selected Files"),
                 QKeySequence(Qt::CTRL | Qt::Key_C));
    Rename1 = item(File1, "Rename1", QStringLiteral("&Rename"),
                   QStringLiteral("Rename Selected Files"), QKeySequence(Qt::CTRL | Qt::Key_R));
    Delete1 = item(File1, "Delete1", QStringLiteral("&Delete"),
                   QStringLiteral("Delete Selected Files"), QKeySequence(Qt::Key_Delete));
    SelectAll1 = item(File1, "SelectAll1", QStringLiteral("&Select All"),
                      QStringLiteral("Select All Images"), QKeySequence(Qt::CTRL | Qt::Key_A));
    Properties2 = item(File1, "Properties2", QStringLiteral("Pr&operties"),
                       QStringLiteral("File Properties"), QKeySequence(Qt::CTRL | Qt::Key_O));
    File1->addSeparator();
    PrintThumb1 = item(File1, "PrintThumb1", QStringLiteral("&Print  Thumb"),
                       QStringLiteral("Print Thumb Nails "), QKeySequence(Qt::CTRL | Qt::Key_P));
    PrintsetUp1 = item(File1, "PrintsetUp1", QStringLiteral("P&rint set Up"),
                       QStringLiteral("Printer Set Up"));
    File1->addSeparator();
    Exit1 = item(File1, "Exit1", QStringLiteral("E&xit"), QStringLiteral("Exit"));

    ImageType1 = menu("ImageType1", QStringLiteral("&Image Type"), QStringLiteral("Image Type"));
    BMP1 = item(ImageType1, "BMP1", QStringLiteral("&Bmp"), QStringLiteral("Show Bmp Images"));
    Gif1 = item(ImageType1, "Gif1", QStringLiteral("&Gif"), QStringLiteral("Show Gif Images"));
    Icon1 = item(ImageType1, "Icon1", QStringLiteral("I&con"), QStringLiteral("Show Icon Images"));
    Jpeg1 = item(ImageType1, "Jpeg1", QStringLiteral("&Jpeg"), QStringLiteral("Show Jpeg Images"));
    Pcx1 = item(ImageType1, "Pcx1", QStringLiteral("&Pcx"), QStringLiteral("Show Pcx Images"));
    Png1 = item(ImageType1, "Png1", QStringLiteral("P&ng"), QStringLiteral("Show Png Images"));
    Tiff1 = item(ImageType1, "Tiff1", QStringLiteral("&Tiff"), QStringLiteral("Show Tiff Images"));
    Wmf1 = item(ImageType1, "Wmf1", QStringLiteral("&Wmf"), QStringLiteral("Show Wmf Images"));
    // The menu's counterpart of the button group on Panel1. The two groups do not know each other,
    // so pickType and Icon1Click have to set the check in both.
    auto *radio = new QActionGroup(this);
    radio->setExclusive(true);
    for (QAction *a : {BMP1, Gif1, Icon1, Jpeg1, Pcx1, Png1, Tiff1, Wmf1}) {
        a->setCheckable(true);
        radio->addAction(a);
    }
    BMP1->setChecked(true);

    Image2 = menu("Image2", QStringLiteral("I&mage"), QStringLiteral("Image Options"));
    Convert1 = item(Image2, "Convert1", QStringLiteral("&Convert"),
                    QStringLiteral("Convert Images To Different Type"));
    Print2 = item(Image2, "Print2", QStringLiteral("&Print"), QStringLiteral("Print Image"));
    ThumbSize1 = item(Image2, "ThumbSize1", QStringLiteral("&Thumb Size"),
                      QStringLiteral("Thumb Image Size"));
    ToClipboard1 = item(Image2, "ToClipboard1", QStringLiteral("T&o Clipboard"), QString());
    View2 = item(Image2, "View2", QStringLiteral("&View"),
                 QStringLiteral("View Image At Correct Size"), QKeySequence(Qt::CTRL | Qt::Key_V));
    Image2->addSeparator();
    Acquire1 = item(Image2, "Acquire1", QStringLiteral("&Acquire"), QStringLiteral("Twain scan"));
    SelectTwain1 = item(Image2, "SelectTwain1", QStringLiteral("S&elect Twain"),
                        QStringLiteral("Select twain Scanner"));
    Image2->addSeparator();
    ScreenCapture1 = item(Image2, "ScreenCapture1", QStringLiteral("Sc&reen Capture"),
                          QStringLiteral("Capture Screen"));

    View1 = menu("View1", QStringLiteral("&View"), QStringLiteral("Window Appearance"));
    List1 = item(View1, "List1", QStringLiteral("&List"), QStringLiteral("List View"));
    List1->setCheckable(true);
    Refresh1
        = item(View1, "Refresh1", QStringLiteral("&Refresh"), QStringLiteral("Update Display"));
    Sorted1 = item(View1, "Sorted1", QStringLiteral("&Sorted"),
                   QStringLiteral("Display Alphabetically"));
    Sorted1->setCheckable(true);
    Sorted1->setChecked(true);

    Help1 = menu("Help1", QStringLiteral("&Help"), QStringLiteral("Help!"));
    About1 = item(Help1, "About1", QStringLiteral("&About"), QStringLiteral("About Pixoria"));
    Help2 = item(Help1, "Help2", QStringLiteral("H&elp"), QStringLiteral("Pixoria Help"));
    Search1 = item(Help1, "Search1", QStringLiteral("&Search Help"),
                   QStringLiteral("Search Pixoria Help"));
    UsingHelp1 = item(Help1, "UsingHelp1", QStringLiteral("&Using Help"),
                      QStringLiteral("Using Help Files"));

    // These actions are separate objects from those in the menu bar, without shortcuts of their
    // own. A state that concerns both has to be set twice, as change does for ToClipboard1 and
    // ToClipboard2. disablewindow does not touch this menu; it is out of reach then because the
    // list that opens it is disabled.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Move2
        = item(PopupMenu1, "Move2", QStringLiteral("&Move"), QStringLiteral("Move Selected Files"));
    Copy2
        = item(PopupMenu1, "Copy2", QStringLiteral("&Copy"), QStringLiteral("Copy Selected Files"));
    Rename2 = item(PopupMenu1, "Rename2", QStringLiteral("&Rename"), QStringLiteral("Rename File"));
    Delete2 = item(PopupMenu1, "Delete2", QStringLiteral("&Delete"),
                   QStringLiteral("Delete Selected Files"));
    Properties1 = item(PopupMenu1, "Properties1", QStringLiteral("&Properties"), QString());
    PopupMenu1->addSeparator();
    Convert2 = item(PopupMenu1, "Convert2", QStringLiteral("&Convert"),
                    QStringLiteral("Convert Images"));
    LaunchApp1 = item(PopupMenu1, "LaunchApp1", QStringLiteral("&Launch App"), QString());
    ToClipboard2 = item(PopupMenu1, "ToClipboard2", QStringLiteral("&To Clipboard"), QString());
    View3 = item(PopupMenu1, "View3", QStringLiteral("&View"), QString());
    PopupMenu1->addSeparator();
    Explore1 = item(PopupMenu1, "Explore1", QStringLiteral("&Explore"), QString());
}

void TForm1::connectHandlers()
{
    // Chooses the signal by the sender's type: triggered for an action, clicked for a tool button.
    // Qt sends neither when code calls setChecked, so a handler may set checks without calling
    // itself again.
    auto on = [this](QObject *sender, auto handler) {
        if (auto *a = qobject_cast<QAction *>(sender))
            connect(a, &QAction::triggered, this, handler);
        else if (auto *b = qobject_cast<QToolButton *>(sender))
            connect(b, &QToolButton::clicked, this, handler);
    };
    // popup expects a screen position, so contextMenuAt has to deliver one.
    connect(ListView1, &ThumbListView::contextMenuAt, this,
            [this](const QPoint &p) { PopupMenu1->popup(p); });

    on(SelectAll1, &TForm1::SelectAll1Click);
    on(ThumbSize1, &TForm1::ThumbSize1Click);
    on(ThumbSizeButton, &TForm1::ThumbSize1Click);
    on(HelpButton, &TForm1::Help2Click);
    on(Help2, &TForm1::Help2Click);
    on(Search1, &TForm1::Search1Click);
    on(UsingHelp1, &TForm1::UsingHelp1Click);
    on(About1, &TForm1::About1Click);
    on(Exit1, &TForm1::Exit1Click);
    on(ExitButton, &TForm1::Exit1Click);
    on(StopButton, &TForm1::StopButtonClick);
    on(List1, &TForm1::List1Click);
    on(Sorted1, &TForm1::Sorted1Click);
    on(Refresh1, &TForm1::Refresh1Click);

    struct Type
    {
        QAction *menuItem;
        QToolButton *button;
        const char *ext;
    };
    // Seven types share pickType. ICO is missing on purpose of the table: its fixed cell size and
    // disabled commands need Icon1Click, connected below.
    for (const Type &t : {Type {BMP1, BmpButton, "bmp"}, Type {Gif1, GifButton, "gif"},
                          Type {Jpeg1, JpegButton, "jpg"}, Type {Pcx1, PcxButton, "pcx"},
                          Type {Png1, PngButton, "png"}, Type {Tiff1, TiffButton, "tif"},
                          Type {Wmf1, WmfButton, "wmf"}}) {
        const QString ext = QLatin1String(t.ext);
        // t and ext are captured by value, because both are gone when the loop moves on and the
        // handler runs much later.
        auto handler = [this, t, ext] { pickType(t.menuItem, t.button, ext); };
        connect(t.menuItem, &QAction::triggered, this, handler);
        connect(t.button, &QToolButton::clicked, this, handler);
    }
    connect(Icon1, &QAction::triggered, this, &TForm1::Icon1Click);
    connect(IconButton, &QToolButton::clicked, this, &TForm1::Icon1Click);

    connect(DirectoryListBox1, &DirectoryListBox::changed, this, &TForm1::DirectoryListBox1Change);
    connect(HeaderControl1, &QHeaderView::sectionResized, this,
            &TForm1::HeaderControl1SectionResize);
    connect(HeaderControl1, &QHeaderView::sectionClicked, this,
            &TForm1::HeaderControl1SectionClick);
}

QString TForm1::statusText() const
{
    return StatusPanel0->text();
}

void TForm1::setStatus(const QString &text)
{
    StatusPanel0->setText(text);
}

// Qt sends an empty hint when the pointer leaves an item; the label then holds just the two
// blanks, and an earlier text such as "Finished" is gone.
void TForm1::ShowHint(const QString &hint)
{
    setStatus(QStringLiteral("  ") + hint);
}

// Status tips end here and are not passed on: QMainWindow would show them as a temporary message
// of the status bar, which hides StatusPanel0 for as long as it stands.
bool TForm1::event(QEvent *e)
{
    if (e->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

// Two ways back to the browser lead to FormActivate, which disarms the hot key: the window
// becoming active, and the window being restored from the task bar while the key is armed. The
// second is needed because the first is ignored while the window still counts as minimised.
void TForm1::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    const bool minimised = windowState() & Qt::WindowMinimized;
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Under a window manager the closing capture box hands the focus
        // back after the window was sent to the task bar: that activation
        // is no return to the browser and leaves the capture armed.
        if (minimised && SysHotKey1->active())
            return;
        FormActivate();
    } else if (e->type() == QEvent::WindowStateChange && !minimised
               && (static_cast<QWindowStateChangeEvent *>(e)->oldState() & Qt::WindowMinimized)
               && SysHotKey1->active()) {
        // Restored by hand while armed: the activation that follows may
        // come before the new state is known.
        FormActivate();
    }
}

void TForm1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Not every desktop activates a new window (none does without a window
    // manager, some hold back focus): the first list is built all the same.
    if (FirstActivate)
        QTimer::singleShot(0, this, [this] {
            // Asked again when the timer fires: an ordinary activation may have come first and
            // cleared the flag, or the window may be hidden by now.
            if (FirstActivate && isVisible())
                FormActivate();
        });
}

// Runs on each return to the browser. The first call alone points the tree at the saved folder,
// while the hot key is disarmed each time, which ends a capture still waiting.
void TForm1::FormActivate()
{
    if (FirstActivate) {
        // Cleared first: the build below pumps messages, and a second
        // activation meanwhile must not start another.
        FirstActivate = false;
        // Lets the new window appear and paint before the folder is opened and listed.
        plat::doEvents();
        if (!DirectoryListBox1->setDirectory(SavedDir)) {
            showApplicationError(this,
                                 QStringLiteral("Cannot open the folder \"%1\".").arg(SavedDir));
            // Stay in the start folder, and show it.
            DirectoryListBox1->setDirectory(QDir::currentPath());
        }
    }
    SysHotKey1->setActive(false);
}

// The settings are written once, however often a close arrives. m_closing also tells a running
// UpdateListbox to end after the item it is working on, as the event loop inside a build can
// deliver this event. The close is accepted in any case.
void TForm1::closeEvent(QCloseEvent *e)
{
    if (!m_closing) {
        m_closing = true;
        FormClose();
    }
    e->accept();
}

void TForm1::FormClose()
{
    BrowserSettings s;
    s.thumbWidth = ThumbWidth;
    s.thumbHeight = ThumbHeight;
    // The folder the process is in at this moment, not SavedDir, which still holds the one from
    // the start.
    s.directory = QDir::currentPath();
    s.windowWidth = width();
    s.windowHeight = height();
    // Three states share one word: a window closed while minimised or full screen also opens
    // maximised the next time.
    s.windowState
        = (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        ? QStringLiteral("Maximized")
        : QStringLiteral("Normal");
    s.write();
}

// Locks the window for a long operation until enablewindow. Panel2 stays enabled because Stop sits
// on it, so its other ten buttons are switched off one by one. A second call before the unlock
// keeps the state remembered by the first. The closing pump shows the greyed controls, and it can
// run handlers, so the caller's own guards have to be set before the call.
void TForm1::disablewindow()
{
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(DirectoryListBox1),
                       static_cast<QWidget *>(Panel1)}) {
        w->setEnabled(false);
        w->setCursor(Qt::WaitCursor);
    }
    for (QMenu *m : {Help1, ImageType1, Image2, File1, View1}) {
        m->menuAction()->setEnabled(false);
        m->setEnabled(false);
    }
    HeaderControl1->setEnabled(false);
    // Kept so that the lock does not leave the button off for good where
    // enablewindow leaves it alone (report view, ICO).
    if (!m_locked)
        m_thumbSizeBeforeLock = ThumbSizeButton->isEnabled();
    m_locked = true;
    // ExitButton goes off too, but the window's frame can still close it; closeEvent then ends a
    // build through m_closing.
    for (QToolButton *b : {MoveButton, CopyButton, RenameButton, DeleteButton, PrintButton,
                           PrintSetUpButton, ThumbSizeButton, ViewButton, HelpButton, ExitButton})
        b->setEnabled(false);
    // While thumbs are printed Stop is off as well, so the whole tool bar shows the wait cursor.
    // In other operations Stop is the one button left on.
    if (PrintingThumbs) {
        StopButton->setEnabled(false);
        Panel2->setCursor(Qt::WaitCursor);
    } else {
        StopButton->setEnabled(true);
    }
    plat::doEvents();
}

// Takes back what disablewindow did. UpdateListbox calls it after an empty folder too, when
// nothing was locked, so it must also work with m_locked false. The list stays off until
// everything else is back.
void TForm1::enablewindow()
{
    ListView1->setEnabled(false);
    ListView1->unsetCursor();
    StopButton->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(DirectoryListBox1), static_cast<QWidget *>(Panel1),
                       static_cast<QWidget *>(HeaderControl1)}) {
        w->setEnabled(true);
        w->unsetCursor();
    }
    for (QMenu *m : {Help1, ImageType1, Image2, File1, View1}) {
        m->menuAction()->setEnabled(true);
        m->setEnabled(true);
    }
    for (QToolButton *b :
         {MoveButton, CopyButton, RenameButton, DeleteButton, PrintButton, PrintSetUpButton})
        b->setEnabled(true);
    // In the icon view of a type other than ICO the button is on, whatever it was before.
    // Otherwise the state from before the lock returns: in the report view List1Click had turned
    // it off, so it stays off. Without a lock there is no remembered state, and the button is left
    // alone.
    if (ListView1->viewStyle() == ThumbListView::IconView && !IconButton->isChecked())
        ThumbSizeButton->setEnabled(true);
    else if (m_locked)
        ThumbSizeButton->setEnabled(m_thumbSizeBeforeLock);
    // From here on the next disablewindow remembers a fresh state.
    m_locked = false;
    for (QToolButton *b : {ViewButton, HelpButton, ExitButton})
        b->setEnabled(true);
    Panel2->unsetCursor();
    ListView1->setEnabled(true);
    ListView1->unsetCursor();
    plat::doEvents();
}

// Either the menu item or the button was clicked, so both are set to match. ImageExt has to be in
// place before change, because UpdateListbox lists the folder by it.
void TForm1::pickType(QAction *menuItem, QToolButton *button, const QString &ext)
{
    menuItem->setChecked(true);
    button->setChecked(true);
    ImageExt = ext;
    plat::doEvents();
    change();
}

// Undoes what Icon1Click sets for ICO: the clipboard commands come back, the cells return from 32
// by 32 to the chosen size, and the size commands are enabled in the icon view. SetImageSize has
// to come before UpdateListbox, which hands the list's size to the decoders as the cell size.
void TForm1::change()
{
    ToClipboard1->setEnabled(true);
    ToClipboard2->setEnabled(true);
    SetImageSize();
    UpdateListbox();
    SizeEnable();
}

// Does for ICO what pickType and change do for the other types, with a cell of 32 by 32 in both
// views. With a fixed size the size commands have no use, so they go off, and so do the clipboard
// ones.
void TForm1::Icon1Click()
{
    Icon1->setChecked(true);
    IconButton->setChecked(true);
    ImageList1.setSize(QSize(32, 32));
    ImageList2.setSize(QSize(32, 32));
    ThumbSize1->setEnabled(false);
    ThumbSizeButton->setEnabled(false);
    ImageExt = QStringLiteral("ico");
    ToClipboard1->setEnabled(false);
    ToClipboard2->setEnabled(false);
    plat::doEvents();
    UpdateListbox();
}

// ImageList1 feeds the icon view and follows the chosen thumb size; ImageList2 feeds the report
// view, whose pictures stay 50 by 50.
void TForm1::SetImageSize()
{
    ImageList1.setSize(QSize(ThumbWidth, ThumbHeight));
    ImageList2.setSize(QSize(50, 50));
}

void TForm1::SizeEnable()
{
    // In the report view the commands are left as they are, since the chosen size would change
    // nothing seen there.
    if (ListView1->viewStyle() == ThumbListView::IconView) {
        ThumbSize1->setEnabled(true);
        ThumbSizeButton->setEnabled(true);
    }
}

void TForm1::List1Click()
{
    // The action has already flipped its check: checked now means the
    // report view was asked for.
    if (!List1->isChecked()) {
        ListView1->setViewStyle(ThumbListView::IconView);
        ThumbSizeButton->setEnabled(true);
        ThumbSize1->setEnabled(true);
    } else {
        ListView1->setViewStyle(ThumbListView::ReportView);
        ThumbSizeButton->setEnabled(false);
        ThumbSize1->setEnabled(false);
    }
    // The two views draw from different image lists with cells of different sizes, so the
    // thumbnails have to be decoded again.
    UpdateListbox();
}

void TForm1::Sorted1Click()
{
    // Switching sorting off needs a new build, because only GetFiles can give the file system's
    // order back. Switching it on leaves the thumbnails as they are and starts no build.
    if (!Sorted1->isChecked()) {
        ListView1->setSorted(false);
        UpdateListbox();
    } else {
        ListView1->setSorted(true);
    }
}

void TForm1::Refresh1Click()
{
    plat::doEvents();
    DirectoryListBox1->refresh();
    // Asked for directly, as the files may have changed although the folder is still the same.
    UpdateListbox();
}

void TForm1::DirectoryListBox1Change()
{
    UpdateListbox();
}

void TForm1::HeaderControl1SectionResize(int section, int, int newSize)
{
    // Just the first section has a widget tied to its width; resizing "Files" moves nothing.
    if (section == 0)
        DirectoryListBox1->setFixedWidth(newSize);
}

void TForm1::HeaderControl1SectionClick(int section)
{
    if (section == 0)
        plat::execModal(OKBottomDlg1);
}

// Form2 has to leave the new size in ThumbWidth and ThumbHeight before it is accepted. After a
// cancel the function returns without a build. ImageList2 is not resized, as the report view does
// not use the chosen size.
void TForm1::ThumbSize1Click()
{
    if (plat::execModal(Form2) != QDialog::Accepted)
        return;
    ImageList1.setSize(QSize(ThumbWidth, ThumbHeight));
    UpdateListbox();
}

void TForm1::SelectAll1Click()
{
    // The focus goes to the widget of the current view first, so that the keys pressed next act on
    // the selection.
    ListView1->currentWidget()->setFocus();
    ListView1->selectAll();
}

// Tries the desktop's viewer first and falls back to HelpWindow when the desktop has none for the
// file or fails to start it. The error box comes when the file is in neither folder, or when
// HelpWindow cannot show it either.
void TForm1::openHelp()
{
    // The help file is looked for in the current folder, then beside the
    // program, where it is shipped.
    QString path = QDir::current().absoluteFilePath(kHelpFile);
    if (!QFileInfo::exists(path))
        path = QDir(plat::programFolder()).absoluteFilePath(kHelpFile);
    if (!QFileInfo::exists(path)) {
        showError(this, QStringLiteral("Cannot open the help file %1.").arg(kHelpFile));
        return;
    }
    // Where the desktop cannot show the file, the browser shows its text.
    if (desktopCanShow(path) && openUrl(QUrl::fromLocalFile(path)))
        return;
    // Made the first time it is needed and used again for later calls; the main window is its
    // parent.
    if (!m_help)
        m_help = new HelpWindow(this);
    if (!m_help->showFile(path))
        showError(this, QStringLiteral("Cannot open the help file %1.").arg(kHelpFile));
}

// openHelp looks in the current folder first, so switching to StartDir makes it look where the
// program was started. The old folder has to be restored afterwards: SetListView resolves file
// names against it and FormClose stores it. When StartDir is gone, nothing has been switched and
// no help is opened.
void TForm1::Help2Click()
{
    const QString here = QDir::currentPath();
    if (!QDir::setCurrent(StartDir)) {
        showApplicationError(this, QStringLiteral("Cannot open the folder \"%1\".").arg(StartDir));
        return;
    }
    openHelp();
    QDir::setCurrent(here);
}

void TForm1::Search1Click()
{
    // The desktop's viewer has its own search; the same file is opened.
    Help2Click();
}

// Differs from Help2Click in not switching folders: the first place searched is the current folder
// as it stands.
void TForm1::UsingHelp1Click()
{
    openHelp();
}

void TForm1::About1Click()
{
    plat::execModal(AboutBox);
}

void TForm1::Exit1Click()
{
    // Goes through closeEvent, so the settings are written as for any other close.
    close();
}

// Leaves just a mark, since it runs from an event pump inside the operation. UpdateListbox looks
// at the mark once the item at hand is in the list.
void TForm1::StopButtonClick()
{
    StopRequested = true;
}

// Paths of up to three characters come back unchanged: "/ab" stays "/ab", while "/abc" becomes
// "/abc/". A path that already ends in a slash does not get a second one.
QString TForm1::AddBackslash(const QString &path)
{
    if (path.size() > 3 && !path.endsWith(u'/'))
        return path + u'/';
    return path;
}

QStringList TForm1::GetFiles(const QString &folder, const QString &extension)
{
    // Regular files only (hidden ones too), in the order the file system
    // gives them; devices and pipes are never opened as pictures, and a
    // link is judged by what it points at. Listed from the folder itself:
    // Qt's listing leaves out names that are not valid UTF-8.
    if (folder.isEmpty())
        return {};
    DIR *dir = ::opendir(plat::encodeFileName(folder).constData());
    // A folder that is gone or cannot be read gives an empty list without a message; the window
    // then says "0 Files".
    if (!dir)
        return {};
    const QString ending = QStringLiteral(".") + extension;
    QStringList names;
    while (const dirent *e = ::readdir(dir)) {
        // The name becomes a QString here and bytes again for stat, so the two platform functions
        // have to be exact inverses, also for names that are not valid UTF-8. Otherwise stat would
        // look for a file that does not exist and the picture would be left out.
        const QString name = plat::decodeFileName(QByteArray(e->d_name));
        // The dot belongs to the ending and case does not matter: for jpg, "a.JPG" passes, while
        // "ajpg" and "a.jpeg" do not. Testing this first spares a stat for the other files.
        if (!name.endsWith(ending, Qt::CaseInsensitive))
            continue;
        struct stat st;
        // A link that points at nothing fails stat and is dropped, and so is a folder named
        // "x.bmp".
        if (::stat(plat::encodeFileName(plat::joinPath(folder, name)).constData(), &st) == 0
            && S_ISREG(st.st_mode))
            names << name;
    }
    ::closedir(dir);
    return names;
}

// Builds the list afresh: empty it, list the folder, lock the window, add one item for each file,
// unlock. Workers do the decoding, while all work on widgets stays on this thread. A call that
// arrives during a build is dropped and not made up for later.
void TForm1::UpdateListbox()
{
    // A pump inside a build must not start another one over it.
    if (m_building)
        return;
    // Set before the first pump below, which could otherwise deliver a click that starts a second
    // build.
    m_building = true;
    if (ImageExt.isEmpty())
        ImageExt = QStringLiteral("bmp");
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    setStatus(QStringLiteral("Creating Thumb Nails"));
    plat::doEvents();
    // A Stop pressed during some other operation is not meant for this build.
    StopRequested = false;

    ImageList2.clear();
    ImageList1.clear();
    ListView1->clear();
    const bool icons = ListView1->viewStyle() == ThumbListView::IconView;
    // The list belonging to the current view decides the cell size for the whole build: the view,
    // the decoders and the substitute cells all take it from here.
    ImageList &list = icons ? ImageList1 : ImageList2;
    ListView1->setIconSize(list.size());
    const QString folder = DirectoryListBox1->directory();
    // What a copy, move or conversion killed part-way left here goes.
    plat::removeStaleTemporaries(folder);
    FileList = GetFiles(folder, ImageExt);
    const int n = int(FileList.size());
    if (n > 0)
        disablewindow();

    try {
        // ICO is told by the extension and WMF by the checked button; everything else goes to the
        // picture component. The kind is fixed before the loop, so it holds for the whole build.
        const ThumbKind kind = ImageExt == QLatin1String("ico")
            ? ThumbKind::Icon
            : (WmfButton->isChecked() ? ThumbKind::Metafile : ThumbKind::Picture);
        // The job lives inside the try block: when Stop or an exception leaves it early, the
        // destructor drops the decodes not yet begun and waits for those running, before the
        // window is unlocked.
        ThumbnailJob job(folder, FileList, list.size(), kind, buildThreads);
        for (int i = 0; i < n; ++i) {
            // A large picture can take a while: Stop and closing the window
            // are let through while the build waits for it (they act after
            // the item, as between items).
            const ThumbResult r = job.take(i, [] { plat::doEvents(); });
            QImage cell;
            switch (r.outcome) {
            case ThumbResult::Done:
                cell = r.image;
                break;
            case ThumbResult::ComponentFailed:
                plat::messageBox(this, ImageCodec::readFailedText(ImageExt, r.reason),
                                 QStringLiteral("Information"), plat::MsgIcon::Information);
                // An unreadable picture still gets a cell, so its file stays in the list and can
                // be selected, renamed or deleted.
                cell = emptyCell(list.size());
                break;
            case ThumbResult::Failed:
                // Only for icons does a box name the file; for the other kinds the "Error" cell is
                // the whole report.
                if (kind == ThumbKind::Icon)
                    showError(this, QStringLiteral("Unable To Create Thumb For ") + FileList.at(i));
                cell = errorCell(list.size());
                break;
            }
            // A QPixmap belongs to the window thread, so the workers deliver a QImage and the
            // conversion waits until here.
            const int index = list.add(QPixmap::fromImage(cell));
            ListView1->addItem(FileList.at(i), index, list.at(index));
            // Repainted at once, but only when the position moved: an
            // unchanged bar looks the same and costs the build time.
            if (i > 0 && ProgressBar1->value() != qRound(i * 100.0 / n)) {
                // With 400 files, items 2 to 5 all round to 1, so the bar is repainted at item 2
                // and next at item 6, where 1.5 rounds to 2.
                ProgressBar1->setValue(qRound(i * 100.0 / n));
                ProgressBar1->repaint();
            }
            const int made = i + 1;
            // take lets events through only while it has to wait. When the workers are ahead it
            // returns at once, and this pump on each twentieth item is what keeps Stop and the
            // close box working.
            if (made % 20 == 0) {
                plat::doEvents();
                // An optional hook, called right after the pump with the number of cells made so
                // far. It comes before the test below, so a stop requested by the hook ends the
                // build at this same item.
                if (onBuildPump)
                    onBuildPump(made);
            }
            // Closing the window during a build ends it as Stop does.
            if (StopRequested || m_closing) {
                // The request is used up here, so that it does not reach a later operation.
                StopRequested = false;
                break;
            }
        }
        // Shows the number of files found, also after a Stop, when fewer cells were made: stopped
        // at 20 of 300, it says "300 Files". After an exception the label keeps its earlier text.
        Label1->setText(QString::number(n)
                        + (n == 1 ? QStringLiteral(" File") : QStringLiteral(" Files")));
    } catch (const std::exception &) {
        // Whatever escaped an item ends the build early; the tail below
        // still unlocks the window.
    }

    FileList.clear();
    // Size and date are shown in the report view alone. They are filled in after the loop, so a
    // build that was stopped gets them as well, for the rows it has.
    if (!icons)
        SetListView();
    ProgressBar1->hide();
    enablewindow();
    setStatus(QStringLiteral("Finished"));
    // Cleared after enablewindow, whose pump could otherwise let a click start a new build before
    // this one has finished. Clicks that arrive in the last pump find the way free.
    m_building = false;
    plat::doEvents();
}

// Fills in size and date for the rows of a finished build. Each file is found by its row's caption
// and not by its position, because a sorted list need not follow the order of listing, and
// FileList is empty by now.
void TForm1::SetListView()
{
    const QLocale loc = QLocale::system();
    const QString timeFormat = longTimeFormat(loc);
    // The captions are bare names, so the current folder has to be the one the build listed;
    // otherwise the rows would stay empty or show details of a file elsewhere.
    const QDir here = QDir::current();
    for (int row = 0; row < ListView1->count(); ++row) {
        const QFileInfo fi(here.filePath(ListView1->caption(row)));
        // A file gone since the build shows empty cells.
        if (!fi.exists()) {
            ListView1->setSubItems(row, QString(), QString());
            continue;
        }
        const QDateTime when = fi.lastModified();
        QString date = loc.toString(when.date(), QLocale::ShortFormat);
        // A file changed at exactly midnight shows its date alone; any other time follows the date
        // after a blank.
        if (when.time() != QTime(0, 0))
            date += u' ' + loc.toString(when.time(), timeFormat);
        // The size is given in bytes, without grouping or unit: 1536 is shown as "1536".
        ListView1->setSubItems(row, QString::number(fi.size()), date);
    }
}
