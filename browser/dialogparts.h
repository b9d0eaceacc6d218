#pragma once
// Pieces the browser's small dialogs share: the fixed dialog frame and the
// OK and Cancel buttons with their pictures.
#include <QString>
#include <QStyle>

class QDialog;
class QPushButton;
class QWidget;

// A dialog border (fixed size, title and close box), objectName and caption.
void setDialogFrame(QDialog *dialog, const char *name, const QString &caption);
// A button with caption, hint and, when given, a picture of the style.
QPushButton *dialogButton(QWidget *parent, const char *name, const QString &caption,
                          const QString &hint,
                          QStyle::StandardPixmap picture = QStyle::SP_CustomBase);
