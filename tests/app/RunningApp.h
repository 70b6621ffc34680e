#pragma once
// The whole program started in a test: a fresh registry, the application
// object through InitInstance, its main frame and render view; stopped
// again with the frame destroyed, the messages left handled and
// ExitInstance run.
#include "CMainFrame.h"
#include "CRenderView.h"
#include "CVolRenderApp.h"
#include "TestSupport.h"
#include "Win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dravo::test {

class RunningApp : public testing::Test {
protected:
    // Call with ASSERT_NO_FATAL_FAILURE. seed stores settings in the fresh
    // registry before the application reads them.
    void startApp(const std::function<void()>& seed = {})
    {
        m_registry = std::make_unique<FreshRegistry>();
        if (seed)
            seed();
        ASSERT_NO_FATAL_FAILURE(runApp());
    }

    // Ends the program and starts it again on what it stored, as a user's
    // restart does. Call with ASSERT_NO_FATAL_FAILURE.
    void restartApp()
    {
        std::unique_ptr<FreshRegistry> kept = std::move(m_registry);
        stopApp();
        m_registry = std::move(kept);
        ASSERT_NO_FATAL_FAILURE(runApp());
    }

    void runApp()
    {
        m_app = std::make_unique<CVolRenderApp>();
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        m_view = dynamic_cast<CRenderView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
    }

    void stopApp()
    {
        if (m_frame)
            m_frame->DestroyWindow();
        m_frame = nullptr;
        m_view = nullptr;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
        }
        m_registry.reset();
    }

    // Handles the messages waiting, up to a quit.
    void pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT)
            m_app->PumpMessage();
    }

    std::unique_ptr<FreshRegistry> m_registry;
    std::unique_ptr<CVolRenderApp> m_app;
    CMainFrame* m_frame = nullptr;
    CRenderView* m_view = nullptr;
};

} // namespace dravo::test
