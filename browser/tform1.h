#pragma once
// The browser's main window: the drive box and folder tree on the left, the
// thumbnail list on the right, tool buttons, menus and the status line.
#include "imagelist.h"

#include <QMainWindow>
#include <functional>

class DirectoryListBox;
class DriveComboBox;
class HelpWindow;
class QAction;
class QActionGroup;
class QButtonGroup;
class QFrame;
class QHeaderView;
class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
class QStatusBar;
class QToolButton;
class TAboutBox;
class TForm2;
class TForm4;
class TForm5;
class TForm8;
class TForm9;
class TForm6;
class TForm7;
class TOKBottomDlg;
class TOKBottomDlg1;
class TSysHotKey;
class ThumbListView;

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // Runs FormCreate: reads the settings and makes the saved folder current.
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Shows the window normal or maximised as the settings say.
    void showAsStored();

    // Controls (objectNames as named here).
    QFrame *Panel2;
    QToolButton *MoveButton, *CopyButton, *DeleteButton, *RenameButton, *PrintButton,
        *PrintSetUpButton, *ViewButton, *ThumbSizeButton, *HelpButton, *StopButton, *ExitButton;
    QFrame *Panel1;
    DriveComboBox *DriveComboBox1;
    QToolButton *BmpButton, *GifButton, *JpegButton, *IconButton, *PcxButton, *PngButton,
        *TiffButton, *WmfButton;
    QLabel *Label1;
    QProgressBar *ProgressBar1;
    QHeaderView *HeaderControl1;
    DirectoryListBox *DirectoryListBox1;
    ThumbListView *ListView1;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel0;
    QMenu *PopupMenu1;
    ImageList ImageList1; // icon view
    ImageList ImageList2; // report view
    TSysHotKey *SysHotKey1;
    TForm2 *Form2;
    TAboutBox *AboutBox;
    TForm4 *Form4; // Rename File
    TForm5 *Form5; // Copy Files
    TForm8 *Form8; // Properties
    TOKBottomDlg1 *OKBottomDlg1; // Drive Information
    TOKBottomDlg *OKBottomDlg; // the image window and its component
    TForm6 *Form6; // Image Convert
    TForm7 *Form7; // the metafile window
    TForm9 *Form9; // Image Scan
    // The printer chosen in Print Set Up, that both kinds of printing use.
    QPrinter *Printer;

    // Menus and items.
    QMenu *File1, *ImageType1, *Image2, *View1, *Help1;
    QAction *Move1, *Copy1, *Rename1, *Delete1, *SelectAll1, *Properties2, *PrintThumb1,
        *PrintsetUp1, *Exit1;
    QAction *BMP1, *Gif1, *Icon1, *Jpeg1, *Pcx1, *Png1, *Tiff1, *Wmf1;
    QAction *Convert1, *Print2, *ThumbSize1, *ToClipboard1, *View2, *Acquire1, *SelectTwain1,
        *ScreenCapture1;
    QAction *List1, *Refresh1, *Sorted1;
    QAction *About1, *Help2, *Search1, *UsingHelp1;
    QAction *Move2, *Copy2, *Rename2, *Delete2, *Properties1, *Convert2, *LaunchApp1, *ToClipboard2,
        *View3, *Explore1;

    // The status line's text (panel 0).
    QString statusText() const;

    void FormActivate();
    void disablewindow();
    void enablewindow();
    void UpdateListbox();
    void SetListView();
    void SetImageSize();
    void SizeEnable();
    static QStringList GetFiles(const QString &folder, const QString &extension);
    static QString AddBackslash(const QString &path);

    // Called after each message pump of a build with the number of items
    // made so far (tests watch the pumps through it).
    std::function<void(int)> onBuildPump;
    // How many decoders a build uses (0: one per core).
    int buildThreads = 0;
    // How many workers a conversion uses (0: one per core).
    int convertThreads = 0;

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    // The help text shown where the desktop cannot show the help file.
    HelpWindow *m_help = nullptr;
    void buildControls();
    void buildMenus();
    void connectHandlers();
    QToolButton *toolButton(const char *name, const QString &hint, const QIcon &icon);
    QToolButton *typeButton(const char *name, const QString &caption, const QString &hint);
    QAction *item(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                  const QKeySequence &shortcut = QKeySequence());
    void FormClose();
    void ShowHint(const QString &hint);
    void setStatus(const QString &text);

    // Image-type handlers.
    void pickType(QAction *menuItem, QToolButton *button, const QString &ext);
    void change();
    void Icon1Click();

    void List1Click();
    void Sorted1Click();
    void Refresh1Click();
    void DirectoryListBox1Change();
    void HeaderControl1SectionResize(int section, int oldSize, int newSize);
    void HeaderControl1SectionClick(int section);
    void ThumbSize1Click();
    void SelectAll1Click();
    void Help2Click();
    void Search1Click();
    void UsingHelp1Click();
    void About1Click();
    void Exit1Click();
    void StopButtonClick();
    void openHelp();

    // File operations (tform1fileops.cpp).
    void buildFileOperations();
    void Copy1Click(bool move);
    void copySelected(const QString &source, const QString &target, bool move);
    void DirectoryListBox1DragDrop(const QString &folder);
    void Delete1Click();
    void Rename1Click();
    void Properties2Click();
    void Explore1Click();
    void LaunchApp1Click();
    // Takes the selected items out of the list.
    void DeleteSelected();
    // Scanning and screen capture (tform1scan.cpp).
    void buildScanning();
    void Acquire1Click();
    void SelectTwain1Click();
    void ScreenCapture1Click();
    void SysHotKey1HotKey();
    // Viewing, the clipboard, conversion and printing (tform1viewing.cpp).
    void buildViewing();
    void ViewButtonClick();
    void ToClipboard1Click();
    void Convert1Click();
    void Print2Click();
    void PrintButtonClick();
    void PrintsetUp1Click();
    // PrintDialog1 (printing to a file disabled); true on OK.
    bool PrintDialog1Execute();

    // The first selected item's caption; false when none is selected or
    // another operation holds the window.
    bool firstSelected(QString &name) const;

    bool m_maximised = false;
    bool m_building = false;
    bool m_closing = false;
    bool m_locked = false;
    bool m_thumbSizeBeforeLock = false;
};
