/*
 * Reads and writes a state machine description: parameters, states with their clips, and the
 * transitions between them. FromJson resolves names to indices as it goes, so it must read
 * parameters before states, and states before the default state and the transitions. Faulty
 * entries are reported, then dropped or given fallbacks, so that the indices kept can be used on
 * the vectors directly by ToJson and Animator. ToJson turns those indices back into names.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace eng {

// The result is the position in m_Parameters, which is also the slot of the value in Animator; -1
// means not found. Names must match exactly.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].name == name) return int(i);
    return -1;
}

// Same contract as FindParameter. FromJson calls both on the half-built controller, so they see
// only the entries accepted so far.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].name == name) return int(i);
    return -1;
}

namespace {

// Appends problems to the caller's list, prefixed with the source name. Both members are
// references, so a Reader must not outlive the call that made it.
struct Reader {
    const std::string& where;
    std::vector<std::string>& problems;
    void Problem(const std::string& at, const std::string& what) { problems.push_back(where + ": " + at + ": " + what); }
    void UnknownKeys(const Json& obj, const std::string& at, std::initializer_list<std::string_view> known) {
        for (const auto& [key, value] : obj.Members())
            if (std::find(known.begin(), known.end(), key) == known.end()) Problem(at + "." + key, "unknown key");
    }
    // A missing key quietly gives the fallback; a value of the wrong type gives it too, but is
    // reported. Bool follows the same rule.
    float Number(const Json& obj, const char* key, float fallback, const std::string& at) {
        const Json* v = obj.Find(key);
        if (!v) return fallback;
        if (v->IsNumber()) return v->AsFloat();
        Problem(at + "." + key, "expected a number");
        return fallback;
    }
    bool Bool(const Json& obj, const char* key, bool fallback, const std::string& at) {
        const Json* v = obj.Find(key);
        if (!v) return fallback;
        if (v->IsBool()) return v->AsBool();
        Problem(at + "." + key, "expected a bool");
        return fallback;
    }
};

} // namespace

// Never returns null: input that isn't an object gives a controller without states, on which
// Animator::Evaluate returns at once.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& json, const std::string& where,
                                                                 std::vector<std::string>& problems) {
    auto ctl = std::make_shared<AnimatorController>();
    Reader r{where, problems};
    if (!json.IsObject()) {
        r.Problem("(root)", std::string("expected an object, found ") + json.TypeName());
        return ctl;
    }
    r.UnknownKeys(json, "", {"parameters", "defaultState", "states", "transitions"});

    const Json& params = json["parameters"];
    // The IsArray test makes a value that isn't a list yield no entries, whatever its size; it is
    // reported after the loop. States and transitions follow the same pattern.
    for (std::size_t i = 0; i < params.Size() && params.IsArray(); ++i) {
        const Json& pj = params[i];
        std::string at = "parameters[" + std::to_string(i) + "]";
        AnimParameter p;
        p.name = pj["name"].AsString(std::string());
        if (p.name.empty()) {
            r.Problem(at + ".name", "expected a name; parameter dropped");
            continue;
        }
        // Names must be unique because FindParameter stops at the first match. Indices count
        // accepted entries, not JSON positions: if parameters[0] is dropped, parameters[1] gets
        // index 0.
        if (ctl->FindParameter(p.name) >= 0) {
            r.Problem(at + ".name", "parameter \"" + p.name + "\" is declared twice; the second is dropped");
            continue;
        }
        std::string type = pj["type"].AsString(std::string("bool"));
        if (type == "float") {
            p.type = AnimParamType::Float;
            p.defaultFloat = r.Number(pj, "default", 0, at);
        } else {
            if (type != "bool") r.Problem(at + ".type", "expected \"bool\" or \"float\"; using bool");
            p.defaultBool = r.Bool(pj, "default", false, at);
        }
        r.UnknownKeys(pj, at, {"name", "type", "default"});
        ctl->m_Parameters.push_back(std::move(p));
    }
    if (json.Has("parameters") && !params.IsArray()) r.Problem("parameters", "expected a list");

    const Json& states = json["states"];
    for (std::size_t i = 0; i < states.Size() && states.IsArray(); ++i) {
        const Json& sj = states[i];
        std::string at = "states[" + std::to_string(i) + "]";
        AnimState s;
        s.name = sj["name"].AsString(std::string());
        // "AnyState" is reserved because transitions use it in "from" to mean no particular
        // source.
        if (s.name.empty() || s.name == "AnyState") {
            r.Problem(at + ".name", "expected a state name other than \"AnyState\"; state dropped");
            continue;
        }
        if (ctl->FindState(s.name) >= 0) {
            r.Problem(at + ".name", "state \"" + s.name + "\" is declared twice; the second is dropped");
            continue;
        }
        if (const Json* clip = sj.Find("clip")) {
            if (clip->IsString()) {
                // The cast gives null for an asset of another type, just as for a missing one. The
                // state is kept either way; without a clip it animates nothing and counts as one
                // second long.
                s.clip = std::dynamic_pointer_cast<AnimationClip>(AssetHooks::Load(typeid(AnimationClip), clip->AsString()));
                if (!s.clip) r.Problem(at + ".clip", "no clip at resource path \"" + clip->AsString() + "\"");
            } else if (clip->IsObject()) {
                // Extending the prefix makes a problem in an inline clip read like "file:
                // states[0].clip: length: ...". No path is set on the clip here, and ToJson writes
                // clips without a path inline.
                s.clip = AnimationClip::FromJson(*clip, where + ": " + at + ".clip", problems);
            } else {
                r.Problem(at + ".clip", "expected a resource path or an inline clip");
            }
        }
        s.speed = r.Number(sj, "speed", 1, at);
        if (const Json* sp = sj.Find("speedParameter")) {
            s.speedParameter = ctl->FindParameter(sp->AsString(std::string()));
            if (s.speedParameter < 0 || ctl->m_Parameters[std::size_t(s.speedParameter)].type != AnimParamType::Float) {
                r.Problem(at + ".speedParameter", "no float parameter named \"" + sp->AsString(std::string()) + "\"");
                // A negative index switches the scaling off in Animator::StateSpeed, so a bool or
                // unknown parameter leaves the plain speed.
                s.speedParameter = -1;
            }
        }
        // Must come after the clip is read, since the clip's own loop flag is the fallback when
        // the state gives none.
        s.loop = r.Bool(sj, "loop", s.clip ? s.clip->m_Loop : true, at);
        r.UnknownKeys(sj, at, {"name", "clip", "speed", "speedParameter", "loop"});
        ctl->m_States.push_back(std::move(s));
    }
    if (json.Has("states") && !states.IsArray()) r.Problem("states", "expected a list");
    if (ctl->m_States.empty()) r.Problem("states", "no states; the animator will not move anything");

    if (const Json* def = json.Find("defaultState")) {
        // An unknown name gives -1, which must not be stored: Animator uses m_DefaultState as an
        // index without a check.
        int d = ctl->FindState(def->AsString(std::string()));
        if (d >= 0) ctl->m_DefaultState = d;
        else r.Problem("defaultState", "no state named \"" + def->AsString(std::string()) + "\"; using the first");
    }

    const Json& transitions = json["transitions"];
    for (std::size_t i = 0; i < transitions.Size() && transitions.IsArray(); ++i) {
        const Json& tj = transitions[i];
        std::string at = "transitions[" + std::to_string(i) + "]";
        AnimTransition t;
        // A missing source counts as any state, and t.from then keeps its initial value.
        std::string from = tj["from"].AsString(std::string("AnyState"));
        if (from != "AnyState") {
            t.from = ctl->FindState(from);
            if (t.from < 0) {
                r.Problem(at + ".from", "no state named \"" + from + "\"; transition dropped");
                continue;
            }
        }
        std::string to = tj["to"].AsString(std::string());
        t.to = ctl->FindState(to);
        if (t.to < 0) {
            r.Problem(at + ".to", "no state named \"" + to + "\"; transition dropped");
            continue;
        }
        // One bad condition drops the whole transition, since with the remaining ones alone it
        // could fire when the file didn't ask for it. Only bool parameters are accepted, as
        // ConditionsHold compares values as true or false.
        bool ok = true;
        const Json& conds = tj["conditions"];
        for (std::size_t c = 0; c < conds.Size() && conds.IsArray(); ++c) {
            const Json& cj = conds[c];
            std::string cat = at + ".conditions[" + std::to_string(c) + "]";
            AnimCondition cond;
            std::string pname = cj["parameter"].AsString(std::string());
            cond.parameter = ctl->FindParameter(pname);
            if (cond.parameter < 0 || ctl->m_Parameters[std::size_t(cond.parameter)].type != AnimParamType::Bool) {
                r.Problem(cat + ".parameter", "no bool parameter named \"" + pname + "\"; transition dropped");
                ok = false;
                break;
            }
            cond.value = r.Bool(cj, "value", true, cat);
            r.UnknownKeys(cj, cat, {"parameter", "value"});
            t.conditions.push_back(cond);
        }
        if (!ok) continue;
        if (const Json* et = tj.Find("exitTime")) {
            if (et->IsNumber() && et->AsFloat() >= 0) {
                t.hasExitTime = true;
                t.exitTime = et->AsFloat();
            } else {
                r.Problem(at + ".exitTime", "expected a number of at least 0");
            }
        }
        // ConditionsHold accepts an empty list, so with no exit time either, such a transition
        // would fire the first time it was considered.
        if (t.conditions.empty() && !t.hasExitTime) {
            r.Problem(at, "a transition needs conditions or an exit time; transition dropped");
            continue;
        }
        if (t.from == AnimTransition::AnyState && t.hasExitTime) {
            r.Problem(at + ".exitTime", "an any-state transition has no source state to time; exit time ignored");
            t.hasExitTime = false;
            // The exit time was its only trigger, so nothing is left to fire on. The check above
            // let it through because hasExitTime was still set then.
            if (t.conditions.empty()) continue;
        }
        // Negative durations become 0, which Animator treats as an instant switch.
        t.duration = std::max(0.0f, r.Number(tj, "duration", 0, at));
        t.canTransitionToSelf = r.Bool(tj, "canTransitionToSelf", false, at);
        r.UnknownKeys(tj, at, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"});
        ctl->m_Transitions.push_back(std::move(t));
    }
    if (json.Has("transitions") && !transitions.IsArray()) r.Problem("transitions", "expected a list");
    // Any-state transitions take precedence; the stable sort keeps file order within each group.
    std::stable_sort(ctl->m_Transitions.begin(), ctl->m_Transitions.end(), [](const AnimTransition& a, const AnimTransition& b) {
        // Since true > false, any-state entries go in front: A to B, any to C, B to A, any to D
        // becomes any to C, any to D, A to B, B to A. Animator::Evaluate takes the first match, so
        // this order decides which one fires.
        return (a.from == AnimTransition::AnyState) > (b.from == AnimTransition::AnyState);
    });
    return ctl;
}

// Several values that FromJson would assume anyway are left out, such as a speed of 1 or a bool
// default of false. Stored indices are used unchecked, so a controller built in code must keep
// them valid.
Json AnimatorController::ToJson() const {
    Json j = Json::MakeObject();
    Json params = Json::MakeArray();
    for (const AnimParameter& p : m_Parameters) {
        Json pj = Json::MakeObject();
        pj.Set("name", Json(p.name));
        if (p.type == AnimParamType::Float) {
            pj.Set("type", Json("float"));
            pj.Set("default", Json(p.defaultFloat));
        } else {
            pj.Set("type", Json("bool"));
            if (p.defaultBool) pj.Set("default", Json(true));
        }
        params.Push(std::move(pj));
    }
    j.Set("parameters", std::move(params));
    // With no states, m_DefaultState has nothing to point at.
    if (!m_States.empty()) j.Set("defaultState", Json(m_States[std::size_t(m_DefaultState)].name));
    Json states = Json::MakeArray();
    for (const AnimState& s : m_States) {
        Json sj = Json::MakeObject();
        sj.Set("name", Json(s.name));
        // A clip with a resource path is saved as that path only, so changes to its curves aren't
        // written here; a clip without one is written out in full.
        if (s.clip) sj.Set("clip", s.clip->GetPath().empty() ? s.clip->ToJson() : Json(s.clip->GetPath()));
        if (s.speed != 1) sj.Set("speed", Json(s.speed));
        if (s.speedParameter >= 0) sj.Set("speedParameter", Json(m_Parameters[std::size_t(s.speedParameter)].name));
        // Written even when true, because a missing value would be read as the clip's own flag,
        // which may differ.
        sj.Set("loop", Json(s.loop));
        states.Push(std::move(sj));
    }
    j.Set("states", std::move(states));
    Json transitions = Json::MakeArray();
    // These go out in the sorted order, and reading them back keeps it because the sort is stable.
    for (const AnimTransition& t : m_Transitions) {
        Json tj = Json::MakeObject();
        // The any-state marker is no index into m_States, so it has to be tested before the
        // lookup.
        tj.Set("from", Json(t.from == AnimTransition::AnyState ? std::string("AnyState") : m_States[std::size_t(t.from)].name));
        tj.Set("to", Json(m_States[std::size_t(t.to)].name));
        if (!t.conditions.empty()) {
            Json conds = Json::MakeArray();
            for (const AnimCondition& c : t.conditions) {
                Json cj = Json::MakeObject();
                cj.Set("parameter", Json(m_Parameters[std::size_t(c.parameter)].name));
                cj.Set("value", Json(c.value));
                conds.Push(std::move(cj));
            }
            tj.Set("conditions", std::move(conds));
        }
        if (t.hasExitTime) tj.Set("exitTime", Json(t.exitTime));
        tj.Set("duration", Json(t.duration));
        if (t.canTransitionToSelf) tj.Set("canTransitionToSelf", Json(true));
        transitions.Push(std::move(tj));
    }
    j.Set("transitions", std::move(transitions));
    return j;
}

} // namespace eng
