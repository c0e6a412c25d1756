#pragma once
// Base of a component type T of which the game expects one live copy: the
// first one found is cached and reached through Instance(). Main thread; the
// search needs a world, the cache reads as empty once its component is freed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace game {

template <class T> class ZeltSingletonBehaviour : public eng::Component {
public:
    // The cached component, else the first active and enabled T in the
    // loaded scenes (then the persistent one), which is then cached. Logs an
    // error and returns nullptr when there is none.
    static T* Instance() {
        if (T* cached = m_Instance.Get()) return cached;
        m_Instance = Search();
        if (T* found = m_Instance.Get()) return found;
        eng::Log::Error(T::StaticType().Name(), "is nothing");
        return nullptr;
    }

private:
    static T* Search() {
        eng::World* world = eng::World::CurrentOrNull();
        if (!world) return nullptr;
        std::vector<eng::Scene*> scenes = world->LoadedScenes();
        scenes.push_back(&world->PersistentScene());
        for (eng::Scene* scene : scenes)
            for (eng::GameObject* root : scene->GetRootGameObjects())
                for (T* c : root->GetComponentsInChildren<T>())
                    if (c->IsActiveAndEnabled() && !c->IsDestroyMarked()) return c;
        return nullptr;
    }

    static inline eng::Handle<T> m_Instance;
};

} // namespace game
