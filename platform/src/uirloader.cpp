// SPDX-License-Identifier: MIT
#include "controls.h"
#include "delivery.h"
#include "panels.h"
#include "registry.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <set>

#include "paths.h"
#include "userdirs.h"

namespace {

// Turns one panel description from a JSON resource file into a live window with its menus,
// controls and callbacks. LoadPanel drives it in two phases. First readPanelObject finds the
// panel's JSON object and build assembles the window and its records inside a Built, where a
// LoadError at any step abandons the whole panel. Only then is the record handed to the registry,
// which gives it the handle that window, controls, shortcut and menu actions are tied to. The
// small key readers at the top share one convention: an absent key yields a default, a key of the
// wrong type is an error.
constexpr const char *kFormat = "uir-json-1";

// What a resource file may ask for. Beyond these a file is taken as damaged rather than built:
// a table holds a slot for every cell of its starting rows, and millions of rows or cells
// take minutes and gigabytes (10,000 rows of 2,000 columns, each within its own limit, took
// 2.3 GB); a timer faster than 10 ms keeps the program from ever idling; window systems keep
// sizes in 16 bits.
constexpr int kMaxTableRows = 10000;
constexpr int kMaxTableColumns = 256;
constexpr double kMaxTableCells = 100000;   // rows × columns a table may start with
constexpr double kMinTimerInterval = 0.010; // seconds
constexpr int kMaxSize = 32767;             // pixels, width and height of panels and controls

// A rejected file: the code LoadPanel returns and one line for standard error.
struct LoadError {
    // The default value means success, so a function that returns {} reports no error and callers
    // test code alone.
    int code = UIE_NO_ERROR;
    QString reason;
};

LoadError fail(int code, const QString &reason) {
    return LoadError{code, reason};
}

// JSON has a single number type, so 3.0 counts as whole and 2.5 does not. The bound of 1e9 keeps
// the later toInt() exact, and the sum of two accepted values still fits an int.
bool isInteger(const QJsonValue &value) {
    if (!value.isDouble())
        return false;
    double d = value.toDouble();
    return std::floor(d) == d && std::fabs(d) < 1e9;
}

// Optional integer key: absent gives the default, present must be a whole number.
bool intKey(const QJsonObject &object, const char *key, int fallback, int *out) {
    QJsonValue value = object.value(QLatin1String(key));
    // Only a missing key takes the default. An explicit null is a value of another type and falls
    // through to the failure below.
    if (value.isUndefined()) {
        *out = fallback;
        return true;
    }
    if (!isInteger(value))
        return false;
    *out = value.toInt();
    return true;
}

bool stringKey(const QJsonObject &object, const char *key, QString *out) {
    QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        // Absent and empty text look the same to the caller afterwards, which is why callbackKey
        // and the tooltip code test only for emptiness.
        out->clear();
        return true;
    }
    if (!value.isString())
        return false;
    *out = value.toString();
    return true;
}

bool boolKey(const QJsonObject &object, const char *key, bool fallback, bool *out) {
    QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        *out = fallback;
        return true;
    }
    if (!value.isBool())
        return false;
    *out = value.toBool();
    return true;
}

// Callback keys: absent or empty means none, else the name must have been registered.
template <typename Fn>
LoadError callbackKey(const QJsonObject &object, const QString &where,
                      Fn (*lookup)(const std::string &), Fn *fn, std::string *name) {
    QString text;
    if (!stringKey(object, "callback", &text))
        return fail(UIE_BAD_FILE, where + ": callback is not a name");
    *fn = nullptr;
    *name = text.toStdString();
    // fn is already null here and name empty, so "no callback" leaves both outputs defined. When
    // the lookup fails instead, name holds the unknown name and fn stays null.
    if (text.isEmpty())
        return {};
    *fn = lookup(*name);
    if (*fn == nullptr)
        return fail(UIE_UNKNOWN_CALLBACK, where + ": unknown callback \"" + text + "\"");
    return {};
}

