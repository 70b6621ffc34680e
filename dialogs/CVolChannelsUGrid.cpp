/*
 * Shows one row per volume channel (active check box, label, percentage, colour, cut/clip mode)
 * and turns each edit the user makes into a message posted to the parent window; the grid never
 * changes the channel manager itself. Each refresh stores the manager it was given in m_mngr,
 * which the colour picker and the spin buttons read later. The cell writers clear m_notify while
 * they write, so the grid's own callbacks do not echo their writes back as user edits. fitColumns
 * runs on every resize and fits the five columns to the cell area.
 */
#include "CVolChannelsUGrid.h"

#include "CglRGB.h"
#include "ColorDialog.h"
#include "ColourConversion.h"
#include "GdiApi.h"
#include "PaintApi.h"
#include "TextApi.h"
#include "PrivateMessages.h"
#include "UGCheckBoxType.h"
#include "UGDropListType.h"
#include "UGGrid.h"
#include "UGGridInfo.h"
#include "VolChannelMngr.h"
#include "VolChannelSet.h"
#include "WindowApi.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

namespace {

const wchar_t* const kTitles[CVolChannelsUGrid::nrColumns] = {L"", L"Volume", L"%", L"Color", L"Cut/clip"};
// Columns 0, 2, 3 and 4; the label column takes what is left.
const int kFixedWidths[CVolChannelsUGrid::nrColumns] = {30, 0, 50, 40, 50};
constexpr int kRowHeadingWidth = 25;
// Indices of the check box and drop list cell types, matched against the index in onCellTypeEvent.
constexpr int kCheckBoxType = 2;
constexpr int kDropListType = 1;

// The drop list takes its entries as newline-terminated names in cutting-mode order, so an entry's
// position equals its mode.
std::wstring dropListItems()
{
    std::wstring items;
    for (const wchar_t* name : CVolChannelsUGrid::cutClipNames)
        items += std::wstring(name) + L"\n";
    return items;
}

// The empty label leaves only the check mark in the cell.
void makeCheckBox(CUGCell& cell)
{
    cell.setCellTypeIndex(kCheckBoxType);
    cell.setCellTypeStyle(UGCT_CHECKBOXCHECKMARK);
    cell.setTextAlignment(UG_ALIGNCENTER);
    cell.setLabelString(L"");
}

} // namespace

// Indexed by cutting mode: updateCutClipCell maps a mode to its text and onCellTypeEvent maps the
// chosen text back.
const wchar_t* const CVolChannelsUGrid::cutClipNames[3] = {L"None", L"Cut", L"Clip"};

// Rounds all but the last weight half-up and gives the last 100 minus their sum, clamped to
// 0..100; an empty list gives an empty list and a single weight gives 100.
std::vector<int> weightsToPercentages(const std::vector<float>& weights)
{
    std::vector<int> percentages;
    if (weights.empty())
        return percentages;
    float exactSum = 0.0f;
    int sum = 0;
    for (std::size_t i = 0; i + 1 < weights.size(); ++i) {
        const float exact = weights[i] * 100.0f;
        exactSum += exact;
        int p = static_cast<int>(std::floor(exact + 0.5f));
        // The gap between the exact and the rounded running sums stops errors piling up: three
        // weights of 0.1049 give 10 (gap 0.49), 10 (gap 0.98), then 11, because the gap would
        // reach 1.47.
        const float gap = exactSum - static_cast<float>(sum + p);
        if (std::fabs(gap) > 0.99999f)
            p += gap > 0.0f ? 1 : -1;
        p = std::clamp(p, 0, 100);
        percentages.push_back(p);
        sum += p;
    }
    percentages.push_back(std::clamp(100 - sum, 0, 100));
    return percentages;
}

