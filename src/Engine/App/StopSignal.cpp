#include "Engine/App/StopSignal.h"

#include <csignal>
#include <signal.h>

namespace Engine {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void OnStopSignal(int) {
    stopRequested = 1;
}

} // namespace

void StopSignal::Install() {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on; the handler runs once, the next signal of its kind is the default.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignal::Requested() {
    return stopRequested != 0;
}

void StopSignal::Clear() {
    stopRequested = 0;
}

void StopSignal::Request() {
    stopRequested = 1;
}

} // namespace Engine
