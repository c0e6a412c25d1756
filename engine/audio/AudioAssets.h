#pragma once
// Makes audio clips loadable by resource path from .wav and .ogg files.
// Called once by the app at start, after InitAssets(); clips load once the
// AudioSystem exists (it opens the decoder).
namespace eng {
void RegisterAudioAssetLoaders();
}
