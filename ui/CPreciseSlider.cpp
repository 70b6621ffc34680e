/*
 * Turns each wheel message into a one-position step of the trackbar thumb, kept inside its range,
 * and reports the step to the parent as a line-step scroll message.
 */
#include "CPreciseSlider.h"

BEGIN_MESSAGE_MAP(CPreciseSlider, CSliderCtrl)
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

// Always handled, so that the trackbar's own wheel steps never run.
BOOL CPreciseSlider::OnMouseWheel(UINT, short delta, CPoint) {
    const bool vertical = (GetStyle() & TBS_VERT) != 0;
    const int position = GetPos();
    int minimum = 0;
    int maximum = 0;
    GetRange(minimum, maximum);
    // A positive delta means the wheel turned away from the user; negating it for a vertical bar
    // makes that step towards the minimum.
    const int direction = vertical ? -delta : delta;
    const int next = direction < 0 ? position - 1 : position + 1;
    if (next < minimum || next > maximum)
        return TRUE;
    SetPos(next);
    const bool awayFromUser = vertical ? next < position : next > position;
    ::SendMessageW(::GetParent(m_hWnd), vertical ? WM_VSCROLL : WM_HSCROLL,
                   MAKEWPARAM(awayFromUser ? TB_LINEUP : TB_LINEDOWN, static_cast<WORD>(next)),
                   reinterpret_cast<LPARAM>(m_hWnd));
    return TRUE;
}
