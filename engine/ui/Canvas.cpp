/*
 * Lays out trees of UI rectangles, gathers the graphics each canvas draws and submits them in
 * batches that share a texture. UpdateAllFor walks the enabled canvases twice, first laying out
 * the roots and then collecting draw lists, and compares stamps to skip trees that have not
 * changed. DrawOverlay and Draw bring this up to date for the frame's size, then call BuildBatches
 * and Submit in that order, since the batches index into m_Vertices. OnEnable and OnDisable keep
 * the shared list and the DrawRegistry entries in step.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayoutEpoch.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/platform/Screen.h"

namespace eng {

namespace {
struct CanvasState {
    std::vector<Canvas*> enabled;   // borrowed: each canvas removes itself when disabled or destroyed
    std::uint64_t nextOrder = 1;
    // What the last layout pass saw: LayoutEpoch after it, the screen, and
    // whether it collected every draw list or the hit-tested ones only.
    std::uint64_t passEpoch = 0;
    // No real screen has a negative size, so the first pass cannot be taken for a repeat.
    Vec2 passScreen{-1, -1};
    bool passFull = false;
    std::uint64_t passes = 0;
};
CanvasState& S() {
    static CanvasState s;
    return s;
}

// Works from the top down, because each child's rect is derived from its parent's finished one. A
// child that is inactive or marked for destruction is skipped with everything below it.
void LayoutChildren(GameObject& g, const UiRect& rect) {
    for (const auto& child : g.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyMarked()) continue;
        child->GetTransform().MarkLaidOut(Transform::LaidOut::Position);
        RectTransform& rt = RectTransform::Of(*child);
        rt.ApplyLayout(rect);
        LayoutChildren(*child, rt.GetRect());
    }
}
} // namespace

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Setting("m_RenderMode", &Canvas::m_RenderMode)
        .Setting("m_SortingOrder", &Canvas::m_SortingOrder)
        .Setting("m_OverrideSorting", &Canvas::m_OverrideSorting)
        .Setting("m_FaceCamera", &Canvas::m_FaceCamera)
        .Setting("m_DynamicPixelsPerUnit", &Canvas::m_DynamicPixelsPerUnit)
        .Setting("m_DepthTest", &Canvas::m_DepthTest);
}

void Canvas::SetRenderMode(CanvasRenderMode m) {
    // Only a real change is counted, so setting the same value every frame does not cause a new
    // layout.
    if (m_RenderMode != m) CountLayoutChange();
    m_RenderMode = m;
}

void Canvas::SetOverrideSorting(bool on) {
    if (m_OverrideSorting != on) CountLayoutChange();
    m_OverrideSorting = on;
}

void Canvas::SetDynamicPixelsPerUnit(float v) {
    if (m_DynamicPixelsPerUnit != v) CountLayoutChange();
    m_DynamicPixelsPerUnit = v;
}

Canvas::~Canvas() {
    // Moves the epoch on, so that the next UpdateAllFor does not return early on a result that
    // still included this canvas.
    LayoutEpoch::Bump();
    if (m_Registered) {
        DrawRegistry::Remove(static_cast<OverlayDrawable*>(this));
        DrawRegistry::Remove(static_cast<CameraDrawable*>(this));
    }
    auto& e = S().enabled;
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
}

void Canvas::OnEnable() {
    CountLayoutChange();
    auto& e = S().enabled;
    if (std::find(e.begin(), e.end(), this) == e.end()) e.push_back(this);
    // The number rises with each enabling, so among equal sorting orders the canvas enabled last
    // comes out on top in DrawUnitsTopFirst.
    m_EnableOrder = S().nextOrder++;
    if (!m_Registered) {
        // Registered under both interfaces whatever the render mode: DrawOverlay and Draw each
        // return at once when the mode is not theirs, so a change of mode needs no new
        // registration.
        DrawRegistry::Add(static_cast<OverlayDrawable*>(this));
        DrawRegistry::Add(static_cast<CameraDrawable*>(this));
        m_Registered = true;
    }
}

void Canvas::OnDisable() {
    CountLayoutChange();
    // Forces a fresh layout and collection after the next enable, even if the stamps happen to
    // match.
    m_LaidOut = m_Collected = false;
    auto& e = S().enabled;
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
    if (m_Registered) {
        DrawRegistry::Remove(static_cast<OverlayDrawable*>(this));
        DrawRegistry::Remove(static_cast<CameraDrawable*>(this));
        m_Registered = false;
    }
    // The list holds plain pointers to graphics, and a disabled canvas no longer refreshes it, so
    // it must not outlive this call.
    m_DrawList.clear();
}

// Only an enabled canvas above makes this one nested. Disabled ones are passed over, so a nested
// canvas becomes a root once all those above it are disabled.
bool Canvas::IsRootCanvas() const {
    for (GameObject* p = GetGameObject().GetParent(); p; p = p->GetParent())
        if (Canvas* c = p->GetComponent<Canvas>())
            if (c->IsEnabled()) return false;
    return true;
}

void Canvas::UpdateAll() { UpdateAllFor({float(Screen::Width()), float(Screen::Height())}); }
void Canvas::UpdateHitTested() { UpdateAllFor({float(Screen::Width()), float(Screen::Height())}, true); }

void Canvas::UpdateAllFor(Vec2 screen, bool hitTestedOnly) {
    // A pass changes nothing where nothing it reads has changed since the last one.
    CanvasState& s = S();
    // A full pass also answers a hit-tested request, but a hit-tested pass left out the
    // world-space draw lists and cannot answer a full one.
    if (s.passEpoch == LayoutEpoch::Now() && s.passScreen == screen && (hitTestedOnly || s.passFull)) return;
    std::vector<Canvas*> canvases = s.enabled;
    // Layout runs no hooks, so which canvases are roots holds for both passes.
    // Each tree is laid out, and its list collected, again only where its
    // stamp (a change in it, or above a screen-space root) or the screen
    // moved since it last was.
    std::vector<char> root(canvases.size());
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (!(root[i] = c->IsRootCanvas())) {
            // Its ancestor's layout places it for now; if it later becomes a root, it has to be
            // laid out as one even with an unchanged stamp.
            c->m_LaidOut = false;
            continue;
        }
        if (c->m_LaidOut && c->m_LaidOutStamp == c->TreeStamp() && c->m_LaidOutScreen == screen) continue;
        ++s.passes;
        c->LayoutRoot(screen);
        c->m_LaidOut = true;
        // Read again after LayoutRoot, which writes transforms itself; a stamp taken before it
        // could make the tree look changed on the next pass.
        c->m_LaidOutStamp = c->TreeStamp();
        c->m_LaidOutScreen = screen;
    }
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (hitTestedOnly && c->IsWorldSpace()) continue;   // not hit-tested; its list waits for its draw
        if (!c->DrawsItself()) {
            // Such a canvas keeps no list, and the cleared flag makes it collect afresh should it
            // start drawing itself.
            c->m_DrawList.clear();
            c->m_Collected = false;
            continue;
        }
        if (!root[i]) {
            // A nested canvas with its own sorting keeps its root's scale.
            for (GameObject* p = c->GetGameObject().GetParent(); p; p = p->GetParent())
                if (Canvas* r = p->GetComponent<Canvas>())
                    if (r->IsEnabled() && r->IsRootCanvas()) c->m_ScaleFactor = r->m_ScaleFactor;
        }
        // Taken after all roots are laid out, so it includes whatever that loop changed.
        const std::uint64_t stamp = c->TreeStamp();
        if (c->m_Collected && c->m_CollectedStamp == stamp && c->m_CollectedAsRoot == bool(root[i])) continue;
        c->m_DrawList.clear();
        c->Collect(c->GetGameObject(), true);
        c->m_Collected = true;
        c->m_CollectedStamp = stamp;
        c->m_CollectedAsRoot = root[i];
    }
    // After the pass: what it wrote itself (positions, new rect transforms) is its own result.
    s.passEpoch = LayoutEpoch::Now();
    s.passScreen = screen;
    s.passFull = !hitTestedOnly;
}

std::uint64_t Canvas::PassCount() { return S().passes; }

// The newest stamp among this transform and all its ancestors: with 7 here and 12 and 9 above, the
// result is 12. A move anywhere up the chain therefore shows, though it is outside the canvas.
std::uint64_t Canvas::TreeStamp() const {
    std::uint64_t stamp = GetTransform().GetLayoutStamp();
    for (GameObject* p = GetGameObject().GetParent(); p; p = p->GetParent())
        stamp = std::max(stamp, p->GetTransform().GetLayoutStamp());
    return stamp;
}

void Canvas::LayoutRoot(Vec2 screen) {
    GameObject& obj = GetGameObject();
    RectTransform& rt = RectTransform::Of(obj);
    // A world-space root's own placement is the game's; a screen-space root's
    // is made here from its parents' scales.
    obj.GetTransform().MarkLaidOut(IsWorldSpace() ? Transform::LaidOut::Structure : Transform::LaidOut::Placement);
    if (!IsWorldSpace())
        for (GameObject* p = obj.GetParent(); p; p = p->GetParent())
            p->GetTransform().MarkLaidOut(Transform::LaidOut::Placement);
    if (IsWorldSpace()) {
        // World-space canvases ignore the screen size; a density of zero or less falls back to 1.
        m_ScaleFactor = m_DynamicPixelsPerUnit > 0 ? m_DynamicPixelsPerUnit : 1.0f;
        rt.SetRootRect(rt.GetSizeDelta());
    } else {
        const CanvasScaler* scaler = obj.GetComponent<CanvasScaler>();
        float s = scaler ? scaler->ComputeScale(screen) : 1.0f;
        m_ScaleFactor = s;
        rt.SetPivot({0.5f, 0.5f});
        // The rect is in canvas units and the transform's scale turns them into pixels. On a 1920
        // x 1080 screen with s = 2 the rect is 960 x 540, scaled by 2 and centred at (960, 540).
        rt.SetRootRect(screen / s);
        // The canvas's world space is screen pixels, origin bottom left.
        Transform& tr = obj.GetTransform();
        Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
        // This and the two checks below compare before writing, so a canvas already in place gets
        // no transform writes.
        if (!(tr.GetPosition() == centre)) tr.SetPosition(centre);
        if (!(tr.GetRotation() == Quat::Identity())) tr.SetRotation(Quat::Identity());
        Vec3 parentScale = obj.GetParent() ? obj.GetParent()->GetTransform().GetLossyScale() : Vec3::One();
        // Divides the parents' scale out, so the world scale ends up as s: with s = 2 under a
        // parent scaled by 4, the local scale is 0.5. A parent axis of zero is divided by 1
        // instead.
        Vec3 scale{s / (parentScale.x != 0 ? parentScale.x : 1), s / (parentScale.y != 0 ? parentScale.y : 1),
                   s / (parentScale.z != 0 ? parentScale.z : 1)};
        if (!(tr.GetLocalScale() == scale)) tr.SetLocalScale(scale);
    }
    LayoutChildren(obj, rt.GetRect());
}

// Parents are added before their children and siblings in order, which is the order BuildBatches
// draws in, so later graphics land on top. `isSelf` spares the starting canvas the nested-canvas
// test, which would otherwise stop one with its own sorting from collecting anything.
void Canvas::Collect(GameObject& obj, bool isSelf) {
    if (!obj.ActiveInHierarchy() || obj.IsDestroyMarked()) return;
    if (!isSelf)
        if (Canvas* c = obj.GetComponent<Canvas>())
            if (!c->IsEnabled() || c->m_OverrideSorting) return;   // hidden, or drawn on its own
    for (const auto& comp : obj.Components())
        if (auto* g = ComponentCast<Graphic>(comp.get()))
            if (!g->IsDestroyMarked() && g->IsEnabled()) m_DrawList.push_back(g);
    for (const auto& child : obj.Children()) Collect(*child, false);
}

// The reverse of drawing order: highest sorting order first, then the most recently enabled.
std::vector<Canvas*> Canvas::DrawUnitsTopFirst(bool screenSpaceOnly) {
    std::vector<Canvas*> out;
    for (Canvas* c : S().enabled)
        if (!(screenSpaceOnly && c->IsWorldSpace()) && c->DrawsItself()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->m_SortingOrder != b->m_SortingOrder) return a->m_SortingOrder > b->m_SortingOrder;
        return a->m_EnableOrder > b->m_EnableOrder;
    });
    return out;
}

// Joins neighbouring graphics with the same texture. Textures A, A, B, A make three batches, not
// two, because moving the last A forward could change what covers what.
void Canvas::BuildBatches(bool vertices) {
    m_Vertices.clear();
    m_Batches.clear();
    // Vertices are stored relative to the canvas, so the single model matrix given to Submit
    // places them all, including when Draw swaps in the camera's rotation.
    Mat4 toCanvas = vertices ? GetTransform().GetWorldToLocal() : Mat4::Identity();
    std::size_t counted = 0;
    for (Graphic* g : m_DrawList) {
        const std::vector<DrawVertex>& verts = g->UpdateGeometry(m_ScaleFactor);
        if (verts.empty()) continue;
        const Texture* tex = g->GetMainTexture();
        // When the context does not record vertices, only the ranges are worked out. They match
        // those of a recorded run, while m_Vertices stays empty.
        if (!vertices) {
            if (m_Batches.empty() || m_Batches.back().texture != tex) m_Batches.push_back({tex, counted, 0});
            m_Batches.back().count += verts.size();
            counted += verts.size();
            continue;
        }
        Mat4 m = toCanvas * g->GetTransform().GetLocalToWorld();
        Color tint = g->GetTint();
        // A batch keeps an index rather than a pointer, since m_Vertices may reallocate as it
        // grows.
        if (m_Batches.empty() || m_Batches.back().texture != tex) m_Batches.push_back({tex, m_Vertices.size(), 0});
        for (const DrawVertex& v : verts) {
            DrawVertex o = v;
            o.position = m.MultiplyPoint3x4(v.position);
            o.color = v.color * tint;
            m_Vertices.push_back(o);
        }
        m_Batches.back().count += verts.size();
    }
}

void Canvas::EnsureUpdated(const DrawContext& ctx) {
    // The frame being drawn decides the layout (a screenshot may differ from the window).
    int w = ctx.ScreenWidth() > 0 ? ctx.ScreenWidth() : Screen::Width();
    int h = ctx.ScreenHeight() > 0 ? ctx.ScreenHeight() : Screen::Height();
    UpdateAllFor({float(w), float(h)});
}

void Canvas::Submit(DrawContext& ctx, const Mat4& model, bool overlay) {
    for (const Batch& b : m_Batches) {
        DrawBatchDesc d;
        // Null when only counts were built; vertexCount still gives the true number.
        d.vertices = m_Vertices.empty() ? nullptr : m_Vertices.data() + b.first;
        d.vertexCount = b.count;
        d.texture = b.texture;
        d.model = model;
        d.blend = DrawBlend::Alpha;
        // An overlay ignores depth whatever m_DepthTest says, and no canvas writes depth.
        d.depthTest = !overlay && m_DepthTest;
        d.depthWrite = false;
        ctx.Submit(d);
    }
}

void Canvas::DrawOverlay(DrawContext& ctx) {
    if (IsWorldSpace() || !IsActiveAndEnabled()) return;
    // Comes before the matrix is read below, because the layout is what positions and scales a
    // screen-space root.
    EnsureUpdated(ctx);
    if (!DrawsItself()) return;
    BuildBatches(ctx.RecordsVertices());
    Submit(ctx, GetTransform().GetLocalToWorld(), true);
}

int Canvas::DrawLayer() const { return GetGameObject().GetLayer(); }

Vec3 Canvas::SortPosition() const { return GetTransform().GetPosition(); }

void Canvas::Draw(DrawContext& ctx) {
    if (!IsWorldSpace() || !IsActiveAndEnabled()) return;
    EnsureUpdated(ctx);
    if (!DrawsItself()) return;
    BuildBatches(ctx.RecordsVertices());
    Mat4 model = GetTransform().GetLocalToWorld();
    // The camera's rotation replaces the canvas's own, while position and world scale are kept, so
    // the canvas turns about its position to lie parallel to the view.
    if (m_FaceCamera && ctx.GetCamera()) {
        const Transform& tr = GetTransform();
        model = Mat4::TRS(tr.GetPosition(), ctx.GetCamera()->GetTransform().GetRotation(), tr.GetLossyScale());
    }
    Submit(ctx, model, false);
}

} // namespace eng
