/*
 * Evaluates keyframed position, rotation and scale curves at a point in time, and converts clips
 * to and from JSON. Parsing admits just curves whose key times strictly increase, and the segment
 * search in sampling relies on that order. Sampling reads keys through a view that clamps or wraps
 * indices, so held and looping clips share the same interpolation code. On top of it sits a
 * per-clip cache, so that several readers asking for the same time and loop flag pay for each
 * curve once.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>
#include <cstring>

namespace eng {

// FromJson matches these same strings, so a name changed here must change there too or saved clips
// stop loading. The final return covers values outside the enum.
const char* ClipPropertyName(ClipProperty p) {
    switch (p) {
    case ClipProperty::Position: return "position";
    case ClipProperty::Rotation: return "rotation";
    case ClipProperty::Scale: return "scale";
    }
    return "rotation";
}

namespace {

// The keys of one curve seen as an endless sequence for looping clips: a last
// key at the clip's end that repeats the first is the seam, not a key of its own.
struct KeyView {
    const std::vector<ClipKey>& keys;
    bool loop;
    float length;
    int count;

    KeyView(const std::vector<ClipKey>& k, bool l, float len) : keys(k), loop(l), length(len) {
        count = int(k.size());
        // The seam test needs the last key within 1e-4 of the clip's end, the first within 1e-4 of
        // zero, and values less than 1e-4 apart. Counting such a key would give the loop two keys
        // at one instant and distort the tangents around it.
        if (loop && count > 1 && k.back().time >= len - 1e-4f && k.front().time <= 1e-4f &&
            (k.back().value - k.front().value).SqrLength() < 1e-8f)
            --count;
    }
    // Accepts indices outside the list. A held clip clamps them to its end keys; a looping one
    // wraps them and shifts the time by whole lengths, so times keep rising across the seam.
    ClipKey At(int i) const {
        if (!loop) return keys[std::size_t(std::clamp(i, 0, int(keys.size()) - 1))];
        // Floor division, since plain integer division rounds towards zero. With count 4, index -1
        // gives wraps -1, so key 3 one length earlier; index 4 gives wraps 1, so key 0 one length
        // later.
        int wraps = i >= 0 ? i / count : -((-i + count - 1) / count);
        ClipKey k = keys[std::size_t(i - wraps * count)];
        k.time += float(wraps) * length;
        return k;
    }
};

// The slope at key i, per unit of time, taken between its two neighbours. Unevenly spaced keys are
// handled because the real time gap divides the difference; a gap near zero gives a flat tangent.
Vec3 Tangent(const KeyView& v, int i, bool clampedEnd) {
    if (clampedEnd) return {};
    ClipKey a = v.At(i - 1), b = v.At(i + 1);
    float dt = b.time - a.time;
    return dt > 1e-6f ? (b.value - a.value) / dt : Vec3{};
}

} // namespace

// Rotation curves are interpolated here as plain angle triples, component by component;
// SampleShared makes the quaternion afterwards.
Vec3 AnimationClip::Sample(const ClipCurve& curve, float time, bool loop) const {
    const std::vector<ClipKey>& keys = curve.keys;
    if (keys.empty()) return {};
    if (keys.size() == 1) return keys[0].value;
    float length = m_Length > 0 ? m_Length : 1.0f;
    KeyView view(keys, loop, length);

    float t = time;
    int seg;   // the segment runs from key seg to key seg + 1 of the view
    if (loop) {
        // fmod keeps the sign of its input, so a negative time needs one length added: with length
        // 2, -0.25 becomes 1.75.
        t = std::fmod(t, length);
        if (t < 0) t += length;
        // The last key at or before t (keys are sorted by time).
        seg = -1;
        for (int i = 0; i < view.count && keys[std::size_t(i)].time <= t; ++i) seg = i;
        // With length 2 and keys at 0.5 and 1.5, time 0.25 becomes 2.25 and seg 1. The segment
        // then runs from 1.5 to 2.5, the first key one length later, and s is 0.75.
        if (seg < 0) t += length, seg = view.count - 1;   // before the first key: the seam segment
    } else {
        // These two returns also bound the search below: t is now less than the last key's time,
        // so the loop stops before it could read past the list.
        if (t <= keys.front().time) return keys.front().value;
        if (t >= keys.back().time) return keys.back().value;
        seg = 0;
        while (keys[std::size_t(seg + 1)].time <= t) ++seg;
    }

    ClipKey k0 = view.At(seg), k1 = view.At(seg + 1);
    float h = k1.time - k0.time;
    // Guards the division below. It can happen at the seam of a loop whose last key sits at the
    // end with a different value from the first; the value then jumps to the first key's.
    if (h <= 1e-6f) return k1.value;
    float s = Clamp01((t - k0.time) / h);
    if (curve.interpolation == ClipInterpolation::Linear) return Lerp(k0.value, k1.value, s);

    // Cubic Hermite with Catmull-Rom tangents; a held clip starts and ends at rest.
    int last = int(keys.size()) - 1;
    Vec3 m0 = Tangent(view, seg, !loop && seg == 0);
    Vec3 m1 = Tangent(view, seg + 1, !loop && seg + 1 == last);
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are per unit of time while s runs from 0 to 1, hence the factor h. At s 0.5 the
    // weights are 0.5, 0.125, 0.5 and -0.125.
    return k0.value * h00 + m0 * (h10 * h) + k1.value * h01 + m1 * (h11 * h);
}

// The curve index must be below the number of curves; it is not checked. The returned reference
// points into the cache, so a later call with another time may overwrite it: copy what must last.
const AnimationClip::CurveSample& AnimationClip::SampleShared(std::size_t curve, float time, bool loop) const {
    std::uint32_t bits;
    // Times are compared by bit pattern, so a NaN matches itself and does not restart the cache on
    // every call.
    std::memcpy(&bits, &time, sizeof bits);
    if (m_SharedGeneration == 0 || bits != m_SharedTime || loop != m_SharedLoop || m_Shared.size() != m_Curves.size()) {
        m_SharedTime = bits;
        m_SharedLoop = loop;
        // Raising the generation makes all slots stale without touching them. Zero is reserved for
        // "never filled", so when the counter wraps round, or the number of curves changes, the
        // slots are cleared and counting restarts at 1.
        if (++m_SharedGeneration == 0 || m_Shared.size() != m_Curves.size()) {
            m_SharedGeneration = 1;
            m_Shared.assign(m_Curves.size(), {});
            m_SharedAt.assign(m_Curves.size(), 0);
        }
    }
    CurveSample& s = m_Shared[curve];
    if (m_SharedAt[curve] != m_SharedGeneration) {
        const ClipCurve& c = m_Curves[curve];
        const Vec3 v = Sample(c, time, loop);
        // A rotation held from the last sample (a flat stretch of the curve) keeps its quaternion.
        const bool held = m_SharedAt[curve] != 0 && std::memcmp(&v, &s.value, sizeof v) == 0;
        // Must come after held is computed, which reads the slot's old generation to tell whether
        // s.value holds a real sample.
        m_SharedAt[curve] = m_SharedGeneration;
        if (c.property != ClipProperty::Rotation) s.rotation = Quat::Identity();
        else if (!held) s.rotation = Quat::Euler(v);
        s.value = v;
    }
    return s;
}

// Does not return null, even for a root of the wrong type: LoadJsonAsset uses the result
// unchecked. Bad fields are reported and keep their defaults, while a bad curve is dropped and the
// rest still load.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& json, const std::string& where,
                                                       std::vector<std::string>& problems) {
    auto clip = std::make_shared<AnimationClip>();
    auto problem = [&](const std::string& at, const std::string& what) {
        problems.push_back(where + ": " + at + ": " + what);
    };
    if (!json.IsObject()) {
        problem("(root)", std::string("expected an object, found ") + json.TypeName());
        return clip;
    }
    for (const auto& [key, value] : json.Members())
        if (key != "length" && key != "loop" && key != "curves") problem(std::string(key), "unknown key");

    if (const Json* len = json.Find("length")) {
        if (len->IsNumber() && len->AsFloat() > 0) clip->m_Length = len->AsFloat();
        else problem("length", "expected a number above 0");
    }
    if (const Json* loop = json.Find("loop")) {
        if (loop->IsBool()) clip->m_Loop = loop->AsBool();
        else problem("loop", "expected a bool");
    }
    const Json* curves = json.Find("curves");
    if (!curves) return clip;
    if (!curves->IsArray()) {
        problem("curves", "expected a list");
        return clip;
    }
    for (std::size_t c = 0; c < curves->Size(); ++c) {
        const Json& cj = (*curves)[c];
        std::string at = "curves[" + std::to_string(c) + "]";
        if (!cj.IsObject()) {
            problem(at, "expected an object");
            continue;
        }
        ClipCurve curve;
        curve.path = cj["path"].AsString(std::string());
        if (cj.Has("path") && !cj["path"].IsString()) problem(at + ".path", "expected a string");
        std::string prop = cj["property"].AsString(std::string());
        if (prop == "position") curve.property = ClipProperty::Position;
        else if (prop == "rotation") curve.property = ClipProperty::Rotation;
        else if (prop == "scale") curve.property = ClipProperty::Scale;
        else {
            problem(at + ".property", "expected \"position\", \"rotation\" or \"scale\"; curve dropped");
            continue;
        }
        if (const Json* in = cj.Find("interpolation")) {
            std::string s = in->AsString(std::string());
            if (s == "linear") curve.interpolation = ClipInterpolation::Linear;
            else if (s == "smooth") curve.interpolation = ClipInterpolation::Smooth;
            else problem(at + ".interpolation", "expected \"linear\" or \"smooth\"; using smooth");
        }
        const Json& keys = cj["keys"];
        if (!keys.IsArray() || keys.Size() == 0) {
            problem(at + ".keys", "expected a list of [time, x, y, z] keys; curve dropped");
            continue;
        }
        bool ok = true;
        for (std::size_t k = 0; k < keys.Size() && ok; ++k) {
            const Json& kj = keys[k];
            std::string kat = at + ".keys[" + std::to_string(k) + "]";
            if (!kj.IsArray() || kj.Size() != 4 || !kj[0].IsNumber() || !kj[1].IsNumber() || !kj[2].IsNumber() ||
                !kj[3].IsNumber()) {
                problem(kat, "expected [time, x, y, z]; curve dropped");
                ok = false;
                break;
            }
            ClipKey key{kj[0].AsFloat(), {kj[1].AsFloat(), kj[2].AsFloat(), kj[3].AsFloat()}};
            // Equal times are refused as well as falling ones.
            if (!curve.keys.empty() && key.time <= curve.keys.back().time) {
                problem(kat, "key times must increase; curve dropped");
                ok = false;
                break;
            }
            curve.keys.push_back(key);
        }
        if (ok) clip->m_Curves.push_back(std::move(curve));
        for (const auto& [key, value] : cj.Members())
            if (key != "path" && key != "property" && key != "interpolation" && key != "keys")
                problem(at + "." + key, "unknown key");
    }
    return clip;
}

// Writes keys in the [time, x, y, z] form that FromJson reads, and always states the
// interpolation.
Json AnimationClip::ToJson() const {
    Json j = Json::MakeObject();
    j.Set("length", Json(m_Length));
    j.Set("loop", Json(m_Loop));
    Json curves = Json::MakeArray();
    for (const ClipCurve& c : m_Curves) {
        Json cj = Json::MakeObject();
        cj.Set("path", Json(c.path));
        cj.Set("property", Json(ClipPropertyName(c.property)));
        cj.Set("interpolation", Json(c.interpolation == ClipInterpolation::Linear ? "linear" : "smooth"));
        Json keys = Json::MakeArray();
        for (const ClipKey& k : c.keys) {
            Json kj = Json::MakeArray();
            kj.Push(Json(k.time));
            kj.Push(Json(k.value.x));
            kj.Push(Json(k.value.y));
            kj.Push(Json(k.value.z));
            keys.Push(std::move(kj));
        }
        cj.Set("keys", std::move(keys));
        curves.Push(std::move(cj));
    }
    j.Set("curves", std::move(curves));
    return j;
}

} // namespace eng
