// The main of every test program. ctest runs the cases of one program side
// by side as separate processes, so each process gets a scratch folder of
// its own as its temporary folder (TMPDIR, and gtest's TEST_TMPDIR), removed
// at exit: cases that write files never race each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

int main(int argc, char** argv) {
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
    const int rc = RUN_ALL_TESTS();
    if (!ec) fs::remove_all(root, ec);
    return rc;
}
