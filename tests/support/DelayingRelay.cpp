#include "tests/support/DelayingRelay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace exq::test {

namespace {

using RelayClock = std::chrono::steady_clock;

void relayNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

sockaddr_in relayLoopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

struct RelayChunk {
    RelayClock::time_point due;
    std::string bytes;
    bool carriesProtocol = true; // not only alerts (see RecordReader)
};

// The smallest TLS record of application data that can carry a message of PostgreSQL's protocol:
// the message's type and length (5 bytes), TLS 1.3's inner content type (1) and the AEAD tag
// (16). TLS 1.3 sends an alert (2 bytes) as a shorter one; TLS 1.2 shows an alert's type.
constexpr std::size_t kSmallestMessageRecord = 5 + 1 + 16;
constexpr unsigned char kTlsAlert = 21;
constexpr unsigned char kTlsApplicationData = 23;

// Which bytes of a lane's TLS records carry the protocol (anything but alerts). Records may be
// split across chunks: a header is judged once whole.
class RecordReader {
public:
    // Whether `bytes` hold any part of a record that is not an alert.
    bool carriesProtocol(const char* bytes, std::size_t n)
    {
        bool carries = false;
        while (n > 0) {
            if (bodyLeft_ > 0) {
                const std::size_t taken = std::min(bodyLeft_, n);
                carries = carries || !alert_;
                bodyLeft_ -= taken;
                bytes += taken;
                n -= taken;
                continue;
            }
            header_[headerHave_++] = static_cast<unsigned char>(*bytes++);
            --n;
            if (headerHave_ < sizeof header_)
                continue;
            headerHave_ = 0;
            bodyLeft_ = (static_cast<std::size_t>(header_[3]) << 8) | header_[4];
            alert_ =
                header_[0] == kTlsAlert || (header_[0] == kTlsApplicationData && bodyLeft_ < kSmallestMessageRecord);
            carries = carries || !alert_;
        }
        return carries;
    }

private:
    unsigned char header_[5] = {};
    std::size_t headerHave_ = 0;
    std::size_t bodyLeft_ = 0;
    bool alert_ = false;
};

// One direction of a relayed connection: what was read, waiting for its time, then sent.
struct RelayLane {
    int from = -1;
    int to = -1;
    std::deque<RelayChunk> waiting;
    bool fromClosed = false;
    RecordReader records;
};

// PostgreSQL's request for TLS: length 8, code 80877103.
constexpr unsigned char kSslRequest[8] = {0, 0, 0, 8, 0x04, 0xD2, 0x16, 0x2F};

struct RelayPair {
    RelayLane up;   // client -> server
    RelayLane down; // server -> client
    // The server answered since the client last sent: the client's next sending is a new round trip.
    bool answered = true;
    bool dead = false;
    // Before TLS: the client's first bytes (an SSLRequest?) and whether the server took it.
    std::string opening;
    bool tlsAsked = false;
    bool tlsAnswered = false;
    bool tls = false;

    // Whether a chunk read on `lane` carries the protocol (see RecordReader), following the
    // connection from its opening into TLS.
    bool carriesProtocol(RelayLane& lane, const char* bytes, std::size_t n)
    {
        if (tls)
            return lane.records.carriesProtocol(bytes, n);
        if (&lane == &up && !tlsAsked && opening.size() < sizeof kSslRequest) {
            const std::size_t taken = std::min(sizeof kSslRequest - opening.size(), n);
            opening.append(bytes, taken);
            tlsAsked = opening.size() == sizeof kSslRequest &&
                       std::equal(opening.begin(), opening.end(), reinterpret_cast<const char*>(kSslRequest));
        } else if (&lane == &down && tlsAsked && !tlsAnswered && n > 0) {
            // The server's one-byte answer; after 'S' both sides speak TLS.
            tlsAnswered = true;
            tls = bytes[0] == 'S';
            if (tls && n > 1)
                down.records.carriesProtocol(bytes + 1, n - 1);
        }
        return true;
    }
};

} // namespace

DelayingRelay::DelayingRelay(int serverPort, std::chrono::milliseconds roundTrip) : serverPort_(serverPort)
{
    setRoundTrip(roundTrip);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address = relayLoopback(0);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0)
        throw std::runtime_error("relay: cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    relayNonBlocking(listener_);
    int wake[2];
    if (pipe(wake) != 0)
        throw std::runtime_error("relay: no pipe");
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    relayNonBlocking(wakeRead_);
    thread_ = std::thread([this] { serve(); });
}

DelayingRelay::~DelayingRelay()
{
    stopping_ = true;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(wakeWrite_, &byte, 1);
    thread_.join();
    close(listener_);
    close(wakeRead_);
    close(wakeWrite_);
}

void DelayingRelay::setRoundTrip(std::chrono::milliseconds roundTrip)
{
    halfTripMicros_ = std::chrono::duration_cast<std::chrono::microseconds>(roundTrip).count() / 2;
}

