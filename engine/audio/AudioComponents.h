#pragma once
// Registers the audio module's component types (AudioSource) by name for
// data files. Called once by the app at start.
namespace eng {
void RegisterAudioComponents();
}
