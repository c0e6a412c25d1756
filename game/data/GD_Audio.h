#pragma once
// The audio table: one AudioData per row of "_GameData/AudioData", looked up
// by id, by name or by position, and the clip pass that loads each record's
// clip, one at a time in table order. Static; main thread only.
#include <memory>
#include <string>

#include "game/data/AudioData.h"
#include "game/data/GD_Table.h"
#include "game/data/GDM_AudioData.h"

namespace game {

class GD_Audio : public GD_Table<GD_Audio, GDM_AudioData, AudioData> {
public:
    static inline const std::string DataPath = "_GameData/AudioData";
    static constexpr const char* TableName = "AudioData";

    // Loads the table unless it holds records (then it logs so), then runs
    // the clip pass: every record still without a clip, in table order, one
    // background load at a time. A clip that fails to load stays empty and
    // the next Load tries it again.
    static eng::Routine Load();

    // By id (the first record with it), or nothing.
    static std::shared_ptr<AudioData> GetData(const std::string& id);
    static std::shared_ptr<eng::AudioClip> GetAudioClip(const std::string& id);
    static int GetAudioPriority(const std::string& id);   // -1 when absent
    // By name, the alternative key.
    static std::shared_ptr<AudioData> GetDataName(const std::string& name);
    static std::shared_ptr<eng::AudioClip> GetAudioClipName(const std::string& name);
    static int GetAudioPriorityName(const std::string& name);
    // By position; nothing (priority -1) at or beyond the count.
    static std::shared_ptr<AudioData> GetData(int index);
    static std::shared_ptr<eng::AudioClip> GetAudioClip(int index);
    static int GetAudioPriority(int index);

    static void AddMasterDatas(const GDM_AudioData& asset);
};

} // namespace game
