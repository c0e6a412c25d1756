#pragma once
// A sound loaded from a WAV or Ogg Vorbis file, shared as an asset. It keeps
// its length, so playback is tracked the same way with or without a sound
// device. Load after the AudioSystem exists (it opens the decoder; a silent
// one opens no device, and its clips are only measured). Main thread only.
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace eng {

class AudioClip : public Asset {
public:
    ~AudioClip() override;
    // Missing or undecodable files: a warning naming the file, and nullptr.
    static std::shared_ptr<AudioClip> Load(const std::string& file);
    // The same from a file's bytes; `file` names it in messages.
    static std::shared_ptr<AudioClip> FromBytes(const std::string& bytes, const std::string& file);
    // A clip of silence of the given length (tests, placeholders).
    static std::shared_ptr<AudioClip> Silence(double seconds);

    double Length() const { return m_Length; }
    // The decoded sample data (Mix_Chunk), or nullptr for a silent clip.
    void* NativeChunk() const { return m_Chunk; }

private:
    static std::shared_ptr<AudioClip> FromChunk(void* chunk, const std::string& file);
    // A clip with the file's length and no samples, for the silent system.
    static std::shared_ptr<AudioClip> Measured(const std::string& bytes, const std::string& file);
    double m_Length = 0;
    void* m_Chunk = nullptr;   // owned
};

} // namespace eng
