#pragma once
// Writes a movie's numbered images on a thread of its own, so that frame n
// is encoded while frame n + 1 renders. The images are written one at a
// time in the order they were given; at most `depth` of them wait, so a
// slow disk holds the renderer back instead of filling memory.

#include "Gdiplus.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class ImageSeriesWriter {
public:
    using Save = std::function<void(Gdiplus::Bitmap& image, const std::wstring& path)>;

    explicit ImageSeriesWriter(Save save, std::size_t depth = 2);
    // Writes what is still waiting.
    ~ImageSeriesWriter();
    ImageSeriesWriter(const ImageSeriesWriter&) = delete;
    ImageSeriesWriter& operator=(const ImageSeriesWriter&) = delete;

    // Queues the image, waiting while `depth` images wait already. An
    // exception of an earlier save is thrown here, and nothing is queued.
    void write(std::unique_ptr<Gdiplus::Bitmap> image, std::wstring path);
    // Returns once every image given is written; throws the exception of a
    // save, which ends the writing of the rest.
    void finish();

private:
    struct Job {
        std::unique_ptr<Gdiplus::Bitmap> image;
        std::wstring path;
    };
    void run();
    void rethrow();

    Save m_save;
    std::size_t m_depth;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};
