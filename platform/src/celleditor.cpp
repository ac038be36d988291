// SPDX-License-Identifier: MIT
#include "celleditor.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QStyle>
#include <QValidator>
#include <utility>

#include "textcodec.h"

int cp949Bytes(const QString &text) {
    return static_cast<int>(textcodec::toCp949(text).size());
}

// Holds an editor's text within its capacity. Whatever the user just put in (a key, a paste,
// a dropped text) is cut back at whole characters until the text fits, so a key that would
// overflow is refused and a paste keeps what fits. Text the user did not add is never cut.
class CapacityValidator : public QValidator {
public:
    explicit CapacityValidator(CellEditor *editor) : QValidator(editor), m_editor(editor) {}

    State validate(QString &input, int &pos) const override {
        const int capacity = m_editor->m_capacity;
        // Unmodified: the program's own text, set when the editor opened.
        if (capacity <= 0 || !m_editor->isModified() || cp949Bytes(input) <= capacity)
            return Acceptable;
        int added = static_cast<int>(input.size() - m_editor->m_accepted.size());
        bool cut = false;
        while (added > 0 && pos > 0 && cp949Bytes(input) > capacity) {
            int width = pos >= 2 && input.at(pos - 1).isLowSurrogate() &&
                                input.at(pos - 2).isHighSurrogate()
                            ? 2
                            : 1;
            input.remove(pos - width, width);
            pos -= width;
            added -= width;
            cut = true;
        }
        if (cut)
            QApplication::beep();
        return Acceptable;
    }

private:
    CellEditor *m_editor;
};

CellEditor::CellEditor(int capacity, QWidget *parent) : QLineEdit(parent), m_capacity(capacity) {
    setValidator(new CapacityValidator(this));
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_accepted = text; });
}

// A syllable is refused whole when it would not fit; the composition itself stays the input
// method's to show until then.
void CellEditor::inputMethodEvent(QInputMethodEvent *event) {
    if (m_capacity > 0 && !event->commitString().isEmpty()) {
        QString kept = text();
        if (hasSelectedText())
            kept.remove(selectionStart(), selectedText().size());
        if (cp949Bytes(kept + event->commitString()) > m_capacity) {
            QInputMethodEvent refused(event->preeditString(), event->attributes());
            QLineEdit::inputMethodEvent(&refused);
            QApplication::beep();
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

CellDelegate::CellDelegate(QWidget *table, std::function<int(int)> capacity,
                           std::function<bool()> relaying)
    : QStyledItemDelegate(table), m_table(table), m_capacity(std::move(capacity)),
      m_relaying(std::move(relaying)) {}

QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const {
    auto *editor = new CellEditor(m_capacity(index.column() + 1), parent);
    editor->setFrame(
        editor->style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, nullptr, editor));
    // An editor opened for an input method must not take the focus: moving it in the middle of
    // a syllable makes the input method commit loose letters. The table hands input on instead.
    if (m_relaying())
        editor->setFocusProxy(m_table);
    return editor;
}
