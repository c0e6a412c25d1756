#pragma once
// One sound of the audio table: its id and name (the two keys), playback
// priority, clip path and, once the loader's clip pass has reached it, the
// clip. Made by GD_Audio; shared by every reader; only the clip changes.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace game {

class AudioData {
public:
    std::string m_Id;
    std::string m_Name;
    int m_Prio = 0;
    std::string m_FilePath;              // resource path of the clip (the sheet's FilePath_JP)
    std::shared_ptr<eng::AudioClip> m_Clip;  // empty until loaded

    void Reset() { *this = AudioData(); }
    void SetAudioClip(std::shared_ptr<eng::AudioClip> clip) { m_Clip = std::move(clip); }
};

} // namespace game
