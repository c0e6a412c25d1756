/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Each Update runs
 * Simulate, which first ages and moves the live particles and then, while playing, spends the rest
 * of the step on start delay, bursts and steady emission, with every new particle built by
 * EmitOne. Draw later reads the same particle list without changing it and submits one batch.
 * Random choices come from m_Random, which Awake seeds before Play takes its first value from it.
 * Play also resets the cycle state that Simulate relies on.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trig.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SoftTextures.h"
#include "engine/render/Texture.h"

namespace eng {

// A constant range takes nothing from the stream, so turning a constant into a real range shifts
// every later random value for the same seed.
float RangeFloat::Pick(RandomStream& r) const { return min == max ? min : r.Range(min, max); }

Color RangeColor::Pick(RandomStream& r) const {
    if (min == max) return min;
    return Lerp(min, max, r.Value());
}

void SettingTraits<RangeFloat>::Read(RangeFloat& v, const Json& j, SettingReadContext& ctx) {
    if (j.IsNumber()) {
        v = RangeFloat(j.AsFloat());
    } else if (j.IsArray() && j.Size() == 2 && j[0].IsNumber() && j[1].IsNumber()) {
        v = RangeFloat(j[0].AsFloat(), j[1].AsFloat());
    } else {
        ctx.Problem("expected a number or [min, max]");
    }
}

Json SettingTraits<RangeFloat>::Write(const RangeFloat& v) {
    if (v.min == v.max) return Json(v.min);
    Json a = Json::MakeArray();
    a.Push(Json(v.min));
    a.Push(Json(v.max));
    return a;
}

void SettingTraits<RangeColor>::Read(RangeColor& v, const Json& j, SettingReadContext& ctx) {
    // A list of two colours, each a string or a list of numbers; otherwise one colour.
    if (j.IsArray() && j.Size() == 2 && !j[0].IsNumber()) {
        Color a, b;
        SettingTraits<Color>::Read(a, j[0], ctx);
        SettingTraits<Color>::Read(b, j[1], ctx);
        v = RangeColor(a, b);
        return;
    }
    Color c = v.min;
    SettingTraits<Color>::Read(c, j, ctx);
    v = RangeColor(c);
}

Json SettingTraits<RangeColor>::Write(const RangeColor& v) {
    if (v.min == v.max) return SettingTraits<Color>::Write(v.min);
    Json a = Json::MakeArray();
    a.Push(SettingTraits<Color>::Write(v.min));
    a.Push(SettingTraits<Color>::Write(v.max));
    return a;
}

// Registers the public settings only; run state such as the cycle time, the accumulator and the
// live particles is left out.
void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Setting("m_Duration", &ParticleSystem::m_Duration)
        .Setting("m_Looping", &ParticleSystem::m_Looping)
        .Setting("m_PlayOnAwake", &ParticleSystem::m_PlayOnAwake)
        .Setting("m_StartDelay", &ParticleSystem::m_StartDelay)
        .Setting("m_StartLifetime", &ParticleSystem::m_StartLifetime)
        .Setting("m_StartSpeed", &ParticleSystem::m_StartSpeed)
        .Setting("m_StartSize", &ParticleSystem::m_StartSize)
        .Setting("m_StartRotation", &ParticleSystem::m_StartRotation)
        .Setting("m_AngularVelocity", &ParticleSystem::m_AngularVelocity)
        .Setting("m_StartColor", &ParticleSystem::m_StartColor)
        .Setting("m_GravityModifier", &ParticleSystem::m_GravityModifier)
        .Setting("m_Drag", &ParticleSystem::m_Drag)
        .Setting("m_SimulationSpeed", &ParticleSystem::m_SimulationSpeed)
        .Setting("m_SimulationSpace", &ParticleSystem::m_SimulationSpace)
        .Setting("m_MaxParticles", &ParticleSystem::m_MaxParticles)
        .Setting("m_RateOverTime", &ParticleSystem::m_RateOverTime)
        .Setting("m_Bursts", &ParticleSystem::m_Bursts)
        .Setting("m_Shape", &ParticleSystem::m_Shape)
        .Setting("m_ShapeRadius", &ParticleSystem::m_ShapeRadius)
        .Setting("m_ShapeAngle", &ParticleSystem::m_ShapeAngle)
        .Setting("m_ShapeBox", &ParticleSystem::m_ShapeBox)
        .Setting("m_EmitFromShell", &ParticleSystem::m_EmitFromShell)
        .Setting("m_ColorOverLifetime", &ParticleSystem::m_ColorOverLifetime)
        .Setting("m_SizeOverLifetime", &ParticleSystem::m_SizeOverLifetime)
        .Setting("m_Material", &ParticleSystem::m_Material)
        .Setting("m_Seed", &ParticleSystem::m_Seed);
}

