#include "app/signalending.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace hostapp {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Read by the handler: set before the handlers are, cleared after they are gone.
volatile sig_atomic_t g_writeEnd = -1;

// All a handler may safely do here: one write() into the pipe, errno as it was.
void onSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (g_writeEnd >= 0) {
        const ssize_t written = ::write(g_writeEnd, &number, 1);
        (void)written;
    }
    errno = saved;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A read or wait the signal lands in goes on; the pipe tells the event loop.
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) ::sigaction(s, &action, nullptr);
}

}  // namespace

SignalEnding::SignalEnding(std::function<void()> beforeEnd) : m_beforeEnd(std::move(beforeEnd)) {
    // Non-blocking: a burst of signals never stalls the handler on a full pipe.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalEnding::received);
    g_writeEnd = m_pipe[1];
    setHandler(&onSignal);
}

SignalEnding::~SignalEnding() {
    setHandler(SIG_DFL);
    g_writeEnd = -1;
    m_notifier.reset();
    for (const int fd : m_pipe)
        if (fd >= 0) ::close(fd);
}

void SignalEnding::received() {
    unsigned char number = 0;
    if (::read(m_pipe[0], &number, 1) != 1) return;
    // A second signal while the autosaves are written ends the host at once.
    setHandler(SIG_DFL);
    if (m_beforeEnd) m_beforeEnd();
    std::cout.flush();
    std::fflush(nullptr);
    ::raise(number);
}

}  // namespace hostapp
