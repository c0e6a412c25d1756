#pragma once
// A fault that leaves the run nothing to play (content the stage cannot be
// built without): raised by whoever finds it, logged as an error; the
// program ends the run with exit status 1 after the frame, naming the first
// one. Main thread.
#include <string>

namespace game {

class RunFault {
public:
    static void Raise(const std::string& what);
    static bool Raised() { return !s_First.empty(); }
    // The first fault raised ("" when none).
    static const std::string& First() { return s_First; }
    // Tests: forgets the faults raised.
    static void Reset() { s_First.clear(); }

private:
    static inline std::string s_First;
};

} // namespace game
