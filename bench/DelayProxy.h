#pragma once
// A TCP proxy on the loopback that holds every piece of data for a fixed
// time in each direction before passing it on, so that a benchmark against
// the local test server sees the round trips of a distant one. The data
// keeps flowing at full speed: only its arrival is late.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TDelayProxy {
public:
    // Listens on a free loopback port and forwards to host:port.
    TDelayProxy(std::string host, uint16_t port, std::chrono::microseconds delay);
    TDelayProxy(const TDelayProxy&) = delete;
    TDelayProxy& operator=(const TDelayProxy&) = delete;
    ~TDelayProxy();

    uint16_t Port() const { return FPort; }

private:
    struct Link;
    void Accept();

    std::string FHost;
    uint16_t FTargetPort;
    std::chrono::microseconds FDelay;
    int FListener = -1;
    uint16_t FPort = 0;
    std::atomic<bool> FStopping{false};
    std::thread FAcceptor;
    std::mutex FLinksLock;
    std::vector<std::unique_ptr<Link>> FLinks;
};
