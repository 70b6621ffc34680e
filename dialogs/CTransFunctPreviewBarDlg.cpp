// The colour-bar page.

#include "CTransFunctPreviewBarDlg.h"

#include "CCmdUI.h"
#include "DataMapping.h"
#include "GlScene.h"
#include "GlTransFunctPreviewBar.h"
#include "StringConversion.h"
#include "VolChannelItems.h"
#include "VolChannelMngr.h"

#include <algorithm>
#include <cmath>
#include <ios>

namespace {

// The controls below the volume row, in the order the page moves them.
constexpr UINT belowVolumeRow[] = {1244, 1247, 1212, 1625, 1648, 1119, 1650, 1120, 1626, 1121, 1635,
                                   1645, 1646, 1647, 1623, 1624, 1649, 1634, 1079, 1633, 1654, 1655};

// Two ends closer than this make no mapping.
constexpr float minEndDistance = 0.00001f;

// Decimal text of a float. It is used both when the end fields are filled and when a rejected
// entry is put back.
std::wstring floatText(float value)
{
    std::wstring text;
    floatToStringW(text, value, std::dec);
    return text;
}

} // namespace

// EN_UPDATE checks each edit of an end field, while EN_KILLFOCUS and a click on idCatchEnter
// commit it. The UI handlers enable the controls as a chain: shown, then tick labels, then data
// mapping, then Show Unit for the unit field.
BEGIN_MESSAGE_MAP(CTransFunctPreviewBarDlg, CAnnotationPage)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idShow, onShow)
    ON_CONTROL(CBN_SELCHANGE, CTransFunctPreviewBarDlg::idVolume, onVolume)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idAssocColours, onAssocColours)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idMatchRange, onMatchRange)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idShowTickLabels, onShowTickLabels)
    ON_CONTROL(CBN_SELCHANGE, CTransFunctPreviewBarDlg::idFontSize, onFontSize)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idFirstSide, onPosition)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idSecondSide, onPosition)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idMapping, onMapping)
    ON_CONTROL(EN_UPDATE, CTransFunctPreviewBarDlg::idMin, onMinUpdate)
    ON_CONTROL(EN_UPDATE, CTransFunctPreviewBarDlg::idMax, onMaxUpdate)
    ON_CONTROL(EN_KILLFOCUS, CTransFunctPreviewBarDlg::idMin, onMinKillFocus)
    ON_CONTROL(EN_KILLFOCUS, CTransFunctPreviewBarDlg::idMax, onMaxKillFocus)
    ON_CONTROL(EN_UPDATE, CTransFunctPreviewBarDlg::idUnit, onUnitChange)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idShowUnit, onShowUnit)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idRangeLimits, onRangeLimits)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idMoreTicks, onMoreTicks)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idFewerTicks, onFewerTicks)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idAutoTicks, onAutoTicks)
    ON_CONTROL(STN_CLICKED, CTransFunctPreviewBarDlg::idColour, onColour)
    ON_BN_CLICKED(CTransFunctPreviewBarDlg::idCatchEnter, onCatchEnter)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idShow, onUpdateShowControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idVolumeLabel, onUpdateVolumeRow)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idVolume, onUpdateVolumeRow)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idAssocColours, onUpdateShownOnly)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idMatchRange, onUpdateShownOnly)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idShowTickLabels, onUpdateShownOnly)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idMapping, onUpdateTickControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idRangeLimits, onUpdateTickControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idTicksLabel, onUpdateTickControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idAutoTicks, onUpdateTickControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idFontLabel, onUpdateTickControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idFontSize, onUpdateTickControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idPositionLabel, onUpdateTickControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idFirstSide, onUpdateTickControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idSecondSide, onUpdateTickControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idColourLabel, onUpdateTickControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idColour, onUpdateTickControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idMinLabel, onUpdateMappingControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idMin, onUpdateMappingControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idMaxLabel, onUpdateMappingControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idMax, onUpdateMappingControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idShowUnit, onUpdateMappingControl)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idUnit, onUpdateUnit)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idMoreTicks, onUpdateMoreTicks)
    ON_UPDATE_COMMAND_UI(CTransFunctPreviewBarDlg::idFewerTicks, onUpdateFewerTicks)
