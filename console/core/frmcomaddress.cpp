/*
 * Shows the eight COM port addresses in hexadecimal and stores them as decimal text. The
 * constructor reads each key through shownAddress, and cmdSave_Click sends each box through
 * storedAddress and writes all the keys together. The two conversions are inverses for ordinary
 * addresses: 1016 shows as 3F8, and 3F8 is stored as 1016.
 */
#include "frmcomaddress.h"

#include "configfiles.h"
#include "setupwidgets.h"

#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {
QString comKey(int port)
{
    return QStringLiteral("COM%1").arg(port);
}
} // namespace

// Reads an optional sign and the leading digits, ignoring the rest: "760x" shows as 2F8, and text
// with no leading digit as 0. "-1" shows as FFFFFFFF.
QString frmComAddress::shownAddress(int port, const QString &stored)
{
    if (stored.isEmpty()) {
        // Slot 0 only pads the table so that the port number is the index. Ports 5 to 8 fall back
        // to 2E8.
        static const char *const kDefaults[] = {"", "3F8", "2F8", "3E8", "2E8"};
        return QLatin1String(port >= 1 && port <= 4 ? kDefaults[port] : "2E8");
    }
    // The whole stored number, not the line files' short reading: an
    // address left alone in its box must be saved back as it was.
    const QString t = stored.trimmed();
    qsizetype p = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0;
    quint64 v = 0;
    for (; p < t.size() && t[p] >= QLatin1Char('0') && t[p] <= QLatin1Char('9'); ++p) {
        // Stops before v * 10 + 9 could pass 64 bits, keeping the digits read so far.
        if (v > (std::numeric_limits<quint64>::max() - 9) / 10)
            break;
        v = v * 10 + (t[p].unicode() - '0');
    }
    // A negative address shows as its 32-bit pattern, as it always has.
    if (t.startsWith(QLatin1Char('-')) && v != 0)
        v = quint32(-qint64(qMin<quint64>(v, 0x80000000u)));
    return QString::number(v, 16).toUpper();
}

QString frmComAddress::storedAddress(const QString &box)
{
    quint64 v = 0;
    for (QChar c : box.trimmed()) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        // Ends at the first character that is not a hexadecimal digit, or when another digit would
        // push bits out of the 64.
        if (digit < 0 || v > std::numeric_limits<quint64>::max() >> 4)
            break;
        v = v * 16 + digit;
    }
    return QString::number(v);
}

frmComAddress::frmComAddress(QWidget *parent) : QDialog(parent)
{
    auto *top = new QHBoxLayout(this);
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame3D1"));
    auto *g = new QGridLayout(frame);
    // Slot 0 of m_address stays null, so the index is the COM number throughout.
    for (int n = 1; n <= 8; ++n) {
        m_address[n] = new QLineEdit(frame);
        m_address[n]->setObjectName(QStringLiteral("txtAddress%1").arg(n));
        m_address[n]->setFixedWidth(48);
        plat::setTypingLimit(m_address[n], 3);
        auto *label = new QLabel(QStringLiteral("COM %1").arg(n), frame);
        label->setBuddy(m_address[n]);
        // Two columns of four: COM 6 gets row 1, with its label in column 2 and its box in column
        // 3.
        const int row = (n - 1) % 4;
        const int column = (n - 1) / 4 * 2;
        g->addWidget(label, row, column);
        g->addWidget(m_address[n], row, column + 1);
    }
    top->addWidget(frame);

    const ButtonPanel buttons = makeButtonPanel(this, true);
    auto *panel = buttons.panel;
    cmdCancel = buttons.cancel;
    cmdSave = buttons.save;
    buttons.layout->addStretch(1);
    top->addWidget(panel);

    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmComAddress::cmdSave_Click);

    setUpSetupDialog(this, QStringLiteral("frmComAddress"), QStringLiteral("COM Addresses"));
    for (int n = 1; n <= 8; ++n)
        plat::setProgramText(m_address[n], shownAddress(n, ReadConfigValue(comKey(n), kMlCfg)));
}

void frmComAddress::cmdSave_Click()
{
    // A value set around a box's key filter is refused before anything is written.
    if (!plat::checkTypingLimits(this, windowTitle()))
        return;
    bool saved = true;
    {
        plat::Hourglass wait;
        // One write for the eight keys: a failure leaves every address as
        // it was, as the box then says.
        QList<QPair<QString, QString>> keys;
        // Untouched boxes are written too, so a missing COM1 key becomes 1016, the default that
        // was shown.
        for (int n = 1; n <= 8; ++n)
            keys.append({comKey(n), storedAddress(m_address[n]->text())});
        saved = WriteConfigValues(keys, kMlCfg);
    }
    if (saved) {
        accept();
        return;
    }
    plat::messageBox(this,
                     QStringLiteral("ML.CFG could not be written, so the COM addresses were not "
                                    "saved."),
                     QStringLiteral("Save COM Addresses"), plat::MsgIcon::Critical);
}
