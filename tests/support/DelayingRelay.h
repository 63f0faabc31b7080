#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace exq::test {

// A TCP relay on 127.0.0.1 in front of a server on 127.0.0.1 that stands for a distant desk:
// every chunk it passes waits half the round-trip time on its way, and it counts the round trips
// its clients make (a client's sending after the server answered starts a new one). It passes
// bytes as they are, so TLS runs through it end to end. It runs on a thread of its own: the
// program's connection blocks while it waits for the server.
// The count follows what the protocol exchanges, not how the bytes fall: once a connection asked
// for TLS (PostgreSQL's SSLRequest answered 'S') the relay reads the TLS records' headers, and a
// record too short to hold a message of PostgreSQL's protocol (an alert: the close_notify each
// side sends as the session ends) neither asks nor answers anything. Reading the counts first
// takes in whatever the clients have sent by then, so a sending that needs no answer (the
// session's Terminate) counts where it was made, however late the relay's thread runs.
class DelayingRelay {
public:
    // Listens on a free loopback port and forwards to 127.0.0.1:serverPort.
    explicit DelayingRelay(int serverPort, std::chrono::milliseconds roundTrip = std::chrono::milliseconds(0));
    ~DelayingRelay();
    DelayingRelay(const DelayingRelay&) = delete;
    DelayingRelay& operator=(const DelayingRelay&) = delete;

    int port() const { return port_; }
    void setRoundTrip(std::chrono::milliseconds roundTrip);
    // Round trips of every client since the relay started or since the last reset.
    std::int64_t roundTrips() const;
    // Client connections accepted since the relay started or since the last reset.
    std::int64_t connections() const;
    void reset();

private:
    void serve();
    // Waits until the relay's thread has read everything its clients had sent when asked.
    void settle() const;

    int listener_ = -1;
    int port_ = 0;
    int serverPort_ = 0;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<std::int64_t> halfTripMicros_{0};
    std::atomic<std::int64_t> roundTrips_{0};
    std::atomic<std::int64_t> connections_{0};
    std::atomic<bool> stopping_{false};
    mutable std::mutex settleMutex_;
    mutable std::condition_variable settled_;
    mutable std::uint64_t settleAsked_ = 0;
    std::uint64_t settleDone_ = 0;
    std::thread thread_;
};

// The round trips, and the wall time, of the work between its start and `take()`.
class RoundTripMeter {
public:
    explicit RoundTripMeter(DelayingRelay& relay)
        : relay_(relay), start_(relay.roundTrips()), started_(std::chrono::steady_clock::now())
    {
    }
    std::int64_t roundTrips() const { return relay_.roundTrips() - start_; }
    std::chrono::milliseconds elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    }

private:
    DelayingRelay& relay_;
    std::int64_t start_;
    std::chrono::steady_clock::time_point started_;
};

} // namespace exq::test
