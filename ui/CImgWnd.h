#pragma once
// Shows its slice image scaled to fit and centred over the striped
// background. Owners write a slice into m_image and redraw the window.

#include "CStaticImg.h"
#include "CDib.h"

class CImgWnd : public CStaticImg {
public:
    CImgWnd();
    ~CImgWnd() override = default;

    CDib m_image;

    // Where the picture goes in a client area of that size (empty when
    // there is no picture).
    static CRect placement(CSize picture, CSize client);

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};
