#pragma once
// Test probes: a component that appends "<label>.<hook>" to a shared log for
// every hook it receives, so tests can check order and count.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace test {

inline std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public eng::Component {
    ENG_COMPONENT(Probe)
public:
    std::string m_Label = "p";
    eng::Handle<eng::GameObject> m_Target;   // a reference setting, for cloning tests
    std::function<void(Probe&)> onUpdate;    // test hook, run inside Update
    std::function<void(Probe&)> onStart;
    std::function<void(Probe&)> onAwake;

    static void Describe(eng::TypeBuilder<Probe>& t) {
        t.Setting("label", &Probe::m_Label);
        t.Setting("target", &Probe::m_Target);
        t.Message("Ping", &Probe::Ping);
        t.Message("Count", &Probe::Count);
    }
    void Ping() { Rec("Ping"); }
    void Count(int n) { Rec("Count" + std::to_string(n)); }

    void Awake() override {
        Rec("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override {
        Rec("Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override {
        Rec("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }

    void Rec(const std::string& what) { ProbeLog().push_back(m_Label + "." + what); }
};

// Runs n frames of dt seconds.
inline void Frames(eng::World& w, int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) w.Frame(dt);
}

// The log entries that start with prefix, in order.
inline std::vector<std::string> LogOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& s : ProbeLog())
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
}

} // namespace test
