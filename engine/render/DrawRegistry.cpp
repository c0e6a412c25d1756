/*
 * Holds the registered drawables in two lists, one for camera passes and one for the overlay, as
 * plain pointers it does not own. Add ignores null and pointers already listed, and Remove ignores
 * those not listed, so repeating either changes nothing.
 */
#include <algorithm>

#include "engine/render/DrawApi.h"

namespace eng {
namespace {
// Built on first use, so registering works even during static initialisation.
std::vector<CameraDrawable*>& Cam() {
    static std::vector<CameraDrawable*> v;
    return v;
}
std::vector<OverlayDrawable*>& Ovl() {
    static std::vector<OverlayDrawable*> v;
    return v;
}
template <class T> void Erase(std::vector<T*>& v, T* d) { v.erase(std::remove(v.begin(), v.end(), d), v.end()); }
} // namespace

void DrawRegistry::Add(CameraDrawable* d) {
    if (d && std::find(Cam().begin(), Cam().end(), d) == Cam().end()) Cam().push_back(d);
}
void DrawRegistry::Remove(CameraDrawable* d) { Erase(Cam(), d); }
void DrawRegistry::Add(OverlayDrawable* d) {
    if (d && std::find(Ovl().begin(), Ovl().end(), d) == Ovl().end()) Ovl().push_back(d);
}
void DrawRegistry::Remove(OverlayDrawable* d) { Erase(Ovl(), d); }
// This is the live list: adding or removing a drawable while looping over it invalidates the
// iterators.
const std::vector<CameraDrawable*>& DrawRegistry::CameraDrawables() { return Cam(); }
const std::vector<OverlayDrawable*>& DrawRegistry::OverlayDrawables() { return Ovl(); }

} // namespace eng
