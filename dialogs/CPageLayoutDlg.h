#pragma once
// The " Page Layout" dialog (template 143): the width of the printed image
// and its left and top margins, in millimetres. The caller sets the three
// numbers before running it and reads them after OK. Every edit keeps a
// number within its range as the user types: a value beyond it is cut to
// the limit at once, and a text that is not a whole number (empty, a
// letter, a lone minus sign) brings the previous number back.

#include "CDialog.h"

class CPageLayoutDlg : public CDialog {
public:
    static constexpr UINT templateId = 143;
    enum Control : UINT { idImageSize = 1040, idTopMargin = 1051, idLeftMargin = 1052 };
    static constexpr int maxImageSize = 300;
    static constexpr int maxLeftMargin = 200;
    static constexpr int maxTopMargin = 300;

    explicit CPageLayoutDlg(CWnd* parent = nullptr);

    int m_imageSize = 0;
    int m_leftMargin = 0;
    int m_topMargin = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    void onImageSizeChange();
    void onLeftMarginChange();
    void onTopMarginChange();

    DECLARE_MESSAGE_MAP()

private:
    // Takes the edit's number when it reads whole, clamped to 0..max, and
    // shows every number again.
    void takeNumber(const CString& text, int& number, int max);
    void showNumbers();

    CString m_imageSizeText;
    CString m_leftMarginText;
    CString m_topMarginText;
};
