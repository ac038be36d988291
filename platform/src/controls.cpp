// SPDX-License-Identifier: MIT
#include "controls.h"

#include "boundary.h"
#include "delivery.h"
#include "panels.h"
#include "registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleValidator>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>
#include <limits>

namespace {

// Defines the label, edit, button and progress bar kinds and the calls that read, set, place and
// focus controls. Each kind is a set of functions registered under a name during static
// initialisation, and it leaves empty those it does not support. Value and attribute calls find
// the control and its kind through controlOrError, then run the kind's function or return
// UIE_BAD_ATTRIBUTE when there is none. Position and size are handled on the widget itself; the
// margins stored by rememberMargins are what followClientSize uses to fit controls to a new client
// size.
Qt::Alignment alignment(const QJsonObject &desc) {
    QString align = desc.value(QLatin1String("align")).toString();
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (align == QLatin1String("center"))
        horizontal = Qt::AlignHCenter;
    else if (align == QLatin1String("right"))
        horizontal = Qt::AlignRight;
    return horizontal | Qt::AlignVCenter;
}

// A missing key is accepted, and alignment() then falls back to left. A value that is not a string
// turns into an empty text here and is refused.
bool validAlign(const QJsonObject &desc, QString *error) {
    QJsonValue value = desc.value(QLatin1String("align"));
    if (value.isUndefined())
        return true;
    QString align = value.toString();
    if (align == QLatin1String("left") || align == QLatin1String("center") ||
        align == QLatin1String("right"))
        return true;
    *error = QStringLiteral("align must be left, center or right");
    return false;
}

// A missing key counts as an empty text, not as an error. On failure *out is left as it was and
// *error names the key.
bool textKey(const QJsonObject &desc, const char *key, QString *out, QString *error) {
    QJsonValue value = desc.value(QLatin1String(key));
    if (value.isUndefined() || value.isString()) {
        *out = value.toString();
        return true;
    }
    *error = QStringLiteral("%1 is not a text").arg(QLatin1String(key));
    return false;
}

QString numberText(double value) {
    // Fifteen significant digits are as many as a double carries faithfully from decimal text and
    // back, so 0.1 + 0.2 is written as 0.3 and 42 as 42.
    return QString::number(value, 'g', 15);
}

// Numbers read from text follow the C rules the program formats them with.
int parseNumber(const QString &text, double *value) {
    bool ok = false;
    // Blanks around the number are ignored. An empty field does not parse, so it gives
    // UIE_OUT_OF_RANGE and leaves *value untouched.
    double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return UIE_OUT_OF_RANGE;
    *value = d;
    return 0;
}

// An edit field commits when the user finishes a changed edit, as Enter or leaving it does.
void attachEditCommit(registry::Control &control, const QJsonObject &) {
    auto *edit = static_cast<QLineEdit *>(control.widget.data());
    int panel = control.panel, id = control.id;
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, panel, id] {
        // editingFinished may also come when the field is left without a change; the modified flag
        // tells the two apart.
        if (!edit->isModified())
            return;
        // The flag is cleared before the event is raised: if the handler opens a window and the
        // field loses the focus, a second editingFinished finds nothing to commit.
        edit->setModified(false);
        registry::raiseCtrlEvent(panel, id, EVENT_COMMIT);
    });
}

registry::ControlKind textmsgKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        QString label;
        if (!textKey(desc, "label", &label, error) || !validAlign(desc, error))
            return nullptr;
        auto *widget = new QLabel(label, parent);
        widget->setAlignment(alignment(desc));
        // QLabel would otherwise guess the format and render a text that looks like markup.
        widget->setTextFormat(Qt::PlainText);
        // A label's size is its place on the form, never its text's: of fixed size, a new
        // text (the clock's, every second) repaints the label alone and asks its panel for no
        // new layout.
        widget->setFixedSize(widget->size());
        return widget;
    };
    kind.setText = [](registry::Control &c, const QString &text) {
        static_cast<QLabel *>(c.widget.data())->setText(text);
        return 0;
    };
    kind.getText = [](registry::Control &c, QString *text) {
        *text = static_cast<QLabel *>(c.widget.data())->text();
        return 0;
    };
    return kind;
}

