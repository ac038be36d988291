#include "internal.h"

#include <QJsonObject>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace {

// The text exactly as the program gave it (line ends as '\n'); the widget only shows it.
constexpr const char *kText = "hbText";

QString normalised(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString textOf(const registry::Control &c) {
    return c.widget->property(kText).toString();
}

void replaceText(registry::Control &c, const QString &text) {
    auto *edit = static_cast<QPlainTextEdit *>(c.widget.data());
    edit->setProperty(kText, text);
    edit->setPlainText(text);
}

// Appending keeps the view where it was unless it followed the end.
void appendText(registry::Control &c, const QString &text) {
    auto *edit = static_cast<QPlainTextEdit *>(c.widget.data());
    edit->setProperty(kText, textOf(c) + text);
    QScrollBar *bar = edit->verticalScrollBar();
    bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    if (atEnd)
        bar->setValue(bar->maximum());
}

// Start offsets of every line, plus one past the end; see platform.h for how lines count.
std::vector<qsizetype> lineStarts(const QString &text) {
    std::vector<qsizetype> starts;
    qsizetype pos = 0;
    while (pos < text.size()) {
        starts.push_back(pos);
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        pos = end < 0 ? text.size() : end + 1;
    }
    starts.push_back(text.size());
    return starts;
}

registry::ControlKind textboxKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        QJsonValue value = desc.value(QLatin1String("value"));
        if (!value.isUndefined() && !value.isString()) {
            *error = QStringLiteral("value is not a text");
            return nullptr;
        }
        auto *edit = new QPlainTextEdit(parent);
        edit->setReadOnly(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        QString text = normalised(value.toString());
        edit->setProperty(kText, text);
        edit->setPlainText(text);
        return edit;
    };
    kind.setText = [](registry::Control &c, const QString &text) {
        appendText(c, normalised(text));
        return 0;
    };
    kind.getText = [](registry::Control &c, QString *text) {
        *text = textOf(c);
        return 0;
    };
    return kind;
}

const bool g_registered = registry::registerControlKind("textbox", textboxKind());

int textboxOrError(int panel, int control, registry::Control **c) {
    return registry::lookupControl(panel, control, "textbox", c);
}

} // namespace

int ResetTextBox(int panel, int control, const char *text) {
    registry::Control *c;
    if (int rc = textboxOrError(panel, control, &c))
        return rc;
    replaceText(*c, normalised(textIn(text)));
    return 0;
}

int InsertTextBoxLine(int panel, int control, int index, const char *text) {
    registry::Control *c;
    if (int rc = textboxOrError(panel, control, &c))
        return rc;
    QString whole = textOf(*c);
    std::vector<qsizetype> starts = lineStarts(whole);
    int lines = static_cast<int>(starts.size()) - 1;
    if (index == VAL_TEXTBOX_END)
        index = lines;
    if (index < 0 || index > lines)
        return UIE_OUT_OF_RANGE;
    QString line = normalised(textIn(text)) + QLatin1Char('\n');
    if (index == lines) {
        if (!whole.isEmpty() && !whole.endsWith(QLatin1Char('\n')))
            line.prepend(QLatin1Char('\n'));
        appendText(*c, line);
    } else {
        replaceText(*c, whole.insert(starts[index], line));
    }
    return 0;
}

int DeleteTextBoxLines(int panel, int control, int first, int count) {
    registry::Control *c;
    if (int rc = textboxOrError(panel, control, &c))
        return rc;
    QString whole = textOf(*c);
    std::vector<qsizetype> starts = lineStarts(whole);
    int lines = static_cast<int>(starts.size()) - 1;
    if (count == -1)
        count = lines - first;
    if (first < 0 || first > lines || count < 0 || count > lines - first)
        return UIE_OUT_OF_RANGE;
    if (count > 0)
        replaceText(*c, whole.remove(starts[first], starts[first + count] - starts[first]));
    return 0;
}

int GetNumTextBoxLines(int panel, int control, int *lines) {
    registry::Control *c;
    if (int rc = textboxOrError(panel, control, &c))
        return rc;
    if (lines == nullptr)
        return UIE_OUT_OF_RANGE;
    *lines = static_cast<int>(lineStarts(textOf(*c)).size()) - 1;
    return 0;
}

int GetTextBoxLine(int panel, int control, int index, char *text, int size) {
    registry::Control *c;
    if (int rc = textboxOrError(panel, control, &c))
        return rc;
    QString whole = textOf(*c);
    std::vector<qsizetype> starts = lineStarts(whole);
    if (index < 0 || index >= static_cast<int>(starts.size()) - 1)
        return UIE_OUT_OF_RANGE;
    QString line = whole.mid(starts[index], starts[index + 1] - starts[index]);
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    return copyOut(line, text, size);
}
