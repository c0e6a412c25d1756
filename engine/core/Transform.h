#pragma once
// Placement of a GameObject: local position, rotation and scale relative to
// its parent, with the world matrix cached and recomputed on demand. Every
// GameObject has exactly one, as a member; it lives and dies with it. The
// children themselves are owned by the GameObject. Main thread only.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class GameObject;
class Transform;

// Told about the first change of a watched transform's world placement (its
// own or an ancestor's) or of its object's layer since the watcher last
// re-armed it, so a system that keeps copies of placements (physics) visits
// what moved instead of scanning. Main thread only.
class TransformWatcher {
public:
    virtual void TransformChanged(std::int32_t watchId) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    GameObject& GetGameObject() const { return *m_Owner; }

    Vec3 GetLocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vec3 p);
    Quat GetLocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(Quat q);
    Vec3 GetLocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }
    Vec3 GetLocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vec3 s);
    // Sets all three local values with one change notification.
    void SetLocalPose(Vec3 p, Quat q, Vec3 s);
    // SetLocalPose for many transforms at once (an animated skeleton): the
    // same poses, world matrices, watcher reports in the same order, and new
    // change stamps, but a transform whose ancestor was marked earlier in the
    // list is not walked again (its subtree already was).
    struct Pose {
        Transform* transform;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    static void SetLocalPoses(const std::vector<Pose>& poses);

    Vec3 GetPosition() const;
    void SetPosition(Vec3 p);
    Quat GetRotation() const;
    void SetRotation(Quat q);
    Vec3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    void SetPositionAndRotation(Vec3 p, Quat q);
    // World scale, ignoring any skew from rotated non-uniform parents.
    Vec3 GetLossyScale() const;

    Vec3 Forward() const { return GetRotation() * Vec3::Forward(); }
    Vec3 Right() const { return GetRotation() * Vec3::Right(); }
    Vec3 Up() const { return GetRotation() * Vec3::Up(); }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());
    // Moves by delta in world space (or local axes when relativeToSelf).
    void Translate(Vec3 delta, bool relativeToSelf = false);
    // Rotates by Euler degrees about the local axes.
    void Rotate(Vec3 eulerDeg);
    // Turns by deg about an axis given in world space, through the object's own position.
    void RotateWorld(Vec3 worldAxis, float deg);
    // Turns by deg about a world axis through a world point: position and rotation both move.
    void RotateAround(Vec3 worldPoint, Vec3 worldAxis, float deg);

    const Mat4& GetLocalToWorld() const;
    // The inverse of GetLocalToWorld, kept until the placement changes.
    const Mat4& GetWorldToLocal() const;
    Vec3 TransformPoint(Vec3 p) const { return GetLocalToWorld().MultiplyPoint3x4(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return GetWorldToLocal().MultiplyPoint3x4(p); }
    Vec3 TransformDirection(Vec3 d) const { return GetRotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return GetRotation().Inverse() * d; }

    // Hierarchy (the children are owned by the GameObject; these are views).
    Transform* GetParent() const;
    // Moves this object under parent (nullptr: to the root of its scene).
    // worldPositionStays keeps the world placement; otherwise the local values stay.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetChildCount() const;
    Transform* GetChild(int index) const;
    // A descendant by path "A/B/C" (each step a direct child's name); nullptr if absent.
    // Inactive objects are found too.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& ancestor) const;
    Transform& GetRoot();

    // Increases whenever this transform's world placement may have changed
    // (own change or an ancestor's). Physics compares it to decide what to push.
    // The latest stamp along the chain up to the root: a change stamps only
    // the transform changed, not each one under it.
    std::uint64_t GetChangeStamp() const;

    // One watcher per transform (nullptr: none) and the id it knows it by;
    // armed until the next change is reported.
    void SetWatcher(TransformWatcher* watcher, std::int32_t watchId);
    void RearmWatch() { m_WatchReported = false; }
    TransformWatcher* GetWatcher() const { return m_Watcher; }
    // This transform or one under it has (or once had) a watcher: something
    // reads placements here (physics).
    bool HasWatcherBelow() const { return m_WatchedBelow; }
    std::int32_t GetWatchId() const { return m_WatchId; }

    // Something here keeps a size that the scales along its chain make (a
    // mesh renderer, for the sight lines' blockers): from now on a scale
    // grown here or above counts in GrowthEpoch. Scales of transforms with
    // nothing such below (texts, skeletons) change without it.
    void MarkSizedBelow();

    // What a layout reads of this transform, for LayoutEpoch to count: its
    // object's children, activity and components (Structure), also its local
    // position (Position), also any change of its placement (Placement).
    // Raised, never lowered.
    enum class LaidOut : std::uint8_t { No, Structure, Position, Placement };
    void MarkLaidOut(LaidOut what) {
        if (m_LaidOut < what) m_LaidOut = what;
    }
    bool IsLaidOut() const { return m_LaidOut != LaidOut::No; }
    // A change a layout may read here: counted in LayoutEpoch where this
    // transform or its parent is laid out (always with `always`), and the
    // count stamped on the laid-out chain from there up, so a layout can
    // tell which of its trees changed.
    void CountLayoutChange(bool always = false);
    // The count at the last change stamped here (0: none).
    std::uint64_t GetLayoutStamp() const { return m_LayoutStamp; }

private:
    friend class GameObject;
    friend class World;
    explicit Transform(GameObject& owner) : m_Owner(&owner) {}
    void MarkDirty();
    // Dirties and reports everything under this one; Fully: no shortcut (a
    // subtree just attached may hold clean transforms under dirty ones).
    void DirtyBelow();
    void DirtyBelowFully();
    // After this one was given a parent: its ancestors learn of a watcher or
    // a sized object below.
    void TellAncestors();
    // Before m_LocalPosition becomes p: a laid-out transform counts a real move.
    void LocalPositionChanging(Vec3 p) {
        if (m_LaidOut >= LaidOut::Position && !(p == m_LocalPosition)) CountLayoutChange();
    }
    void ReportToWatcher() {
        if (m_Watcher && !m_WatchReported) {
            m_WatchReported = true;
            m_Watcher->TransformChanged(m_WatchId);
        }
    }

    GameObject* m_Owner;
    Vec3 m_LocalPosition{};
    Quat m_LocalRotation{};
    Vec3 m_LocalScale{1, 1, 1};
    mutable Mat4 m_LocalToWorld{};
    mutable bool m_WorldDirty = true;
    mutable Mat4 m_WorldToLocal{};
    mutable bool m_InverseDirty = true;   // set whenever m_WorldDirty is
    mutable Quat m_WorldRotation{};
    mutable bool m_RotationDirty = true;  // set whenever m_WorldDirty is
    std::uint64_t m_ChangeStamp = 1;
    TransformWatcher* m_Watcher = nullptr;
    std::int32_t m_WatchId = -1;
    bool m_WatchReported = false;
    bool m_PoseMarked = false;   // inside SetLocalPoses: marked by it
    // This transform or one under it has (or once had) a watcher. Whenever it
    // is set, so is every ancestor's; a dirty transform has only dirty ones
    // under it, so a change above skips a dirty subtree without the flag.
    bool m_WatchedBelow = false;
    // This transform or one under it has (or once had) something sized by
    // scales (MarkSizedBelow); whenever set, so is every ancestor's.
    bool m_SizedBelow = false;
    LaidOut m_LaidOut = LaidOut::No;   // see MarkLaidOut
    std::uint64_t m_LayoutStamp = 0;   // see GetLayoutStamp
};

} // namespace eng