// A relative name is the program's own: beside it (a build or portable copy), else in the
// installed tree's shared data. Empty when the program's directory cannot be told: the working
// directory is no stand-in for it.
QString resolve(const char *fileName) {
    QString name = QFile::decodeName(fileName);
    if (QDir::isAbsolutePath(name))
        return name;
    // An absolute name was returned untouched above, so only relative names depend on the
    // program's directory.
    const std::string programDir = paths::programDir();
    if (programDir.empty())
        return QString();
    const QString beside = QDir(QFile::decodeName(programDir.c_str())).filePath(name);
    const QString shared =
        QDir(QFile::decodeName(userdirs::sharedDataDir(programDir).c_str())).filePath(name);
    // When the file is in neither place the path beside the program is returned, so the error from
    // opening it names that folder. When it is in both, the copy beside the program wins.
    return QFileInfo::exists(beside) || !QFileInfo::exists(shared) ? beside : shared;
}

LoadError readPanelObject(const char *fileName, int resourceId, QJsonObject *out) {
    if (fileName == nullptr || *fileName == '\0')
        return fail(UIE_NO_FILE, "no file name");
    const QString path = resolve(fileName);
    if (path.isEmpty())
        return fail(UIE_NO_FILE, QFile::decodeName(fileName) + ": the program's folder is unknown");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(UIE_NO_FILE, file.fileName() + ": " + file.errorString());
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (document.isNull())
        return fail(UIE_BAD_FILE, file.fileName() + ": " + parseError.errorString() +
                                      " at offset " + QString::number(parseError.offset));
    // A document whose top level is a list gives an empty object here, and a missing or non-text
    // format reads as an empty string. Both end in the same "not a resource file" error as a wrong
    // format name.
    QJsonObject root = document.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kFormat))
        return fail(UIE_BAD_FILE, file.fileName() + ": not a " + kFormat + " resource file");
    QJsonValue panels = root.value(QLatin1String("panels"));
    if (!panels.isArray())
        return fail(UIE_BAD_FILE, file.fileName() + ": no panel list");
    for (const QJsonValue &entry : panels.toArray()) {
        // Entries are checked as the search reaches them: a malformed one ahead of the wanted
        // panel rejects the file, one behind it goes unnoticed.
        if (!entry.isObject() || !isInteger(entry.toObject().value(QLatin1String("resource"))))
            return fail(UIE_BAD_FILE, file.fileName() + ": a panel without a resource number");
        // The first match wins, so a second panel with the same resource number can't be reached.
        if (entry.toObject().value(QLatin1String("resource")).toInt() == resourceId) {
            *out = entry.toObject();
            return {};
        }
    }
    return fail(UIE_NO_RESOURCE,
                file.fileName() + ": no panel with resource number " + QString::number(resourceId));
}

struct Geometry {
    int top = 0, left = 0, width = 0, height = 0;
};

bool readGeometry(const QJsonObject &object, Geometry defaults, Geometry *out) {
    // Reading stops at the first bad key, so out may be half filled when this returns false. Top
    // and left may be negative, width and height may be zero but not less. Upper bounds are left
    // to sizeProblem, which can say what is wrong.
    return intKey(object, "top", defaults.top, &out->top) &&
           intKey(object, "left", defaults.left, &out->left) &&
           intKey(object, "width", defaults.width, &out->width) &&
           intKey(object, "height", defaults.height, &out->height) && out->width >= 0 &&
           out->height >= 0;
}

// Empty when the size is within bounds, else why not.
QString sizeProblem(const Geometry &g) {
    if (g.width > kMaxSize || g.height > kMaxSize)
        return QStringLiteral("%1 x %2 pixels is larger than %3 allows")
            .arg(g.width)
            .arg(g.height)
            .arg(kMaxSize);
    return QString();
}

