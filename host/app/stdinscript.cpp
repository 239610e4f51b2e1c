#include "app/stdinscript.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <cerrno>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace hostapp {

std::optional<hosted::InputLine> StdinScript::next(hosted::Request) {
    // The windows catch up with the last line before the next is read, as in a script file.
    QCoreApplication::processEvents();
    while (true) {
        const auto end = m_buffer.find('\n');
        if (end == std::string::npos && !m_ended && readMore()) continue;
        if (end == std::string::npos && m_buffer.empty()) return std::nullopt;
        const std::size_t taken = end == std::string::npos ? m_buffer.size() : end + 1;
        std::string raw = m_buffer.substr(0, end == std::string::npos ? taken : end);
        m_buffer.erase(0, taken);
        if (auto line = hosted::scriptLine(std::move(raw), ++m_number)) return line;
    }
}

// A file or /dev/null always reads at once; a pipe or terminal is waited on in the
// event loop.
void StdinScript::waitReadable() const {
    struct stat info {};
    if (::fstat(m_fd, &info) == 0 && (S_ISREG(info.st_mode) || (S_ISCHR(info.st_mode) && !::isatty(m_fd)))) return;
    QEventLoop loop;
    QSocketNotifier readable(m_fd, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
}

bool StdinScript::readMore() {
    // Whoever feeds the lines sees the transcript up to the prompt that waits for them.
    std::cout.flush();
    waitReadable();
    char bytes[65536];
    while (true) {
        const ssize_t n = ::read(m_fd, bytes, sizeof bytes);
        if (n > 0) {
            m_buffer.append(bytes, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            waitReadable();
            continue;
        }
        m_ended = true;
        return false;
    }
}

}  // namespace hostapp
