// The labels page.

#include "CLabelsDlg.h"

#include "CCmdUI.h"
#include "GlLabels.h"
#include "GlScene.h"
#include "IconApi.h"

BEGIN_MESSAGE_MAP(CLabelsDlg, CAnnotationPage)
    ON_CONTROL(LBN_SELCHANGE, CLabelsDlg::idList, onSelChange)
    ON_CONTROL(CLBN_CHKCHANGE, CLabelsDlg::idList, onCheckChange)
    ON_BN_CLICKED(CLabelsDlg::idAdd, onAdd)
    ON_BN_CLICKED(CLabelsDlg::idDelete, onDelete)
    ON_BN_CLICKED(CLabelsDlg::idUp, onUp)
    ON_BN_CLICKED(CLabelsDlg::idDown, onDown)
    ON_CONTROL(EN_CHANGE, CLabelsDlg::idText, onTextChange)
    ON_CONTROL(EN_KILLFOCUS, CLabelsDlg::idText, onTextKillFocus)
    ON_CONTROL(CBN_SELCHANGE, CLabelsDlg::idFontSize, onFontSize)
    ON_CONTROL(STN_CLICKED, CLabelsDlg::idColour, onColour)
    ON_BN_CLICKED(CLabelsDlg::idFrame, onFrame)
    ON_BN_CLICKED(CLabelsDlg::idCatchEnter, onCatchEnter)
    ON_UPDATE_COMMAND_UI(CLabelsDlg::idAdd, onUpdateAdd)
    ON_UPDATE_COMMAND_UI(CLabelsDlg::idDelete, onUpdateDelete)
    ON_UPDATE_COMMAND_UI(CLabelsDlg::idUp, onUpdateUp)
    ON_UPDATE_COMMAND_UI(CLabelsDlg::idDown, onUpdateDown)
    ON_UPDATE_COMMAND_UI_RANGE(CLabelsDlg::idText, CLabelsDlg::idFrame, onUpdateLabelControl)
    ON_UPDATE_COMMAND_UI(CLabelsDlg::idTextLabel, onUpdateLabelControl)
END_MESSAGE_MAP()

void CLabelsDlg::DoDataExchange(CDataExchange* dx)
{
    CAnnotationPage::DoDataExchange(dx);
    DDX_Control(dx, idList, m_list);
    DDX_Text(dx, idText, m_text);
    DDX_Control(dx, idFontSize, m_fontSize);
    DDX_Control(dx, idColour, m_colour);
    DDX_Check(dx, idFrame, m_frame);
}

// EM_LIMITTEXT stops typing in the text edit at GlLabels::maxStringLength characters.
BOOL CLabelsDlg::OnInitDialog()
{
    CAnnotationPage::OnInitDialog();
    ::SendMessageW(::GetDlgItem(m_hWnd, idText), EM_LIMITTEXT, GlLabels::maxStringLength, 0);
    const auto& sizes = GlLabels::labelFontSizes;
    fillFontSizes(m_fontSize, sizes.data(), sizes.size(), m_fontIndex);
    // The add, delete, up and down buttons show icons 212 to 215.
    const UINT buttons[] = {idAdd, idDelete, idUp, idDown};
    for (UINT i = 0; i < 4; ++i)
        ::SendMessageW(::GetDlgItem(m_hWnd, static_cast<int>(buttons[i])), BM_SETIMAGE, IMAGE_ICON,
                       reinterpret_cast<LPARAM>(::LoadIconW(nullptr, MAKEINTRESOURCEW(firstButtonIcon + i))));
    return TRUE;
}

// Rebuilds the list from GlLabels. The previous selection index is kept when it is still in range,
// otherwise the first label is selected.
void CLabelsDlg::update()
{
    // Read before ResetContent, which clears the selection.
    const int noted = selected();
    m_list.ResetContent();
    const int n = GlLabels::getNrLabels();
    for (int i = 0; i < n; ++i)
        insertListItem(i);
    if (n > 0)
        m_list.SetCurSel(noted >= 0 && noted < n ? noted : 0);
    if (selected() < 0)
        clearLabelControls();
    else
        showSelectedLabel();
    updateControlStates();
    recordInitialSize();
}

