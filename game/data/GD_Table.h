#pragma once
// What every table loader shares: the record list m_Datas (absent until
// Setup, empty until a load has converted an asset, then fixed for the
// process), the checked conversion of a parsed asset (one that does not fit
// changes nothing), and the position look-up of the pattern tables. Derived is the loader
// (GD_FoodSetList...), which supplies DataPath, TableName and
// AddMasterDatas(const AssetT&). Static; main thread only.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "game/data/SheetAssetLoaders.h"
#include "game/data/SheetTables.h"

namespace game {

template <class Derived, class AssetT, class RecordT>
class GD_Table {
public:
    using Asset = AssetT;
    using Record = RecordT;
    using List = std::vector<std::shared_ptr<RecordT>>;

    static inline std::optional<List> m_Datas;

    static void Setup() {
        if (!m_Datas) m_Datas.emplace();
    }
    static bool IsLoaded() { return m_Datas && !m_Datas->empty(); }

    // All records (empty before the load).
    static const List& GetDataLists() {
        static const List none;
        return m_Datas ? *m_Datas : none;
    }

    // The record at that position. Callers choose positions below the record
    // count; any other position is reported and gives nothing.
    static std::shared_ptr<const RecordT> GetDataList(int no) {
        const List& list = GetDataLists();
        if (no < 0 || std::size_t(no) >= list.size()) {
            eng::Log::Error(Derived::DataPath, ": no record ", no, " (", list.size(), " records)");
            return nullptr;
        }
        return list[std::size_t(no)];
    }

    // The record at that position with the position clamped into the table
    // (negative: the first, past the end: the last); nothing, reported, when
    // the table has not been loaded.
    static std::shared_ptr<const RecordT> GetDataClamped(int index) {
        const List& list = GetDataLists();
        if (list.empty()) {
            eng::Log::Error(Derived::DataPath, ": read before the table was loaded");
            return nullptr;
        }
        if (index < 0) index = 0;
        return list[std::min(std::size_t(index), list.size() - 1)];
    }

    // The step-wise load: a table that holds records is loaded and stays as it
    // is; otherwise the asset is loaded in the background and converted in
    // the frame it arrives. A missing asset, or one that does not fit, is
    // reported with DataPath and changes nothing, so a later Load tries again.
    static eng::Routine Load() {
        Derived::Setup();
        if (IsLoaded()) co_return;
        co_await LoadAsset();
    }

    // Checks and converts a parsed asset, appending its records. An asset
    // that does not fit is reported with DataPath and changes nothing.
    static bool SetAssetJson(const eng::Json& json) {
        std::shared_ptr<AssetT> asset = ReadSheetAsset<AssetT>(json, Derived::TableName, Derived::DataPath);
        if (!asset) {
            eng::Log::Error(Derived::DataPath, ": asset does not fit its table; keeping ", GetDataLists().size(),
                            " records");
            return false;
        }
        Derived::Setup();
        Convert(*asset);
        return true;
    }

    // Conversions read this many rows of every worksheet; a shorter one
    // (only possible for assets made in code: loaded ones are checked) is
    // reported and the asset is not converted at all.
    static bool SheetsLongEnough(const AssetT& asset, std::size_t rows) {
        for (const auto& sheet : asset.sheets)
            if (sheet.list.size() < rows) {
                eng::Log::Error(Derived::DataPath, ", sheet '", sheet.name, "': ", sheet.list.size(),
                                " rows, the table reads ", rows, "; nothing converted");
                return false;
            }
        return true;
    }

    // A cell that is neither empty nor a code decode knows is reported with
    // its place; the conversion leaves that cell empty.
    template <class Decode>
    static void CheckCode(const std::string& sheet, std::size_t row, int column, const std::string& code, Decode decode) {
        if (!code.empty() && !decode(code))
            eng::Log::Warn(Derived::DataPath, ", sheet '", sheet, "', row ", row, ", column ", column,
                           ": unknown code \"", code, "\"; the cell is left empty");
    }

    // The background load and conversion of Load (GD_Audio runs it too).
    static eng::Routine LoadAsset() {
        RegisterSheetAssetLoaders();
        std::shared_ptr<eng::ResourceRequest> request = eng::Resources::LoadAsync<AssetT>(Derived::DataPath);
        // The local request outlives the wait, so the predicate only borrows it.
        co_await eng::WaitUntil([req = request.get()] { return req->IsDone(); });
        if (std::shared_ptr<AssetT> asset = request->template Get<AssetT>()) {
            Derived::Setup();
            Convert(*asset);
        } else {
            eng::Log::Error(Derived::DataPath, ": table asset missing or unreadable; keeping ", GetDataLists().size(),
                            " records");
        }
    }

    // Converts the asset's records; a sheet without rows is named, and a
    // table left with no records at all (a silent game for the audio table,
    // no course for the patterns) is an error naming the file.
    static void Convert(const AssetT& asset) {
        for (const auto& sheet : asset.sheets)
            if (sheet.list.empty()) eng::Log::Warn(Derived::DataPath, ", sheet '", sheet.name, "': no rows");
        Derived::AddMasterDatas(asset);
        if (GetDataLists().empty())
            eng::Log::Error(Derived::DataPath, ": the table has no records (", asset.sheets.size(),
                            asset.sheets.size() == 1 ? " sheet" : " sheets", ", none with rows it could use)");
    }

    // A number below its least value is named with its place and taken as
    // that least value.
    static int AtLeast(int value, int least, const std::string& sheet, std::size_t row, const char* column) {
        if (value >= least) return value;
        eng::Log::Warn(Derived::DataPath, ", sheet '", sheet, "', row ", row, ": ", column, " ", value,
                       " is below ", least, "; ", least, " is used");
        return least;
    }

    // Forgets every record, for tests: the game never unloads a table.
    static void ResetForTest() { m_Datas.reset(); }
};

} // namespace game