BEGIN_MESSAGE_MAP(CVolChannelsUGrid, CUGCtrl)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CVolChannelsUGrid::CVolChannelsUGrid()
{
    // CreatePointFont counts tenths of a point, so 80 is 8 points; the grid's cells keep this font
    // until the destructor deletes it.
    m_font = std::make_unique<CFont>();
    m_font->CreatePointFont(80, L"MS Shell Dlg");
    CUGCell defaults;
    copyGridDefaultCell(&defaults);
    // Active rows keep the grid's default background.
    m_activeColor = defaults.getBackgroundColor();
    // The returned index marks the percentage cells and identifies their spin events.
    m_spinIndex = registerCellType(&m_spin);
}

// The window goes first: its cells still draw with the spin type and the
// font while it is destroyed.
CVolChannelsUGrid::~CVolChannelsUGrid()
{
    if (GetSafeHwnd())
        DestroyWindow();
    deleteAllFonts();
}

// Posting returns before the parent handles the message, so it is dropped when there is no parent.
void CVolChannelsUGrid::post(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(message, wParam, lParam);
}

void CVolChannelsUGrid::onGridSetUp()
{
    setCancelEditOnFocusLoss(1);
    setColumnCount(nrColumns);
    setRowCount(0);
    setDefaultFont(m_font.get());
    CUGCell cell;
    copyHeadingDefaultCell(&cell);
    cell.setCellFont(m_font.get());
    replaceHeadingDefaultCell(&cell);
    copyGridDefaultCell(&cell);
    cell.setCellFont(m_font.get());
    setGridDefaultCell(&cell);

    // The heading cell of the active column is a check box that stands for all channels at once.
    readCell(colActive, -1, &cell);
    makeCheckBox(cell);
    cell.setNumericValue(0);
    writeCell(colActive, -1, &cell);
    for (int col = colLabel; col < nrColumns; ++col) {
        setCellTextAt(col, -1, kTitles[col]);
        setCellAlignmentAt(col, -1, col == colLabel ? UG_ALIGNLEFT : UG_ALIGNCENTER);
    }
    fitColumns();
    setRowHighlighting(1);
    setCurrentCellStyle(2);
}

// Columns are refitted on every resize.
void CVolChannelsUGrid::OnSize(UINT type, int cx, int cy)
{
    CUGCtrl::OnSize(type, cx, cy);
    if (GetSafeHwnd())
        fitColumns();
}

void CVolChannelsUGrid::fitColumns()
{
    if (!GetSafeHwnd())
        return;
    CRect window;
    GetWindowRect(&window);
    setColumnWidth(-1, kRowHeadingWidth);
    int widths[nrColumns];
    for (int col = 0; col < nrColumns; ++col)
        widths[col] = kFixedWidths[col];
    // The label column takes what the row heading and the fixed columns (25 + 170 pixels) leave: a
    // 400-pixel window gives it 205.
    widths[colLabel] = window.Width() - kRowHeadingWidth - 30 - 50 - 40 - 50;
    for (int col = 0; col < nrColumns; ++col)
        setColumnWidth(col, std::max(widths[col], 0));
    // Laying out with the nominal widths gives the cell area its real client width, which the
    // second pass spreads.
    adjustLayout();
    // Spread the cell area's width over the columns in their proportions.
    if (!m_cellArea || !m_cellArea->GetSafeHwnd())
        return;
    CRect area;
    m_cellArea->GetClientRect(&area);
    int total = 0;
    for (int width : widths)
        total += std::max(width, 0);
    if (total <= 0 || area.Width() <= 0)
        return;
    int spread[nrColumns];
    int given = 0;
    for (int col = 0; col < nrColumns; ++col) {
        // The last column takes the remainder, so the widths add up to the area: for widths 30,
        // 205, 50, 40, 50 and an area of 355 this gives 28, 194, 47, 37 and 49.
        spread[col] = col + 1 == nrColumns ? area.Width() - given : std::max(widths[col], 0) * area.Width() / total;
        given += spread[col];
    }
    // The cutting-mode names are drawn left of the drop button: the column
    // holds the widest of them with the text margin on both sides, taking
    // what it lacks from the label column (the fonts the grid's font maps to
    // are wider than those its widths were chosen for).
    const int lacking = std::min(cutClipWidth() - spread[colCutClip], spread[colLabel]);
    // Capped by the label column's width, so the label column never goes below zero.
    if (lacking > 0) {
        spread[colCutClip] += lacking;
        spread[colLabel] -= lacking;
    }
    for (int col = 0; col < nrColumns; ++col)
        setColumnWidth(col, std::max(spread[col], 0));
    adjustLayout();
}

