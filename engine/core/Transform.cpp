/*
 * Stores local poses, derives world values from them on demand and moves objects within the
 * hierarchy. Pose setters write the local value first and then call MarkDirty, which stamps the
 * change, reports it and flags the subtree; getters rebuild a cached matrix or rotation when its
 * flag is set. World-space setters convert to local values through the parent. The hierarchy
 * itself lives in GameObject, so every walk goes through m_Owner.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/GrowthEpoch.h"
#include "engine/core/LayoutEpoch.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace eng {
namespace {
std::uint64_t g_Stamp = 1;
}

void Transform::SetWatcher(TransformWatcher* watcher, std::int32_t watchId) {
    m_Watcher = watcher;
    m_WatchId = watchId;
    m_WatchReported = false;
    // The flag covers this transform too, and it stays set when the watcher is removed; that costs
    // extra walks but loses no report.
    if (watcher && !m_WatchedBelow) {
        m_WatchedBelow = true;
        TellAncestors();
    }
}

// Carries the two flags upward, stopping at the first ancestor that already has one, since
// everything above it was flagged then. This holds only if a newly attached subtree calls it, as
// SetParent does.
void Transform::TellAncestors() {
    if (m_WatchedBelow)
        for (GameObject* p = m_Owner->m_Parent; p && !p->m_Transform.m_WatchedBelow; p = p->m_Parent)
            p->m_Transform.m_WatchedBelow = true;
    if (m_SizedBelow)
        for (GameObject* p = m_Owner->m_Parent; p && !p->m_Transform.m_SizedBelow; p = p->m_Parent)
            p->m_Transform.m_SizedBelow = true;
}

void Transform::MarkSizedBelow() {
    if (m_SizedBelow) return;
    m_SizedBelow = true;
    TellAncestors();
}

// MarkDirty stamps only the changed transform, so a change above is found by taking the largest
// stamp on the way to the root: own stamp 5 under a parent stamped 9 gives 9.
std::uint64_t Transform::GetChangeStamp() const {
    std::uint64_t s = m_ChangeStamp;
    for (const GameObject* p = m_Owner->m_Parent; p; p = p->m_Parent) s = std::max(s, p->m_Transform.m_ChangeStamp);
    return s;
}

// Starts at this transform if it is laid out, otherwise at its parent, and stamps the unbroken run
// of laid-out ancestors. With neither laid out nothing happens, unless always is set, which still
// bumps the epoch.
void Transform::CountLayoutChange(bool always) {
    Transform* from = IsLaidOut() ? this : GetParent();
    if (!from || !from->IsLaidOut()) from = nullptr;
    if (!from && !always) return;
    LayoutEpoch::Bump();
    for (Transform* t = from; t && t->IsLaidOut(); t = t->GetParent()) t->m_LayoutStamp = LayoutEpoch::Now();
}

void Transform::MarkDirty() {
    if (m_LaidOut == LaidOut::Placement) CountLayoutChange();
    m_ChangeStamp = ++g_Stamp;
    ReportToWatcher();
    m_WorldDirty = m_InverseDirty = m_RotationDirty = true;
    DirtyBelow();
}

// Skipping works because GetLocalToWorld rebuilds the ancestors before a descendant, so a dirty
// transform has no clean matrix beneath it.
void Transform::DirtyBelow() {
    for (const auto& c : m_Owner->m_Children) {
        Transform& t = c->m_Transform;
        // Dirty already, and so is all under it: only watchers below would need telling.
        if (t.m_WorldDirty && !t.m_WatchedBelow) continue;
        t.ReportToWatcher();
        t.m_WorldDirty = t.m_InverseDirty = t.m_RotationDirty = true;
        t.DirtyBelow();
    }
}

void Transform::DirtyBelowFully() {
    for (const auto& c : m_Owner->m_Children) {
        Transform& t = c->m_Transform;
        t.ReportToWatcher();
        t.m_WorldDirty = t.m_InverseDirty = t.m_RotationDirty = true;
        t.DirtyBelowFully();
    }
}

void Transform::SetLocalPosition(Vec3 p) {
    // Called while m_LocalPosition still holds the old value, so keep it ahead of the assignment.
    LocalPositionChanging(p);
    m_LocalPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    m_LocalRotation = q.Normalized();
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    if (m_SizedBelow) GrowthEpoch::ScaleChanged(m_LocalScale, s);
    m_LocalScale = s;
    MarkDirty();
}
void Transform::SetLocalPose(Vec3 p, Quat q, Vec3 s) {
    LocalPositionChanging(p);
    m_LocalPosition = p;
    m_LocalRotation = q.Normalized();
    if (m_SizedBelow) GrowthEpoch::ScaleChanged(m_LocalScale, s);
    m_LocalScale = s;
    MarkDirty();
}

// Each entry's transform must be non-null. All values are stored before any marking, so a watcher
// told in the second loop finds the whole batch applied.
void Transform::SetLocalPoses(const std::vector<Pose>& poses) {
    for (const Pose& p : poses) {
        Transform& t = *p.transform;
        t.LocalPositionChanging(p.position);
        t.m_LocalPosition = p.position;
        t.m_LocalRotation = p.rotation.Normalized();
        if (t.m_SizedBelow) GrowthEpoch::ScaleChanged(t.m_LocalScale, p.scale);
        t.m_LocalScale = p.scale;
    }
    // In list order, as one SetLocalPose after another would: the first
    // walk over a subtree bumps and reports it all, a later one under it
    // would only bump its stamps again.
    for (const Pose& p : poses) {
        Transform& t = *p.transform;
        bool covered = false;
        // Starts at the parent, so a transform listed twice is marked twice. For A then its child
        // B, A's walk covers B; for B then A, both are marked.
        for (GameObject* g = t.m_Owner->m_Parent; g && !covered; g = g->m_Parent) covered = g->m_Transform.m_PoseMarked;
        if (covered) continue;
        t.MarkDirty();
        t.m_PoseMarked = true;
    }
    for (const Pose& p : poses) p.transform->m_PoseMarked = false;
}

const Mat4& Transform::GetLocalToWorld() const {
    if (m_WorldDirty) {
        Mat4 local = Mat4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
        if (GameObject* p = m_Owner->m_Parent) m_LocalToWorld = p->m_Transform.GetLocalToWorld() * local;
        else m_LocalToWorld = local;
        m_WorldDirty = false;
    }
    return m_LocalToWorld;
}

const Mat4& Transform::GetWorldToLocal() const {
    // GetLocalToWorld clears m_WorldDirty but not m_InverseDirty, so the inverse is still rebuilt
    // after someone has read the forward matrix.
    if (m_WorldDirty || m_InverseDirty) {
        m_WorldToLocal = GetLocalToWorld().Inverse();
        m_InverseDirty = false;
    }
    return m_WorldToLocal;
}

Vec3 Transform::GetPosition() const {
    if (!m_Owner->m_Parent) return m_LocalPosition;
    const Mat4& m = GetLocalToWorld();
    return {m.m[12], m.m[13], m.m[14]};
}

void Transform::SetPosition(Vec3 p) {
    const Vec3 local = m_Owner->m_Parent ? m_Owner->m_Parent->m_Transform.InverseTransformPoint(p) : p;
    LocalPositionChanging(local);
    m_LocalPosition = local;
    MarkDirty();
}

Quat Transform::GetRotation() const {
    // Kept while the placement is unchanged (a transform skipped by a change
    // above is world-dirty already); the same products in the same order as ever.
    if (m_RotationDirty || m_WorldDirty) {
        Quat q = m_LocalRotation;
        for (GameObject* p = m_Owner->m_Parent; p; p = p->m_Parent) q = p->m_Transform.m_LocalRotation * q;
        m_WorldRotation = q;
        // m_WorldDirty stays set, as the matrix is untouched; until that is read, every call
        // recomputes the rotation.
        m_RotationDirty = false;
    }
    return m_WorldRotation;
}

void Transform::SetRotation(Quat q) {
    if (GameObject* parent = m_Owner->m_Parent) m_LocalRotation = (parent->m_Transform.GetRotation().Inverse() * q).Normalized();
    else m_LocalRotation = q.Normalized();
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    if (GameObject* parent = m_Owner->m_Parent) {
        const Vec3 local = parent->m_Transform.InverseTransformPoint(p);
        LocalPositionChanging(local);
        m_LocalPosition = local;
        m_LocalRotation = (parent->m_Transform.GetRotation().Inverse() * q).Normalized();
    } else {
        LocalPositionChanging(p);
        m_LocalPosition = p;
        m_LocalRotation = q.Normalized();
    }
    MarkDirty();
}

// Multiplies scales axis by axis and ignores rotations, so beneath a rotated, unevenly scaled
// parent it only approximates the true shape.
Vec3 Transform::GetLossyScale() const {
    Vec3 s = m_LocalScale;
    for (GameObject* p = m_Owner->m_Parent; p; p = p->m_Parent) s = Scale(s, p->m_Transform.m_LocalScale);
    return s;
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - GetPosition();
    if (d.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

void Transform::Translate(Vec3 delta, bool relativeToSelf) {
    SetPosition(GetPosition() + (relativeToSelf ? GetRotation() * delta : delta));
}

// Multiplying on the right turns about the object's own axes; RotateWorld multiplies on the left
// to turn about a world axis.
void Transform::Rotate(Vec3 eulerDeg) { SetLocalRotation(m_LocalRotation * Quat::Euler(eulerDeg)); }

void Transform::RotateWorld(Vec3 worldAxis, float deg) {
    if (worldAxis.SqrLength() < 1e-12f) return;
    SetRotation(Quat::AxisAngle(worldAxis.Normalized(), deg) * GetRotation());
}

void Transform::RotateAround(Vec3 worldPoint, Vec3 worldAxis, float deg) {
    if (worldAxis.SqrLength() < 1e-12f) return;
    const Quat q = Quat::AxisAngle(worldAxis.Normalized(), deg);
    // Rotates the offset from the pivot and adds the pivot back: from (3,0,0) around (1,0,0), 180
    // degrees about y gives (-1,0,0).
    SetPositionAndRotation(worldPoint + q * (GetPosition() - worldPoint), q * GetRotation());
}

Transform* Transform::GetParent() const { return m_Owner->m_Parent ? &m_Owner->m_Parent->m_Transform : nullptr; }

int Transform::GetChildCount() const { return int(m_Owner->m_Children.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return &m_Owner->m_Children[std::size_t(index)]->m_Transform;
}

// Walks down one name at a time. Empty segments are skipped, so "A//B" equals "A/B" and an empty
// path returns this transform. Among equal names the first child wins, without backtracking into
// the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (const auto& c : cur->m_Owner->m_Children)
            if (c->m_Name == name) {
                next = &c->m_Transform;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    auto* list = m_Owner->OwnerList();
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == m_Owner) return int(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto* list = m_Owner->OwnerList();
    if (!list) return;
    int cur = GetSiblingIndex();
    index = std::clamp(index, 0, int(list->size()) - 1);
    if (cur == index) return;
    CountLayoutChange();
    // Holding the pointer here keeps the object alive while its slot is erased. The index then
    // applies to the shortened list: moving A to 2 in [A, B, C, D] leaves [B, C, D], then [B, C,
    // A, D].
    std::unique_ptr<GameObject> owned = std::move((*list)[std::size_t(cur)]);
    list->erase(list->begin() + cur);
    list->insert(list->begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    if (auto* list = m_Owner->OwnerList()) SetSiblingIndex(int(list->size()) - 1);
}

// A transform counts as a child of itself, which is how SetParent also refuses to parent an object
// to itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const GameObject* g = m_Owner; g; g = g->m_Parent)
        if (&g->m_Transform == &ancestor) return true;
    return false;
}

Transform& Transform::GetRoot() {
    GameObject* g = m_Owner;
    while (g->m_Parent) g = g->m_Parent;
    return g->m_Transform;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& me = *m_Owner;
    GameObject* newParent = parent ? &parent->GetGameObject() : nullptr;
    // An object with neither parent nor scene still goes on, so it can be placed in one.
    if (newParent == me.m_Parent && (newParent || me.m_Scene)) return;
    if (newParent && parent->IsChildOf(*this)) {
        Log::Error("cannot parent \"", me.GetPath(), "\" under its own descendant \"", newParent->GetPath(), "\"");
        return;
    }
    // World values depend on the old parent chain, so they must be read before detaching.
    const Vec3 worldPos = GetPosition();
    const Quat worldRot = GetRotation();
    const Vec3 worldScale = GetLossyScale();
    CountLayoutChange();   // where it leaves

    std::unique_ptr<GameObject> owned = me.DetachFromOwner();
    if (!owned) return;
    if (m_SizedBelow) GrowthEpoch::Bump();

    Scene* scene = newParent ? newParent->m_Scene : me.m_Scene;
    // An object made a root goes to the active scene if it has no scene or comes from storage.
    if (!newParent && (!scene || scene->IsStorage())) scene = World::Current().GetActiveScene();
    me.SetSceneRecursive(scene);
    me.m_Parent = newParent;
    if (newParent) newParent->m_Children.push_back(std::move(owned));
    else scene->m_Roots.push_back(std::move(owned));
    CountLayoutChange();   // where it arrives
    TellAncestors();

    m_WorldDirty = false;   // force MarkDirty to propagate
    if (worldPositionStays) {
        if (newParent) {
            const Transform& pt = newParent->m_Transform;
            m_LocalPosition = pt.InverseTransformPoint(worldPos);
            m_LocalRotation = (pt.GetRotation().Inverse() * worldRot).Normalized();
            Vec3 ps = pt.GetLossyScale();
            // Divides per axis: world scale 6 under parent scale 2 gives 3. A parent scale of 0
            // cannot be undone, so 0 is stored instead of dividing by zero.
            m_LocalScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                            ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            m_LocalPosition = worldPos;
            m_LocalRotation = worldRot;
            m_LocalScale = worldScale;
        }
    }
    MarkDirty();
    World::Current().RefreshActive(me);
}

} // namespace eng
