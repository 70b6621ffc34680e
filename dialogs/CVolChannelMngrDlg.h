#pragma once
// The volume manager (template 201) that fills its docking bar: the
// channels grid on the place of a placeholder. It passes every message of
// the grid on to the main window unchanged and never changes the channels
// itself; the main frame changes them and calls the refreshes here, which
// hand the channels to the grid. It keeps no placement of its own: the bar
// it lives in is placed by the frame's bar layout.

#include "CDialog.h"
#include "CPersistWnd.h"
#include "CVolChannelsUGrid.h"

class VolChannelMngr;

class CVolChannelMngrDlg : public CDialog, public CPersistWnd<&volChannelMngrPersistKey, 0, 0, 0> {
public:
    static constexpr UINT templateId = 201;
    static constexpr UINT idPlaceholder = 1590;
    // The grid grows with the bar up to this size.
    static constexpr int maxGridWidth = 400;
    static constexpr int maxGridHeight = 260;

    BOOL Create(CWnd* parent) { return CDialog::Create(templateId, parent); }

    void rebuildGrid(const VolChannelMngr& mngr) { m_grid.rebuild(mngr); }
    void updateSelectedColor(const VolChannelMngr& mngr) { m_grid.updateSelectedColor(mngr); }
    void updateSelectedCutClip(const VolChannelMngr& mngr) { m_grid.updateSelectedCutClip(mngr); }
    void updateStatesWeightsCutClip(const VolChannelMngr& mngr) { m_grid.updateStatesWeightsCutClip(mngr); }
    void updateStatesWeights(const VolChannelMngr& mngr) { m_grid.updateStatesWeights(mngr); }
    void updateWeights(const VolChannelMngr& mngr) { m_grid.updateWeights(mngr); }
    void updateCutClip(const VolChannelMngr& mngr) { m_grid.updateCutClip(mngr); }

    // Sizes the dialog to the bar's client area (cx, cy), never below the
    // template's size; the grid keeps its margins up to its largest size.
    void fitToBar(int cx, int cy);

    CVolChannelsUGrid& getGrid() { return m_grid; }
    CSize getInitialSize() const { return m_initialSize; }

protected:
    BOOL OnInitDialog() override;
    LRESULT forwardToFrame(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CVolChannelsUGrid m_grid;
    CSize m_initialSize;
    CSize m_minSize;
    CSize m_maxSize;
    CRect m_gridRect;
};
