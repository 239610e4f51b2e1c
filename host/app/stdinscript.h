#pragma once

#include "ed/inputsource.h"

#include <optional>
#include <string>

namespace hostapp {

// A script read from standard input (--script -), each line run as it arrives: while no
// whole line has come, the event loop runs, so that the windows paint, and a signal's
// notifier (signalending.h) is heard even while the script waits. A test can so stop
// the host between two lines, by a signal or by kill -9. Lines are taken as
// hosted::scriptLine takes them; the name in messages is "input".
class StdinScript : public hosted::InputSource {
public:
    explicit StdinScript(int fd = 0) : m_fd(fd) {}
    using InputSource::next;
    std::optional<hosted::InputLine> next(hosted::Request request) override;
    std::wstring name() const override { return L"input"; }

private:
    // Waits for more bytes; false once the input has ended.
    bool readMore();
    void waitReadable() const;

    int m_fd;
    std::string m_buffer;
    bool m_ended = false;
    int m_number = 0;
};

}  // namespace hostapp
