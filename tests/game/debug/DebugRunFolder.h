#pragma once
// What every debug-scene test world starts with: a fresh folder of its own
// as the working folder (the screenshot tool makes its folder there) and as
// the persistent data folder, and the process-wide values of the system root,
// the common services and the debug menu's request put back to a first start.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/game/support/FreshProcess.h"

namespace test {

inline void StartDebugRun(const char* name) {
    namespace fs = std::filesystem;
    const char* base = std::getenv("TEST_TMPDIR");
    fs::path dir = fs::path(base ? base : "/tmp") / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    test::FreshProcess(dir / "data");
}

} // namespace test
