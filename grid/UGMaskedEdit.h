#pragma once
// CUGMaskedEdit: the single-line in-cell editor for cells with an edit
// mask. Each typed character must fit the mask character at the caret; a
// literal of the mask at the caret is typed by the editor itself before
// the character. When an edit starts, the cell's text is rewritten to fit
// the mask. Pasted text and deletions are not checked.
//
// Mask characters: 0 digit; 9 digit or space; # digit, space, + or -;
// L letter; ? letter or space; A letter or digit; a letter, digit or
// space; & and C any printable character. A backslash makes the next
// character a literal (a backslash at the very end is itself a literal);
// any other character is a literal. Letters and digits beyond ASCII count
// as letters by the C library's wide classification, never as digits.

#include "UGEdit.h"
#include "CString.h"

class CUGMaskedEdit : public CUGEditBase {
public:
    // Null or empty switches masking off for this edit.
    void setMask(const wchar_t* mask);
    // Rewrites text to fit the mask; 1 (text unchanged) without a mask.
    int applyMask(CString& text) const;
    void reformatText();
    // Nonzero accepts the character at the caret (after any literal there
    // was typed).
    int checkTypedChar(UINT* ch);
    // Whether ch fits mask character m.
    static bool fits(UINT ch, wchar_t m);

    int m_inserting = 0;
    int m_useMask = 0;
    const wchar_t* m_maskChars = L"09#L?Aa&C";
    CString m_mask;
    CString m_maskTemplate;
    CString m_literalTemplate;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT onChar(WPARAM wParam, LPARAM lParam);
    int selectionEnd();
};
