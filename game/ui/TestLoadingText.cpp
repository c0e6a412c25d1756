/*
 * Marks a text's vertices dirty at a steady pace. Update feeds frame time to Step, which counts it
 * up.
 */
#include "game/ui/TestLoadingText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {

void TestLoadingText::Describe(eng::TypeBuilder<TestLoadingText>& t) {
    t.Setting("m_IsUpdate", &TestLoadingText::m_IsUpdate);
}

void TestLoadingText::Start() {
    m_LoadingText = GetGameObject().GetComponent<eng::Text>();
    if (!m_LoadingText) eng::Log::Warn("TestLoadingText on ", GetGameObject().GetPath(), ": no text to refresh");
}

void TestLoadingText::Update() {
    if (m_IsUpdate) Step(eng::Time::DeltaTime());
}

void TestLoadingText::Step(float dt) {
    m_Time += dt;
    if (m_Time <= UpdateTime) return;
    // The overshoot is dropped: with frames of 0.03 seconds the rebuild comes at 0.12 and counting
    // restarts from 0, not 0.02.
    m_Time = 0;
    if (eng::Text* text = m_LoadingText.Get()) text->SetVerticesDirty();
}

} // namespace game
