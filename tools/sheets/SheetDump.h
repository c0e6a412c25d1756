#pragma once
// A text picture of a sheet asset for review: each worksheet as an aligned
// table with its row numbers; code cells that place nothing are marked "!",
// and texts with blanks at either end are quoted so the blanks show.
#include <string>

#include "engine/core/Json.h"
#include "game/data/SheetTables.h"

using namespace game;

namespace sheets {

std::string DumpSheetAsset(const eng::Json& asset, const SheetTable& table);

} // namespace sheets
