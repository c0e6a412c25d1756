#pragma once

namespace game {
// Teaches the resource system to load the sheet assets (GDM_...) from the
// JSON the importer writes. Idempotent; the table loaders call it before
// their first load. Main thread only.

void RegisterSheetAssetLoaders();

} // namespace game
