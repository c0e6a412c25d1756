/*
 * Turns sheet rows into shared records and answers lookups by id, name or position. Load first
 * fills the table if needed, then walks it and attaches clips to the records in place, so a reader
 * holding a record sees its clip appear later. The getters for clip and priority go through the
 * record lookups and add only the fallback for a missing record.
 */
#include "game/data/GD_Audio.h"

namespace game {

namespace {
// Linear scan over the table; key is a pointer to the string member to compare, so the id and name
// lookups share one body. With duplicates the earliest record wins.
template <class Key> std::shared_ptr<AudioData> FindBy(const std::string& value, Key key) {
    for (const auto& r : GD_Audio::GetDataLists())
        if (r.get()->*key == value) return r;
    return nullptr;
}
} // namespace

std::shared_ptr<AudioData> GD_Audio::GetData(const std::string& id) { return FindBy(id, &AudioData::m_Id); }

// Null means either an unknown id or a record whose clip is not loaded yet.
std::shared_ptr<eng::AudioClip> GD_Audio::GetAudioClip(const std::string& id) {
    auto r = GetData(id);
    return r ? r->m_Clip : nullptr;
}

int GD_Audio::GetAudioPriority(const std::string& id) {
    auto r = GetData(id);
    return r ? r->m_Prio : -1;
}

std::shared_ptr<AudioData> GD_Audio::GetDataName(const std::string& name) { return FindBy(name, &AudioData::m_Name); }

std::shared_ptr<eng::AudioClip> GD_Audio::GetAudioClipName(const std::string& name) {
    auto r = GetDataName(name);
    return r ? r->m_Clip : nullptr;
}

int GD_Audio::GetAudioPriorityName(const std::string& name) {
    auto r = GetDataName(name);
    return r ? r->m_Prio : -1;
}

std::shared_ptr<AudioData> GD_Audio::GetData(int index) {
    const List& list = GetDataLists();
    if (index < 0 || std::size_t(index) >= list.size()) return nullptr;
    return list[std::size_t(index)];
}

std::shared_ptr<eng::AudioClip> GD_Audio::GetAudioClip(int index) {
    auto r = GetData(index);
    return r ? r->m_Clip : nullptr;
}

int GD_Audio::GetAudioPriority(int index) {
    auto r = GetData(index);
    return r ? r->m_Prio : -1;
}

eng::Routine GD_Audio::Load() {
    Setup();
    if (IsLoaded()) eng::Log::Info("オーディオクリップ読込み済");
    else co_await LoadAsset();
    // The inner loop skips records that have a clip, and the outer ++i steps past the one just
    // tried, even if it failed, so a pass tries each at most once. With a clip only on record 0 of
    // 3, it loads 1, then 2, and ends at i = 3.
    for (std::size_t i = 0;; ++i) {
        const List& list = GetDataLists();   // fetched afresh after every wait
        while (i < list.size() && list[i]->m_Clip) ++i;
        if (i >= list.size()) break;
        // Holding the record by shared pointer keeps it alive across the wait, even if the table
        // lets go of it.
        std::shared_ptr<AudioData> record = list[i];
        std::shared_ptr<eng::ResourceRequest> request = eng::Resources::LoadAsync<eng::AudioClip>(record->m_FilePath);
        // The local request outlives the wait, so the predicate only borrows it.
        co_await eng::WaitUntil([req = request.get()] { return req->IsDone(); });
        if (auto clip = request->Get<eng::AudioClip>()) record->SetAudioClip(std::move(clip));
    }
}

// Worksheets are flattened into one list, so positions run on: in a table that starts empty, after
// a first sheet of 3 rows the second sheet's first row has index 3. Clips stay empty here.
void GD_Audio::AddMasterDatas(const GDM_AudioData& asset) {
    Setup();
    for (const auto& sheet : asset.sheets)
        for (const auto& p : sheet.list) {
            auto r = std::make_shared<AudioData>();
            r->m_Id = p.Id;
            r->m_Name = p.Name;
            r->m_Prio = p.Prio;
            r->m_FilePath = p.FilePath_JP;   // FilePath_EN is not used
            m_Datas->push_back(r);
        }
}

} // namespace game
