#pragma once
// The console's main window: toolbar, menus and the row of line buttons.
#include <QMainWindow>

#include <array>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

class frmMainScreen : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMainScreen(QWidget *parent = nullptr);
    ~frmMainScreen() override;

    // The running main window, for the routines that use its controls
    // (the viewer link's Label1, the engine link hiding the line buttons).
    static frmMainScreen *instance();

    // 1 while a toolbar or menu action opens its window; tips are
    // suppressed meanwhile.
    int mOpeningForm = 0;
    // 1 to 12: the toolbar button under the pointer.
    int mToolTipIndex = 0;

    // The window's heights in pixels (15 twips a pixel) with the toolbar
    // only and with the line buttons uncovered: the menu bar, then 900 twips
    // of toolbar, then 555 twips of line buttons.
    static constexpr int kMenuBarHeight = 19;
    static constexpr int kToolbarHeight = kMenuBarHeight + 60;
    static constexpr int kWithLinesHeight = kToolbarHeight + 37;

    void showLineButtons(bool shown);
    bool lineButtonsShown() const;

    // Shows the tip of mToolTipIndex; hides the tip and resets the timer.
    void ShowTip();
    void StopTips();
    // The tip delays: the first tip, the first tip of button 1, and the
    // re-placing while a tip shows. Tests shorten them.
    void setTipTimings(int firstMs, int firstButton1Ms, int followMs);

    // The toolbar in its order: control name, tip text, tip offset from the
    // button's left edge and tip width (both in twips).
    struct ToolbarEntry
    {
        const char *name;
        const char *tip;
        int tipLeft;
        int tipWidth;
    };
    static const std::array<ToolbarEntry, 12> kToolbar;

    QToolButton *toolbarButton(int k) const { return m_buttons.at(size_t(k - 1)); }
    QPushButton *lineButton(int n) const { return cmdLoc.at(size_t(n - 1)); }
    // The viewer's DDE client: an invisible label whose caption is poked
    // (a text box, as the link binds to one).
    QLineEdit *viewerLabel() const { return Label1; }

    // Ending the console (Exit, "Exit Callora", closing the window) and
    // opening the help file go through these, so tests can watch them.
    static void setExitHandler(std::function<void()> handler);
    // The help handler returns false when it could not open the file.
    static void setHelpHandler(std::function<bool(const QString &path)> handler);
    // F1: opens callora.hlp of the program folder.
    void OpenHelp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolbar(QWidget *central);
    void buildLineButtons(QWidget *central);
    void buildMenus();
    void onToolbarClicked(int k);
    void openFromMainWindow(const QString &windowName, const QString &caption,
                            const std::function<void()> &prepare = {});
    void beginAnsweringCalls();
    void lineButtonClicked(int n);
    void advancedOptions();
    void about();
    void exitConsole();
    void fitHeight();

    QFrame *Panel3D1 = nullptr;
    QFrame *Panel3D2 = nullptr;
    std::array<QToolButton *, 12> m_buttons {};
    std::array<QPushButton *, 8> cmdLoc {};
    QFrame *picTT = nullptr;
    QLabel *txtToolTip = nullptr;
    QTimer *Timer1 = nullptr;
    QLineEdit *Label1 = nullptr;
    int m_firstMs = 1500;
    int m_firstButton1Ms = 1000;
    int m_followMs = 500;
};
