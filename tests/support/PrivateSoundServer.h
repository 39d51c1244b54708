#pragma once
#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

namespace zeto::test {

// A PulseAudio server of the test's own, with a null sink, that the test can take away or freeze
// mid-play.
// `use` points this process's clients (PULSE_SERVER) at it until the server object goes.
class PrivateSoundServer {
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Waits until it listens; false when it did not come up.
    bool waitUntilUp(int timeoutMs = 10000);
    void use();
    // Ends the server at once, as a crash would; a frozen one too.
    void takeAway();
    // Starts the server again on the same socket, as a restart after an update does; false when
    // it did not come up.
    bool bringBack(int timeoutMs = 10000);
    // The address a client takes it by (PULSE_SERVER) and its sink's name.
    QString address() const;
    static QString sinkName() { return QStringLiteral("private"); }
    // Stops the server process (SIGSTOP): it keeps its connections and answers nothing. True
    // once the process is seen stopped.
    bool freeze(int timeoutMs = 5000);

private:
    void bringUp();

    QTemporaryDir folder_;
    QProcess server_;
    QByteArray savedVariable_;
    bool inUse_ = false;
};

}  // namespace zeto::test
