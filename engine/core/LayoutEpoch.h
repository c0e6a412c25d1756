#pragma once
// A process-wide count of the changes that can alter what a layout pass (the
// UI's canvases) reads from the object tree. The layout marks what it reads
// (Transform::MarkLaidOut); the core counts, for a marked transform, a local
// position changed to another value (a placement-marked one: any change of
// its placement), a child added, removed, reparented or reordered, its or a
// child's activity changed, and a component added, enabled, disabled or
// destroyed on it, or it or a child destroyed. The layout's own types count
// their settings (Component::CountLayoutChange). A layout that sees the
// count where its last pass left it may keep that pass's result; each change
// also stamps the laid-out chain above it (Transform::GetLayoutStamp), so a
// pass lays out again only the trees whose stamps moved. Main thread only.
#include <cstdint>

namespace eng {

class LayoutEpoch {
public:
    static std::uint64_t Now() { return m_Count; }
    static void Bump() { ++m_Count; }

private:
    static inline std::uint64_t m_Count = 0;
};

} // namespace eng
