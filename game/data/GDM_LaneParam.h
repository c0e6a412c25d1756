#pragma once
// One data row of the lane-pattern sheets (mob and food patterns share the
// layout): the pattern's length along the course and one code cell per lane.
#include <string>

namespace game {

struct GDM_LaneParam {
    int ZSize = 0;
    std::string Lane1, Lane2, Lane3, Lane4, Lane5;

    // Lane1..Lane5 by lane index 0..4.
    const std::string& Lane(int lane) const {
        const std::string* cells[] = {&Lane1, &Lane2, &Lane3, &Lane4, &Lane5};
        return *cells[lane];
    }

    template <class V> void Fields(V& v) {
        v("ZSize", ZSize);
        v("Lane1", Lane1);
        v("Lane2", Lane2);
        v("Lane3", Lane3);
        v("Lane4", Lane4);
        v("Lane5", Lane5);
    }
};

} // namespace game