// The limits on a kind's own keys; empty when the control keeps within them. Wrong types are
// left to the kind, which names them.
QString kindProblem(const QString &kind, const QJsonObject &desc) {
    if (kind == QLatin1String("table")) {
        // A rows value that is missing or not a number passes every test here, and columns that
        // are not a list count as 0. A table of exactly 10,000 rows is accepted.
        const QJsonValue rows = desc.value(QLatin1String("rows"));
        const QJsonValue columns = desc.value(QLatin1String("columns"));
        if (rows.isDouble() && rows.toDouble() > kMaxTableRows)
            return QStringLiteral("%1 rows is more than the %2 a table may start with")
                .arg(rows.toDouble(), 0, 'g', 15)
                .arg(kMaxTableRows);
        const qsizetype count = columns.isArray() ? columns.toArray().size() : 0;
        if (count > kMaxTableColumns)
            return QStringLiteral("%1 columns is more than the %2 a table may have")
                .arg(count)
                .arg(kMaxTableColumns);
        // Each limit can hold while the product is too large: 10,000 rows of 10 columns is 100,000
        // cells and passes, 11 columns makes 110,000 and is refused. The product is taken in
        // double, so it can't overflow an int.
        if (rows.isDouble() && rows.toDouble() * static_cast<double>(count) > kMaxTableCells)
            return QStringLiteral("%1 rows of %2 columns is %3 cells, more than the %4 a table "
                                  "may start with")
                .arg(rows.toDouble(), 0, 'g', 15)
                .arg(count)
                .arg(rows.toDouble() * static_cast<double>(count), 0, 'g', 15)
                .arg(kMaxTableCells, 0, 'g', 15);
    } else if (kind == QLatin1String("timer")) {
        const QJsonValue interval = desc.value(QLatin1String("interval"));
        // The limit itself is allowed: 0.010 passes, while 0.005, zero and negative intervals are
        // refused. A missing interval is left to the kind.
        if (interval.isDouble() && interval.toDouble() < kMinTimerInterval)
            return QStringLiteral("an interval of %1 s is below the shortest, %2 s")
                .arg(interval.toDouble(), 0, 'g', 6)
                .arg(kMinTimerInterval);
    }
    return QString();
}

