/*
 * Registers a loader that passes the bytes of .wav and .ogg files to AudioClip::FromBytes, which
 * may return null.
 */
#include "engine/audio/AudioAssets.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"

namespace eng {

void RegisterAudioAssetLoaders() {
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const AssetSource& src) -> std::shared_ptr<Asset> {
        return AudioClip::FromBytes(src.bytes, src.file);
    });
}

} // namespace eng
