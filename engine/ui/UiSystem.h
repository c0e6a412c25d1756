#pragma once
// The UI's engine system: in the input step it lays the canvases out and
// feeds this frame's touches (the mouse counts as one) to the event system,
// which sends pointer events. Add it to the world after the platform, whose
// input it reads. Drawing needs no system: canvases register with the
// renderer themselves. Owned by the world; main thread only.
#include "engine/core/EngineSystem.h"
#include "engine/ui/EventSystem.h"

namespace eng {

class UiSystem : public EngineSystem {
public:
    const char* Name() const override { return "UI"; }
    void PumpInput() override;

    EventSystem& Events() { return m_Events; }
    // The UI system of the current world, or nullptr.
    static UiSystem* Current();

private:
    EventSystem m_Events;
};

// Registers the UI component types by name for data files, and the sprite
// and font loaders and the built-in sprites ("UI/Builtin/...") with the
// resource system. Call once at start.
void RegisterUiComponents();

} // namespace eng
