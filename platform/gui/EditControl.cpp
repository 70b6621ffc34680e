// The "Edit" class: single-line (QLineEdit) and multi-line (QPlainTextEdit)
// edit controls.

#include "Control.h"
#include "FocusCue.h"

#include "MessageApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cwctype>

namespace platform {
namespace {

// Wraps a single Qt editor chosen at WM_CREATE: m_line without ES_MULTILINE, m_text with it. Both
// are null before build, which sets exactly one, so every handler checks which editor exists.
class EditControl : public Control {
public:
    explicit EditControl(HWND hwnd) : Control(hwnd) {}

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE:
            build();
            return handleDefault(msg, wParam, lParam);
        case WM_CHAR:
            // ES_NUMBER is read at every character, so a style added later
            // with SetWindowLong takes effect at once.
            if ((style() & ES_NUMBER) && wParam >= 0x20 && !std::iswdigit(static_cast<wint_t>(wParam))) {
                MessageBeep(0);
                return 0;
            }
            // Checked on every character too, so read-only drops input before the default
            // handling.
            if (style() & ES_READONLY)
                return 0;
            return handleDefault(msg, wParam, lParam);
        case EM_LIMITTEXT:
            // 0 means the maximum, 0x7FFFFFFE, and anything larger is clamped to it. A multi-line
            // control enforces the limit in changed(), since only the single-line editor takes it
            // here.
            m_limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
            if (m_line)
                m_line->setMaxLength(m_limit);
            return 0;
        case EM_GETLIMITTEXT:
            return m_limit;
        case EM_SETSEL:
            // wParam is read as signed, so a start of -1 arrives as -1.
            setSelection(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
            return 0;
        case EM_GETSEL: {
            const auto [start, end] = selection();
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            // The packed result clamps both ends to 0xFFFF; the pointers get the full values.
            return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(static_cast<unsigned>(std::min(start, 0xFFFF)),
                                                                    static_cast<unsigned>(std::min(end, 0xFFFF)))));
        }
        case EM_REPLACESEL: {
            const QString text = QString::fromWCharArray(reinterpret_cast<LPCWSTR>(lParam));
            if (m_line)
                m_line->insert(text);
            else if (m_text)
                m_text->insertPlainText(text);
            return 0;
        }
        case EM_SETREADONLY: {
            // The style is changed through SetWindowLongW first, and applyReadOnly then brings the
            // editor in line with it.
            const DWORD s = wParam ? (style() | ES_READONLY) : (style() & ~static_cast<DWORD>(ES_READONLY));
            SetWindowLongW(hwnd(), GWL_STYLE, static_cast<LONG>(s));
            applyReadOnly();
            return TRUE;
        }
        case EM_GETMODIFY:
            return m_modified;
        case EM_SETMODIFY:
            m_modified = wParam != 0;
            return 0;
        case EM_GETLINECOUNT:
            // A single-line control always has one line.
            return m_text ? m_text->document()->blockCount() : 1;
        case EM_LINEINDEX: {
            if (!m_text)
                return 0;
            const int line = static_cast<int>(static_cast<INT_PTR>(wParam));
            // A negative line means the line with the caret; a line past the end gives -1.
            const QTextBlock block = line < 0 ? m_text->textCursor().block() : m_text->document()->findBlockByNumber(line);
            return block.isValid() ? block.position() : -1;
        }
        case EM_SCROLLCARET:
            if (m_text)
                m_text->ensureCursorVisible();
            return TRUE;
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

protected:
    UINT dialogCode() const override {
        UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // A multi-line control with ES_WANTRETURN asks for every message, so the dialog does not
        // take Return from it.
        if ((style() & ES_MULTILINE) && (style() & ES_WANTRETURN))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    void onTextSet() override {
        // The buffer has room for the terminator, and it is then cut to the count actually copied.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd())) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd(), text.data(), static_cast<int>(text.size()))));
        const QString q = QString::fromStdWString(text);
        if (m_line)
            m_line->setText(q);
        else if (m_text)
            m_text->setPlainText(q);
        // Reset after setting the text, because the editor's change signal has just marked the
        // control modified through changed().
        m_modified = false;
    }
    void onFocus(bool gained) override {
        // The selection stays while the keys are elsewhere, but shows only
        // while they are here, so that one field at a time looks active.
        if (!(style() & ES_NOHIDESEL))
            showSelection(widget(), gained);
        command(gained ? EN_SETFOCUS : EN_KILLFOCUS);
    }

private:
    void build() {
        if (style() & ES_MULTILINE) {
            m_text = newTextEdit();
            // Text wraps at the widget's width unless the control scrolls horizontally.
            m_text->setLineWrapMode((style() & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                            : QPlainTextEdit::WidgetWidth);
            // The handler looks the control up by its window handle instead of capturing this, so
            // it does nothing once the control is gone.
            QObject::connect(m_text, &QPlainTextEdit::textChanged, [h = hwnd()] {
                if (auto* self = findControlAs<EditControl>(h))
                    self->changed(self->m_text->toPlainText());
            });
            setWidget(m_text);
        } else {
            m_line = newLineEdit();
            m_line->setMaxLength(m_limit);
            // A frame is drawn only for WS_BORDER or WS_EX_CLIENTEDGE.
            m_line->setFrame((style() & WS_BORDER) || (GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
            if (style() & ES_PASSWORD)
                m_line->setEchoMode(QLineEdit::Password);
            m_line->setAlignment((style() & ES_RIGHT)    ? Qt::AlignRight
                                 : (style() & ES_CENTER) ? Qt::AlignHCenter
                                                         : Qt::AlignLeft);
            QObject::connect(m_line, &QLineEdit::textChanged, [h = hwnd()](const QString& text) {
                if (auto* self = findControlAs<EditControl>(h))
                    self->changed(text);
            });
            setWidget(m_line);
        }
        applyReadOnly();
        // Copies the window text that already exists into the new editor.
        onTextSet();
        if (!(style() & ES_NOHIDESEL))
            showSelection(widget(), false);
    }

    void applyReadOnly() {
        const bool readOnly = style() & ES_READONLY;
        if (m_line)
            m_line->setReadOnly(readOnly);
        else if (m_text)
            m_text->setReadOnly(readOnly);
    }

    void changed(const QString& text) {
        // Over the limit, the character before the caret is removed; that deletion raises
        // textChanged again, and the shorter text is what gets stored.
        if (m_text && text.size() > m_limit) {
            QTextCursor cursor = m_text->textCursor();
            cursor.deletePreviousChar();
            return;
        }
        // The window text is stored first, then EN_UPDATE and EN_CHANGE are sent in that order.
        storeWindowText(hwnd(), text.toStdWString());
        m_modified = true;
        command(EN_UPDATE);
        command(EN_CHANGE);
    }

    int length() const {
        // characterCount counts the final paragraph separator, so 1 is taken off.
        return m_line ? static_cast<int>(m_line->text().size()) : m_text ? m_text->document()->characterCount() - 1 : 0;
    }

    // Windows' EM_SETSEL: a start of -1 removes the selection, an end of -1
    // (or past the text) means the end, and start may lie after end.
    void setSelection(int start, int end) {
        const int n = length();
        if (start < 0) {
            start = end = m_line ? m_line->cursorPosition() : m_text ? m_text->textCursor().position() : 0;
        } else {
            start = std::min(start, n);
            // With 5 characters, (2, -1) selects 2..5 and (7, 1) becomes start 5, end 1.
            end = end < 0 ? n : std::min(end, n);
        }
        if (m_line) {
            // When end is before start, the length is negative and the selection runs backwards
            // from start.
            m_line->setSelection(start, end - start);
        } else if (m_text) {
            QTextCursor cursor = m_text->textCursor();
            cursor.setPosition(start);
            // The anchor stays at start and the caret goes to end, which keeps a backward
            // selection's direction.
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            m_text->setTextCursor(cursor);
        }
    }

    std::pair<int, int> selection() const {
        if (m_line) {
            if (!m_line->hasSelectedText())
                return {m_line->cursorPosition(), m_line->cursorPosition()};
            const int start = m_line->selectionStart();
            // The end is worked out from the length of the selected text.
            return {start, start + static_cast<int>(m_line->selectedText().size())};
        }
        if (m_text) {
            const QTextCursor c = m_text->textCursor();
            return {c.selectionStart(), c.selectionEnd()};
        }
        return {0, 0};
    }

    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_text = nullptr;
    // 30000 characters until EM_LIMITTEXT changes it.
    int m_limit = 30000;
    bool m_modified = false;
};

} // namespace

std::unique_ptr<Control> makeEdit(HWND hwnd) {
    return std::make_unique<EditControl>(hwnd);
}

} // namespace platform
