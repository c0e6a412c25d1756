/*
 * Drives an image's fill amount as a small state machine. Update passes the frame time to Step,
 * which fills, waits, empties and waits again; m_Time is both the fill position and the memory of
 * which way to go after a pause.
 */
#include "game/ui/TestLoadingImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace game {

void TestLoadingImage::Describe(eng::TypeBuilder<TestLoadingImage>& t) {
    t.Setting("m_IsUpdate", &TestLoadingImage::m_IsUpdate);
}

void TestLoadingImage::Start() {
    m_LoadingImage = GetGameObject().GetComponent<eng::Image>();
    if (!m_LoadingImage) eng::Log::Warn("TestLoadingImage on ", GetGameObject().GetPath(), ": no image to fill");
}

void TestLoadingImage::Update() {
    if (m_IsUpdate) Step(eng::Time::DeltaTime());
}

void TestLoadingImage::Step(float dt) {
    eng::Image* image = m_LoadingImage.Get();
    if (!image) return;
    switch (m_ProcImage) {
    case ProcImage::FillIn:
        m_Time += dt;
        if (m_Time > FillTime) {
            // Pinned to exactly FillTime, so emptying starts from a full image however long the
            // last frame was.
            m_Time = FillTime;
            image->SetFillAmount(1);
            m_ProcImage = ProcImage::Wait;
        } else {
            image->SetFillAmount(m_Time / FillTime);
        }
        break;
    case ProcImage::Wait:
        m_WaitTime += dt;
        if (m_WaitTime > WaitTime) {
            m_WaitTime = 0;
            // One Wait state serves both pauses: m_Time is 0.5 after filling, which leads to
            // FillOut, and 0 after emptying, which leads to FillIn.
            m_ProcImage = m_Time > 0 ? ProcImage::FillOut : ProcImage::FillIn;
            image->SetFillClockwise(!image->GetFillClockwise());
        }
        break;
    case ProcImage::FillOut:
        m_Time -= dt;
        if (m_Time < 0) {
            m_Time = 0;
            image->SetFillAmount(0);
            m_ProcImage = ProcImage::Wait;
        } else {
            image->SetFillAmount(m_Time / FillTime);
        }
        break;
    case ProcImage::None:
        break;
    }
}

} // namespace game
