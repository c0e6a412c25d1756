/*
 * Turns a hangup into a flag that the run can poll, instead of letting the signal end the process.
 */
#include "program/RunSignals.h"

#include <signal.h>

#include "engine/core/FileUtil.h"

namespace game {
namespace {

// A handler's store to this type cannot be seen half done.
volatile sig_atomic_t g_Hangup = 0;

extern "C" void OnHangup(int) { g_Hangup = 1; }

} // namespace

void InstallRunSignals() {
    g_Hangup = 0;
    struct sigaction sa {};
    sa.sa_handler = OnHangup;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGHUP, &sa, nullptr);
    eng::IgnoreFileSizeSignal();
}

bool HangupRequested() { return g_Hangup != 0; }

} // namespace game
