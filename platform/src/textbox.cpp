// SPDX-License-Identifier: MIT
// Text boxes hold their lines as the blocks of the widget's document, so a line is found,
// inserted or removed in the same time however many lines the box holds: a report or a file
// of tens of thousands of lines goes in and comes back out line by line without the window
// freezing.
//
// How the program's lines map onto blocks: every line is one block; a text that ends with a
// line feed has one more, empty, block at the end (an empty box is that block alone). A
// carriage return that does not end a line stays part of its line; the document would break
// the line there, so the box shows it as U+240D, a sign no CP949 text can hold.
#include "boundary.h"
#include "registry.h"

#include <QJsonObject>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <utility>

namespace {

constexpr QChar kReturnShown(0x240D);

// The program's text as the document takes it: "\r\n" ends a line as "\n" does.
QString shown(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), kReturnShown);
    return text;
}

QString programs(QString text) {
    return text.replace(kReturnShown, QLatin1Char('\r'));
}

// A box's widget. Lines appended one after another without a return to the event loop form
// one run, which is one edit of the document: the document holds every line at once, but its
// layout, the scroll bars and the picture take the run in as a whole when it ends. Told of each
// line, the shown box would lay out and measure every line that goes in; told of the run, it
// lays out only the lines it shows. The run ends when the program is back in the event loop,
// where the box is drawn, or before anything other than an append changes the text.
class TextBoxEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    // Appending keeps the view where it was unless it followed the end. Following is done once
    // the program is back in the event loop: scrolling at every one of thousands of appended
    // lines would move the picture thousands of times.
    void append(const QString &text) {
        if (!returnPending_) {
            returnPending_ = true;
            QMetaObject::invokeMethod(
                this, [this] { backInTheEventLoop(); }, Qt::QueuedConnection);
        }
        if (run_.isNull()) {
            const QScrollBar *bar = verticalScrollBar();
            follow_ = follow_ || bar->value() == bar->maximum();
            run_ = QTextCursor(document());
            run_.beginEditBlock();
        }
        // Inside the run's edit block the cursor is placed without laying out the line it
        // lands on.
        run_.setPosition(document()->characterCount() - 1);
        run_.insertText(text);
    }

    // Lets the layout, the scroll bars and the picture take in the run, before a change
    // anywhere but at the end.
    void endRun() {
        if (run_.isNull())
            return;
        QTextCursor run;
        run.swap(run_);
        run.endEditBlock();
    }

private:
    void backInTheEventLoop() {
        returnPending_ = false;
        endRun();
        if (std::exchange(follow_, false))
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }

    QTextCursor run_; // null while no run is open
    bool follow_ = false;
    bool returnPending_ = false;
};

TextBoxEdit *editOf(const registry::Control &c) {
    return static_cast<TextBoxEdit *>(c.widget.data());
}

QTextDocument *documentOf(const registry::Control &c) {
    return editOf(c)->document();
}

bool endsWithLineFeed(const QTextDocument *document) {
    return document->lastBlock().length() == 1; // an empty block: only its separator
}

int lineCount(const QTextDocument *document) {
    return document->blockCount() - (endsWithLineFeed(document) ? 1 : 0);
}

void replaceText(registry::Control &c, const QString &text) {
    editOf(c)->endRun();
    editOf(c)->setPlainText(shown(text));
}

void appendText(registry::Control &c, const QString &text) {
    editOf(c)->append(shown(text));
}

QString wholeText(const QTextDocument *document) {
    QString text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            text += QLatin1Char('\n');
        text += block.text();
    }
    return programs(text);
}

registry::ControlKind textboxKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        QJsonValue value = desc.value(QLatin1String("value"));
        if (!value.isUndefined() && !value.isString()) {
            *error = QStringLiteral("value is not a text");
            return nullptr;
        }
        auto *edit = new TextBoxEdit(parent);
        edit->setReadOnly(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Only the program changes the text; a history of its changes would only grow.
        edit->document()->setUndoRedoEnabled(false);
        edit->setPlainText(shown(value.toString()));
        return edit;
    };
    kind.setText = [](registry::Control &c, const QString &text) {
        appendText(c, text);
        return 0;
    };
    kind.getText = [](registry::Control &c, QString *text) {
        *text = wholeText(documentOf(c));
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
    replaceText(*c, textIn(text));
    return 0;
}

int InsertTextBoxLine(int panel, int control, int index, const char *text) {
    registry::Control *c;
    if (int rc = textboxOrError(panel, control, &c))
        return rc;
    QTextDocument *document = documentOf(*c);
    const int lines = lineCount(document);
    if (index == VAL_TEXTBOX_END)
        index = lines;
    if (index < 0 || index > lines)
        return UIE_OUT_OF_RANGE;
    QString line = textIn(text) + QLatin1Char('\n');
    if (index == lines) {
        if (!endsWithLineFeed(document))
            line.prepend(QLatin1Char('\n'));
        appendText(*c, line);
        return 0;
    }
    editOf(*c)->endRun();
    QTextCursor cursor(document->findBlockByNumber(index));
    // Outside an edit block the cursor would lay out the line it ends on, which the box
    // need not show.
    cursor.beginEditBlock();
    cursor.insertText(shown(line));
    cursor.endEditBlock();
    return 0;
}

int DeleteTextBoxLines(int panel, int control, int first, int count) {
    registry::Control *c;
    if (int rc = textboxOrError(panel, control, &c))
        return rc;
    QTextDocument *document = documentOf(*c);
    const int lines = lineCount(document);
    if (count == -1)
        count = lines - first;
    if (first < 0 || first > lines || count < 0 || count > lines - first)
        return UIE_OUT_OF_RANGE;
    if (count == 0)
        return 0;
    editOf(*c)->endRun();
    QTextCursor cursor(document->findBlockByNumber(first));
    cursor.beginEditBlock(); // as for an insert
    const QTextBlock after = document->findBlockByNumber(first + count);
    if (after.isValid())
        cursor.setPosition(after.position(), QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    return 0;
}

int GetNumTextBoxLines(int panel, int control, int *lines) {
    registry::Control *c;
    if (int rc = textboxOrError(panel, control, &c))
        return rc;
    if (lines == nullptr)
        return UIE_OUT_OF_RANGE;
    *lines = lineCount(documentOf(*c));
    return 0;
}

int GetTextBoxLine(int panel, int control, int index, char *text, int size) {
    registry::Control *c;
    if (int rc = textboxOrError(panel, control, &c))
        return rc;
    const QTextDocument *document = documentOf(*c);
    if (index < 0 || index >= lineCount(document))
        return UIE_OUT_OF_RANGE;
    return copyOut(programs(document->findBlockByNumber(index).text()), text, size);
}
