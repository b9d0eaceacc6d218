#pragma once
// Hardware Setup for the single-line engine: COM port and IRQ of line 1,
// which is always enabled.
#include "linehardware.h"

#include <QDialog>

class QComboBox;
class QToolButton;

class frmSingleLine : public QDialog
{
    Q_OBJECT
public:
    explicit frmSingleLine(QWidget *parent = nullptr);

    // Fills the two lists from COM.DAT line 1.
    void LoadLineHardware();
    // Writes line 1, keeping lines 2 to 9. False when the file could not be
    // written.
    bool SaveLineHardware();
    LineHardwareEntry channel() const;

private:
    void cmdSave_Click();

    QComboBox *cmbLine1Com;
    QComboBox *cmbLine1Irq;
    QToolButton *Command3D1;
    QToolButton *cmdCancel;
    QToolButton *cmdSave;
};
