/*
 * Runs posted jobs one at a time, in order, on its own thread. post, waitIdle, run and the
 * destructor share one mutex and one condition variable.
 */
#include "ap/serialworker.h"

#include <utility>

namespace hostap {

SerialWorker::SerialWorker() : m_thread([this](std::stop_token stop) { run(stop); }) {}

SerialWorker::~SerialWorker() {
    {
        // Under the lock, so that the stop cannot slip in between the thread's look at
        // the queue and its wait.
        const std::lock_guard lock(m_mutex);
        m_thread.request_stop();
    }
    m_changed.notify_all();
    m_thread.join();
}

void SerialWorker::post(std::function<void()> job) {
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
}

void SerialWorker::waitIdle() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_running; });
}

void SerialWorker::run(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [&] { return !m_jobs.empty() || stop.stop_requested(); });
        // Returns only once the queue is empty, so a stop still lets every queued job run first.
        if (m_jobs.empty()) return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Marked as running so that waitIdle cannot return between the pop and the end of the job.
        m_running = true;
        lock.unlock();
        job();
        // Destroyed before relocking, so whatever the job captured is let go of outside the lock.
        job = nullptr;
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}

}  // namespace hostap