int CVolChannelsUGrid::cutClipWidth()
{
    // The names are measured in the grid's own font; the old font goes back into the DC before it
    // is released.
    HDC dc = ::GetDC(m_hWnd);
    const HGDIOBJ old = ::SelectObject(dc, m_font->GetSafeHandle());
    int widest = 0;
    for (const wchar_t* name : cutClipNames) {
        SIZE size{};
        ::GetTextExtentPoint32W(dc, name, static_cast<int>(std::wcslen(name)), &size);
        widest = std::max<int>(widest, size.cx);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    const int margin = m_info ? m_info->m_textMargin : 4;
    // Widest name, a text margin on each side, the system scroll bar width and one pixel.
    return widest + 2 * margin + ::GetSystemMetrics(SM_CXVSCROLL) + 1;
}

int CVolChannelsUGrid::nrActiveChannels() const
{
    // Zero until a refresh has given the grid a manager.
    return m_mngr ? m_mngr->getNrActiveVolChannels() : 0;
}

// ---- refreshes ------------------------------------------------------------------

void CVolChannelsUGrid::rebuild(const VolChannelMngr& mngr)
{
    // Emptying the rows first drops the previous build's cell settings.
    m_mngr = &mngr;
    setRowCount(0);
    const int n = mngr.getNrVolChannels();
    if (n > 0) {
        m_notify = false;
        setRowCount(n);
        const std::wstring items = dropListItems();
        CUGCell cell;
        for (int row = 0; row < n; ++row) {
            // Row headings count from 1.
            setCellTextAt(-1, row, std::to_wstring(row + 1).c_str());
            setCellAlignmentAt(-1, row, UG_ALIGNLEFT);
            readCell(colActive, row, &cell);
            makeCheckBox(cell);
            writeCell(colActive, row, &cell);
            readCell(colLabel, row, &cell);
            cell.setCellText(mngr.getVolChannel(row).getLabel().c_str());
            cell.setTextAlignment(UG_ALIGNLEFT);
            writeCell(colLabel, row, &cell);
            readCell(colColor, row, &cell);
            // The colour cell cannot be edited as text; it changes only through the colour picker.
            cell.setReadOnlyFlag(1);
            writeCell(colColor, row, &cell);
            readCell(colCutClip, row, &cell);
            cell.setCellTypeIndex(kDropListType);
            cell.setLabelString(items.c_str());
            writeCell(colCutClip, row, &cell);
        }
        m_notify = true;
        updateActiveStates(mngr);
        updatePercentages(mngr);
        updateColorCells(mngr);
        updateCutClipCells(mngr);
        // Moving to the selected row without notifying keeps the selection from being posted back
        // to the frame.
        m_notify = false;
        if (currentRow() != mngr.getSelected())
            moveToRow(mngr.getSelected());
        m_notify = true;
    }
    redrawAll();
}

// Each refresh from here on stores the manager for later reactions, rewrites only its own cells,
// then redraws.
void CVolChannelsUGrid::updateSelectedColor(const VolChannelMngr& mngr)
{
    m_mngr = &mngr;
    updateColorCell(mngr.getSelected(), mngr.getSelectedVolChannel().getTransFunct());
    redrawAll();
}

void CVolChannelsUGrid::updateSelectedCutClip(const VolChannelMngr& mngr)
{
    m_mngr = &mngr;
    updateCutClipCell(mngr.getSelected(), mngr.getSelectedVolChannel().getCuttingMode());
    redrawAll();
}

void CVolChannelsUGrid::updateStatesWeightsCutClip(const VolChannelMngr& mngr)
{
    m_mngr = &mngr;
    updateActiveStates(mngr);
    updatePercentages(mngr);
    updateCutClipCells(mngr);
    redrawAll();
}

void CVolChannelsUGrid::updateStatesWeights(const VolChannelMngr& mngr)
{
    m_mngr = &mngr;
    updateActiveStates(mngr);
    updatePercentages(mngr);
    redrawAll();
}

void CVolChannelsUGrid::updateWeights(const VolChannelMngr& mngr)
{
    m_mngr = &mngr;
    updatePercentages(mngr);
    redrawAll();
}

void CVolChannelsUGrid::updateCutClip(const VolChannelMngr& mngr)
{
    m_mngr = &mngr;
    updateCutClipCells(mngr);
    redrawAll();
}

// ---- cell writers -----------------------------------------------------------------

void CVolChannelsUGrid::setRowBackground(int col, int row, COLORREF color, bool readOnly)
{
    CUGCell cell;
    // Reading the cell first keeps its other settings when background and read-only flag change.
    readCell(col, row, &cell);
    cell.setBackgroundColor(color);
    cell.setReadOnlyFlag(readOnly ? 1 : 0);
    writeCell(col, row, &cell);
}

void CVolChannelsUGrid::updateActiveStates(const VolChannelMngr& mngr)
{
    m_notify = false;
    const int n = mngr.getNrVolChannels();
    const int active = mngr.getNrActiveVolChannels();
    CUGCell cell;
    readCell(colActive, -1, &cell);
    // The heading box is checked only when every channel is active.
    cell.setNumericValue(n == active ? 1 : 0);
    writeCell(colActive, -1, &cell);
    // Bounded by the row count as well, so rows the grid does not have are never written.
    for (int row = 0; row < n && row < getRowCount(); ++row) {
        const bool on = mngr.getVolChannel(row).isActive();
        const COLORREF color = on ? m_activeColor : inactiveColor;
        readCell(colActive, row, &cell);
        cell.setNumericValue(on ? 1 : 0);
        cell.setBackgroundColor(color);
        writeCell(colActive, row, &cell);
        setRowBackground(colLabel, row, color, !on);
        // The percentage is read-only for an inactive channel and also while only one channel is
        // active.
        setRowBackground(colPercent, row, color, !(on && active != 1));
        setRowBackground(colCutClip, row, color, !on);
    }
    m_notify = true;
}

void CVolChannelsUGrid::updatePercentages(const VolChannelMngr& mngr)
{
    m_notify = false;
    // The percentages cover active channels only, in row order, so k advances on active rows
    // alone: rows active, inactive, active with weights 0.25 and 0.75 show 25, "-" and 75.
    const std::vector<int> percentages = weightsToPercentages(mngr.getNormActiveWeights());
    std::size_t k = 0;
    CUGCell cell;
    for (int row = 0; row < mngr.getNrVolChannels() && row < getRowCount(); ++row) {
        readCell(colPercent, row, &cell);
        if (mngr.getVolChannel(row).isActive() && k < percentages.size()) {
            cell.setCellTypeIndex(m_spinIndex);
            cell.setTextAlignment(UG_ALIGNRIGHT);
            cell.setDecimalPlaces(0);
            cell.setNumericValue(percentages[k++]);
        } else {
            // Inactive rows lose the spin type and show a dash.
            cell.setCellTypeIndex(0);
            cell.setTextAlignment(UG_ALIGNCENTER);
            cell.setCellText(L"-");
        }
        writeCell(colPercent, row, &cell);
    }
    m_notify = true;
}

void CVolChannelsUGrid::updateColorCell(int row, const TransferFunction& transFunct)
{
    m_notify = false;
    // Only a channel in VA colour mode shows its base colour; any other shows noBaseColor.
    const COLORREF color =
        transFunct.getColorMode() == TransferFunction::VA ? transFunct.getBaseColor() : noBaseColor;
    CUGCell cell;
    readCell(colColor, row, &cell);
    cell.setBackgroundColor(color);
    // The selected background is set as well, so the highlighted row still shows the colour.
    cell.setSelectedBackgroundColor(color);
    writeCell(colColor, row, &cell);
    m_notify = true;
}

void CVolChannelsUGrid::updateColorCells(const VolChannelMngr& mngr)
{
    for (int row = 0; row < mngr.getNrVolChannels() && row < getRowCount(); ++row)
        updateColorCell(row, mngr.getVolChannel(row).getTransFunct());
}

void CVolChannelsUGrid::updateCutClipCell(int row, int cuttingMode)
{
    // A mode outside 0..2 leaves the cell's text unchanged.
    if (cuttingMode < 0 || cuttingMode > 2)
        return;
    m_notify = false;
    setCellTextAt(colCutClip, row, cutClipNames[cuttingMode]);
    m_notify = true;
}

void CVolChannelsUGrid::updateCutClipCells(const VolChannelMngr& mngr)
{
    for (int row = 0; row < mngr.getNrVolChannels() && row < getRowCount(); ++row)
        updateCutClipCell(row, mngr.getVolChannel(row).getCuttingMode());
}

// ---- reactions ------------------------------------------------------------------------

void CVolChannelsUGrid::onCurrentRowChanged(int oldRow, int newRow)
{
    // Only a real move by the user is posted.
    if (m_notify && oldRow != newRow)
        post(UWM_VOL_CHANNEL_SELECTED, static_cast<WPARAM>(newRow), 0);
}

void CVolChannelsUGrid::onCellDoubleClick(int col, int row, RECT*, POINT*, int processed)
{
    if ((col == colLabel || col == colPercent) && !processed)
        beginCellEdit();
    else if (col == colColor)
        onColorCellDoubleClick(row);
}

void CVolChannelsUGrid::onColorCellDoubleClick(int row)
{
    // The stored manager bounds the row; without a refresh no picker opens.
    if (!m_mngr || row < 0 || row >= m_mngr->getNrVolChannels())
        return;
    const VolChannel& channel = m_mngr->getVolChannel(row);
    // Only an active channel in VA mode takes a picked colour.
    if (!channel.isActive() || channel.getTransFunct().getColorMode() != TransferFunction::VA)
        return;
    CUGCell cell;
    readCell(colColor, row, &cell);
    COLORREF color = cell.getBackgroundColor();
    if (!chooseColor(color))
        return;
    cell.setBackgroundColor(color);
    cell.setSelectedBackgroundColor(color);
    // The cell shows the new colour at once; the row and the colour travel in the posted message.
    writeCell(colColor, row, &cell);
    redrawAll();
    post(UWM_VOL_CHANNEL_COLOR, static_cast<WPARAM>(row), static_cast<LPARAM>(color));
}

bool CVolChannelsUGrid::chooseColor(COLORREF& color)
{
    COLORREF custom[16];
    const std::vector<COLORREF>& base = VolChannelSet::getBaseColors();
    // The 16 custom colour slots hold the base colours, with white where there are fewer than 16.
    for (std::size_t i = 0; i < 16; ++i)
        custom[i] = i < base.size() ? base[i] : 0xFFFFFF;
    CColorDialog dialog(color, CC_FULLOPEN | CC_RGBINIT, this);
    dialog.m_cc.lpCustColors = custom;
    if (dialog.DoModal() != IDOK)
        return false;
    // The picked colour goes through toPureHue before it is returned.
    CglRGB<float> hue(colorrefToRGB(dialog.GetColor()));
    hue.toPureHue();
    color = RGBtoColorref(hue);
    return true;
}

void CVolChannelsUGrid::onColumnHeadingDoubleClick(int col, int, RECT*, POINT*, int processed)
{
    if (processed)
        return;
    // Resetting weights needs at least two active channels.
    if (col == colPercent && nrActiveChannels() >= 2)
        post(UWM_RESET_VOL_CHANNEL_WEIGHTS, 0, 0);
    else if (col == colCutClip)
        post(UWM_TOGGLE_CUTTING_MODES, 0, 0);
}

void CVolChannelsUGrid::onRowHeadingClick(int col, int row, int down, RECT*, POINT*, int processed)
{
    // Acts on the release of a row-heading click; moving the row fires onCurrentRowChanged, which
    // posts the selection.
    if (!down && !processed && col == -1 && row != currentRow())
        moveToRow(row);
}

void CVolChannelsUGrid::onCellValueWritten(int col, int row, CUGCell* cell)
{
    // Writes made by the refreshes run with m_notify false and post nothing.
    if (!m_notify || row < 0 || !cell)
        return;
    if (col == colLabel) {
        const wchar_t* text = cell->getDisplayText();
        std::wstring label = text ? text : L"";
        // The label is cut to maxLabelLength both in the cell and in the posted copy.
        if (label.size() > static_cast<std::size_t>(maxLabelLength)) {
            label.resize(maxLabelLength);
            cell->setCellText(label.c_str());
        }
        // The new string goes with the message; whoever receives it must delete it.
        post(UWM_VOL_CHANNEL_LABEL, static_cast<WPARAM>(row),
             reinterpret_cast<LPARAM>(new std::wstring(std::move(label))));
    } else if (col == colPercent && cell->getValueKind() == CELLDATA_NUMBER) {
        const int typed = static_cast<int>(cell->getNumber());
        // A typed 150 is shown as 100 and posted as 100.
        const int percent = std::clamp(typed, 0, 100);
        if (percent != typed)
            cell->setNumericValue(percent);
        post(UWM_VOL_CHANNEL_WEIGHT, static_cast<WPARAM>(row), percent);
    }
}

void CVolChannelsUGrid::onSpin(int col, int row, int code)
{
    // With at most one active channel, spinning changes nothing.
    if (nrActiveChannels() <= 1)
        return;
    CUGCell cell;
    readCell(col, row, &cell);
    const int step = code == UGCT_SPINBUTTONUP ? spinStep : -spinStep;
    // The cell is not changed here: the posted value, for instance 0 when a cell at 0 is stepped
    // down, comes back through a refresh once the frame has applied it.
    const int percent = std::clamp(static_cast<int>(cell.getNumber()) + step, 0, 100);
    redrawOneCell(col, row);
    post(UWM_VOL_CHANNEL_WEIGHT, static_cast<WPARAM>(row), percent);
}

int CVolChannelsUGrid::onCellTypeEvent(int cellTypeIndex, int col, int row, int message, LONG_PTR param)
{
    if (cellTypeIndex == kCheckBoxType && col == colActive && message == UGCT_CHECKBOXSET) {
        // Row -1 is the heading box, which switches all channels on or off at once.
        if (row >= 0)
            post(UWM_VOL_CHANNEL_ACTIVE, static_cast<WPARAM>(row), static_cast<LPARAM>(param));
        else
            post(param ? UWM_ALL_VOL_CHANNELS_ACTIVE : UWM_ALL_VOL_CHANNELS_INACTIVE, 0, 0);
    } else if (cellTypeIndex == m_spinIndex && (message == UGCT_SPINBUTTONUP || message == UGCT_SPINBUTTONDOWN)) {
        onSpin(col, row, message);
    } else if (cellTypeIndex == kDropListType && message == UGCT_DROPLISTSELECTED) {
        // The parameter points to the chosen entry's text; a text that matches no name is posted
        // as mode -1.
        const CString* text = reinterpret_cast<const CString*>(param);
        int mode = -1;
        for (int i = 0; i < 3 && text; ++i)
            if (*text == CString(cutClipNames[i]))
                mode = i;
        post(UWM_VOL_CHANNEL_CUTTING_MODE, static_cast<WPARAM>(row), mode);
    }
    return 1;
}

int CVolChannelsUGrid::onEditBegin(int col, int, CWnd** editor)
{
    // Only digits go into a percentage; the label takes any text.
    if (editor && *editor) {
        if (col == colPercent)
            (*editor)->ModifyStyle(0, ES_NUMBER);
        else
            (*editor)->ModifyStyle(ES_NUMBER, 0);
    }
    return 1;
}