END_MESSAGE_MAP()

void CTransFunctPreviewBarDlg::DoDataExchange(CDataExchange* dx)
{
    // The check boxes exchange ints of 0 or 1. m_position is the index of the checked radio in the
    // group that starts at idFirstSide.
    CAnnotationPage::DoDataExchange(dx);
    DDX_Check(dx, idShow, m_show);
    DDX_Control(dx, idVolume, m_volumeList);
    DDX_Check(dx, idAssocColours, m_assocColours);
    DDX_Check(dx, idMatchRange, m_matchRange);
    DDX_Check(dx, idShowTickLabels, m_tickLabels);
    DDX_Control(dx, idFontSize, m_fontSize);
    DDX_Radio(dx, idFirstSide, m_position);
    DDX_Check(dx, idMapping, m_mapping);
    DDX_Text(dx, idMin, m_minText);
    DDX_Text(dx, idMax, m_maxText);
    DDX_Text(dx, idUnit, m_unitText);
    DDX_Check(dx, idShowUnit, m_showUnit);
    DDX_Check(dx, idRangeLimits, m_rangeLimits);
    DDX_Control(dx, idColour, m_colour);
}

BOOL CTransFunctPreviewBarDlg::OnInitDialog()
{
    CAnnotationPage::OnInitDialog();
    const auto& sizes = GlTransFunctPreviewBar::tickFontSizes;
    // m_fontIndex is filled together with the combo and is later used by selectFontSize to pick
    // the item for a size.
    fillFontSizes(m_fontSize, sizes.data(), sizes.size(), m_fontIndex);
    ::SendMessageW(::GetDlgItem(m_hWnd, idUnit), EM_LIMITTEXT, maxUnitLength, 0);
    CRect label;
    CRect below;
    GetDlgItem(idVolumeLabel)->GetWindowRect(&label);
    GetDlgItem(idAssocColours)->GetWindowRect(&below);
    // The vertical step that adjustVolumeRow moves the controls by. For example, a label top at 40
    // and a check-box top at 64 give 24.
    m_volumeRowHeight = below.top - label.top;
    return TRUE;
}

DataMapping* CTransFunctPreviewBarDlg::mapping()
{
    // Null for an index outside the manager's channels: -1, or any value equal to or above the
    // count.
    const int idx = GlTransFunctPreviewBar::getVolChannelIdx();
    VolChannelMngr& mngr = volChannelMngr();
    if (idx < 0 || idx >= mngr.getNrVolChannels())
        return nullptr;
    return &mngr.getVolChannel(idx).getDataMapping();
}

// The members are read from the bar's settings before UpdateData(FALSE) pushes them into the
// controls. Control states are refreshed only after that, because they read m_show, m_tickLabels,
// m_mapping and m_showUnit. adjustVolumeRow runs last and adds its shift to initialSize.
void CTransFunctPreviewBarDlg::update()
{
    fillVolumeList();
    const GlTransFunctPreviewBar& bar = scene().getTransFunctPreviewBar();
    m_show = bar.isVisible() ? 1 : 0;
    m_assocColours = GlTransFunctPreviewBar::getUseAssocColors() ? 1 : 0;
    m_matchRange = GlTransFunctPreviewBar::getApplyTransFunctRange() ? 1 : 0;
    m_tickLabels = GlTransFunctPreviewBar::getShowTickLabels() ? 1 : 0;
    selectFontSize(m_fontSize, m_fontIndex, GlTransFunctPreviewBar::getTickLabelsFontSize());
    // Only position 1 selects the second radio; any other value shows the first.
    m_position = GlTransFunctPreviewBar::getTickLabelsPosition() == 1 ? 1 : 0;
    m_mapping = GlTransFunctPreviewBar::getApplyDataMapping() ? 1 : 0;
    m_showUnit = GlTransFunctPreviewBar::getShowUnit() ? 1 : 0;
    m_rangeLimits = GlTransFunctPreviewBar::getIncludeRangeLimits() ? 1 : 0;
    showSwatch(m_colour, GlTransFunctPreviewBar::getBorderColor());
    updateMappingTexts();
    updateOrientationLabels();
    UpdateData(FALSE);
    updateControlStates();
    recordInitialSize();
    adjustVolumeRow();
}

