#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace hostap {

// A thread of its own that runs posted jobs one after another, in the order posted.
// Whatever a job holds is let go of on that thread too, once the job has run. The
// destructor runs the jobs still queued, then joins: what was posted is never dropped
// (an autosave posted just before the host ends is still written).
class SerialWorker {
public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> job);
    // Returns once every job posted before has run.
    void waitIdle();

private:
    void run(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false;
    // Last: it starts with everything above in place, and stops before they go.
    std::jthread m_thread;
};

}  // namespace hostap
