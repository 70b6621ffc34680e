/*
 * Worker threads take slice indices from one atomic counter while the calling thread waits in
 * follow, stepping the progress for each slice done and reporting how many leading slices are
 * done. SliceWork holds all the shared state: the counter, the per-slice done flags and counts
 * under the mutex, and the lowest failed slice with its exception and reader messages.
 * runSliceWork starts the threads, runs alongside, follows, and then joins every thread before it
 * rethrows the first failure, so no thread outlives the work function that SliceWork refers to.
 */
#include "ParallelSlices.h"

#include "CDib.h"
#include "LoadProgress.h"
#include "MessageBox.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

unsigned sliceThreads(std::int64_t nrSlices)
{
    // hardware_concurrency may report 0, which the max turns into 1; for example with 8 cores and
    // 3 slices, min gives 4 and the clamp gives 3.
    const std::int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::clamp<std::int64_t>(std::min<std::int64_t>(cores, 4), 1, nrSlices));
}

namespace {

class SliceWork {
public:
    // m_work is held by reference, so the caller's function must outlive every thread;
    // runSliceWork joins them all before returning or rethrowing.
    SliceWork(std::int32_t nrSlices, const std::function<void(std::int32_t, unsigned)>& work)
        : m_nrSlices(nrSlices), m_work(work), m_sliceDone(static_cast<std::size_t>(std::max(nrSlices, 0)), 0)
    {
    }

    void run(unsigned thread)
    {
        ReaderMessages messages;
        for (;;) {
            // Slices are taken in stack order, so every slice before a
            // failed one is done; those after it are not needed.
            const std::int32_t slice = m_next.fetch_add(1);
            // Slices above the lowest failure are skipped, but slices below it still run, so a
            // lower slice can still fail and take its place.
            if (slice >= m_nrSlices || m_cancelled || slice > m_firstFailed)
                break;
            // Cleared before each slice, so a failure keeps only the texts gathered while that
            // slice ran.
            messages.texts.clear();
            try {
                m_work(slice, thread);
            } catch (...) {
                std::lock_guard lock(m_mutex);
                // Keeps the lowest failed slice: if slice 7 fails and then slice 5, slice 5's
                // exception and messages replace those of 7.
                if (!m_failure || slice < m_firstFailed) {
                    m_failure = std::current_exception();
                    m_firstFailed = slice;
                    m_failureMessages = messages.texts;
                }
                break;
            }
            std::lock_guard lock(m_mutex);
            m_sliceDone[static_cast<std::size_t>(slice)] = 1;
            ++m_done;
            m_changed.notify_all();
        }
        // Counted after the loop ends, so follow can tell when no thread will mark more slices
        // done.
        std::lock_guard lock(m_mutex);
        ++m_finished;
        m_changed.notify_all();
    }

    // Steps the progress as slices are done until every thread ended or
    // the user cancelled; true for a cancel.
    bool follow(LoadProgress& progress, unsigned nrThreads, const std::function<void(std::int32_t)>& prefixDone)
    {
        // Every slice done is stepped, also those the threads finished
        // before this began to follow them: a cancel at any step counts.
        bool cancelled = false;
        std::int32_t stepped = 0;
        std::int32_t prefix = 0;
        std::int32_t reported = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Wakes when more slices are done than have been stepped, or when every thread has
            // ended.
            m_changed.wait(lock, [&] { return m_done > stepped || m_finished == nrThreads; });
            const std::int32_t done = m_done;
            const bool allFinished = m_finished == nrThreads;
            // The prefix advances only over consecutive done flags: with slices 0, 1 and 3 done it
            // stops at 2.
            while (prefix < m_nrSlices && m_sliceDone[static_cast<std::size_t>(prefix)])
                ++prefix;
            // The lock is released while stepping and calling prefixDone, so workers marking
            // slices done are not held up by the user interface.
            lock.unlock();
            for (; stepped < done && !cancelled; ++stepped)
                cancelled = progress.stepCancelled();
            if (prefixDone && !cancelled && prefix > reported) {
                prefixDone(prefix);
                reported = prefix;
            }
            lock.lock();
            // Once every thread has ended, the snapshot of m_done is final, so returning only
            // after stepping all of it steps each slice done exactly once.
            if (cancelled || (allFinished && stepped == done))
                return cancelled;
        }
    }

    // Atomic, so each worker sees it at its next take; slices already running still finish.
    void cancel() { m_cancelled = true; }

    void rethrowFailure()
    {
        if (!m_failure)
            return;
        for (const std::wstring& text : m_failureMessages)
            AfxMessageBox(text.c_str(), MB_OK);
        std::rethrow_exception(m_failure);
    }

private:
    const std::int32_t m_nrSlices;
    const std::function<void(std::int32_t, unsigned)>& m_work;
    std::atomic<std::int32_t> m_next{0};
    std::atomic<bool> m_cancelled{false};
    std::atomic<std::int32_t> m_firstFailed{std::numeric_limits<std::int32_t>::max()};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int32_t m_done = 0;
    std::vector<std::uint8_t> m_sliceDone;
    unsigned m_finished = 0;
    std::exception_ptr m_failure;
    std::vector<std::wstring> m_failureMessages;
};

} // namespace

int runSliceWork(std::int32_t nrSlices, unsigned nrThreads, LoadProgress& progress,
                 const std::function<void(std::int32_t slice, unsigned thread)>& work,
                 const std::function<void()>& alongside,
                 const std::function<void(std::int32_t donePrefix)>& done)
{
    SliceWork shared(nrSlices, work);
    std::vector<std::thread> threads;
    auto joinAll = [&] {
        for (std::thread& thread : threads)
            thread.join();
    };
    try {
        // At least one thread is started even when nrThreads is 0.
        for (unsigned t = 0; t < std::max(nrThreads, 1u); ++t)
            threads.emplace_back([&shared, t] { shared.run(t); });
        if (alongside)
            alongside();
    } catch (...) {
        shared.cancel();
        joinAll();
        throw;
    }
    bool cancelled = false;
    try {
        // threads.size() rather than nrThreads, since 0 threads asked for becomes 1 started.
        cancelled = shared.follow(progress, static_cast<unsigned>(threads.size()), done);
    } catch (...) {
        shared.cancel();
        joinAll();
        throw;
    }
    if (cancelled)
        shared.cancel();
    joinAll();
    // A slice failure is rethrown even after a cancel, ahead of the cancel's return value.
    shared.rethrowFailure();
    if (cancelled) {
        progress.close();
        return 1;
    }
    return 0;
}
