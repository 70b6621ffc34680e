// The legend page.

#include "CLegendDlg.h"

#include "CCmdUI.h"
#include "GlLabels.h"
#include "GlLegend.h"
#include "GlScene.h"

// The font-size label through the frame box are enabled only while the legend is shown. The show
// box lies outside that range, so it can always be ticked again.
BEGIN_MESSAGE_MAP(CLegendDlg, CAnnotationPage)
    ON_BN_CLICKED(CLegendDlg::idShow, onShow)
    ON_CONTROL(CBN_SELCHANGE, CLegendDlg::idFontSize, onFontSize)
    ON_BN_CLICKED(CLegendDlg::idMatch, onMatch)
    ON_CONTROL(STN_CLICKED, CLegendDlg::idColour, onColour)
    ON_BN_CLICKED(CLegendDlg::idFrame, onFrame)
    ON_UPDATE_COMMAND_UI_RANGE(CLegendDlg::idFontLabel, CLegendDlg::idFrame, onUpdateShown)
END_MESSAGE_MAP()

void CLegendDlg::DoDataExchange(CDataExchange* dx)
{
    CAnnotationPage::DoDataExchange(dx);
    DDX_Check(dx, idShow, m_show);
    DDX_Control(dx, idFontSize, m_fontSize);
    DDX_Check(dx, idMatch, m_match);
    DDX_Control(dx, idColour, m_colour);
    DDX_Check(dx, idFrame, m_frame);
}

BOOL CLegendDlg::OnInitDialog()
{
    CAnnotationPage::OnInitDialog();
    const auto& sizes = GlLabels::labelFontSizes;
    // The combo is filled once, from the labels' font sizes; m_fontIndex is filled alongside it
    // for selectFontSize in update.
    fillFontSizes(m_fontSize, sizes.data(), sizes.size(), m_fontIndex);
    return TRUE;
}

void CLegendDlg::update()
{
    GlLegend& legend = scene().getLegend();
    m_show = legend.isVisible() ? 1 : 0;
    selectFontSize(m_fontSize, m_fontIndex, GlLegend::getFontSize());
    m_match = GlLegend::getMatchBaseColor() ? 1 : 0;
    showSwatch(m_colour, GlLegend::getColor());
    m_frame = GlLegend::getShowFrame() ? 1 : 0;
    // Writes the values just read from the overlay into the check boxes before the enabling is
    // refreshed.
    UpdateData(FALSE);
    updateControlStates();
    recordInitialSize();
}

void CLegendDlg::onShow()
{
    // The box is read into m_show first, so both the enabling and the overlay see the new state.
    UpdateData(TRUE);
    updateControlStates();
    scene().getLegend().setVisible(m_show == 1);
    redrawView();
}

void CLegendDlg::onFontSize()
{
    const int size = chosenFontSize(m_fontSize);
    // A size of zero or less is ignored, and the legend keeps its font size.
    if (size <= 0)
        return;
    GlLegend::setFontSize(size);
    redrawView();
}

void CLegendDlg::onMatch()
{
    UpdateData(TRUE);
    updateControlStates();
    GlLegend::setMatchBaseColor(m_match == 1);
    redrawView();
}

void CLegendDlg::onColour()
{
    // pickColour is given a setter for the chosen colour; the colour is static on GlLegend, not
    // stored on the scene's legend object.
    pickColour(m_colour, [](const CglRGB<float>& colour) { GlLegend::setColor(colour); });
}

void CLegendDlg::onFrame()
{
    UpdateData(TRUE);
    GlLegend::setShowFrame(m_frame == 1);
    redrawView();
}

void CLegendDlg::onUpdateShown(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_show != 0);
}
