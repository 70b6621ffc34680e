#pragma once
// The colour-bar page of the annotations window (template 375): whether the
// colour bar is shown and of which active channel, its colours and range,
// its tick labels (count, font size, side, calibrated values with the
// channel's data mapping and unit) and the colour of its border and ticks.
// The bar overlay and the channel's data mapping hold every value; the page
// reads them when shown and writes each change at once. With fewer than
// two channels the volume row is hidden and the page is shorter by it.

#include "CAnnotationPage.h"

#include <string>

class DataMapping;

class CTransFunctPreviewBarDlg : public CAnnotationPage {
public:
    static constexpr UINT templateId = 375;
    enum Control : UINT {
        idAutoTicks = 1079,
        idMin = 1119,
        idMax = 1120,
        idUnit = 1121,
        idShowTickLabels = 1212,
        idVolumeLabel = 1230,
        idVolume = 1240,
        idShow = 1243,
        idAssocColours = 1244,
        idMatchRange = 1247,
        idCatchEnter = 1604,
        idFirstSide = 1623,
        idSecondSide = 1624,
        idMapping = 1625,
        idShowUnit = 1626,
        idMoreTicks = 1633,
        idFewerTicks = 1634,
        idRangeLimits = 1635,
        idFontLabel = 1645,
        idFontSize = 1646,
        idPositionLabel = 1647,
        idMinLabel = 1648,
        idTicksLabel = 1649,
        idMaxLabel = 1650,
        idColourLabel = 1654,
        idColour = 1655
    };
    static constexpr std::size_t maxUnitLength = 8;

    CTransFunctPreviewBarDlg() : CAnnotationPage(templateId, nullptr) {}

    void update() override;
    void fillVolumeList();
    void updateMappingTexts();
    void adjustVolumeRow();
    // "Top"/"Bottom" for a horizontal bar, "Left"/"Right" for a vertical one.
    void updateOrientationLabels();
    void commitMin();
    void commitMax();

    // The handlers, also for tests that drive the page.
    void onShow();
    void onVolume();
    void onAssocColours();
    void onMatchRange();
    void onShowTickLabels();
    void onFontSize();
    void onPosition();
    void onMapping();
    void onMinUpdate() { checkNumber(idMin, m_minText); }
    void onMaxUpdate() { checkNumber(idMax, m_maxText); }
    void onMinKillFocus();
    void onMaxKillFocus();
    void onUnitChange();
    void onShowUnit();
    void onRangeLimits();
    void onMoreTicks();
    void onFewerTicks();
    void onAutoTicks();
    void onColour();
    void onCatchEnter();

    CComboBox& getVolumeList() { return m_volumeList; }
    bool isVolumeRowShown() const { return m_volumeRowShown; }
    int getVolumeRowHeight() const { return m_volumeRowHeight; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void onUpdateShowControl(CCmdUI* cmdUI);
    void onUpdateVolumeRow(CCmdUI* cmdUI);
    void onUpdateShownOnly(CCmdUI* cmdUI);
    void onUpdateTickControl(CCmdUI* cmdUI);
    void onUpdateMappingControl(CCmdUI* cmdUI);
    void onUpdateUnit(CCmdUI* cmdUI);
    void onUpdateMoreTicks(CCmdUI* cmdUI);
    void onUpdateFewerTicks(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // The data mapping of the bar's channel; null when it shows none.
    static DataMapping* mapping();
    bool ticksOn() const { return m_show != 0 && m_tickLabels != 0; }
    // Takes back a change of an end field that leaves no number in it.
    void checkNumber(UINT id, CString& text);
    void commitEnd(bool lower);

    bool m_volumeRowShown = true;
    int m_volumeRowHeight = 0;
    int m_show = 0;
    CComboBox m_volumeList;
    int m_assocColours = 0;
    int m_matchRange = 0;
    int m_tickLabels = 0;
    CComboBox m_fontSize;
    int m_position = 0;
    int m_mapping = 0;
    CString m_minText;
    CString m_maxText;
    CString m_unitText;
    int m_showUnit = 0;
    int m_rangeLimits = 0;
    CColorStatic m_colour;
    std::map<int, int> m_fontIndex;
};
