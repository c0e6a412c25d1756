/*
 * Adds up the bytes a tiled GPU would move as framebuffers are bound, cleared, drawn to,
 * invalidated and blitted. Clear and Draw count a load when a pass first uses an attachment that
 * still needs its old content; EndPass counts the stores and resets the slots. EndFrame ends the
 * pass before it reads the total, so the last stores are included.
 */
#include "engine/render/TileTraffic.h"

namespace eng {

void TileTraffic::Define(std::uint32_t framebuffer, std::int64_t colourBytes, std::int64_t depthBytes) {
    Target& t = m_Targets[framebuffer];
    t = Target{};
    t.colour.bytes = colourBytes;
    t.depth.bytes = depthBytes;
}

void TileTraffic::Bind(std::uint32_t framebuffer) {
    // Binding the same framebuffer again continues the pass, so it costs no store and no new load.
    if (m_InPass && framebuffer == m_Bound) return;
    EndPass();
    m_Bound = framebuffer;
    m_InPass = true;
}

TileTraffic::Slot* TileTraffic::SlotOf(Attachment a) {
    if (!m_InPass) return nullptr;
    auto it = m_Targets.find(m_Bound);
    if (it == m_Targets.end()) return nullptr;
    Slot& s = a == Attachment::Colour ? it->second.colour : it->second.depth;
    // Outside a pass, or for an undeclared framebuffer or an absent attachment, callers get null
    // and count nothing.
    return s.bytes > 0 ? &s : nullptr;
}

void TileTraffic::Clear(Attachment a, bool whole) {
    Slot* s = SlotOf(a);
    if (!s) return;
    // A partial clear keeps the rest: the tile needs what was there.
    if (s->state == State::Untouched) {
        if (whole) s->state = State::Fresh;
        else {
            m_Bytes += s->bytes;
            s->state = State::Loaded;
        }
    }
    s->touched = true;
    s->invalidated = false;
}

void TileTraffic::Draw(bool colour, bool depth) {
    for (Attachment a : {Attachment::Colour, Attachment::Depth}) {
        if (!(a == Attachment::Colour ? colour : depth)) continue;
        Slot* s = SlotOf(a);
        if (!s) continue;
        if (s->state == State::Untouched) {
            m_Bytes += s->bytes;
            s->state = State::Loaded;
        }
        s->touched = true;
        // Content drawn after an invalidate is wanted again, so the pass must store it.
        s->invalidated = false;
    }
}

void TileTraffic::Invalidate(Attachment a) {
    Slot* s = SlotOf(a);
    if (!s) return;
    if (s->state == State::Untouched) s->state = State::Fresh;
    s->invalidated = true;
}

void TileTraffic::Blit(std::int64_t readBytes, std::int64_t writeBytes) {
    EndPass();
    m_Bytes += readBytes + writeBytes;
}

void TileTraffic::EndPass() {
    if (!m_InPass) return;
    m_InPass = false;
    auto it = m_Targets.find(m_Bound);
    if (it == m_Targets.end()) return;
    for (Slot* s : {&it->second.colour, &it->second.depth}) {
        // A 1000-byte attachment drawn to without a clear costs 2000, load and store; cleared
        // whole first, 1000; also invalidated at the end, 0.
        if (s->touched && !s->invalidated) m_Bytes += s->bytes;
        s->state = State::Untouched;
        s->touched = s->invalidated = false;
    }
}

std::int64_t TileTraffic::EndFrame() {
    EndPass();
    const std::int64_t b = m_Bytes;
    m_Bytes = 0;
    return b;
}

} // namespace eng
