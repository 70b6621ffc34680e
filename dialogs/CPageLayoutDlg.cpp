/*
 * Edits three page-layout numbers through text edits. On opening, showNumbers turns the caller's
 * m_imageSize, m_leftMargin and m_topMargin into text. Each change in an edit reads all three
 * edits back, takes the changed one's number and writes all three again.
 */
#include "CPageLayoutDlg.h"

#include "DataExchange.h"
#include "StringConversion.h"

#include <algorithm>
#include <ios>

BEGIN_MESSAGE_MAP(CPageLayoutDlg, CDialog)
    ON_CONTROL(EN_CHANGE, CPageLayoutDlg::idImageSize, onImageSizeChange)
    ON_CONTROL(EN_CHANGE, CPageLayoutDlg::idLeftMargin, onLeftMarginChange)
    ON_CONTROL(EN_CHANGE, CPageLayoutDlg::idTopMargin, onTopMarginChange)
END_MESSAGE_MAP()

CPageLayoutDlg::CPageLayoutDlg(CWnd* parent) : CDialog(templateId, parent) {}

void CPageLayoutDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, idImageSize, m_imageSizeText);
    DDX_Text(dx, idLeftMargin, m_leftMarginText);
    DDX_Text(dx, idTopMargin, m_topMarginText);
}

BOOL CPageLayoutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    showNumbers();
    return TRUE;
}

void CPageLayoutDlg::showNumbers()
{
    m_imageSizeText = std::to_wstring(m_imageSize).c_str();
    m_leftMarginText = std::to_wstring(m_leftMargin).c_str();
    m_topMarginText = std::to_wstring(m_topMargin).c_str();
    UpdateData(FALSE);
}

void CPageLayoutDlg::takeNumber(const CString& text, int& number, int max)
{
    int value = 0;
    // A whole number is clamped to 0..max: typing 350 for the image size stores 300, and -4 stores
    // 0. Text that stringToIntW rejects leaves the number as it was.
    if (stringToIntW(value, text.GetStdString(), std::dec))
        number = std::clamp(value, 0, max);
    // This runs whether or not the text parsed, so the edit is rewritten with the stored number
    // and the previous value reappears after unparseable text.
    showNumbers();
}

void CPageLayoutDlg::onImageSizeChange()
{
    UpdateData(TRUE);
    takeNumber(m_imageSizeText, m_imageSize, maxImageSize);
}

void CPageLayoutDlg::onLeftMarginChange()
{
    UpdateData(TRUE);
    takeNumber(m_leftMarginText, m_leftMargin, maxLeftMargin);
}

void CPageLayoutDlg::onTopMarginChange()
{
    UpdateData(TRUE);
    takeNumber(m_topMarginText, m_topMargin, maxTopMargin);
}