void CTransFunctPreviewBarDlg::fillVolumeList()
{
    VolChannelMngr& mngr = volChannelMngr();
    m_volumeList.ResetContent();
    // Channels come as structural indices and are stored as single indices in the item data, which
    // onVolume hands to the bar. No item is selected when the bar's channel is not among them.
    for (const auto& structIdx : mngr.getActiveStructIdxs()) {
        const int s = mngr.toSingleIdx(structIdx);
        const std::wstring label = mngr.getVolChannel(s).getLabel();
        const int item = m_volumeList.AddString(volChannelItemText(s, label).c_str());
        m_volumeList.SetItemData(item, static_cast<DWORD_PTR>(s));
        if (s == GlTransFunctPreviewBar::getVolChannelIdx())
            m_volumeList.SetCurSel(item);
    }
    // Widens the drop-down list to fit the labels.
    fitDroppedWidth(m_volumeList);
}

void CTransFunctPreviewBarDlg::updateMappingTexts()
{
    const DataMapping* dm = mapping();
    // Without a mapping all three fields are blank.
    if (!dm) {
        m_minText.Empty();
        m_maxText.Empty();
        m_unitText.Empty();
        return;
    }
    m_minText = floatText(dm->getMin());
    m_maxText = floatText(dm->getMax());
    m_unitText = dm->getUnit();
}

