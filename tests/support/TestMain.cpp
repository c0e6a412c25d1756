// The main of every test program. ctest runs the cases of one program side
// by side as separate processes, so each process gets a scratch folder of
// its own as its temporary folder (TMPDIR, and gtest's TEST_TMPDIR), removed
// at exit: cases that write files never race each other. Tests run with no
// display and no sound card unless the caller says otherwise. A failed
// ASSERT ends its case even inside a helper (see FatalFailureEndsTheCase).
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

// Under the sanitizers: allocations SDL keeps for the process are not leaks
// of ours. Programs that make GL contexts skip the leak check altogether:
// Mesa's llvmpipe keeps allocations in code it compiles at run time and in
// driver libraries it unloads before the check runs, which cannot be told
// from ours; address and undefined-behaviour checks stay on.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:libSDL2_mixer\n"; }
#ifdef FITRUN_NO_LEAK_CHECK
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

// An ASSERT only returns from the function it is written in: one in a helper
// (a fixture's "load the stage and wait for it") lets the case run on past
// it, into the null handles the check was there to guard, and a crash there
// ends the whole program with every later case unrun. Thrown instead, the
// failure ends its case at once (gtest catches its own AssertionException
// after the failure is printed) and the next case runs. Failures gtest
// reports itself (no file: an exception it caught) and failures while an
// exception is already unwinding are left as they are.
class FatalFailureEndsTheCase : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (result.fatally_failed() && result.file_name() && std::uncaught_exceptions() == 0)
            throw ::testing::AssertionException(result);
    }
};

} // namespace

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    namespace fs = std::filesystem;
    std::error_code ec;
    const char* base = std::getenv("TMPDIR");
    fs::path root = fs::path(base && *base ? base : "/tmp") / ("fitrun-test-" + std::to_string(::getpid()));
    fs::create_directories(root, ec);
    if (!ec) {
        const std::string dir = root.string() + "/";
        ::setenv("TMPDIR", root.c_str(), 1);
        ::setenv("TEST_TMPDIR", dir.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    // Last, so the printer has shown the failure before it is thrown.
    ::testing::UnitTest::GetInstance()->listeners().Append(new FatalFailureEndsTheCase);
    const int rc = RUN_ALL_TESTS();
    if (!ec) fs::remove_all(root, ec);
    return rc;
}
