#pragma once
// The grid of the volume manager: one row per loaded channel with its
// active check box, label, weight in percent (with spin buttons), base
// colour and cutting mode. The grid never changes the channels: every user
// action is posted to its parent window as a channel message
// (PrivateMessages.h), and the main frame answers by changing the model
// and calling one of the refresh operations here. While a refresh writes
// cells, the grid's own notifications are muted, so a refresh never posts
// back.

#include "CGdiObject.h"
#include "UGCtrl.h"
#include "UGSpinButtonType.h"

#include <memory>
#include <vector>

class TransferFunction;
class VolChannelMngr;

// Percentages of weights that sum to 1, summing to 100 themselves: each
// one rounded, and moved by one towards the running sum of the exact
// values where rounding left it a whole point away.
std::vector<int> weightsToPercentages(const std::vector<float>& weights);

class CVolChannelsUGrid : public CUGCtrl {
public:
    enum Column : int { colActive = 0, colLabel = 1, colPercent = 2, colColor = 3, colCutClip = 4 };
    static constexpr int nrColumns = 5;
    static constexpr int maxLabelLength = 64;
    static constexpr int spinStep = 5;
    static constexpr COLORREF inactiveColor = 0xC0C0C0;
    static constexpr COLORREF noBaseColor = 0x808080;
    static const wchar_t* const cutClipNames[3];

    CVolChannelsUGrid();
    ~CVolChannelsUGrid() override;

    // Refreshes; each takes the application's channels, which the grid
    // keeps for the reactions that read them, and redraws the grid.
    void rebuild(const VolChannelMngr& mngr);
    void updateSelectedColor(const VolChannelMngr& mngr);
    void updateSelectedCutClip(const VolChannelMngr& mngr);
    void updateStatesWeightsCutClip(const VolChannelMngr& mngr);
    void updateStatesWeights(const VolChannelMngr& mngr);
    void updateWeights(const VolChannelMngr& mngr);
    void updateCutClip(const VolChannelMngr& mngr);

    // Cell writers, without a redraw of their own.
    void updateActiveStates(const VolChannelMngr& mngr);
    void updatePercentages(const VolChannelMngr& mngr);
    void updateColorCell(int row, const TransferFunction& transFunct);
    void updateColorCells(const VolChannelMngr& mngr);
    void updateCutClipCell(int row, int cuttingMode);
    void updateCutClipCells(const VolChannelMngr& mngr);

    // Shows the colour dialog at `color`; on OK `color` becomes the pure
    // hue of the choice and the result is true.
    bool chooseColor(COLORREF& color);
    void fitColumns();
    // The width the cutting-mode column needs for its widest name beside
    // the drop button.
    int cutClipWidth();
    int getSpinTypeIndex() const { return m_spinIndex; }

    // The grid's notifications.
    void onGridSetUp() override;
    int canResizeColumn(int) override { return 0; }
    int canResizeRow(int) override { return 0; }
    int canResizeColumnHeading() override { return 0; }
    int canResizeRowHeading() override { return 0; }
    void onCurrentRowChanged(int oldRow, int newRow) override;
    void onCellDoubleClick(int col, int row, RECT* rect, POINT* point, int processed) override;
    void onColumnHeadingDoubleClick(int col, int row, RECT* rect, POINT* point, int processed) override;
    void onRowHeadingClick(int col, int row, int down, RECT* rect, POINT* point, int processed) override;
    void onCellValueWritten(int col, int row, CUGCell* cell) override;
    int onCellTypeEvent(int cellTypeIndex, int col, int row, int message, LONG_PTR param) override;
    int onEditBegin(int col, int row, CWnd** editor) override;
    int onEditEnding(int, int, CWnd*, const wchar_t*, int) override { return 1; }
    int onEditMoveOn(int, int, int*, int*) override { return 0; }
    void drawFocusFrame(CDC*, RECT*) override {}

protected:
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void post(UINT message, WPARAM wParam, LPARAM lParam);
    void setRowBackground(int col, int row, COLORREF color, bool readOnly);
    void onColorCellDoubleClick(int row);
    void onSpin(int col, int row, int code);
    int nrActiveChannels() const;

    CUGSpinButtonType m_spin;
    int m_spinIndex = -1;
    std::unique_ptr<CFont> m_font;
    bool m_notify = true;
    COLORREF m_activeColor = 0;
    const VolChannelMngr* m_mngr = nullptr;
};
