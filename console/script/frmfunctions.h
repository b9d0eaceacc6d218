#pragma once
// The function chooser: eighteen picture buttons from which the node editor
// picks the function of one key. The result is left in gChosenFunctionCode.
#include <QDialog>

#include <array>

class QLabel;
class QToolButton;

// A FunctionCode of the chosen function, 24 after Cancel (also by the
// close box) or 25 for RECEIVE FAX IN MBX (stored as code 9). Only the
// chooser sets it; 0 before the first use.
extern int gChosenFunctionCode;

struct ChooserButton
{
    int button; // cmdFunction(button)
    int column, row; // 1-based, three columns of six
    const char *hint;
    int result;
};

class frmFunctions : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kButtons = 18;
    explicit frmFunctions(QWidget *parent = nullptr);

    // The buttons in the order of their places, column by column.
    static const std::array<ChooserButton, kButtons> &Buttons();
    // 1 while the add-on of button 12 to 16 is installed; 1 for the others.
    static int IsAvailable(int button);

    QToolButton *cmdFunction(int i) const { return m_cmdFunction.at(size_t(i)); }
    QToolButton *cmdCancel = nullptr;
    QLabel *pnlWhichFunction = nullptr;

public Q_SLOTS:
    void reject() override; // the close box and Escape act as Cancel

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showHint(const QString &hint);
    void functionClicked(int button);
    void cancelClicked();

    std::array<QToolButton *, kButtons> m_cmdFunction {};
};

// Shows the chooser modally and returns gChosenFunctionCode.
int ChooseFunction(QWidget *parent);
