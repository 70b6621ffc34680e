/*
 * Keeps the place of the program's last activation request, the newest focus report and each
 * window's last report. From these it answers whether a window's reported activation is still
 * current and whether the last request is still unanswered.
 */
#include "ActivationOrder.h"

namespace platform {

void ActivationOrder::asked(Place place) {
    m_asked = true;
    m_lastAsked = place;
}

void ActivationOrder::reported(Window window, Place place) {
    m_reports[window] = place;
    // Only a newer place moves m_lastReport, so a report that arrives late with an older place
    // does not move it back.
    if (!m_anyReport || notBefore(place, m_lastReport)) {
        m_anyReport = true;
        m_lastReport = place;
    }
}

void ActivationOrder::forget(Window window) {
    m_reports.erase(window);
}

bool ActivationOrder::follows(Window window) const {
    if (!m_asked)
        return true;
    const auto report = m_reports.find(window);
    return report == m_reports.end() || notBefore(report->second, m_lastAsked);
}

bool ActivationOrder::waiting() const {
    return m_asked && (!m_anyReport || !notBefore(m_lastReport, m_lastAsked));
}

} // namespace platform