// Labels are numbered from 1: index 0 with text "Hi" gives " 1: Hi".
std::wstring CLabelsDlg::formatListItem(int idx)
{
    return L" " + std::to_wstring(idx + 1) + L": " + GlLabels::getString(idx);
}

void CLabelsDlg::insertListItem(int idx)
{
    const std::wstring text = formatListItem(idx);
    // The list position must equal the label index, so an item at the end is appended and any
    // other is inserted at idx.
    const int item = idx == m_list.GetCount() ? m_list.AddString(text.c_str()) : m_list.InsertString(idx, text.c_str());
    m_list.SetCheck(item, GlLabels::isVisible(idx) ? 1 : 0);
}

void CLabelsDlg::showSelectedLabel()
{
    const int i = selected();
    if (i < 0)
        return;
    m_text = GlLabels::getString(i);
    selectFontSize(m_fontSize, m_fontIndex, GlLabels::getFontSize(i));
    showSwatch(m_colour, GlLabels::getColor(i));
    m_frame = GlLabels::getShowFrame(i) ? 1 : 0;
    UpdateData(FALSE);
    updateControlStates();
}

void CLabelsDlg::clearLabelControls()
{
    m_text.Empty();
    m_fontSize.SetCurSel(-1);
    showSwatch(m_colour, CglRGB<float>(0.0f, 0.0f, 0.0f));
    m_frame = 0;
    UpdateData(FALSE);
    updateControlStates();
}

// Rebuilds the selected line so that it shows the edited text. The selection is set again because
// deleting the line drops it, and only then is the scene's label edit ended.
void CLabelsDlg::commitLabelText()
{
    const int i = selected();
    if (i < 0)
        return;
    m_list.DeleteString(static_cast<UINT>(i));
    insertListItem(i);
    m_list.SetCurSel(i);
    scene().endLabelEdit();
    redrawView();
}

void CLabelsDlg::onSelChange()
{
    showSelectedLabel();
}

void CLabelsDlg::onCheckChange()
{
    UpdateData(TRUE);
    const int i = selected();
    if (i >= 0)
        GlLabels::setVisible(i, m_list.GetCheck(i) == 1);
    updateControlStates();
    redrawView();
}

// The new label goes at the end and is numbered n + 1; with two labels it is "< label 3 >".
void CLabelsDlg::onAdd()
{
    const int n = m_list.GetCount();
    if (n >= GlLabels::maxNrLabels)
        return;
    GlLabels::addLabel(n, L"< label " + std::to_wstring(n + 1) + L" >");
    insertListItem(n);
    m_list.SetCurSel(n);
    showSelectedLabel();
    redrawView();
}

// Deleting at idx each time removes the whole tail, because every deletion shifts the rest up.
// Reinserting the tail then gives every line its new number.
void CLabelsDlg::renumberFrom(int idx)
{
    const int m = m_list.GetCount();
    for (int k = idx; k < m; ++k)
        m_list.DeleteString(static_cast<UINT>(idx));
    for (int k = idx; k < m; ++k)
        insertListItem(k);
}

// After a deletion the lines below are renumbered, and the selection stays at the same index or
// moves to the last label. Deleting the third of three (i = 2, m = 2) skips renumbering and
// selects index 1.
void CLabelsDlg::onDelete()
{
    const int i = selected();
    if (i < 0)
        return;
    GlLabels::deleteLabel(i);
    m_list.DeleteString(static_cast<UINT>(i));
    const int m = m_list.GetCount();
    if (m == 0) {
        clearLabelControls();
    } else {
        if (i < m)
            renumberFrom(i);
        m_list.SetCurSel(std::min(i, m - 1));
        showSelectedLabel();
    }
    redrawView();
}