// Makes both the "string" and the "numeric" kind. The numeric one adds a validator and getNumber
// but has no setNumber, so numbers reach either kind as text through the fallback in setNumber()
// below.
registry::ControlKind editKind(bool numeric) {
    registry::ControlKind kind;
    kind.create = [numeric](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        QString value;
        if (!textKey(desc, "value", &value, error) || !validAlign(desc, error))
            return nullptr;
        auto *widget = new QLineEdit(value, parent);
        widget->setAlignment(alignment(desc));
        if (numeric) {
            // The validator restrains only what the user types. A text set by the program bypasses
            // it, so getNumber still has to cope with text that is no number.
            auto *validator = new QDoubleValidator(widget);
            // The C locale keeps the point as decimal sign, matching numberText and parseNumber
            // whatever the user's locale is.
            validator->setLocale(QLocale::c());
            widget->setValidator(validator);
        }
        return widget;
    };
    kind.attach = attachEditCommit;
    kind.setText = [](registry::Control &c, const QString &text) {
        // QLineEdit::setText also resets the modified flag, so a text set by the program raises no
        // commit when the user later leaves the field.
        static_cast<QLineEdit *>(c.widget.data())->setText(text);
        return 0;
    };
    kind.getText = [](registry::Control &c, QString *text) {
        *text = static_cast<QLineEdit *>(c.widget.data())->text();
        return 0;
    };
    if (numeric)
        kind.getNumber = [](registry::Control &c, double *value) {
            return parseNumber(static_cast<QLineEdit *>(c.widget.data())->text(), value);
        };
    return kind;
}

// A button has no value functions, so reading or setting its value ends in UIE_BAD_ATTRIBUTE.
registry::ControlKind buttonKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        QString label;
        if (!textKey(desc, "label", &label, error))
            return nullptr;
        auto *button = new QPushButton(label, parent);
        // In a dialog an auto-default button can be pressed by Enter typed in another widget,
        // which would raise a commit the user did not mean.
        button->setAutoDefault(false);
        return button;
    };
    kind.attach = [](registry::Control &c, const QJsonObject &) {
        int panel = c.panel, id = c.id;
        auto *button = static_cast<QAbstractButton *>(c.widget.data());
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [panel, id] { registry::raiseCtrlEvent(panel, id, EVENT_COMMIT); });
    };
    return kind;
}

registry::ControlKind progressKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        QJsonValue min = desc.value(QLatin1String("min"));
        QJsonValue max = desc.value(QLatin1String("max"));
        // The defaults 0 and 100 take part in the comparison: a description with only min 100 is
        // refused, because 100 is not below the default max.
        if ((!min.isUndefined() && !min.isDouble()) || (!max.isUndefined() && !max.isDouble()) ||
            min.toDouble(0) >= max.toDouble(100)) {
            *error = QStringLiteral("min and max must be numbers, min below max");
            return nullptr;
        }
        auto *bar = new QProgressBar(parent);
        bar->setRange(static_cast<int>(std::lround(min.toDouble(0))),
                      static_cast<int>(std::lround(max.toDouble(100))));
        // A new QProgressBar starts without a value; setting the minimum puts it in step with the
        // progressValue that attach stores.
        bar->setValue(bar->minimum());
        return bar;
    };
    kind.attach = [](registry::Control &c, const QJsonObject &) {
        c.progressValue = static_cast<QProgressBar *>(c.widget.data())->minimum();
    };
    // The bar shows whole steps; the value keeps what the program set, held to the bar's range.
    kind.setNumber = [](registry::Control &c, double value) {
        auto *bar = static_cast<QProgressBar *>(c.widget.data());
        // This test has to come before the clamp: NaN fails every comparison, so std::clamp would
        // let it through, and lround has no meaningful result for it.
        if (!std::isfinite(value))
            return static_cast<int>(UIE_OUT_OF_RANGE);
        // On a range of 0 to 100, 33.4 draws the bar at 33 but reads back as 33.4, while 250 is
        // stored and drawn as 100.
        double shown = std::clamp(value, static_cast<double>(bar->minimum()),
                                  static_cast<double>(bar->maximum()));
        bar->setValue(static_cast<int>(std::lround(shown)));
        c.progressValue = shown;
        return 0;
    };
    kind.getNumber = [](registry::Control &c, double *value) {
        *value = c.progressValue;
        return 0;
    };
    return kind;
}

// The chain registers the kinds from left to right and stops at the first one that fails, leaving
// those after it unregistered.
const bool g_registered = registry::registerControlKind("textmsg", textmsgKind()) &&
                          registry::registerControlKind("string", editKind(false)) &&
                          registry::registerControlKind("numeric", editKind(true)) &&
                          registry::registerControlKind("button", buttonKind()) &&
                          registry::registerControlKind("progress", progressKind());

