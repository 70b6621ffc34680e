/*
 * Builds one sheet's defaults: it creates the owned default cells, memory data source, selection
 * and grid-line pen, styles the heading default cell from the system button colour, and loads the
 * standard cursors; the destructor frees the owned objects through their unique pointers.
 */
#include "UGGridInfo.h"

#include "CGdiObject.h"
#include "CursorApi.h"
#include "WinSystemMetrics.h"
#include "WindowApi.h"

CUGGridInfo::CUGGridInfo()
    : m_gridDefaultCell(std::make_unique<CUGCell>()),
      m_headingDefaultCell(std::make_unique<CUGCell>()),
      m_memDataSource(std::make_unique<CUGMem>()),
      m_selection(std::make_unique<CUGMultiSelect>()),
      m_gridLinePen(std::make_unique<CPen>()) {
    // Scroll bar sizes come from the system metrics, so the layout follows the user's current
    // settings.
    m_vScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    m_hScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    m_headingDefaultCell->setBackgroundColor(GetSysColor(COLOR_BTNFACE));
    m_headingDefaultCell->setBorderStyle(0x2000);
    m_headingDefaultCell->setTextAlignment(36);
    m_headingDefaultCell->setThemeCellKind(128);
    // The active data source starts as a non-owning pointer to the owned memory source, which
    // lives as long as this object.
    m_dataSource = m_memDataSource.get();
    m_gridLinePen->CreatePen(PS_SOLID, 1, RGB(220, 220, 220));
    m_arrowCursor = LoadCursorW(nullptr, IDC_ARROW);
    m_sizeWECursor = LoadCursorW(nullptr, IDC_SIZEWE);
    m_sizeNSCursor = LoadCursorW(nullptr, IDC_SIZENS);
}

CUGGridInfo::~CUGGridInfo() = default;
