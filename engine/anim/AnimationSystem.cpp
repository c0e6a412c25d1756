/*
 * Keeps one process-wide list of animators and evaluates the active, enabled ones each time
 * AfterUpdate runs. Animators add and remove themselves through Register and Unregister. The list
 * holds handles, so an animator destroyed without unregistering reads as null and is dropped at
 * the end of the pass.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
std::vector<Handle<Animator>>& Registered() {
    static std::vector<Handle<Animator>> list;
    return list;
}
} // namespace

void AnimationSystem::Register(Animator& animator) {
    auto& list = Registered();
    Handle<Animator> h(&animator);
    // A duplicate entry would advance the animator twice per frame.
    if (std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
}

void AnimationSystem::Unregister(Animator& animator) {
    auto& list = Registered();
    Handle<Animator> h(&animator);
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
}

std::size_t AnimationSystem::RegisteredCount() { return Registered().size(); }

void AnimationSystem::AfterUpdate() {
    auto& list = Registered();
    float dt = Time::DeltaTime();
    bool stale = false;
    // By index: evaluating writes transforms only, but stays safe if an animator registers meanwhile.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Animator* a = list[i].Get();
        if (!a) {
            stale = true;
            continue;
        }
        if (a->IsActiveAndEnabled()) a->Evaluate(dt);
    }
    // Removal waits until the loop is done, so that indices don't shift during it.
    if (stale) list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<Animator>& h) { return !h; }), list.end());
}

void RegisterAnimComponents() { RegisterComponent<Animator>(); }

} // namespace eng
