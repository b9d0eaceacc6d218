#pragma once
// The console's main window: toolbar, menus and the row of line buttons.
#include <QMainWindow>

class frmMainScreen : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMainScreen(QWidget *parent = nullptr);

    // 1 while a toolbar or menu action opens its window.
    int mOpeningForm = 0;

    // Heights in pixels of the window with the toolbar only and with the
    // line buttons uncovered (1 pixel = 15 twips).
    static constexpr int kToolbarHeight = 73;
    static constexpr int kWithLinesHeight = 2145 / 15;

    void showLineButtons(bool shown);
    bool lineButtonsShown() const;

private:
    QWidget *m_toolbarRow = nullptr;
    QWidget *m_lineRow = nullptr;
};
