#pragma once
// Replaces a file's contents so that a reader sees either the old file or the
// new one, never a cut or empty one: the bytes go to "<path>.tmp" in the same
// folder, are flushed to the device, and the temporary is renamed over the
// target. Blocking; main thread (one writer per path at a time).
#include <string>
#include <string_view>

class AtomicFileWriter {
public:
    // The step at which a write failed, or None.
    enum class Step { None, Open, Write, Flush, Rename };

    struct Result {
        Step failedAt = Step::None;
        std::string error;   // what failed, with the path and the system's reason
        bool Ok() const { return failedAt == Step::None; }
    };

    // The folder must exist. On failure the target is untouched and the
    // temporary is removed.
    static Result Write(const std::string& path, std::string_view bytes);

    static std::string TempPathFor(const std::string& path) { return path + ".tmp"; }

    // Tests: makes the next Write fail at this step as if the system had
    // refused it (Step::None clears it).
    static void FailNextWriteAt(Step step);
};
