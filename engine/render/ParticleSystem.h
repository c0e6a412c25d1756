#pragma once
// A particle emitter simulated on the CPU in Update and drawn as one batch
// of camera-facing quads in the blended queue. Emission by rate over time
// and by bursts; start values constant or random between two; colour and
// size over lifetime; gravity; local or world simulation space. Works with
// no renderer (headless): only drawing needs GL. Effects draw from their own
// random stream, so they never change the game's sequence. Main thread only.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/DrawApi.h"

namespace eng {

class Material;

// A number that is either a constant or random between min and max.
// In data files: 2.5 or [1, 3].
struct RangeFloat {
    float min = 0, max = 0;
    RangeFloat() = default;
    RangeFloat(float v) : min(v), max(v) {}
    RangeFloat(float a, float b) : min(a), max(b) {}
    float Pick(RandomStream& r) const;
};
// A colour that is either constant or random between two. In data files: a
// colour, or a list of two colours.
struct RangeColor {
    Color min = Color::White(), max = Color::White();
    RangeColor() = default;
    RangeColor(Color c) : min(c), max(c) {}
    RangeColor(Color a, Color b) : min(a), max(b) {}
    Color Pick(RandomStream& r) const;
};

template <> struct SettingTraits<RangeFloat> {
    static constexpr bool IsReference = false;
    static const char* TypeName() { return "range"; }
    static void Read(RangeFloat& v, const Json& j, SettingReadContext& ctx);
    static Json Write(const RangeFloat& v);
};
template <> struct SettingTraits<RangeColor> {
    static constexpr bool IsReference = false;
    static const char* TypeName() { return "colorRange"; }
    static void Read(RangeColor& v, const Json& j, SettingReadContext& ctx);
    static Json Write(const RangeColor& v);
};

enum class ParticleShape { Point = 0, Sphere = 1, Hemisphere = 2, Cone = 3, Box = 4 };
enum class ParticleSpace { Local = 0, World = 1 };

struct ParticleBurst {
    float time = 0;   // seconds into the cycle
    int count = 0;
};

class ParticleSystem : public Component, public CameraDrawable {
    ENG_COMPONENT(ParticleSystem)
public:
    static void Describe(TypeBuilder<ParticleSystem>& t);
    ~ParticleSystem() override;

    struct Particle {
        Vec3 position;   // in the simulation space
        Vec3 velocity;
        float age = 0, lifetime = 1;
        float size = 1, rotation = 0, angularVelocity = 0;
        Color color;
    };

    // Starts (or resumes) emitting; with children, their systems too.
    void Play(bool withChildren = true);
    // Stops emitting; live particles play out. With clear, removes them too.
    void Stop(bool withChildren = true, bool clear = false);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Emits n particles now.
    void Emit(int n);
    // Emitting, or particles still alive.
    bool IsPlaying() const { return m_Playing || !m_Particles.empty(); }
    bool IsEmitting() const { return m_Playing; }
    // Not emitting and no particle alive.
    bool IsStopped() const { return !IsPlaying(); }
    int ParticleCount() const { return int(m_Particles.size()); }
    const std::vector<Particle>& Particles() const { return m_Particles; }
    // Seconds into the current cycle.
    float GetTime() const { return m_Time; }
    void SetTime(float t) { m_Time = t; }
    // Advances the simulation by dt scaled seconds (Update does this each frame).
    void Simulate(float dt);
    void Reseed(std::uint64_t seed) { m_Random.Seed(seed); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // CameraDrawable.
    int DrawLayer() const override;
    int RenderQueue() const override;
    Vec3 SortPosition() const override;
    void Draw(DrawContext& ctx) override;

    // Settings.
    float m_Duration = 5.0f;
    bool m_Looping = true;
    bool m_PlayOnAwake = true;
    RangeFloat m_StartDelay{0.0f};
    RangeFloat m_StartLifetime{5.0f};
    RangeFloat m_StartSpeed{5.0f};
    RangeFloat m_StartSize{1.0f};
    RangeFloat m_StartRotation{0.0f};      // degrees
    RangeFloat m_AngularVelocity{0.0f};    // degrees per second
    RangeColor m_StartColor{Color::White()};
    float m_GravityModifier = 0.0f;        // times 9.81 downwards
    float m_Drag = 0.0f;                   // fraction of speed lost per second
    float m_SimulationSpeed = 1.0f;
    ParticleSpace m_SimulationSpace = ParticleSpace::Local;
    int m_MaxParticles = 1000;
    float m_RateOverTime = 10.0f;          // particles per second
    std::vector<Vec2> m_Bursts;            // (time in the cycle, count)
    ParticleShape m_Shape = ParticleShape::Cone;
    float m_ShapeRadius = 1.0f;
    float m_ShapeAngle = 25.0f;            // cone half angle, degrees
    Vec3 m_ShapeBox{1, 1, 1};
    bool m_EmitFromShell = false;          // sphere/hemisphere: on the surface only
    std::vector<Color> m_ColorOverLifetime;   // evenly spaced keys; empty: none
    std::vector<float> m_SizeOverLifetime;    // evenly spaced factors; empty: none
    std::shared_ptr<Material> m_Material;     // texture, tint, queue, additive
    std::int64_t m_Seed = 0;                  // 0: from the object's id

private:
    void EmitOne();
    Mat4 SimToWorld() const;

    std::vector<Particle> m_Particles;
    RandomStream m_Random;   // its own stream: effects never disturb the game's
    bool m_Playing = false;
    float m_Time = 0;            // seconds into the cycle
    float m_DelayLeft = 0;
    float m_EmitAccumulator = 0;
    std::size_t m_NextBurst = 0;
    std::vector<DrawVertex> m_Vertices;   // draw scratch
};

} // namespace eng
