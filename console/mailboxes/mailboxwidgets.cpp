#include "mailboxwidgets.h"

#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "console/core/playrecord.h"
#include "console/core/setupwidgets.h"
#include "console/core/voiceconfig.h"
#include "console/script/scriptwidgets.h"

#include "console/core/enginelink.h"
#include "console/core/mailboxstore.h"
#include "mailboxfiles.h"
#include "mailboxglobals.h"
#include "mailboxmessages.h"
#include "platform/files.h"
#include "platform/messagebox.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

void setUpMailboxDialog(QDialog *dialog, const QString &name, const QString &title, QSize size)
{
    setUpScriptDialog(dialog, name, size);
    dialog->setWindowTitle(title);
    // The font is taken after the script frame is set up and only its weight changes; child
    // widgets without a font of their own inherit it.
    QFont bold = dialog->font();
    bold.setBold(true);
    dialog->setFont(bold);
}

QFont MailboxListFont()
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);
    return fixed;
}

QLabel *captionLabel(QWidget *parent, const QString &text, QRect where)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

int CaptionWidth(const QWidget *window, const QString &text)
{
    return window->fontMetrics().horizontalAdvance(text) + 1;
}

int OptionWidth(const QWidget *window, const QString &text)
{
    // In Qt's styles a check's mark is as wide as an option's: one probe serves both.
    QRadioButton probe(text);
    probe.setFont(window->font());
    return probe.sizeHint().width();
}

QLabel *valueLabel(QWidget *parent, const QString &name, const QString &accessible, QRect where)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Read out as the value it shows; what the value is goes in the description.
    l->setAccessibleDescription(accessible);
    l->setGeometry(where);
    return l;
}

QLabel *statusLabel(QWidget *parent, const QString &name, const QString &accessible, QRect where)
{
    auto *l = new QLabel(QStringLiteral("OFF"), parent);
    l->setObjectName(name);
    // Read out as its word (ON, PAGER); what it is the word of is its description.
    l->setAccessibleDescription(accessible);
    setTextColour(l, Qt::blue);
    l->setGeometry(where);
    return l;
}

void stackButtons(QWidget *panel, std::initializer_list<QToolButton *> buttons, int top, int step)
{
    int y = top;
    for (QToolButton *b : buttons) {
        // Panel and buttons need their final sizes by now, as nothing centres them again later. In
        // a panel 100 wide a button 40 wide lands at x 30. The step counts from top to top, so one
        // smaller than a button's height makes them overlap.
        b->move((panel->width() - b->width()) / 2, y);
        y += step;
    }
}

void PlayRecordInMailbox(QWidget *opener, const QString &mailbox, const QString &base)
{
    // The name becomes part of a path: it is checked again here, as a Save
    // or an access key can reach this without leaving the box.
    if (!CheckFileName(base, NameRule::NoComma, opener))
        return;
    BusyPointer busy(opener);
    gMessageFolder = programPath(mailbox);
    gMessageFileName = base + QLatin1Char('.') + gVoiceConfig.item(19);
    ShowPlayRecord(opener);
}

Annotation RecordForwardAnnotation(QWidget *window, const QString &folder, const QString &title)
{
    // An annotation left by an earlier forward is not this one.
    if (!RemoveMailboxFile(folder, kAnnotationTemp)) {
        plat::messageBox(window,
                         QStringLiteral("The old annotation ") + kAnnotationTemp
                             + QStringLiteral(" could not be deleted."),
                         title, plat::MsgIcon::Exclamation);
        return Annotation::Failed;
    }
    // This stays 1 after the return, through the rest of the forward, until EndForward sets it
    // back to 0.
    gNoExtensionsButton = 1;
    // The Play/Record window records on its own panel, not on the player's.
    gMailboxPlayerMode = 0;
    gMessageFolder = folder;
    gMessageFileName = kAnnotationTemp;
    {
        // The inner block gives the pointer back before the result is looked up.
        BusyPointer busy(window);
        ShowPlayRecord(window);
    }
    // The file itself tells whether something was recorded, which is why an older one had to be
    // gone before the window opened.
    return plat::fileExistsNoCase(folder, kAnnotationTemp) ? Annotation::Recorded
                                                           : Annotation::NotRecorded;
}

void EndForward()
{
    gForwardMsgName.clear();
    gForwardMsgOrigName.clear();
    gForwardFaxName.clear();
    gNoExtensionsButton = 0;
}

namespace {
constexpr int kToggleWordWidth = 44;
}

int TogglePanelWidth(const QWidget *window, const QString &caption)
{
    // The panel's margins, the caption from 10, a gap and the word at the right.
    return 12 + 10 + CaptionWidth(window, caption) + 4 + kToggleWordWidth + 8;
}

TogglePanel makeTogglePanel(QWidget *window, const QString &buttonName, const QString &buttonText,
                            const QString &caption, const QString &stateName, int width)
{
    auto *panel = new QFrame(window);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(6, 6, width - 12, 64);
    TogglePanel t;
    t.button = new QPushButton(buttonText, panel);
    t.button->setObjectName(buttonName);
    // Enter in a text box must not flip the setting.
    t.button->setAutoDefault(false);
    t.button->setGeometry(8, 6, panel->width() - 16, 26);
    const int wordLeft = panel->width() - 8 - kToggleWordWidth;
    captionLabel(panel, caption, QRect(10, 38, wordLeft - 14, 20));
    t.state = statusLabel(panel, stateName, caption, QRect(wordLeft, 38, kToggleWordWidth, 20));
    QLabel *state = t.state;
    QObject::connect(t.button, &QPushButton::clicked, state, [state] {
        state->setText(state->text() == QLatin1String("ON") ? QStringLiteral("OFF")
                                                            : QStringLiteral("ON"));
    });
    return t;
}

QToolButton *makeCancelSavePanel(QDialog *window, QRect where, QToolButton **cancel)
{
    auto *panel = new QFrame(window);
    panel->setObjectName(QStringLiteral("Panel3D2"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(where);
    *cancel = faceButton(panel, "cmdCancel", QStringLiteral("Cancel"), ButtonFace::Cancel);
    (*cancel)->move(10, 5);
    QToolButton *save = faceButton(panel, "cmdSave", QStringLiteral("Save"), ButtonFace::Save);
    // Save keeps the same 10 pixels from the right edge that Cancel keeps from the left.
    save->move(where.width() - 10 - save->width(), 5);
    // Cancel, Escape and the close box write nothing.
    QObject::connect(*cancel, &QToolButton::clicked, window, &QDialog::reject);
    // Save is returned unconnected; the window attaches its own handler.
    return save;
}

bool SaveForwardingProfile(QWidget *window, const MailboxProfile &before, const QString &notSaved,
                           const QString &title)
{
    bool saved = false;
    {
        BusyPointer busy(window);
        saved = WriteMailboxProfile(gCurrentMailbox, ProfileFile::Voice);
    }
    if (saved)
        return true;
    // The caller copies the profile before changing it and passes that copy as before, so a failed
    // write leaves memory without the unsaved changes.
    gMailboxProfile = before;
    plat::messageBox(window, notSaved, title, plat::MsgIcon::Exclamation);
    return false;
}
