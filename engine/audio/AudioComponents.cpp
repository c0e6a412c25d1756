/*
 * Enters AudioSource in the component registry under its class name.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"

namespace eng {
void RegisterAudioComponents() { RegisterComponent<AudioSource>(); }
}
