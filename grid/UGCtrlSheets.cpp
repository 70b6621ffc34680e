// The grid control's sheets: one settings record per sheet, one of them
// current and shared with every child window, and the sheet-tab strip's
// forwarders.

#include "UGCtrl.h"

#include "UGEdit.h"
#include "UGGrid.h"
#include "UGTab.h"

#include <utility>

// A shrinking count switches to a surviving sheet before the records of
// the removed ones go, so that no window is left holding a deleted record.
int CUGCtrl::setSheetCount(int count) {
    if (count < 1 || count > 1024)
        return 1;
    if (m_sheetCount > 0 && m_currentSheet >= count)
        setCurrentSheet(count - 1, 1);
    if (m_sheetCount > count) {
        m_sheetInfos.resize(static_cast<std::size_t>(count));
        m_sheetCount = count;
    }
    while (m_sheetCount < count)
        addSheet();
    if (m_sheetCount > 0) {
        m_info = m_sheetInfos[static_cast<std::size_t>(m_currentSheet)].get();
        giveChildrenTheInfo();
    }
    return 0;
}

// The new sheet's record is current while its creation is reported.
void CUGCtrl::addSheet() {
    auto info = std::make_unique<CUGGridInfo>();
    CUGGridInfo* record = info.get();
    record->m_selection->setControl(this, record);
    record->m_memDataSource->setControl(this);
    record->m_editWnd = m_defaultEdit.get();
    record->m_maskedEditWnd = m_defaultMaskedEdit;
    m_sheetInfos.push_back(std::move(info));
    const int index = m_sheetCount++;
    CUGGridInfo* previous = m_info;
    m_info = record;
    giveChildrenTheInfo();
    onSheetCreated(index);
    record->m_paintEnabled = 1;
    m_info = previous ? previous : record;
    giveChildrenTheInfo();
}

int CUGCtrl::setCurrentSheet(int index, int keepRedraw) {
    if (index < 0 || index >= m_sheetCount)
        return 1;
    const int redrawWas = m_redrawEnabled;
    if (!keepRedraw)
        m_redrawEnabled = 0;
    if (m_cellArea && m_cellArea->GetSafeHwnd())
        m_cellArea->SetFocus();
    CUGGridInfo* next = m_sheetInfos[static_cast<std::size_t>(index)].get();
    next->m_tabWidth = m_info->m_tabWidth;
    m_info = next;
    m_currentSheet = index;
    giveChildrenTheInfo();
    next->m_prevTopRow = -1;
    next->m_prevLeftCol = -1;
    adjustLayout();
    m_redrawEnabled = redrawWas;
    return 0;
}

// ---- tabs --------------------------------------------------------------------------

int CUGCtrl::addSheetTab(const wchar_t* label, int id) { return m_sheetTabs->appendTab(label, id); }

int CUGCtrl::insertSheetTab(int index, const wchar_t* label, int id) {
    return m_sheetTabs->insertTabAt(index, label, id);
}

int CUGCtrl::removeSheetTab(int id) { return m_sheetTabs->removeTab(id); }

int CUGCtrl::setSheetTabBackColor(int id, COLORREF colour) { return m_sheetTabs->setTabBackgroundColor(id, colour); }

int CUGCtrl::setSheetTabTextColor(int id, COLORREF colour) { return m_sheetTabs->setTabForegroundColor(id, colour); }

int CUGCtrl::selectSheetTab(int id) {
    if (m_sheetTabs->selectTab(id) != 0)
        return 1;
    onSheetTabSelected(id);
    return 0;
}

int CUGCtrl::getCurrentSheetTab() const { return m_sheetTabs->currentTabIndex(); }

int CUGCtrl::setSheetTabAreaWidth(int width) {
    m_info->m_tabWidth = width;
    return 0;
}
