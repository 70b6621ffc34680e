#pragma once
// The legend page of the annotations window (template 370): whether the
// legend of channel names is shown, its font size, text colour, colouring
// by each channel's base colour and frame. It holds nothing of its own:
// the legend overlay is read when the page shows and changed at once.

#include "CAnnotationPage.h"

class CLegendDlg : public CAnnotationPage {
public:
    static constexpr UINT templateId = 370;
    enum Control : UINT {
        idShow = 1592,
        idFontLabel = 1593,
        idFontSize = 1594,
        idMatch = 1595,
        idColourLabel = 1596,
        idColour = 1597,
        idFrame = 1598
    };

    CLegendDlg() : CAnnotationPage(templateId, nullptr) {}

    void update() override;

    // The handlers, also for tests that drive the page.
    void onShow();
    void onFontSize();
    void onMatch();
    void onColour();
    void onFrame();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void onUpdateShown(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()

private:
    int m_show = 0;
    CComboBox m_fontSize;
    int m_match = 0;
    CColorStatic m_colour;
    int m_frame = 0;
    std::map<int, int> m_fontIndex;
};
