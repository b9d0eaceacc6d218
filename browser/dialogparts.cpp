#include "dialogparts.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

void setDialogFrame(QDialog *dialog, const char *name, const QString &caption)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
}

QPushButton *dialogButton(QWidget *parent, const char *name, const QString &caption,
                          const QString &hint, QStyle::StandardPixmap picture)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    if (picture != QStyle::SP_CustomBase)
        b->setIcon(parent->style()->standardIcon(picture));
    return b;
}

QPushButton *okButton(QDialog *dialog, const char *name, const QString &hint)
{
    QPushButton *b
        = dialogButton(dialog, name, QStringLiteral("&OK"), hint, QStyle::SP_DialogOkButton);
    b->setDefault(true);
    return b;
}

QPushButton *cancelButton(QDialog *dialog, const char *name, const QString &hint)
{
    QPushButton *b = dialogButton(dialog, name, QStringLiteral("&Cancel"), hint,
                                  QStyle::SP_DialogCancelButton);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

QLineEdit *dialogEdit(QWidget *parent, const char *name, const QString &hint, int minimumWidth)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setToolTip(hint);
    e->setAccessibleName(hint);
    e->setMinimumWidth(minimumWidth);
    return e;
}
