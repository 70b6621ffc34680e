/*
 * Runs the whole program for each test and checks that the frame's transfer-function editor
 * follows dataset messages. SetUp starts the program and TearDown stops it. loadTwoChannels puts a
 * two-channel set into the channel manager and tells the frame. The test then drives selection, a
 * low-slider move and a clear through frame and editor messages, and reads the range the
 * application reports.
 */
#include "CMainFrame.h"
#include "CVolRenderApp.h"
#include "PrivateMessages.h"
#include "RunningApp.h"
#include "TransferFunction.h"

#include <gtest/gtest.h>

namespace {

// The editor in the real frame follows the dataset and the selection, and
// its range is the one the application hands the colour bar.
class TransFunctEditorWiring : public dravo::test::RunningApp {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startApp()); }
    void TearDown() override { stopApp(); }

    // Builds one set of two identical, inactive 16-cubed channels: the set's constructor takes the
    // first and addVolChannel the second. Channel 0 is selected before the frame hears of the
    // load, so the editor starts on it.
    void loadTwoChannels()
    {
        VolumeGeometryInfo geometry;
        geometry.originalDims = geometry.dims = CglXYZ<std::int32_t>(16, 16, 16);
        geometry.bytesPerVoxel = 2;
        // Inactive: the view draws no volume that was never uploaded.
        VolChannel channel{VolFileInfo{}};
        channel.setActive(false);
        VolChannelSet set(channel, geometry);
        set.addVolChannel(channel);
        m_app->getVolChannelMngr().addSet(set);
        m_app->getVolChannelMngr().select(0);
        m_frame->SendMessage(UWM_DATASET_LOADED);
    }
    CTransFunctEditorDlg& editor() { return m_frame->getTransFunctEditorDlg(); }
};

TEST_F(TransFunctEditorWiring, EditorFollowsLoadSelectionAndClear)
{
    EXPECT_EQ(editor().getSelectedChannel(), -1);
    loadTwoChannels();
    EXPECT_EQ(editor().getSelectedChannel(), 0);
    EXPECT_EQ(editor().getChannelCombo().GetCount(), 5);

    m_frame->SendMessage(UWM_VOL_CHANNEL_SELECTED, 1);
    EXPECT_EQ(editor().getSelectedChannel(), 1);
    CSliderCtrl& low = editor().getLowSlider();
    // The slider's position is set first and the scroll message carries the same 1024, as a drag
    // would. The preview range of channel 1 then starts at 1024/4095, about 0.25, while channel 0
    // keeps 0.
    low.SetPos(1024);
    editor().SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 1024), reinterpret_cast<LPARAM>(low.m_hWnd));
    float from = 0;
    float to = 0;
    m_app->getTransFunctPreviewXRange(1, from, to);
    EXPECT_FLOAT_EQ(from, 1024.0f / 4095.0f);
    EXPECT_FLOAT_EQ(to, 1.0f);
    m_app->getTransFunctPreviewXRange(0, from, to);
    EXPECT_FLOAT_EQ(from, 0.0f);

    // The manager is emptied before the frame hears of it; the editor then drops to -1 and empties
    // its combo.
    m_app->getVolChannelMngr().clear();
    m_frame->SendMessage(UWM_DATASET_CLEARED);
    EXPECT_EQ(editor().getSelectedChannel(), -1);
    EXPECT_EQ(editor().getChannelCombo().GetCount(), 0);
}

} // namespace
