/*
 * Builds the test executable's QApplication through the program's own factory, then installs the
 * loop deadlines and the test input clock. A gtest global environment can hold that application
 * across all tests and run an optional callback once it exists.
 */
#include "TestApplication.h"

#include "InputClock.h"
#include "LoopDeadline.h"
#include "QtApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace dravo::test {

void timeTheTestsLoopsAndInput() {
    giveLoopsADeadline();
    useTestInputClock();
}

std::unique_ptr<QApplication> makeTestApplication(const char* name) {
    // The application keeps the arguments it was made with.
    static std::string program;
    static int argc = 1;
    static char* argv[] = {nullptr, nullptr};
    program = name;
    argv[0] = program.data();
    argc = 1;
    auto app = platform::makeQtApplication(argc, argv);
    timeTheTestsLoopsAndInput();
    return app;
}

namespace {

class TestApplicationEnvironment : public ::testing::Environment {
public:
    TestApplicationEnvironment(const char* name, std::function<void()> made)
        : m_name(name), m_made(std::move(made)) {}
    void SetUp() override {
        m_app = makeTestApplication(m_name);
        if (m_made)
            m_made();
    }
    void TearDown() override { m_app.reset(); }

private:
    const char* m_name;
    std::function<void()> m_made;
    std::unique_ptr<QApplication> m_app;
};

} // namespace

void addTestApplication(const char* name, std::function<void()> made) {
    ::testing::AddGlobalTestEnvironment(new TestApplicationEnvironment(name, std::move(made)));
}

} // namespace dravo::test
