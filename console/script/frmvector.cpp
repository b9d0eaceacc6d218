#include "frmvector.h"

#include "channelvector.h"
#include "frmvectorchoices.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "scriptwidgets.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int kGap = 6;
constexpr int kPanelWidth = 263;
constexpr int kPanelHeight = 56;
constexpr int kButtonPanelHeight = px(615) + 10;
// Two panels and three gaps: 3 * 6 + 2 * 263 = 544.
constexpr int kClientWidth = 3 * kGap + 2 * kPanelWidth; // 8175 twips less the frame
// The button panel starts below four rows of panels: 6 + 4 * (56 + 6) = 254.
constexpr int kButtonPanelTop = kGap + 4 * (kPanelHeight + kGap);
constexpr int kClientHeight = kButtonPanelTop + kButtonPanelHeight + kGap;

QLabel *bordered(QWidget *parent, const QString &name, const QString &accessible, QRect where)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Read out as the function or vector it shows.
    l->setAccessibleDescription(accessible);
    l->setGeometry(where);
    return l;
}

QLabel *caption(QWidget *parent, const QString &text, QRect where)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}
} // namespace

frmVector::frmVector(QWidget *parent) : QDialog(parent)
{
    setUpScriptDialog(this, QStringLiteral("frmVector"), QSize(kClientWidth, kClientHeight));
    setWindowTitle(QStringLiteral("Channel Vectors"));
    QFont f = font();
    f.setBold(true);
    setFont(f);

    const ChannelVectors stored = ReadChannelVectors();
    for (int i = 0; i < kChannels; ++i) {
        const int line = i + 1;
        auto *panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("Panel3D%1").arg(line));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        // Lines run down the left column, then down the right. Index 5 is column 1, row 1, so its
        // panel sits at x = 6 + 269 = 275 and y = 6 + 62 = 68. The window has room for indexes 0
        // to 7.
        panel->setGeometry(kGap + (i / 4) * (kPanelWidth + kGap),
                           kGap + (i % 4) * (kPanelHeight + kGap), kPanelWidth, kPanelHeight);
        QToolButton *b = faceButton(
            panel, "", QStringLiteral("Choose the vector of line %1").arg(line), ButtonFace::Route);
        b->setObjectName(QStringLiteral("cmdChanVec%1").arg(i));
        b->move(7, (kPanelHeight - b->height()) / 2);
        caption(panel, QStringLiteral("Function"), QRect(56, 6, 64, 20));
        caption(panel, QStringLiteral("Vector"), QRect(56, 30, 64, 20));
        m_lblFunction[size_t(i)]
            = bordered(panel, QStringLiteral("lblFunction%1").arg(i),
                       QStringLiteral("Function of line %1").arg(line), QRect(120, 6, 136, 20));
        m_lblVector[size_t(i)]
            = bordered(panel, QStringLiteral("lblVector%1").arg(i),
                       QStringLiteral("Vector of line %1").arg(line), QRect(120, 30, 136, 20));
        m_lblFunction[size_t(i)]->setText(stored[size_t(i)].function);
        m_lblVector[size_t(i)]->setText(stored[size_t(i)].vector);
        m_cmdChanVec[size_t(i)] = b;
        // The index is captured by value because the click comes long after the loop variable is
        // gone.
        connect(b, &QToolButton::clicked, this, [this, i] {
            // Nothing is written until Save.
            ChooseVectorForLabels(lblFunction(i), lblVector(i), this);
        });
    }

    auto *buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("Panel3D9"));
    buttons->setFrameShape(QFrame::Panel);
    buttons->setFrameShadow(QFrame::Raised);
    // The extra 30 leaves a margin of 10 at each end and, with buttons px(615) wide, 10 between
    // them.
    const int buttonsWidth = 2 * px(615) + 30;
    buttons->setGeometry((kClientWidth - buttonsWidth) / 2, kButtonPanelTop, buttonsWidth,
                         kButtonPanelHeight);
    cmdCancel = faceButton(buttons, "cmdCancel", QStringLiteral("Cancel"), ButtonFace::Cancel);
    cmdCancel->move(10, 5);
    cmdSave = faceButton(buttons, "cmdSave", QStringLiteral("Save"), ButtonFace::Save);
    cmdSave->move(buttonsWidth - 10 - cmdSave->width(), 5);
    // Cancel, Escape and the close box write nothing.
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmVector::save);
}

// Collects every line from its labels and writes them together, including lines that were not
// changed. The dialog closes only after a successful write.
void frmVector::save()
{
    ChannelVectors vectors;
    for (int i = 0; i < kChannels; ++i)
        vectors[size_t(i)] = {lblFunction(i)->text(), lblVector(i)->text()};
    bool saved = false;
    {
        // The inner block ends the hourglass before a failure message can open.
        plat::Hourglass wait;
        saved = WriteChannelVectors(vectors);
    }
    // On failure the dialog stays open with its labels intact, so the choices are kept and Save
    // can be tried again.
    if (!saved) {
        plat::messageBox(this, QStringLiteral("The channel vectors could not be saved in ML.CFG."),
                         QStringLiteral("Channel Vectors"), plat::MsgIcon::Exclamation);
        return;
    }
    accept();
}
