#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

namespace exq::test {

// A TCP relay on 127.0.0.1 in front of a server on 127.0.0.1 that stands for a distant desk:
// every chunk it passes waits half the round-trip time on its way, and it counts the round trips
// its clients make (a client's sending after the server answered starts a new one). It passes
// bytes as they are, so TLS runs through it end to end. It runs on a thread of its own: the
// program's connection blocks while it waits for the server.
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
    std::int64_t roundTrips() const { return roundTrips_.load(); }
    // Client connections accepted since the relay started or since the last reset.
    std::int64_t connections() const { return connections_.load(); }
    void reset();

private:
    void serve();

    int listener_ = -1;
    int port_ = 0;
    int serverPort_ = 0;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<std::int64_t> halfTripMicros_{0};
    std::atomic<std::int64_t> roundTrips_{0};
    std::atomic<std::int64_t> connections_{0};
    std::atomic<bool> stopping_{false};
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
