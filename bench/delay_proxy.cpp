// The delaying proxy as a program of its own, so that its threads share no
// address space with the program being measured.
// Usage: delay_proxy <host> <port> <delay in ms>. It writes the port it
// listens on as one line and runs until its standard input closes.
#include "DelayProxy.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: delay_proxy <host> <port> <delay in ms>\n");
        return 2;
    }
    TDelayProxy proxy(argv[1], uint16_t(std::atoi(argv[2])), std::chrono::milliseconds(std::atoi(argv[3])));
    std::printf("%u\n", unsigned(proxy.Port()));
    std::fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
