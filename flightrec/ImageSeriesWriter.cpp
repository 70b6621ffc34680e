/*
 * Feeds images to one worker thread through a bounded queue under a single mutex and condition
 * variable. run saves each image outside the lock, and the first failing save clears the queue and
 * is thrown once, by the next write or finish.
 */
#include "ImageSeriesWriter.h"

#include <utility>

ImageSeriesWriter::ImageSeriesWriter(Save save, std::size_t depth)
    : m_save(std::move(save)), m_depth(depth > 0 ? depth : 1), m_thread([this] { run(); })
{
}

ImageSeriesWriter::~ImageSeriesWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ImageSeriesWriter::write(std::unique_ptr<Gdiplus::Bitmap> image, std::wstring path)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.size() < m_depth || m_failure; });
    rethrow();
    m_jobs.push_back({std::move(image), std::move(path)});
    lock.unlock();
    m_changed.notify_all();
}

void ImageSeriesWriter::finish()
{
    std::unique_lock lock(m_mutex);
    // m_busy covers the job run has already taken off the queue, so finish cannot return while
    // that image is still being saved.
    m_changed.wait(lock, [this] { return (m_jobs.empty() && !m_busy) || m_failure; });
    rethrow();
}

void ImageSeriesWriter::rethrow()
{
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void ImageSeriesWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        // Stopping ends the thread only once the queue is empty, so the destructor's join waits
        // for the queued images.
        if (m_jobs.empty())
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        m_changed.notify_all();
        std::exception_ptr failure;
        try {
            m_save(*job.image, job.path);
        } catch (...) {
            failure = std::current_exception();
        }
        job.image.reset();
        lock.lock();
        m_busy = false;
        if (failure) {
            // The rest would be written after a gap: the job ends here.
            m_failure = failure;
            m_jobs.clear();
        }
        m_changed.notify_all();
    }
}
