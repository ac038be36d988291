// SPDX-License-Identifier: MIT
// The checkbox control kind: a yes/no choice with its caption, value 1 checked and 0 not.
#include "delivery.h"
#include "registry.h"

#include <QCheckBox>
#include <QJsonObject>

namespace {

// Fills in the functions of one control kind and registers them under "checkbox" while static
// objects are initialised. create checks the description and makes the widget; the other functions
// cast the control's widget back to QCheckBox, so they rely on create having made it. A user's
// click goes through the connection made in attach to registry::raiseCtrlEvent, while setNumber
// and getNumber work on the widget directly.
registry::ControlKind checkboxKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        const QJsonValue label = desc.value(QLatin1String("label"));
        const QJsonValue value = desc.value(QLatin1String("value"));
        if ((!label.isUndefined() && !label.isString()) ||
            (!value.isUndefined() && !value.isBool())) {
            *error = QStringLiteral("a checkbox's label is a text and its value true or false");
            return nullptr;
        }
        auto *box = new QCheckBox(label.toString(), parent);
        box->setChecked(value.toBool(false));
        return box;
    };
    // Only the user's click commits; the program setting the value raises nothing.
    kind.attach = [](registry::Control &c, const QJsonObject &) {
        int panel = c.panel, id = c.id;
        auto *box = static_cast<QCheckBox *>(c.widget.data());
        // The lambda copies the two numbers and keeps no reference to the Control. With box as the
        // context object, the connection ends when the widget does.
        QObject::connect(box, &QAbstractButton::clicked, box,
                         [panel, id] { registry::raiseCtrlEvent(panel, id, EVENT_COMMIT); });
    };
    kind.setNumber = [](registry::Control &c, double value) {
        // Any nonzero value checks the box, so setting 0.5 reads back as 1.
        static_cast<QCheckBox *>(c.widget.data())->setChecked(value != 0);
        return 0;
    };
    kind.getNumber = [](registry::Control &c, double *value) {
        *value = static_cast<QCheckBox *>(c.widget.data())->isChecked() ? 1 : 0;
        return 0;
    };
    return kind;
}

const bool g_registered = registry::registerControlKind("checkbox", checkboxKind());

} // namespace