// Adds or removes the volume row's height. For example, with a height of 24, a second channel
// appearing while the row is hidden moves each listed control down 24 and makes the page and
// initialSize 24 taller. The early return keeps repeated calls from shifting twice.
void CTransFunctPreviewBarDlg::adjustVolumeRow()
{
    const bool wanted = volChannelMngr().getNrVolChannels() > 1;
    if (wanted == m_volumeRowShown)
        return;
    const int d = wanted ? m_volumeRowHeight : -m_volumeRowHeight;
    for (UINT id : belowVolumeRow) {
        // Ids missing from the template are skipped.
        CWnd* control = GetDlgItem(static_cast<int>(id));
        if (!control)
            continue;
        CRect rect;
        control->GetWindowRect(&rect);
        // Window rectangles are in screen coordinates, and SetWindowPos on a child takes client
        // coordinates of the page.
        ScreenToClient(&rect);
        control->SetWindowPos(nullptr, rect.left, rect.top + d, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CRect page;
    GetWindowRect(&page);
    SetWindowPos(nullptr, 0, 0, page.Width(), page.Height() + d, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    initialSize.cy += d;
    m_volumeRowShown = wanted;
}

void CTransFunctPreviewBarDlg::updateOrientationLabels()
{
    // Even orientation values (0, 2) count as horizontal and odd ones (1, 3) as vertical.
    const bool horizontal = GlTransFunctPreviewBar::getOrientation() % 2 == 0;
    SetDlgItemText(idFirstSide, horizontal ? L"Top" : L"Left");
    SetDlgItemText(idSecondSide, horizontal ? L"Bottom" : L"Right");
}

void CTransFunctPreviewBarDlg::onShow()
{
    // The check box is read first so that the control states follow the new m_show.
    UpdateData(TRUE);
    updateControlStates();
    scene().getTransFunctPreviewBar().setVisible(m_show == 1);
    redrawView();
}

void CTransFunctPreviewBarDlg::onVolume()
{
    const int item = m_volumeList.GetCurSel();
    // -1 when nothing is selected; the bar then keeps its channel.
    if (item < 0)
        return;
    GlTransFunctPreviewBar::setVolChannelIdx(static_cast<int>(m_volumeList.GetItemData(item)));
    // The new channel has its own mapping, so the end and unit fields are reread.
    updateMappingTexts();
    UpdateData(FALSE);
    updateControlStates();
    redrawView();
}

void CTransFunctPreviewBarDlg::onAssocColours()
{
    UpdateData(TRUE);
    GlTransFunctPreviewBar::setUseAssocColors(m_assocColours == 1);
    redrawView();
}

void CTransFunctPreviewBarDlg::onMatchRange()
{
    UpdateData(TRUE);
    GlTransFunctPreviewBar::setApplyTransFunctRange(m_matchRange == 1);
    redrawView();
}

void CTransFunctPreviewBarDlg::onShowTickLabels()
{
    UpdateData(TRUE);
    updateControlStates();
    GlTransFunctPreviewBar::setShowTickLabels(m_tickLabels == 1);
    redrawView();
}

void CTransFunctPreviewBarDlg::onFontSize()
{
    const int size = chosenFontSize(m_fontSize);
    // A size of 0 or less counts as no choice and changes nothing.
    if (size <= 0)
        return;
    GlTransFunctPreviewBar::setTickLabelsFontSize(size);
    redrawView();
}

void CTransFunctPreviewBarDlg::onPosition()
{
    UpdateData(TRUE);
    GlTransFunctPreviewBar::setTickLabelsPosition(m_position == 1 ? 1 : 0);
    redrawView();
}

void CTransFunctPreviewBarDlg::onMapping()
{
    UpdateData(TRUE);
    updateControlStates();
    GlTransFunctPreviewBar::setApplyDataMapping(m_mapping == 1);
    redrawView();
}

// Runs on each edit. It keeps the member's last accepted text, reads the field, and returns if the
// text still parses. Otherwise it puts the old text back and sets the caret one place before where
// the edit left it, clamped at 0. For example, typing "x" after "1.5" leaves the caret at 4; "1.5"
// is restored and the caret goes to 3.
void CTransFunctPreviewBarDlg::checkNumber(UINT id, CString& text)
{
    const HWND edit = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    // Read before UpdateData, while the edit still holds the new text and caret.
    const int start = LOWORD(::SendMessageW(edit, EM_GETSEL, 0, 0));
    const CString accepted = text;
    UpdateData(TRUE);
    float value = 0.0f;
    if (stringToFloatW(value, text.GetStdString(), std::dec))
        return;
    text = accepted;
    UpdateData(FALSE);
    const int caret = std::max(0, start - 1);
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

// Applies the typed end to the mapping only if it parses and differs from the other end by more
// than minEndDistance. For example, with a max of 10, entering 10 as the min is refused and the
// field shows the current min again. Only the distance is checked, so a min above the max is
// accepted.
void CTransFunctPreviewBarDlg::commitEnd(bool lower)
{
    DataMapping* dm = mapping();
    if (!dm)
        return;
    UpdateData(TRUE);
    float v = 0.0f;
    const bool parsed = stringToFloatW(v, (lower ? m_minText : m_maxText).GetStdString(), std::dec);
    const float other = lower ? dm->getMax() : dm->getMin();
    if (parsed && std::fabs(other - v) > minEndDistance) {
        if (lower)
            dm->setMinMax(v, dm->getMax());
        else
            dm->setMinMax(dm->getMin(), v);
        // Tick labels show mapped values, so they are rebuilt after a change of either end.
        GlTransFunctPreviewBar::updateTickLabels();
        redrawView();
        return;
    }
    (lower ? m_minText : m_maxText) = floatText(lower ? dm->getMin() : dm->getMax());
    UpdateData(FALSE);
}

void CTransFunctPreviewBarDlg::commitMin()
{
    commitEnd(true);
}

void CTransFunctPreviewBarDlg::commitMax()
{
    commitEnd(false);
}

void CTransFunctPreviewBarDlg::onMinKillFocus()
{
    // While the page is hidden, losing focus commits nothing.
    if (IsWindowVisible())
        commitMin();
}

void CTransFunctPreviewBarDlg::onMaxKillFocus()
{
    if (IsWindowVisible())
        commitMax();
}

void CTransFunctPreviewBarDlg::onUnitChange()
{
    UpdateData(TRUE);
    // The unit is cut to maxUnitLength here as well as by EM_LIMITTEXT, and the field is rewritten
    // only when it was cut.
    if (m_unitText.GetLength() > static_cast<int>(maxUnitLength)) {
        m_unitText = m_unitText.Left(static_cast<int>(maxUnitLength));
        UpdateData(FALSE);
    }
    DataMapping* dm = mapping();
    if (!dm)
        return;
    // The unit is written to the mapping on every edit, not only when the field loses focus.
    dm->setUnit(m_unitText.GetStdString());
    GlTransFunctPreviewBar::updateTickLabels();
    redrawView();
}

void CTransFunctPreviewBarDlg::onShowUnit()
{
    UpdateData(TRUE);
    updateControlStates();
    GlTransFunctPreviewBar::setShowUnit(m_showUnit == 1);
    redrawView();
}

void CTransFunctPreviewBarDlg::onRangeLimits()
{
    UpdateData(TRUE);
    GlTransFunctPreviewBar::setIncludeRangeLimits(m_rangeLimits == 1);
    redrawView();
}

void CTransFunctPreviewBarDlg::onMoreTicks()
{
    // The limits of canIncreaseNrTickLabels and canDecreaseNrTickLabels may change, so the button
    // states are refreshed.
    GlTransFunctPreviewBar::increaseNrTickLabels();
    updateControlStates();
    redrawView();
}

void CTransFunctPreviewBarDlg::onFewerTicks()
{
    GlTransFunctPreviewBar::decreaseNrTickLabels();
    updateControlStates();
    redrawView();
}

void CTransFunctPreviewBarDlg::onAutoTicks()
{
    GlTransFunctPreviewBar::resetNrTickLabels();
    redrawView();
}

void CTransFunctPreviewBarDlg::onColour()
{
    // The lambda runs with the chosen colour and stores it as the bar's border colour.
    pickColour(m_colour, [](const CglRGB<float>& colour) { GlTransFunctPreviewBar::setBorderColor(colour); });
}

void CTransFunctPreviewBarDlg::onCatchEnter()
{
    // Enter commits the focused end field at once. With the focus anywhere else it does nothing.
    const HWND focus = ::GetFocus();
    if (focus == ::GetDlgItem(m_hWnd, idMin))
        commitMin();
    else if (focus == ::GetDlgItem(m_hWnd, idMax))
        commitMax();
}

void CTransFunctPreviewBarDlg::onUpdateShowControl(CCmdUI* cmdUI)
{
    // The bar can be shown only with at least one active channel and in blend mode 0.
    cmdUI->Enable(volChannelMngr().getNrActiveVolChannels() > 0 && blendMode() == 0);
}

void CTransFunctPreviewBarDlg::onUpdateVolumeRow(CCmdUI* cmdUI)
{
    // m_pOther is the control being updated. The row is shown under the same rule of more than one
    // channel that adjustVolumeRow uses.
    if (cmdUI->m_pOther)
        cmdUI->m_pOther->ShowWindow(volChannelMngr().getNrVolChannels() > 1 ? SW_SHOW : SW_HIDE);
    cmdUI->Enable(m_show != 0);
}

void CTransFunctPreviewBarDlg::onUpdateShownOnly(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_show != 0);
}

void CTransFunctPreviewBarDlg::onUpdateTickControl(CCmdUI* cmdUI)
{
    cmdUI->Enable(ticksOn());
}

void CTransFunctPreviewBarDlg::onUpdateMappingControl(CCmdUI* cmdUI)
{
    // The end and unit controls also need the data-mapping box ticked.
    cmdUI->Enable(ticksOn() && m_mapping != 0);
}

void CTransFunctPreviewBarDlg::onUpdateUnit(CCmdUI* cmdUI)
{
    cmdUI->Enable(ticksOn() && m_mapping != 0 && m_showUnit != 0);
}

void CTransFunctPreviewBarDlg::onUpdateMoreTicks(CCmdUI* cmdUI)
{
    // Also disabled once the bar reports that it can take no more tick labels.
    cmdUI->Enable(ticksOn() && GlTransFunctPreviewBar::canIncreaseNrTickLabels());
}

void CTransFunctPreviewBarDlg::onUpdateFewerTicks(CCmdUI* cmdUI)
{
    cmdUI->Enable(ticksOn() && GlTransFunctPreviewBar::canDecreaseNrTickLabels());
}
