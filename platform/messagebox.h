#pragma once
// The one seam through which every message box and every modal window of
// both programs is shown. Tests install handlers here to record and answer
// them, so no test ever waits on a real modal loop.
#include <QString>
#include <functional>

class QWidget;
class QDialog;

namespace plat {

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
// NoOk: No, then OK (the browser's overwrite question).
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore, NoOk };
// Values as the original message-box call returns them.
enum MsgResult {
    MsgOk = 1,
    MsgCancel = 2,
    MsgAbort = 3,
    MsgRetry = 4,
    MsgIgnore = 5,
    MsgYes = 6,
    MsgNo = 7
};

struct MessageBoxRequest
{
    QWidget *parent = nullptr;
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgResult defaultButton = MsgOk; // the first button when not given
};

using MessageBoxHandler = std::function<MsgResult(const MessageBoxRequest &)>;
// A modal-window handler is given the window instead of running its modal
// loop; it returns what exec() would have returned.
using ModalHandler = std::function<int(QDialog &)>;

// Shows a box and returns the button pressed. With no handler installed a
// real QMessageBox is run.
MsgResult messageBox(QWidget *parent, const QString &text, const QString &title,
                     MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok,
                     MsgResult defaultButton = MsgResult(0));
// A Yes/No question with Yes as default, the common form of the console.
MsgResult ask(QWidget *parent, const QString &text, const QString &title,
              MsgIcon icon = MsgIcon::Exclamation);

// Runs a window modally (QDialog::exec()) unless a handler is installed.
int execModal(QDialog *dialog);

// Installs a handler (an empty function restores the real boxes); returns
// the previous one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
ModalHandler setModalHandler(ModalHandler handler);

} // namespace plat
