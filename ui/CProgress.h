#pragma once
// A progress bar painted on a static control: the filled part in the bar
// colour over the background, and the last text centred on top. It fills
// from the bottom up, or from the left with setVertical(0). Its cancel test
// only lets pending messages through: it has no cancel event.

#include "CIntrProgress.h"
#include "ControlClasses.h"

#include <optional>
#include <string>

class CProgress : public CStatic, public CIntrProgress {
public:
    CProgress();
    ~CProgress() override = default;

    // Each returns the stored value; changes of position and text repaint
    // at once when the window exists and the bar would look different: a
    // step that leaves the filled part on the same pixel and the text as it
    // was draws nothing.
    int SetStep(int step) override;
    int StepIt() override;
    int SetPos(int position) override;
    // Takes effect at the next repaint.
    void SetRange(int lower, int upper) override;
    // A null text removes the text.
    void SetText(const wchar_t* text) override;
    // A new position and text at once, with at most one repaint.
    void showStep(int position, const wchar_t* text);

    // What the bar shows: its text (null when none) and its position.
    const wchar_t* text() const { return m_text ? m_text->c_str() : nullptr; }
    int position() const { return m_pos; }

    // Neither repaints.
    void setVertical(int vertical) { m_vertical = vertical; }
    void setBarColor(COLORREF color) { m_barColor = color; }

protected:
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    // What a paint puts on the screen: the filled rectangle, the text and
    // the colours.
    struct Look {
        RECT filled{};
        std::optional<std::wstring> text;
        COLORREF backColor = 0;
        COLORREF barColor = 0;
        COLORREF textColor = 0;
        bool operator==(const Look& other) const;
    };
    Look look() const;
    void repaint();

    std::optional<std::wstring> m_text;
    int m_upper = 0;
    int m_lower = 0;
    int m_pos = 0;
    int m_step = 1;
    int m_vertical = 1;
    COLORREF m_backColor;
    COLORREF m_barColor;
    COLORREF m_textColor;
    // The look of the last paint; none before the first.
    std::optional<Look> m_painted;
};