// Texts laid out in columns with blanks (a report) need every character at the same width,
// and a Hangul syllable at exactly two: a Korean coding font gives both, a generic fixed font
// at least the Latin part.
QString fixedPitchFamily() {
    const QStringList families = QFontDatabase::families();
    // Tried in order of preference. A family must be installed under exactly this name to be
    // chosen.
    for (const char *candidate : {"NanumGothicCoding", "D2Coding", "Noto Sans Mono CJK KR"}) {
        QString family = QString::fromLatin1(candidate);
        if (families.contains(family))
            return family;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

// The common keys every kind understands, applied after the kind built its widget.
bool applyCommonKeys(const QJsonObject &desc, QWidget *widget, const Geometry &g) {
    // These defaults are what a control gets when it names none of the keys: shown, and with its
    // font left alone. A font size of 0 stands for "keep the current size".
    bool visible = true, bold = false, fixedPitch = false;
    int fontSize = 0;
    QString tooltip;
    if (!stringKey(desc, "tooltip", &tooltip))
        return false;
    if (!tooltip.isEmpty()) {
        widget->setToolTip(tooltip);
        // A scrolling control shows its content in a viewport of its own.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
            area->viewport()->setToolTip(tooltip);
    }
    // A failure may leave the widget half configured. That does no harm because buildControl then
    // rejects the whole panel and the widget never reaches the program.
    if (!boolKey(desc, "visible", true, &visible) || !boolKey(desc, "bold", false, &bold) ||
        !boolKey(desc, "fixed_pitch", false, &fixedPitch) ||
        !intKey(desc, "font_size", 0, &fontSize) || fontSize < 0)
        return false;
    controls::place(widget, QRect(g.left, g.top, g.width, g.height));
    if (fontSize > 0 || bold || fixedPitch) {
        QFont font = widget->font();
        if (fixedPitch) {
            font.setFamily(fixedPitchFamily());
            font.setStyleHint(QFont::TypeWriter);
        }
        if (fontSize > 0)
            font.setPointSize(fontSize);
        // Runs whenever one of the three font keys is in effect, so a control that gives only
        // font_size has its weight set to not bold, whatever its kind had chosen.
        font.setBold(bold);
        widget->setFont(font);
    }
    if (!visible)
        widget->hide();
    return true;
}

struct Built {
    // Members are destroyed in reverse order, so when a load fails the window goes first and the
    // panel record it was built for after it.
    std::unique_ptr<registry::Panel> panel;
    std::unique_ptr<QMainWindow> window;
    // The pointers are borrowed from the controls the panel owns. Each is kept with its JSON so
    // that the attach step can run once the panel has a handle.
    std::vector<std::pair<registry::Control *, QJsonObject>> toAttach;
    bool escapeCloses = false;
};

LoadError buildMenuBar(const QJsonArray &menus, const QString &where, Built &built) {
    // QMainWindow creates its menu bar on the first call to menuBar(), so merely coming here gives
    // the window one.
    QMenuBar *bar = built.window->menuBar();
    int item = 0;
    for (const QJsonValue &menuValue : menus) {
        QJsonObject menu = menuValue.toObject();
        QString title;
        if (!menuValue.isObject() || !stringKey(menu, "title", &title) ||
            !menu.value(QLatin1String("items")).isArray())
            return fail(UIE_BAD_FILE, where + ": a menu needs a title and items");
        QMenu *qmenu = bar->addMenu(title);
        for (const QJsonValue &itemValue : menu.value(QLatin1String("items")).toArray()) {
            QJsonObject entry = itemValue.toObject();
            bool separator = false;
            if (!itemValue.isObject() || !boolKey(entry, "separator", false, &separator))
                return fail(UIE_BAD_FILE, where + ": malformed menu item");
            if (separator) {
                qmenu->addSeparator();
                continue;
            }
            QString caption;
            if (!stringKey(entry, "caption", &caption))
                return fail(UIE_BAD_FILE, where + ": malformed menu item");
            // One shortcut, or a list of equivalent ones (the first is the one the menu shows).
            QStringList shortcuts;
            // Kept as the raw value because the loop below treats a single empty string
            // differently from an empty entry in a list.
            const QJsonValue shortcutValue = entry.value(QLatin1String("shortcut"));
            if (shortcutValue.isString())
                shortcuts << shortcutValue.toString();
            else if (shortcutValue.isArray())
                for (const QJsonValue &one : shortcutValue.toArray())
                    shortcuts << (one.isString() ? one.toString() : QString());
            else if (!shortcutValue.isUndefined())
                return fail(UIE_BAD_FILE, where + ": malformed menu item");
            QList<QKeySequence> keys;
            for (const QString &shortcut : shortcuts) {
                // A lone "" means the item has no shortcut. In a list, an empty or non-text entry
                // became an empty string above and is reported as unreadable instead.
                if (shortcut.isEmpty() && shortcutValue.isString())
                    continue;
                QKeySequence key = QKeySequence::fromString(shortcut, QKeySequence::PortableText);
                if (key.isEmpty())
                    return fail(UIE_BAD_FILE, where + ": unreadable shortcut \"" + shortcut + "\"");
                keys << key;
            }
            registry::MenuItem record;
            // Numbers run on across all menus and skip separators. A first menu of Open,
            // separator, Quit and a second with About gives 1, 2 and 3. raiseMenuEvent later
            // receives this number, so inserting an item shifts those after it.
            record.item = ++item;
            if (LoadError e =
                    callbackKey(entry, where + " menu item \"" + caption + "\"",
                                registry::menuCallback, &record.callback, &record.callbackName);
                e.code != UIE_NO_ERROR)
                return e;
            QAction *action = qmenu->addAction(caption);
            action->setShortcuts(keys);
            record.action = action;
            built.panel->menuItems.push_back(record);
        }
    }
    return {};
}

LoadError buildControl(const QJsonValue &value, const QString &where, const QSize &client,
                       std::set<int> &ids, Built &built) {
    // For a value that is not an object this is empty, and the check below rejects it before desc
    // is used for anything else.
    QJsonObject desc = value.toObject();
    int id = 0;
    if (!value.isObject() || !intKey(desc, "id", 0, &id) || id < 2)
        return fail(UIE_BAD_FILE, where + ": a control needs an id of 2 or more");
    QString here = where + " control " + QString::number(id);
    // The set is shared by all controls of one panel, so ids need to be unique only within that
    // panel. Without this check a second control would replace the first in the controls map while
    // toAttach still pointed at the old one.
    if (!ids.insert(id).second)
        return fail(UIE_BAD_FILE, here + ": id used twice");
    QString kindName;
    if (!stringKey(desc, "kind", &kindName))
        return fail(UIE_BAD_FILE, here + ": kind is not a name");
    // The kind supplies create, used below, and optionally attach, used by LoadPanel. A kind
    // without create can't be built from a file and counts as unknown.
    const registry::ControlKind *kind = registry::controlKind(kindName.toStdString());
    if (kind == nullptr || !kind->create)
        return fail(UIE_BAD_FILE, here + ": unknown kind \"" + kindName + "\"");
    Geometry g;
    bool stretch = false, anchorRight = false;
    if (!readGeometry(desc, Geometry{}, &g) || !boolKey(desc, "stretch", false, &stretch) ||
        !boolKey(desc, "anchor_right", false, &anchorRight))
        return fail(UIE_BAD_FILE, here + ": malformed geometry");
    if (QString problem = sizeProblem(g); !problem.isEmpty())
        return fail(UIE_BAD_FILE, here + ": " + problem);
    // Has to come before create: the limits exist to stop an oversized table from being allocated
    // at all.
    if (QString problem = kindProblem(kindName, desc); !problem.isEmpty())
        return fail(UIE_BAD_FILE, here + ": " + problem);

    auto control = std::make_unique<registry::Control>();
    control->id = id;
    control->kind = kindName.toStdString();
    if (LoadError e = callbackKey(desc, here, registry::ctrlCallback, &control->callback,
                                  &control->callbackName);
        e.code != UIE_NO_ERROR)
        return e;
    QString error;
    QObject *object = kind->create(desc, built.panel->client.data(), &error);
    if (object == nullptr)
        return fail(UIE_BAD_FILE, here + ": " + (error.isEmpty() ? "cannot be built" : error));
    control->object = object;
    // A kind may return an object that is not a widget. It then keeps no widget pointer, and its
    // common keys and margins are not applied.
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        control->widget = widget;
        if (!applyCommonKeys(desc, widget, g))
            return fail(UIE_BAD_FILE, here + ": malformed common keys");
        control->stretch = stretch;
        control->anchorRight = anchorRight;
        // Distances from the control's far edges to those of the client area, as the file lays
        // them out. In a panel 400 wide, a control at left 10 with width 100 gets a right margin
        // of 290. A control reaching past the edge gets a negative one.
        control->rightMargin = client.width() - (g.left + g.width);
        control->bottomMargin = client.height() - (g.top + g.height);
    }
    // The raw pointer is taken before the move on the next line. Moving the unique_ptr changes the
    // owner, not the Control's address, so the pointer stays good.
    built.toAttach.emplace_back(control.get(), desc);
    built.panel->controls[id] = std::move(control);
    return {};
}

LoadError build(const QJsonObject &desc, int parentPanel, int resourceId, Built &built) {
    QString where = "panel " + QString::number(resourceId);
    auto &panel = built.panel;
    panel = std::make_unique<registry::Panel>();
    panel->resourceId = resourceId;
    panel->parent = parentPanel;
    QString title;
    Geometry g;
    if (!boolKey(desc, "escape_closes", false, &built.escapeCloses))
        return fail(UIE_BAD_FILE, where + ": escape_closes is not true or false");
    // Either key alone is enough to place the window, the other then counting as 0: a panel with
    // only "left": 50 goes to 50, 0. With neither, the window is not moved.
    bool hasTop = desc.contains(QLatin1String("top")) || desc.contains(QLatin1String("left"));
    if (!stringKey(desc, "title", &title) || !readGeometry(desc, Geometry{0, 0, 400, 300}, &g))
        return fail(UIE_BAD_FILE, where + ": malformed title or geometry");
    if (QString problem = sizeProblem(g); !problem.isEmpty())
        return fail(UIE_BAD_FILE, where + ": " + problem);
    if (LoadError e = callbackKey(desc, where, registry::panelCallback, &panel->callback,
                                  &panel->callbackName);
        e.code != UIE_NO_ERROR)
        return e;

    QWidget *parentWidget = nullptr;
    // Parent 0 means a panel without a parent. Any other number must be a live panel, and this is
    // settled before a window is created.
    if (parentPanel != 0) {
        registry::Panel *parent = registry::findPanel(parentPanel);
        if (parent == nullptr)
            return fail(UIE_BAD_HANDLE,
                        where + ": no parent panel " + QString::number(parentPanel));
        parentWidget = parent->client.data();
    }
    // built.window owns the window until LoadPanel releases it, so each error return below also
    // destroys it together with what was built in it.
    built.window.reset(panels::createWindow(parentWidget));
    panel->window = built.window.get();
    panel->client = built.window->centralWidget();
    built.window->setWindowTitle(title);

    QJsonValue menus = desc.value(QLatin1String("menubar"));
    if (!menus.isUndefined() && !menus.isArray())
        return fail(UIE_BAD_FILE, where + ": menubar is not a list");
    // An absent key reads as an empty list. Skipping an empty list matters, since buildMenuBar
    // would otherwise create a bar with nothing in it.
    if (!menus.toArray().isEmpty()) {
        if (LoadError e = buildMenuBar(menus.toArray(), where, built); e.code != UIE_NO_ERROR)
            return e;
    }
    QJsonValue controls = desc.value(QLatin1String("controls"));
    if (!controls.isUndefined() && !controls.isArray())
        return fail(UIE_BAD_FILE, where + ": controls is not a list");
    std::set<int> ids;
    // Controls are created in file order, and LoadPanel attaches them in the same order. The size
    // passed is the one the file asks for, as the window itself is sized only after this loop.
    for (const QJsonValue &value : controls.toArray())
        if (LoadError e = buildControl(value, where, QSize(g.width, g.height), ids, built);
            e.code != UIE_NO_ERROR)
            return e;

    panels::setClientSize(*panel, g.width, g.height);
    if (hasTop)
        built.window->move(g.left, g.top);
    return {};
}

// Shared by all panels and counted upwards only. A number is taken after a load has succeeded, so
// failed loads leave no gaps.
int g_nextMenuBar = 1;

} // namespace

