#pragma once
// Pieces the browser's small dialogs share: the fixed dialog frame and the
// OK and Cancel buttons with their pictures.
#include <QString>
#include <QStyle>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

// A dialog border (fixed size, title and close box), objectName and caption.
void setDialogFrame(QDialog *dialog, const char *name, const QString &caption);
// A button with caption, hint and, when given, a picture of the style.
QPushButton *dialogButton(QWidget *parent, const char *name, const QString &caption,
                          const QString &hint,
                          QStyle::StandardPixmap picture = QStyle::SP_CustomBase);
// "&OK", the default button, and "&Cancel", which closes with Cancel; the
// caller decides what OK does.
QPushButton *okButton(QDialog *dialog, const char *name, const QString &hint);
QPushButton *cancelButton(QDialog *dialog, const char *name, const QString &hint);
// A text box whose hint is also its name for screen readers.
QLineEdit *dialogEdit(QWidget *parent, const char *name, const QString &hint, int minimumWidth);
