#pragma once
// One worksheet of a sheet asset: its name and its data rows in sheet order.
// Shared by every GDM_ asset type; plain data.
#include <string>
#include <vector>

namespace game {

template <class P>
struct GDM_Sheet {
    std::string name;
    std::vector<P> list;

    template <class V> void Fields(V& v) {
        v("name", name);
        v("list", list);
    }
};

} // namespace game