void DelayingRelay::reset()
{
    settle();
    roundTrips_ = 0;
    connections_ = 0;
}

std::int64_t DelayingRelay::roundTrips() const
{
    settle();
    return roundTrips_.load();
}

std::int64_t DelayingRelay::connections() const
{
    settle();
    return connections_.load();
}

void DelayingRelay::settle() const
{
    std::unique_lock<std::mutex> lock(settleMutex_);
    const std::uint64_t ticket = ++settleAsked_;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(wakeWrite_, &byte, 1);
    settled_.wait(lock, [&] { return settleDone_ >= ticket || stopping_; });
}

void DelayingRelay::serve()
{
    std::vector<std::unique_ptr<RelayPair>> pairs;
    std::vector<char> buffer(64 * 1024);
    while (!stopping_) {
        // Poll: the listener, the wake pipe, each open side for reading, each lane with a due
        // chunk for writing; the timeout is the next chunk's due time.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const RelayClock::time_point now = RelayClock::now();
        RelayClock::time_point next = now + std::chrono::milliseconds(200);
        for (const auto& pair : pairs) {
            for (RelayLane* lane : {&pair->up, &pair->down}) {
                if (!lane->fromClosed)
                    fds.push_back({lane->from, POLLIN, 0});
                if (!lane->waiting.empty()) {
                    if (lane->waiting.front().due <= now)
                        fds.push_back({lane->to, POLLOUT, 0});
                    else
                        next = std::min(next, lane->waiting.front().due);
                }
            }
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
        poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait)) + (wait > 0 ? 1 : 0));
        if (stopping_)
            break;
        char drain[16];
        while (read(wakeRead_, drain, sizeof drain) > 0) {
        }
        // Asked to settle before this pass: answered once the pass has read every client (a
        // later asking left its byte in the pipe for the next pass).
        std::uint64_t settling = 0;
        {
            const std::lock_guard<std::mutex> lock(settleMutex_);
            settling = settleAsked_;
        }
        // New clients: each gets its own connection to the server.
        for (;;) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0)
                break;
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = relayLoopback(serverPort_);
            if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                close(client);
                close(server);
                continue;
            }
            relayNonBlocking(client);
            relayNonBlocking(server);
            auto pair = std::make_unique<RelayPair>();
            pair->up.from = client;
            pair->up.to = server;
            pair->down.from = server;
            pair->down.to = client;
            pairs.push_back(std::move(pair));
            ++connections_;
        }
        const RelayClock::time_point arrived = RelayClock::now();
        const auto half = std::chrono::microseconds(halfTripMicros_.load());
        for (auto& pair : pairs) {
            for (RelayLane* lane : {&pair->up, &pair->down}) {
                // Read what came.
                while (!lane->fromClosed) {
                    const ssize_t n = recv(lane->from, buffer.data(), buffer.size(), 0);
                    if (n > 0) {
                        const bool carries = pair->carriesProtocol(*lane, buffer.data(), static_cast<size_t>(n));
                        if (lane == &pair->up && carries && pair->answered) {
                            ++roundTrips_;
                            pair->answered = false;
                        }
                        lane->waiting.push_back(
                            {arrived + half, std::string(buffer.data(), static_cast<size_t>(n)), carries});
                    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                        lane->fromClosed = true;
                    } else {
                        break;
                    }
                }
                // Send what is due.
                while (!lane->waiting.empty() && lane->waiting.front().due <= RelayClock::now()) {
                    RelayChunk& chunk = lane->waiting.front();
                    const ssize_t n = send(lane->to, chunk.bytes.data(), chunk.bytes.size(), MSG_NOSIGNAL);
                    if (n < 0) {
                        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                            break;
                        pair->dead = true;
                        break;
                    }
                    if (lane == &pair->down && chunk.carriesProtocol)
                        pair->answered = true;
                    chunk.bytes.erase(0, static_cast<size_t>(n));
                    if (chunk.bytes.empty())
                        lane->waiting.pop_front();
                }
                // A side that closed closes the other once what it sent has gone.
                if (lane->fromClosed && lane->waiting.empty())
                    shutdown(lane->to, SHUT_WR);
            }
            if (pair->up.fromClosed && pair->down.fromClosed && pair->up.waiting.empty() && pair->down.waiting.empty())
                pair->dead = true;
        }
        if (settling > 0) {
            {
                const std::lock_guard<std::mutex> lock(settleMutex_);
                settleDone_ = std::max(settleDone_, settling);
            }
            settled_.notify_all();
        }
        for (auto it = pairs.begin(); it != pairs.end();) {
            if ((*it)->dead) {
                close((*it)->up.from);
                close((*it)->up.to);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& pair : pairs) {
        close(pair->up.from);
        close(pair->up.to);
    }
    {
        const std::lock_guard<std::mutex> lock(settleMutex_);
        settleDone_ = settleAsked_;
    }
    settled_.notify_all();
}

} // namespace exq::test