void CLabelsDlg::onUp()
{
    const int i = selected();
    if (i < 1)
        return;
    // Both deletions at i - 1 are intended: the second removes the line that moved up. The two
    // reinsertions show the swapped pair, and the selection follows the moved label.
    GlLabels::swapLabels(i - 1, i);
    m_list.DeleteString(static_cast<UINT>(i - 1));
    m_list.DeleteString(static_cast<UINT>(i - 1));
    insertListItem(i - 1);
    insertListItem(i);
    m_list.SetCurSel(i - 1);
    showSelectedLabel();
}

void CLabelsDlg::onDown()
{
    const int i = selected();
    if (i < 0 || i + 1 >= m_list.GetCount())
        return;
    // The same two-line rebuild as onUp, one position lower, with the selection following the
    // label down.
    GlLabels::swapLabels(i, i + 1);
    m_list.DeleteString(static_cast<UINT>(i));
    m_list.DeleteString(static_cast<UINT>(i));
    insertListItem(i);
    insertListItem(i + 1);
    m_list.SetCurSel(i + 1);
    showSelectedLabel();
}

void CLabelsDlg::onTextChange()
{
    // The index is read before the edit is transferred. Text beyond the limit is cut, and the
    // scene gets each change while typing; commitLabelText ends the edit later.
    const int i = selected();
    if (!UpdateData(TRUE)) {
        UpdateData(FALSE);
        return;
    }
    const int maxLength = static_cast<int>(GlLabels::maxStringLength);
    if (m_text.GetLength() > maxLength) {
        m_text = m_text.Left(maxLength);
        UpdateData(FALSE);
    }
    if (i < 0)
        return;
    scene().editLabelText(i, m_text.GetStdString());
    redrawView();
}

void CLabelsDlg::onTextKillFocus()
{
    // Focus lost while the page is hidden does not commit.
    if (IsWindowVisible())
        commitLabelText();
}

void CLabelsDlg::onFontSize()
{
    const int i = selected();
    const int size = chosenFontSize(m_fontSize);
    if (i < 0 || size <= 0)
        return;
    GlLabels::setFontSize(i, size);
    redrawView();
}

void CLabelsDlg::onColour()
{
    const int i = selected();
    if (i < 0)
        return;
    pickColour(m_colour, [i](const CglRGB<float>& colour) { GlLabels::setColor(i, colour); });
}

void CLabelsDlg::onFrame()
{
    const int i = selected();
    UpdateData(TRUE);
    if (i < 0)
        return;
    GlLabels::setShowFrame(i, m_frame != 0);
    redrawView();
}

void CLabelsDlg::onCatchEnter()
{
    // Enter commits only when the label text edit has the keys.
    CWnd* focus = GetFocus();
    if (focus && focus->m_hWnd == ::GetDlgItem(m_hWnd, idText))
        commitLabelText();
}

void CLabelsDlg::onUpdateAdd(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_list.GetCount() < GlLabels::maxNrLabels);
}

void CLabelsDlg::onUpdateDelete(CCmdUI* cmdUI)
{
    cmdUI->Enable(selected() >= 0);
}

void CLabelsDlg::onUpdateUp(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_list.GetCount() >= 2 && selected() > 0);
}

void CLabelsDlg::onUpdateDown(CCmdUI* cmdUI)
{
    const int i = selected();
    cmdUI->Enable(m_list.GetCount() >= 2 && i >= 0 && i < m_list.GetCount() - 1);
}

// The text, font size, colour and frame controls are enabled only for a selected label whose check
// box is set.
void CLabelsDlg::onUpdateLabelControl(CCmdUI* cmdUI)
{
    const int i = selected();
    cmdUI->Enable(i >= 0 && m_list.GetCheck(i) == 1);
}
