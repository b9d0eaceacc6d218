/*
 * Turns a caller's question into a MessageBoxRequest and passes it to the installed handler or,
 * when there is none, to a real QMessageBox. Dialogs take the same fork in execModal. Both
 * handlers live in function-local statics shared by the whole program, so a handler must be
 * installed before the call it is meant to answer. The setters hand back the previous handler,
 * which lets a caller restore it afterwards.
 */
#include "messagebox.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace plat {

namespace {
MessageBoxHandler &boxHandler()
{
    static MessageBoxHandler h;
    return h;
}
ModalHandler &modalHandler()
{
    static ModalHandler h;
    return h;
}

// Picks the default for a caller that named none: the first button of the set, so NoOk gives MsgNo
// while YesNoCancel gives MsgYes.
MsgResult firstButton(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgOk;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgYes;
    case MsgButtons::RetryCancel:
        return MsgRetry;
    case MsgButtons::AbortRetryIgnore:
        return MsgAbort;
    case MsgButtons::NoOk:
        return MsgNo;
    }
    return MsgOk;
}

MsgResult runRealBox(const MessageBoxRequest &r)
{
    QMessageBox box(r.parent);
    box.setWindowTitle(r.title);
    box.setText(r.text);
    switch (r.icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    struct B
    {
        MsgResult r;
        QMessageBox::StandardButton s;
    };
    // Pairs each answer with its Qt button. The list is used three times: to build the set of
    // buttons, to find the default and to translate the pressed button back.
    QList<B> buttons;
    switch (r.buttons) {
    case MsgButtons::Ok:
        buttons = {{MsgOk, QMessageBox::Ok}};
        break;
    case MsgButtons::OkCancel:
        buttons = {{MsgOk, QMessageBox::Ok}, {MsgCancel, QMessageBox::Cancel}};
        break;
    case MsgButtons::YesNo:
        buttons = {{MsgYes, QMessageBox::Yes}, {MsgNo, QMessageBox::No}};
        break;
    case MsgButtons::YesNoCancel:
        buttons = {
            {MsgYes, QMessageBox::Yes}, {MsgNo, QMessageBox::No}, {MsgCancel, QMessageBox::Cancel}};
        break;
    case MsgButtons::RetryCancel:
        buttons = {{MsgRetry, QMessageBox::Retry}, {MsgCancel, QMessageBox::Cancel}};
        break;
    case MsgButtons::AbortRetryIgnore:
        buttons = {{MsgAbort, QMessageBox::Abort},
                   {MsgRetry, QMessageBox::Retry},
                   {MsgIgnore, QMessageBox::Ignore}};
        break;
    case MsgButtons::NoOk:
        buttons = {{MsgNo, QMessageBox::No}, {MsgOk, QMessageBox::Ok}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (const B &b : buttons)
        all |= b.s;
    box.setStandardButtons(all);
    for (const B &b : buttons) {
        // A default that is not in the set, such as MsgYes with OkCancel, matches nothing here,
        // and the choice is left to Qt.
        if (b.r == r.defaultButton)
            box.setDefaultButton(b.s);
    }
    const int pressed = box.exec();
    // exec() gives Qt's own button value, not a MsgResult, so it has to be looked up in the list.
    for (const B &b : buttons) {
        if (pressed == b.s)
            return b.r;
    }
    // Closed by its close box: the escape button's answer.
    if (r.buttons == MsgButtons::Ok)
        return MsgOk;
    return r.buttons == MsgButtons::YesNo || r.buttons == MsgButtons::NoOk ? MsgNo : MsgCancel;
}
} // namespace

MsgResult messageBox(QWidget *parent, const QString &text, const QString &title, MsgIcon icon,
                     MsgButtons buttons, MsgResult defaultButton)
{
    MessageBoxRequest r;
    r.parent = parent;
    r.title = title;
    r.text = text;
    r.icon = icon;
    r.buttons = buttons;
    // Zero is no MsgResult value and so marks a default that was not given. It is resolved before
    // the fork, so a handler sees the real button: YesNo with zero arrives as MsgYes.
    r.defaultButton = defaultButton == MsgResult(0) ? firstButton(buttons) : defaultButton;
    if (boxHandler())
        return boxHandler()(r);
    return runRealBox(r);
}

MsgResult ask(QWidget *parent, const QString &text, const QString &title, MsgIcon icon)
{
    return messageBox(parent, text, title, icon, MsgButtons::YesNo, MsgYes);
}

int execModal(QDialog *dialog)
{
    // The dialog is dereferenced on both paths and must not be null.
    if (modalHandler())
        return modalHandler()(*dialog);
    return dialog->exec();
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    // Moving leaves the stored function in an unspecified state, so the assignment that follows
    // must come before any other use.
    MessageBoxHandler old = std::move(boxHandler());
    boxHandler() = std::move(handler);
    return old;
}

ModalHandler setModalHandler(ModalHandler handler)
{
    ModalHandler old = std::move(modalHandler());
    modalHandler() = std::move(handler);
    return old;
}

} // namespace plat
