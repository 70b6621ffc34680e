#include "UGMaskedEdit.h"

#include "UGCtrl.h"
#include "WinControls.h"
#include "WinMessages.h"
#include "WinStyles.h"

#include <cwctype>

namespace {

// Marks a literal position in the mask template and a mask position in
// the literal template.
constexpr wchar_t kNone = 8;

bool isSurrogate(UINT ch) { return ch >= 0xD800 && ch <= 0xDFFF; }

bool isDigit(UINT ch) { return ch >= L'0' && ch <= L'9'; }

// ASCII by table; beyond it the wide classification, which is defined for
// every wchar_t value.
bool isLetter(UINT ch) {
    if (ch < 0x80)
        return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z');
    return ch <= 0x10FFFF && !isSurrogate(ch) && std::iswalpha(static_cast<wint_t>(ch)) != 0;
}

// Surrogate halves are no characters of their own: neither printable nor
// letters, and no edit can show one.
bool isPrintable(UINT ch) {
    if (ch < 0x80)
        return ch >= 0x20 && ch < 0x7F;
    return ch >= 0xA0 && ch <= 0x10FFFF && !isSurrogate(ch);
}

// A mask literal as the editor can show it: a lone surrogate half becomes
// the replacement character, so that it still holds its place.
wchar_t showableLiteral(wchar_t ch) {
    return isSurrogate(static_cast<UINT>(ch)) ? static_cast<wchar_t>(0xFFFD) : ch;
}

} // namespace

bool CUGMaskedEdit::fits(UINT ch, wchar_t m) {
    switch (m) {
    case L'0': return isDigit(ch);
    case L'9': return isDigit(ch) || ch == L' ';
    case L'#': return isDigit(ch) || ch == L' ' || ch == L'+' || ch == L'-';
    case L'L': return isLetter(ch);
    case L'?': return isLetter(ch) || ch == L' ';
    case L'A': return isLetter(ch) || isDigit(ch);
    case L'a': return isLetter(ch) || isDigit(ch) || ch == L' ';
    case L'&':
    case L'C': return isPrintable(ch);
    default: return true;
    }
}

BOOL CUGMaskedEdit::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= ES_AUTOHSCROLL;
    return CUGEditBase::PreCreateWindow(cs);
}

void CUGMaskedEdit::setMask(const wchar_t* mask) {
    if (!mask) {
        m_useMask = 0;
        return;
    }
    m_mask = mask;
    m_useMask = m_mask.IsEmpty() ? 0 : 1;
    if (!m_useMask)
        return;
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(m_mask.GetLength()));
    m_maskTemplate.Empty();
    m_literalTemplate.Empty();
    const int length = m_mask.GetLength();
    for (int i = 0; i < length; ++i) {
        wchar_t c = m_mask[i];
        bool literal = true;
        if (c == L'\\' && i + 1 < length)
            c = m_mask[++i];
        else if (c != L'\\')
            literal = std::wcschr(m_maskChars, c) == nullptr;
        m_maskTemplate += literal ? kNone : c;
        m_literalTemplate += literal ? showableLiteral(c) : kNone;
    }
    reformatText();
}

int CUGMaskedEdit::applyMask(CString& text) const {
    if (!m_useMask)
        return 1;
    CString out;
    const int n = text.GetLength();
    int k = 0;
    for (int i = 0; i < m_maskTemplate.GetLength(); ++i) {
        if (m_maskTemplate[i] == kNone) {
            out += m_literalTemplate[i];
            if (k >= n)
                break;
            continue;
        }
        if (k >= n)
            break;
        if (fits(text[k], m_maskTemplate[i]))
            out += text[k];
        else
            --i;
        if (++k >= n)
            break;
    }
    text = out;
    return 0;
}

void CUGMaskedEdit::reformatText() {
    if (!m_useMask || m_inserting || !GetSafeHwnd())
        return;
    int start = 0, end = 0;
    GetSel(start, end);
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        return;
    m_inserting = 1;
    applyMask(text);
    SetWindowText(text);
    SetSel(start, end);
    SendMessage(EM_SCROLLCARET);
    m_inserting = 0;
}

int CUGMaskedEdit::selectionEnd() {
    int start = 0, end = 0;
    GetSel(start, end);
    return end;
}

int CUGMaskedEdit::checkTypedChar(UINT* ch) {
    if (!m_useMask || !isPrintable(*ch))
        return 1;
    SendMessage(WM_CLEAR);
    int p = selectionEnd();
    if (p >= m_maskTemplate.GetLength())
        return 0;
    if (m_literalTemplate[p] != kNone) {
        m_inserting = 1;
        SendMessage(WM_CHAR, m_literalTemplate[p], 1);
        m_inserting = 0;
        p = selectionEnd();
    }
    if (p >= m_maskTemplate.GetLength() || m_maskTemplate[p] == kNone)
        return 1;
    return fits(*ch, m_maskTemplate[p]) ? 1 : 0;
}

// The base screens the character first; the mask then checks it as typed,
// and the control is asked once more. What a handler makes of the
// character does not reach the text: the typed character is inserted.
LRESULT CUGMaskedEdit::onChar(WPARAM wParam, LPARAM lParam) {
    if (wParam == 9 || wParam == 13 || wParam == 27)
        return 0;
    UINT screened = static_cast<UINT>(wParam);
    if (m_ctrl && !screenKey(&screened))
        return 0;
    if (!m_inserting) {
        UINT ch = static_cast<UINT>(wParam);
        if (!checkTypedChar(&ch))
            return 0;
        UINT again = static_cast<UINT>(wParam);
        if (m_ctrl && !m_ctrl->onEditKey(m_ctrl->currentColumn(), m_ctrl->currentRow(), this, &again))
            return 0;
    }
    return CEdit::WindowProc(WM_CHAR, wParam, lParam);
}

LRESULT CUGMaskedEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
        m_lastKey = static_cast<int>(wParam);
        return onChar(wParam, lParam);
    case WM_SETFOCUS: {
        const LRESULT result = CUGEditBase::WindowProc(message, wParam, lParam);
        CUGCell* cell = m_ctrl ? &m_ctrl->m_editCell : nullptr;
        setMask(cell && cell->hasProperty(CELLPROP_MASK) ? cell->getMask() : nullptr);
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET);
        return result;
    }
    case WM_KILLFOCUS:
        SendMessage(EM_LIMITTEXT, 0);
        break;
    default:
        break;
    }
    return CUGEditBase::WindowProc(message, wParam, lParam);
}
