// From the program's start to the first frame of the bundled sample in its
// window: what a user waits for after typing `dravo sample.vxm`. Each round
// starts this program again as a child that runs the application exactly as
// `main` does, in the environment the launcher gives it, with the sample on
// its command line; the child reports the moment its message loop first goes
// idle, when the load is done and the view has presented its frame, then
// quits as a user would (so the next round finds the settings the last one
// saved).
//
// Run it under an X server (tests/support/with-xvfb) for the real window
// surface; without one the child uses whatever Qt platform is set.

#include "CVolRenderApp.h"
#include "CWinApp.h"
#include "LargePages.h"
#include "CWnd.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kChildFlag = "--first-frame-child";
using Clock = std::chrono::steady_clock;

// The application as the program runs it, but telling the benchmark when the
// first frame is up. Idle comes only once no message, paint included, waits.
class TimedApp : public CVolRenderApp {
public:
    int reportFd = -1;

    BOOL OnIdle(LONG count) override
    {
        if (reportFd >= 0) {
            const long long now = Clock::now().time_since_epoch().count();
            const std::string line = std::to_string(now) + "\n";
            (void)!::write(reportFd, line.data(), line.size());
            ::close(reportFd);
            reportFd = -1;
            m_pMainWnd->PostMessage(WM_CLOSE);
        }
        return CVolRenderApp::OnIdle(count);
    }
};

std::filesystem::path selfPath()
{
    return std::filesystem::read_symlink("/proc/self/exe");
}

// Starts the child and returns the seconds from just before the start to
// the child's first idle moment, or -1.
double oneStart(const std::filesystem::path& configDir)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const std::string self = selfPath().string();
    const std::string fd = std::to_string(fds[1]);
    const std::string sample = DRAVO_SAMPLE_FILE;
    char* args[] = {const_cast<char*>(self.c_str()), const_cast<char*>(kChildFlag), const_cast<char*>(fd.c_str()),
                    const_cast<char*>(sample.c_str()), nullptr};
    ::setenv("DRAVO_CONFIG_DIR", configDir.c_str(), 1);
    // The environment the launcher gives the program (its own start, a
    // millisecond, is left out).
    std::optional<std::vector<std::string>> programEnvironment = platform::largePageEnvironment(environ);
    const std::vector<char*> block =
        programEnvironment ? platform::environmentBlock(*programEnvironment) : std::vector<char*>();
    const auto start = Clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, args, programEnvironment ? block.data() : environ) != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return -1;
    }
    ::close(fds[1]);
    char buffer[64] = {};
    size_t used = 0;
    for (ssize_t n; used + 1 < sizeof buffer && (n = ::read(fds[0], buffer + used, sizeof buffer - 1 - used)) > 0;)
        used += size_t(n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (used == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const Clock::time_point shown{Clock::duration(std::strtoll(buffer, nullptr, 10))};
    return std::chrono::duration<double>(shown - start).count();
}

void startToFirstFrame(benchmark::State& state)
{
    const char* tmp = std::getenv("TMPDIR");
    const auto configDir = std::filesystem::path(tmp ? tmp : "/tmp") / "dravo-first-frame-bench";
    std::filesystem::remove_all(configDir);
    std::filesystem::create_directories(configDir);
    // One start that is not counted stores the settings a returning user has.
    if (oneStart(configDir) < 0) {
        state.SkipWithError("the program did not show its first frame");
        return;
    }
    for (auto _ : state) {
        const double seconds = oneStart(configDir);
        if (seconds < 0) {
            state.SkipWithError("the program did not show its first frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK(startToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0) {
        static TimedApp app;
        app.reportFd = std::atoi(argv[2]);
        char* programArgs[] = {argv[0], argv[3], nullptr};
        return AfxWinMain(2, programArgs);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
