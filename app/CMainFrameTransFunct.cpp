// The main frame's side of the transfer-function editor: what the editor
// asks of the application, and the editor's operations the frame calls
// when the dataset, the selection or the channels change.

#include "CMainFrame.h"

#include "CVolRenderApp.h"
#include "RenderContext.h"
#include "TransFunctEditorHost.h"

namespace {

class AppTransFunctEditorHost : public TransFunctEditorHost {
public:
    VolChannelMngr& getVolChannelMngr() override { return theVolRenderApp().getVolChannelMngr(); }
    int getBlendMode() const override { return theVolRenderApp().getBlendMode(); }
    UserSettings& getUserSettings() override { return theVolRenderApp().getUserSettings(); }
    std::wstring getDatasetName() const override { return theVolRenderApp().getDatasetName(); }

    void curveDragStarted() override
    {
        RenderContext* context = RenderContext::getInstance();
        context->setInteractionRunning(true);
        if (theVolRenderApp().getPreferences().getAdjustRenderingQuality())
            context->setAdjustQualityForTransFunct(true);
    }
    void curveDragEnded() override
    {
        RenderContext* context = RenderContext::getInstance();
        context->setInteractionRunning(false);
        if (context->getAdjustQualityForTransFunct())
            context->setAdjustQualityForTransFunct(false);
    }

    // Only the colour bar, when it follows the editor range, depends on it.
    void rangeChanging() override { CMainFrame::colourBarRangeChanging(); }
    void rangeChangeEnded() override { CMainFrame::colourBarRangeChangeEnded(); }
    void rangeReset() override { CMainFrame::colourBarRangeChangeEnded(); }
};

AppTransFunctEditorHost& editorHost()
{
    static AppTransFunctEditorHost host;
    return host;
}

} // namespace

void CMainFrame::connectTransFunctEditor()
{
    m_transFunctEditorBar.getDlg().setHost(&editorHost());
}

void CMainFrame::editSelectedTransFunct()
{
    if (theVolRenderApp().getVolChannelMngr().getSelected() >= 0)
        m_transFunctEditorBar.getDlg().onSelectVolChannel();
}

void CMainFrame::getTransFunctRange(int volChanIdx, float& lo, float& hi)
{
    m_transFunctEditorBar.getDlg().getTransFunctRange(volChanIdx, lo, hi);
}
