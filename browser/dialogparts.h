#pragma once
// Pieces the browser's small dialogs share: the fixed dialog frame and the
// OK and Cancel buttons with their pictures.
#include <QLabel>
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

// A label for a file name or a folder: the dialog keeps its width however
// long the name is. A name that does not fit is shown shortened in the
// middle, and whole in its tip; text() is always the whole name.
class NameLabel : public QLabel
{
public:
    explicit NameLabel(QWidget *parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;

private:
    bool fits() const;
};
// A NameLabel with its objectName, plain text, selectable by the mouse.
NameLabel *nameLabel(QWidget *parent, const char *name);
