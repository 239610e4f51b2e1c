#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace hostapp {

// Ends the host on SIGTERM, SIGHUP or SIGINT (logging out, a closed terminal, Ctrl+C)
// after beforeEnd has run: the autosaves are written before the host goes.
//
// The signal handler only writes the signal's number into a pipe; its other end's
// notifier runs beforeEnd on the GUI thread as the event loop comes round, wherever it
// is (the command prompt, a prompt of a command, a modal window, a script waiting for
// its next line). Then the host ends by the same signal with its default action, so
// that whoever started it sees how it ended. While it lives it is the one handler of the
// three signals; the destructor gives them their default action back.
class SignalEnding : public QObject {
    Q_OBJECT
public:
    explicit SignalEnding(std::function<void()> beforeEnd);
    ~SignalEnding() override;
    SignalEnding(const SignalEnding&) = delete;
    SignalEnding& operator=(const SignalEnding&) = delete;

private:
    void received();

    std::function<void()> m_beforeEnd;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace hostapp
