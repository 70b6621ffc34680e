#pragma once
// Where printing places the rendered image on the page, in millimetres
// (registry section "PageLayout"). Read when built, written back when
// destroyed. Values are taken as stored; the page layout dialog keeps what
// the user types in range.

class PageLayoutSettings {
public:
    PageLayoutSettings();
    ~PageLayoutSettings();
    PageLayoutSettings(const PageLayoutSettings&) = default;
    PageLayoutSettings& operator=(const PageLayoutSettings&) = default;

    void load();
    void save() const;

    // From the left and top edges of the printable page.
    int m_leftMargin;
    int m_topMargin;
    // Width of the printed image.
    int m_imageSize;
};