void ParticleSystem::Awake() {
    ObjectId id = GetId();
    // A non-zero m_Seed repeats the same sequence on each run. Otherwise the object's slot fills
    // the high 32 bits and its generation the low ones, so different objects get different seeds.
    m_Random.Seed(m_Seed != 0 ? std::uint64_t(m_Seed) : (std::uint64_t(id.slot) << 32 | id.gen));
    // Children are not started from here, since each one decides by its own m_PlayOnAwake.
    if (m_PlayOnAwake) Play(false);
}

ParticleSystem::~ParticleSystem() { DrawRegistry::Remove(static_cast<CameraDrawable*>(this)); }

void ParticleSystem::OnEnable() {
    DrawRegistry::Add(static_cast<CameraDrawable*>(this));
}

void ParticleSystem::OnDisable() {
    DrawRegistry::Remove(static_cast<CameraDrawable*>(this));
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

namespace {
// Callers pass callbacks that call back with withChildren false. The search already covers the
// children, so recursing again would visit deeper systems repeatedly.
template <class F> void ForChildren(ParticleSystem& self, F f) {
    for (ParticleSystem* p : self.GetGameObject().GetComponentsInChildren<ParticleSystem>(true))
        if (p != &self) f(*p);
}
} // namespace

void ParticleSystem::Play(bool withChildren) {
    // A system that is already emitting keeps its time, delay and burst position; only a stopped
    // one starts a fresh cycle.
    if (!m_Playing) {
        m_Playing = true;
        m_Time = 0;
        m_DelayLeft = m_StartDelay.Pick(m_Random);
        m_EmitAccumulator = 0;
        m_NextBurst = 0;
        // Simulate walks the bursts with a single forward index, so they must be in time order.
        // This reorders the setting itself, and bursts added during play are not sorted until the
        // next start.
        std::sort(m_Bursts.begin(), m_Bursts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
    }
    if (withChildren) ForChildren(*this, [](ParticleSystem& p) { p.Play(false); });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    m_Playing = false;
    m_Time = 0;
    if (clear) m_Particles.clear();
    if (withChildren) ForChildren(*this, [clear](ParticleSystem& p) { p.Stop(false, clear); });
}

void ParticleSystem::Clear(bool withChildren) {
    m_Particles.clear();
    if (withChildren) ForChildren(*this, [](ParticleSystem& p) { p.Clear(false); });
}

void ParticleSystem::Emit(int n) {
    // The limit is checked before each particle; whatever does not fit is dropped, not queued.
    for (int i = 0; i < n && int(m_Particles.size()) < m_MaxParticles; ++i) EmitOne();
}

Mat4 ParticleSystem::SimToWorld() const {
    return m_SimulationSpace == ParticleSpace::Local ? GetTransform().GetLocalToWorld() : Mat4::Identity();
}

void ParticleSystem::EmitOne() {
    auto unit = [&] {
        // A uniformly random direction.
        float z = m_Random.Range(-1.0f, 1.0f), a = m_Random.Range(0.0f, 2 * Pi);
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        return Vec3{r * eng::Cos(a), r * eng::Sin(a), z};
    };
    Vec3 pos, dir{0, 0, 1};
    switch (m_Shape) {
    case ParticleShape::Point: dir = unit(); break;
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
        dir = unit();
        if (m_Shape == ParticleShape::Hemisphere) dir.z = std::fabs(dir.z);
        // Volume grows with the cube of the distance, so the cube root fills the ball evenly: a
        // value of 0.125 gives half the radius, which encloses one eighth of the volume.
        float d = m_EmitFromShell ? 1.0f : std::cbrt(m_Random.Value());
        pos = dir * (m_ShapeRadius * d);
        break;
    }
    case ParticleShape::Cone: {
        // The square root spreads points evenly over the base disc. Tilt grows with the same rho,
        // so the centre shoots straight along z and the rim at the full angle: with 25 degrees, a
        // value of 0.25 gives rho 0.5 and a tilt of 12.5 degrees.
        float rho = std::sqrt(m_Random.Value()), phi = m_Random.Range(0.0f, 2 * Pi);
        float tilt = Clamp(m_ShapeAngle, 0.0f, 89.0f) * Deg2Rad * rho;
        pos = Vec3{eng::Cos(phi), eng::Sin(phi), 0} * (m_ShapeRadius * rho);
        dir = Vec3{eng::Sin(tilt) * eng::Cos(phi), eng::Sin(tilt) * eng::Sin(phi), eng::Cos(tilt)};
        break;
    }
    case ParticleShape::Box:
        pos = {m_Random.Range(-0.5f, 0.5f) * m_ShapeBox.x, m_Random.Range(-0.5f, 0.5f) * m_ShapeBox.y,
               m_Random.Range(-0.5f, 0.5f) * m_ShapeBox.z};
        break;
    }
    Particle p;
    // The floor keeps Draw from dividing by zero when it computes age over lifetime. The order of
    // the picks below also matters, as changing it changes the result for a given seed.
    p.lifetime = std::max(1e-3f, m_StartLifetime.Pick(m_Random));
    float speed = m_StartSpeed.Pick(m_Random);
    p.size = m_StartSize.Pick(m_Random);
    p.rotation = m_StartRotation.Pick(m_Random);
    p.angularVelocity = m_AngularVelocity.Pick(m_Random);
    p.color = m_StartColor.Pick(m_Random);
    // World particles take the emitter's transform once, at birth, and then move independently of
    // it. Local ones stay in emitter space and follow it when drawn.
    if (m_SimulationSpace == ParticleSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    m_Particles.push_back(p);
}

void ParticleSystem::Simulate(float dtIn) {
    float dt = dtIn * m_SimulationSpeed;
    if (dt <= 0) return;
    // Age and move the live ones. Gravity pulls down in world space.
    Vec3 g{0, -9.81f * m_GravityModifier, 0};
    // Local velocities are in emitter space, so world down has to be turned into that space for a
    // rotated emitter.
    if (m_SimulationSpace == ParticleSpace::Local) g = GetTransform().InverseTransformDirection(g);
    // With drag 5 and a step of 0.1 half the velocity is kept; at 0.3 the clamp gives 0 instead of
    // a reversed velocity.
    float keep = m_Drag > 0 ? std::max(0.0f, 1.0f - m_Drag * dt) : 1.0f;
    for (std::size_t i = 0; i < m_Particles.size();) {
        Particle& p = m_Particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so removal is cheap but order is lost. The index
            // stays put because the moved particle has not been aged yet.
            p = m_Particles.back();
            m_Particles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    // Checked only after the movement above, so live particles play out once emission has stopped.
    if (!m_Playing) return;
    if (m_DelayLeft > 0) {
        m_DelayLeft -= dt;
        if (m_DelayLeft > 0) return;
        // Time left over after the delay goes to emission: 0.1 remaining and a step of 0.25 leave
        // 0.15 to emit in.
        dt = -m_DelayLeft;
        m_DelayLeft = 0;
    }
    float duration = std::max(1e-3f, m_Duration);
    while (dt > 0 && m_Playing) {
        // Steps are cut at the cycle's end: at 4.9 of 5 seconds, a dt of 0.25 becomes 0.1, then
        // 0.15 in the next cycle if looping.
        float step = std::min(dt, duration - m_Time);
        float t1 = m_Time + step;
        // Bursts due in [m_Time, t1).
        while (m_NextBurst < m_Bursts.size() && m_Bursts[m_NextBurst].x < t1 + 1e-6f) {
            Emit(int(m_Bursts[m_NextBurst].y));
            ++m_NextBurst;
        }
        // The fraction carries over between steps, and over a loop's wrap too. At 10 per second
        // and steps of 0.016 each adds 0.16, so the seventh reaches 1.12, emits one and keeps
        // 0.12. The full n is subtracted even when the particle limit drops some, so no backlog
        // builds up.
        m_EmitAccumulator += m_RateOverTime * step;
        int n = int(m_EmitAccumulator);
        m_EmitAccumulator -= float(n);
        // Taken after the bursts, so burst particles keep age 0 and stay at their start position.
        std::size_t first = m_Particles.size();
        Emit(n);
        // Spread this step's particles over it, so a stream does not come out in clumps.
        for (std::size_t i = first; i < m_Particles.size(); ++i) {
            // For n = 3 and a step of 0.04 the ages are 0.01, 0.02 and 0.03.
            float age = step * float(i - first + 1) / float(n + 1);
            m_Particles[i].age = age;
            m_Particles[i].position += m_Particles[i].velocity * age;
        }
        m_Time = t1;
        dt -= step;
        if (m_Time >= duration - 1e-6f) {
            if (m_Looping) {
                m_Time = 0;
                m_NextBurst = 0;
            } else {
                // Ends the loop as well, dropping the unused dt.
                m_Playing = false;
                m_Time = duration;
            }
        }
    }
}

int ParticleSystem::DrawLayer() const { return GetGameObject().GetLayer(); }
int ParticleSystem::RenderQueue() const { return m_Material ? m_Material->GetRenderQueue() : RenderQueue::Transparent; }
// The whole batch sorts by the emitter's position, even when world-space particles have moved far
// from it.
Vec3 ParticleSystem::SortPosition() const { return GetTransform().GetPosition(); }

namespace {
// Keys must not be empty; Draw checks that first. Three keys at t = 0.75 give f = 1.5, halfway
// between keys 1 and 2. Capping i at size - 2 lets t = 1 land on the last key without reading past
// it, and the single-key return keeps that subtraction from wrapping.
Color Gradient(const std::vector<Color>& keys, float t) {
    if (keys.size() == 1) return keys[0];
    float f = Clamp01(t) * float(keys.size() - 1);
    std::size_t i = std::min(std::size_t(f), keys.size() - 2);
    return Lerp(keys[i], keys[i + 1], f - float(i));
}
float Curve(const std::vector<float>& keys, float t) {
    if (keys.size() == 1) return keys[0];
    float f = Clamp01(t) * float(keys.size() - 1);
    std::size_t i = std::min(std::size_t(f), keys.size() - 2);
    return Lerp(keys[i], keys[i + 1], f - float(i));
}
} // namespace

void ParticleSystem::Draw(DrawContext& ctx) {
    const Camera* cam = ctx.GetCamera();
    if (m_Particles.empty() || !cam) return;
    const Texture* tex = m_Material && m_Material->GetTexture() ? m_Material->GetTexture().get() : SoftTextures::Dot().get();
    DrawBatchDesc d;
    d.texture = tex;
    d.blend = m_Material && m_Material->IsAdditive() ? DrawBlend::Additive : DrawBlend::Alpha;
    // Without recorded vertices only the count is submitted, six per particle as in the full path,
    // and sorting and quad building are skipped.
    if (!ctx.RecordsVertices()) {
        d.vertexCount = m_Particles.size() * 6;
        ctx.Submit(d);
        return;
    }
    const Transform& ct = cam->GetTransform();
    Vec3 right = ct.Right(), up = ct.Up(), eye = ct.GetPosition();
    Mat4 toWorld = SimToWorld();
    bool local = m_SimulationSpace == ParticleSpace::Local;
    // Only the x scale is used for size, so a non-uniform scale does not stretch the quads.
    float scale = local ? GetTransform().GetLossyScale().x : 1.0f;
    Color tint = m_Material ? m_Material->GetColor() : Color::White();
    bool additive = m_Material && m_Material->IsAdditive();

    struct Item {
        Vec3 pos;
        float dist;
        const Particle* p;
    };
    // Items point into m_Particles, so nothing may add or remove particles before the loop below
    // is done.
    std::vector<Item> items;
    items.reserve(m_Particles.size());
    for (const Particle& p : m_Particles) {
        Vec3 w = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        items.push_back({w, (w - eye).SqrLength(), &p});
    }
    // Alpha blending needs far quads drawn first; additive blending gives the same sum in any
    // order. Squared distance sorts the same as distance and saves a root.
    if (!additive)
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.dist > b.dist; });

    m_Vertices.resize(items.size() * 6);
    std::size_t v = 0;
    for (const Item& it : items) {
        const Particle& p = *it.p;
        float life = p.age / p.lifetime;
        Color c = p.color * tint;
        if (!m_ColorOverLifetime.empty()) c = c * Gradient(m_ColorOverLifetime, life);
        float s = p.size * scale * (m_SizeOverLifetime.empty() ? 1.0f : Curve(m_SizeOverLifetime, life)) * 0.5f;
        float a = p.rotation * Deg2Rad, cs = eng::Cos(a), sn = eng::Sin(a);
        // Turns the camera's right and up axes by the particle's rotation and scales them to half
        // the size: at 90 degrees r points along up and u along minus right.
        Vec3 r = (right * cs + up * sn) * s, u = (up * cs - right * sn) * s;
        Vec3 q[4] = {it.pos - r - u, it.pos + r - u, it.pos + r + u, it.pos - r + u};
        Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3}) m_Vertices[v++] = {q[k], uv[k], c};
    }
    d.vertices = m_Vertices.data();
    d.vertexCount = v;
    ctx.Submit(d);
}

} // namespace eng