// Common first step of the value and attribute calls. A failed lookup returns its own code, and a
// control whose kind is not registered gives UIE_BAD_HANDLE. Callers may use *c and *k only after
// a zero result.
int controlOrError(int panel, int control, registry::Control **c, const registry::ControlKind **k) {
    if (int rc = registry::lookupControl(panel, control, nullptr, c))
        return rc;
    *k = registry::controlKind((*c)->kind);
    return *k ? UIE_NO_ERROR : UIE_BAD_HANDLE;
}

// Prefers the kind's own number setter and otherwise writes the number as text, so 2.5 sent to a
// label or an edit field shows "2.5". A kind with neither function, such as a button, refuses it.
int setNumber(int panel, int control, double value) {
    registry::Control *c;
    const registry::ControlKind *k;
    if (int rc = controlOrError(panel, control, &c, &k))
        return rc;
    if (k->setNumber)
        return k->setNumber(*c, value);
    if (k->setText)
        return k->setText(*c, numberText(value));
    return UIE_BAD_ATTRIBUTE;
}

int getNumber(int panel, int control, double *value) {
    registry::Control *c;
    const registry::ControlKind *k;
    if (int rc = controlOrError(panel, control, &c, &k))
        return rc;
    if (value == nullptr)
        return UIE_OUT_OF_RANGE;
    // Unlike setNumber there is no fallback through text: a "string" control accepts the number 12
    // but cannot be read back as a number.
    if (!k->getNumber)
        return UIE_BAD_ATTRIBUTE;
    return k->getNumber(*c, value);
}

// Gives an invalid size when the panel is not found, which rememberMargins checks for.
QSize clientSizeOf(const registry::Control &control) {
    registry::Panel *panel = registry::findPanel(control.panel);
    return panel ? panels::clientSize(*panel) : QSize();
}

} // namespace

namespace controls {

// Fits the controls to a new client size using their stored margins. A control at x 100, 600 wide
// in a client 800 wide has a right margin of 100. When the client grows to 1000, a stretching
// control becomes 1000 - 100 - 100 = 800 wide, while one anchored right keeps its width and moves
// to x 1000 - 100 - 600 = 300.
void followClientSize(int panel, QSize client) {
    registry::Panel *p = registry::findPanel(panel);
    if (p == nullptr)
        return;
    for (auto &entry : p->controls) {
        registry::Control &c = *entry.second;
        QWidget *w = c.widget.data();
        if (w == nullptr)
            continue;
        // Stretching wins when both flags are set. The top left corner stays put, and the size
        // stops at zero if the client shrinks past it.
        if (c.stretch)
            place(w, QRect(w->x(), w->y(), std::max(0, client.width() - w->x() - c.rightMargin),
                           std::max(0, client.height() - w->y() - c.bottomMargin)));
        else if (c.anchorRight)
            w->move(client.width() - c.rightMargin - w->width(), w->y());
    }
}

void place(QWidget *widget, const QRect &geometry) {
    // Equal minimum and maximum sizes mark a widget of fixed size, as the labels are. setGeometry
    // alone would hold it to the old size, so the fixed size is changed first.
    if (widget->minimumSize() == widget->maximumSize())
        widget->setFixedSize(geometry.size());
    widget->setGeometry(geometry);
}

// Stores the distances from the widget's right and bottom edges to the client's. Call it after the
// widget has its new geometry; with no widget or no valid client size the old margins stay.
void rememberMargins(registry::Control &control) {
    QWidget *w = control.widget.data();
    QSize client = clientSizeOf(control);
    if (w == nullptr || !client.isValid())
        return;
    control.rightMargin = client.width() - (w->x() + w->width());
    control.bottomMargin = client.height() - (w->y() + w->height());
}

} // namespace controls

int SetCtrlVal(int panel, int control, const char *text) {
    registry::Control *c;
    const registry::ControlKind *k;
    if (int rc = controlOrError(panel, control, &c, &k))
        return rc;
    // Text is not converted for kinds that hold only a number, so a progress bar refuses even
    // "50".
    if (!k->setText)
        return UIE_BAD_ATTRIBUTE;
    return k->setText(*c, textIn(text));
}

int SetCtrlVal(int panel, int control, int value) {
    return setNumber(panel, control, value);
}

int SetCtrlVal(int panel, int control, double value) {
    return setNumber(panel, control, value);
}

int GetCtrlVal(int panel, int control, char *text, int size) {
    registry::Control *c;
    const registry::ControlKind *k;
    if (int rc = controlOrError(panel, control, &c, &k))
        return rc;
    if (!k->getText)
        return UIE_BAD_ATTRIBUTE;
    QString value;
    if (int rc = k->getText(*c, &value))
        return rc;
    return copyOut(value, text, size);
}

