#pragma once
// The process signals a run handles itself. SIGHUP (the terminal or session
// went away) ends the run like a quit request, so the run still writes its
// report, as SIGINT and SIGTERM do through the platform's quit event.
// SIGXFSZ is ignored, so a write past a file size limit fails and is reported
// instead of killing the game. Install once at start-up; main thread.
namespace game {

void InstallRunSignals();
// True once SIGHUP has arrived since InstallRunSignals.
bool HangupRequested();

} // namespace game
