// Cases for TestMainCheck.sh, which expects the first to fail and the second
// to pass; not a test program of its own (ctest runs it only through the script).
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int* s_Guarded = nullptr;   // what the failed check below stands guard over

void NeedGuarded() { ASSERT_TRUE(s_Guarded) << "nothing to guard"; }

TEST(HelperAssert, AFailedHelperEndsItsCase) {
    NeedGuarded();
    // Past a failed check the case would use what it found missing.
    if (!s_Guarded) std::abort();
}

TEST(HelperAssert, LaterCasesStillRun) { SUCCEED(); }

} // namespace