int GetCtrlVal(int panel, int control, int *value) {
    double d = 0;
    // The pointer is checked before the control is looked up, so a null pointer gives
    // UIE_OUT_OF_RANGE even with a bad handle; the double version checks the handle first.
    if (value == nullptr)
        return UIE_OUT_OF_RANGE;
    if (int rc = getNumber(panel, control, &d))
        return rc;
    // Written as a negation so that NaN, which fails both comparisons, is refused as well. Values
    // in range are rounded to the nearest whole number, halves away from zero: 2.5 gives 3 and
    // -2.5 gives -3.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        return UIE_OUT_OF_RANGE;
    *value = static_cast<int>(std::lround(d));
    return 0;
}

int GetCtrlVal(int panel, int control, double *value) {
    return getNumber(panel, control, value);
}

int GetCtrlAttribute(int panel, int control, int attribute, int *value) {
    registry::Control *c;
    const registry::ControlKind *k;
    if (int rc = controlOrError(panel, control, &c, &k))
        return rc;
    if (value == nullptr)
        return UIE_OUT_OF_RANGE;
    QWidget *w = c->widget.data();
    switch (attribute) {
    // isHidden() looks at the control's own flag, so a control that was not hidden itself counts
    // as visible even while its panel is hidden.
    case ATTR_VISIBLE:
    case ATTR_LEFT:
    case ATTR_TOP:
    case ATTR_WIDTH:
    case ATTR_HEIGHT:
        if (w == nullptr)
            return UIE_BAD_ATTRIBUTE;
        *value = attribute == ATTR_VISIBLE ? !w->isHidden()
                 : attribute == ATTR_LEFT  ? w->x()
                 : attribute == ATTR_TOP   ? w->y()
                 : attribute == ATTR_WIDTH ? w->width()
                                           : w->height();
        return 0;
    // Other attributes belong to the kind, if it handles attributes at all.
    default:
        return k->getAttribute ? k->getAttribute(*c, attribute, value) : UIE_BAD_ATTRIBUTE;
    }
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    registry::Control *c;
    const registry::ControlKind *k;
    if (int rc = controlOrError(panel, control, &c, &k))
        return rc;
    QWidget *w = c->widget.data();
    switch (attribute) {
    case ATTR_VISIBLE:
        if (w == nullptr)
            return UIE_BAD_ATTRIBUTE;
        w->setVisible(value != 0);
        return 0;
    case ATTR_LEFT:
    case ATTR_TOP:
    case ATTR_WIDTH:
    case ATTR_HEIGHT:
        if (w == nullptr)
            return UIE_BAD_ATTRIBUTE;
        // Only sizes must not be negative; a negative left or top is accepted and puts the control
        // partly or wholly outside the client area.
        if ((attribute == ATTR_WIDTH || attribute == ATTR_HEIGHT) && value < 0)
            return UIE_OUT_OF_RANGE;
        if (attribute == ATTR_LEFT)
            w->move(value, w->y());
        else if (attribute == ATTR_TOP)
            w->move(w->x(), value);
        else if (attribute == ATTR_WIDTH)
            controls::place(w, QRect(w->pos(), QSize(value, w->height())));
        else
            controls::place(w, QRect(w->pos(), QSize(w->width(), value)));
        // Without this the next followClientSize would work from the old margins and undo the
        // placement for a stretching or right-anchored control.
        controls::rememberMargins(*c);
        return 0;
    default:
        return k->setAttribute ? k->setAttribute(*c, attribute, value) : UIE_BAD_ATTRIBUTE;
    }
}

int SetActiveCtrl(int panel, int control) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, nullptr, &c))
        return rc;
    // Widgets that take no focus by policy, such as a plain QLabel, are refused.
    if (c->widget.isNull() || c->widget->focusPolicy() == Qt::NoFocus)
        return UIE_BAD_ATTRIBUTE;
    c->widget->setFocus(Qt::OtherFocusReason);
    return 0;
}

// Returns the id of the control holding the panel window's focus. Ids and UIE_ codes share the one
// return value, so the caller has to tell them apart.
int GetActiveCtrl(int panel) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    registry::Panel *p = registry::findPanel(panel);
    if (p == nullptr)
        return UIE_BAD_HANDLE;
    // The focus may sit in a part of a control (a table's cell editor), so walk outwards.
    for (QWidget *w = p->window->focusWidget(); w != nullptr && w != p->client;
         w = w->parentWidget())
        for (auto &entry : p->controls)
            if (entry.second->widget.data() == w)
                return entry.first;
    // Reached when the window has no focus widget, or when the walk arrives at the client area or
    // runs out of parents without meeting a control.
    return UIE_OUT_OF_RANGE;
}
