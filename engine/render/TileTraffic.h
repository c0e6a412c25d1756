#pragma once
// A model of the framebuffer traffic of a tiled GPU (the phones' kind), fed
// with what the renderer tells GL: the bytes loaded from memory into tile
// memory and stored back, per frame. A pass is the span during which one
// framebuffer is drawn to; it starts when that framebuffer is bound and ends
// when another is, at a blit or at the frame's end. An attachment the pass
// uses without having cleared or invalidated it first is loaded; one the
// pass touched and did not invalidate before it ended is stored. A blit (or
// a resolve) ends the pass and reads its source region and writes its
// target region. Pure bookkeeping, no GL; owned by the renderer; main thread.
#include <cstdint>
#include <map>

namespace eng {

enum class Attachment { Colour, Depth };

class TileTraffic {
public:
    // Declares (or redeclares) a framebuffer's attachments by their size in bytes (0: none).
    void Define(std::uint32_t framebuffer, std::int64_t colourBytes, std::int64_t depthBytes);
    void Forget(std::uint32_t framebuffer) { m_Targets.erase(framebuffer); }

    // Draws go to this framebuffer from now on (a different one ends the current pass).
    void Bind(std::uint32_t framebuffer);
    // A clear of an attachment of the bound framebuffer; whole: it covers all of it.
    void Clear(Attachment a, bool whole);
    // Content drawn: the attachments it uses (depth: tested or written).
    void Draw(bool colour, bool depth);
    // The attachment's content is not needed any more (glInvalidateFramebuffer).
    void Invalidate(Attachment a);
    // A blit or resolve: ends the pass, reads readBytes of its source and
    // writes writeBytes of its target (in memory: a later pass on either loads).
    void Blit(std::int64_t readBytes, std::int64_t writeBytes);

    // Ends the pass; returns the bytes moved since the last call.
    std::int64_t EndFrame();

private:
    enum class State { Untouched, Fresh, Loaded };   // Fresh: cleared or invalidated before use
    struct Slot {
        std::int64_t bytes = 0;
        State state = State::Untouched;
        bool touched = false;       // drawn to or cleared in this pass
        bool invalidated = false;   // since last touched
    };
    struct Target {
        Slot colour, depth;
    };
    void EndPass();
    Slot* SlotOf(Attachment a);

    std::map<std::uint32_t, Target> m_Targets;
    std::uint32_t m_Bound = 0;
    bool m_InPass = false;
    std::int64_t m_Bytes = 0;
};

} // namespace eng
