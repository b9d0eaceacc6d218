/*
 * Both objects put a handler in the platform's slot, keep the one it replaced and give it back
 * when destroyed, so overlapping ones must end in reverse order of creation.
 */
#include "boxes.h"

BoxRecorder::BoxRecorder()
{
    m_previous = plat::setMessageBoxHandler([this](const plat::MessageBoxRequest &r) {
        ShownBox b {r.title, r.text, r.icon, r.buttons, r.defaultButton};
        boxes.append(b);
        if (onBox)
            onBox(b);
        return m_answers.isEmpty() ? r.defaultButton : m_answers.dequeue();
    });
}

BoxRecorder::~BoxRecorder()
{
    plat::setMessageBoxHandler(std::move(m_previous));
}

ModalDriver::ModalDriver()
{
    m_previous = plat::setModalHandler([this](QDialog &d) {
        opened.append(d.objectName());
        // A window object opened before would otherwise still carry its earlier result.
        d.setResult(0);
        if (m_steps.isEmpty()) {
            d.reject();
            return int(QDialog::Rejected);
        }
        Step s = m_steps.dequeue();
        d.show();
        s(d);
        if (d.isVisible())
            d.hide();
        return d.result();
    });
}

ModalDriver::~ModalDriver()
{
    plat::setModalHandler(std::move(m_previous));
}