// Returns the new panel's handle, or the UIE_ code of the first problem found, whose reason goes
// to the warning output. On failure nothing has been registered, and Built's destructor takes the
// unfinished window down.
int LoadPanel(int parentPanel, const char *fileName, int resourceId) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    QJsonObject desc;
    Built built;
    LoadError error = readPanelObject(fileName, resourceId, &desc);
    if (error.code == UIE_NO_ERROR)
        error = build(desc, parentPanel, resourceId, built);
    if (error.code != UIE_NO_ERROR) {
        // The reason goes through "%s" because it can contain text from the file, where a percent
        // sign would otherwise be read as a format.
        qWarning("LoadPanel: %s", qUtf8Printable(error.reason));
        return error.code;
    }

    // From here on nothing can fail: the panel becomes visible to the program.
    if (!built.panel->menuItems.empty())
        built.panel->menuBar = g_nextMenuBar++;
    // Ownership leaves built here, so the window outlives this function.
    QMainWindow *window = built.window.release();
    registry::Panel &panel = registry::addPanel(std::move(built.panel));
    panels::bindWindow(window, panel.handle);
    // Attaching waits until now because the control needs its panel's handle, which exists only
    // once addPanel has run. The kind is looked up again by the name stored in the control.
    for (auto &[control, controlDesc] : built.toAttach) {
        control->panel = panel.handle;
        const registry::ControlKind *kind = registry::controlKind(control->kind);
        if (kind->attach)
            kind->attach(*control, controlDesc);
    }
    if (built.escapeCloses) {
        // Escape is the window's close command: the panel callback decides, as for the frame's.
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        escape->setContext(Qt::WindowShortcut);
        // The lambda holds the handle by value rather than a reference to the panel, so nothing in
        // it dangles if the record goes away. With window as the context object, Qt drops the
        // connection when the window is destroyed.
        int handle = panel.handle;
        QObject::connect(escape, &QShortcut::activated, window,
                         [handle] { registry::raisePanelEvent(handle, EVENT_CLOSE); });
    }
    for (const registry::MenuItem &item : panel.menuItems) {
        // Copied out for the lambda, since item refers to an element of the panel's own list and
        // must not be captured. Items without a callback are connected as well.
        int handle = panel.handle, number = item.item;
        QObject::connect(item.action.data(), &QAction::triggered, window,
                         [handle, number] { registry::raiseMenuEvent(handle, number); });
    }
    return panel.handle;
}
