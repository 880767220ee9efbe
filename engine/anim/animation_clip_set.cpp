/*
 * Turns the JSON text of an animation controller into an AnimationClipSet, and samples a track's
 * value at a given time. ParseAnimationClipSet makes a Parser for a single run, which goes over
 * the states twice, then resolves the default and the transitions, storing state names as indices
 * into the states vector. The checks share one error list and carry on past a fault where they
 * can, but one entry in that list is enough for the caller to get no set at all. Sampling relies
 * on the time order and the value layout that parsing establishes.
 */
#include "engine/anim/animation_clip_set.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/content/json_file.h"
#include "engine/content/json_read.h"

namespace engine {

using Json = nlohmann::json;

namespace {

// Words a JSON value for the "got ..." end of an error message. Arrays show only their element
// count, so a long keyframe list cannot swamp the message.
std::string Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return fmt::format("the string \"{}\"", v.get<std::string>());
        case Json::value_t::array:
            return fmt::format("an array of {}", v.size());
        case Json::value_t::object:
            return "an object";
        // Signed, unsigned and floating-point numbers are separate types in the library and all
        // land here; dump() writes them back as JSON text.
        default:
            return fmt::format("the number {}", v.dump());
    }
}

struct PropertyName {
    std::string_view name;
    AnimatedProperty property;
};
// Track looks names up here, case-sensitively. A new property also needs a case in Parser::Value,
// which otherwise rejects its keys without a message, and a mention in Track's hand-written
// "expected one of" text.
constexpr PropertyName kProperties[] = {
    {"position", AnimatedProperty::Position}, {"rotation", AnimatedProperty::Rotation},
    {"scale", AnimatedProperty::Scale},       {"color", AnimatedProperty::Color},
    {"active", AnimatedProperty::Active},
};

// Times and values are bounded: a state of 1e39 s reads as an infinite float
// and a key of 1e39 puts an object at infinity, which no frame recovers from.
constexpr double kMaxSeconds = 3600;
constexpr double kMaxValue = 1e6;
constexpr double kMaxColor = 1;

// Both bounds are inclusive. is_number() has to come first because get<double>() throws on a
// string or an array, and the comparison is made in double, before a caller narrows the value to
// float.
bool NumberWithin(const Json& v, double low, double high) {
    return v.is_number() && v.get<double>() >= low && v.get<double>() <= high;
}

// Walks the document once, collecting every problem rather than stopping at
// the first, so an author fixes a file in one pass.
class Parser {
  public:
    explicit Parser(std::string file) : file(std::move(file)) {}

    AnimationClipSetLoad Run(std::string_view text) {
        // The shared error list is passed in, so whatever ParseJson adds to it leaves through
        // Finish together with the empty result.
        std::optional<Json> parsed = ParseJson(text, file, errors);
        if (!parsed) return Finish(nullptr);
        const Json& doc = *parsed;
        if (!doc.is_object()) {
            Error("", "expected an object with \"states\", got " + Describe(doc));
            return Finish(nullptr);
        }
        auto clips = std::make_shared<AnimationClipSet>();
        clips->file = file;
        CheckKeys(doc, "", {"default", "states", "transitions"});

        const Json* states = Member(doc, "", "states", true);
        // After this error the pointer is cleared, which skips both passes below and also keeps
        // "default" from being reported as an unknown state when no list could be read.
        if (states && !states->is_array()) {
            Error("/states", "expected an array of states, got " + Describe(*states));
            states = nullptr;
        } else if (states && states->empty()) {
            Error("/states", "a controller needs at least one state");
        }
        if (states) {
            // Names first, so "next" and transitions may name later states.
            for (size_t i = 0; i < states->size(); ++i)
                clips->states.push_back(StateHead((*states)[i], i, *clips));
            // The vector has its full size by now, so the references StateBody takes into it stay
            // valid, and each JSON index matches the state at the same index.
            for (size_t i = 0; i < states->size(); ++i) StateBody((*states)[i], i, *clips);
        }

        // Without this key defaultState keeps its initial 0, the first state in the file.
        if (const Json* def = Member(doc, "", "default", false)) {
            if (!def->is_string())
                Error("/default", "expected a state name, got " + Describe(*def));
            else if (int index = clips->FindState(def->get<std::string>()); index >= 0)
                clips->defaultState = index;
            else if (states)
                Error("/default", fmt::format("there is no state named \"{}\"", def->get<std::string>()));
        }

        if (const Json* transitions = Member(doc, "", "transitions", false)) {
            if (!transitions->is_array()) {
                Error("/transitions", "expected an array of transitions, got " + Describe(*transitions));
            } else {
                for (size_t i = 0; i < transitions->size(); ++i)
                    Transition((*transitions)[i], fmt::format("/transitions/{}", i), *clips);
            }
        }
        // Any error, even an unknown key, discards the whole set. Code that reports an error may
        // therefore leave a half-filled state behind, as it never gets out.
        return Finish(errors.empty() ? std::move(clips) : nullptr);
    }

  private:
    // Moves the error list out, so a Parser is spent after one Run.
    AnimationClipSetLoad Finish(std::shared_ptr<const AnimationClipSet> clips) {
        return AnimationClipSetLoad{std::move(clips), std::move(errors)};
    }

    // The path is a JSON pointer such as "/states/0/length"; an empty one stands for the document
    // itself.
    void Error(std::string path, std::string message) {
        errors.push_back(ContentError{file, std::move(path), std::move(message)});
    }

    void CheckKeys(const Json& object, const std::string& path,
                   std::initializer_list<std::string_view> known) {
        // The key is text from the file and may itself contain a '/', which separates the parts of
        // a pointer, hence the JsonPointerToken call on it.
        for (const auto& [key, value] : object.items())
            if (std::find(known.begin(), known.end(), key) == known.end())
                Error(path + "/" + engine::JsonPointerToken(key), fmt::format("unknown key \"{}\"", key));
    }

    // Returns a pointer into the parsed document, valid only while that document lives. Null means
    // the key is absent, already reported if it was required; a key whose value is JSON null still
    // gives a pointer, so the caller's type check reports it.
    const Json* Member(const Json& object, const std::string& path, const char* key, bool required) {
        auto it = object.find(key);
        if (it != object.end()) return &*it;
        if (required) Error(path, fmt::format("missing \"{}\"", key));
        return nullptr;
    }

    // Name, length, loop: what other states and transitions refer to.
    AnimationState StateHead(const Json& s, size_t index, const AnimationClipSet& clips) {
        AnimationState state;
        std::string path = fmt::format("/states/{}", index);
        // Even a broken entry yields a state, because Run must add one per JSON element to keep
        // indices aligned. Its name stays empty, and FindState passes over it.
        if (!s.is_object()) {
            Error(path, "expected a state object, got " + Describe(s));
            return state;
        }
        CheckKeys(s, path, {"name", "length", "loop", "next", "tracks"});
        // Only earlier states are in the set while this runs, so a match is a duplicate and the
        // error falls on the later of the two.
        if (const Json* name = Member(s, path, "name", true)) {
            if (!name->is_string() || name->get<std::string>().empty())
                Error(path + "/name", "expected a non-empty name, got " + Describe(*name));
            else if (clips.FindState(name->get<std::string>()) >= 0)
                Error(path + "/name",
                      fmt::format("a state named \"{}\" comes earlier", name->get<std::string>()));
            else
                state.name = name->get<std::string>();
        }
        if (const Json* length = Member(s, path, "length", true)) {
            if (!NumberWithin(*length, 0, kMaxSeconds))
                Error(path + "/length", fmt::format("expected seconds (a number from 0 to {}), got {}",
                                                    kMaxSeconds, Describe(*length)));
            else
                state.length = length->get<float>();
        }
        if (const Json* loop = Member(s, path, "loop", false)) {
            if (!loop->is_boolean())
                Error(path + "/loop", "expected true or false, got " + Describe(*loop));
            else
                state.loop = loop->get<bool>();
        }
        // Tests the stored float, so a length of 1e-50, which is in range but rounds to 0, is
        // caught too. A missing or non-numeric length has had its error already; contains() also
        // has to precede s["length"], since reading an absent key from a const object is
        // undefined.
        if (state.loop && state.length <= 0 && s.contains("length") && s["length"].is_number())
            Error(path + "/length", "a looping state needs a length above 0");
        return state;
    }

    void StateBody(const Json& s, size_t index, AnimationClipSet& clips) {
        // StateHead has already reported this entry.
        if (!s.is_object()) return;
        AnimationState& state = clips.states[index];
        std::string path = fmt::format("/states/{}", index);
        if (const Json* next = Member(s, path, "next", false)) {
            if (!next->is_string()) {
                Error(path + "/next", "expected a state name, got " + Describe(*next));
            } else if (int target = clips.FindState(next->get<std::string>()); target < 0) {
                Error(path + "/next",
                      fmt::format("there is no state named \"{}\"", next->get<std::string>()));
            } else if (state.loop) {
                // Checked after the name lookup, so a "next" that names no state gets that error
                // instead of this one. The loop flag was set in the first pass.
                Error(path + "/next", "a looping state never reaches its end; drop \"loop\" or \"next\"");
            } else {
                state.next = target;
            }
        }
        if (const Json* tracks = Member(s, path, "tracks", false)) {
            if (!tracks->is_array()) {
                Error(path + "/tracks", "expected an array of tracks, got " + Describe(*tracks));
                return;
            }
            for (size_t i = 0; i < tracks->size(); ++i)
                Track((*tracks)[i], fmt::format("{}/tracks/{}", path, i), state);
        }
    }

    void Track(const Json& t, const std::string& path, AnimationState& state) {
        if (!t.is_object()) {
            Error(path, "expected a track object, got " + Describe(t));
            return;
        }
        CheckKeys(t, path, {"path", "property", "keyframes"});
        AnimationTrack track;
        // Cleared by faults that still let the remaining keys be checked. Faults that make further
        // checks meaningless return at once.
        bool ok = true;
        if (const Json* p = Member(t, path, "path", false)) {
            if (!p->is_string()) {
                Error(path + "/path",
                      "expected a child path such as \"Arm/Hand\" (\"\" for the object itself), got " +
                          Describe(*p));
                ok = false;
            } else {
                track.path = p->get<std::string>();
            }
        }
        const Json* property = Member(t, path, "property", true);
        // Without a known property there is no telling what shape the values should have, so the
        // keyframes are not looked at.
        if (!property) return;
        auto found = std::find_if(std::begin(kProperties), std::end(kProperties), [&](const PropertyName& n) {
            // is_string() guards the get, which would throw on any other type.
            return property->is_string() && n.name == property->get<std::string>();
        });
        if (found == std::end(kProperties)) {
            Error(path + "/property",
                  "expected one of position, rotation, scale, color, active, got " + Describe(*property));
            return;
        }
        track.property = found->property;

        const Json* keys = Member(t, path, "keyframes", true);
        if (!keys) return;
        if (!keys->is_array() || keys->empty()) {
            Error(path + "/keyframes",
                  "expected a non-empty array of {\"t\": seconds, \"v\": value}, got " + Describe(*keys));
            return;
        }
        // Zero means "not known yet" while keys are read; the first valid value sets the width.
        // Left at the default of 1, a first position key of [0, 0] would be refused for having two
        // numbers.
        track.width = 0;
        for (size_t i = 0; i < keys->size(); ++i) {
            std::string keyPath = fmt::format("{}/keyframes/{}", path, i);
            Keyframe key;
            if (Key((*keys)[i], keyPath, track, key)) {
                // Equal times are allowed and make a jump, as Sample then uses the later of the
                // two keys.
                if (!track.keys.empty() && key.time < track.keys.back().time) {
                    Error(keyPath + "/t", fmt::format("keyframes must be in order of time; {} comes after {}",
                                                      key.time, track.keys.back().time));
                    ok = false;
                }
                // An out-of-order key is added all the same, so that the next one is compared with
                // it: times 0, 2, 1, 1.5 give one error, for 1, and none for 1.5.
                track.keys.push_back(key);
            } else {
                ok = false;
            }
        }
        if (ok) state.tracks.push_back(std::move(track));
    }

    bool Key(const Json& k, const std::string& path, AnimationTrack& track, Keyframe& key) {
        if (!k.is_object()) {
            Error(path, "expected {\"t\": seconds, \"v\": value}, got " + Describe(k));
            return false;
        }
        CheckKeys(k, path, {"t", "v"});
        bool ok = true;
        if (const Json* t = Member(k, path, "t", true); t && !NumberWithin(*t, 0, kMaxSeconds)) {
            Error(path + "/t",
                  fmt::format("expected seconds (a number from 0 to {}), got {}", kMaxSeconds, Describe(*t)));
            ok = false;
        } else if (t) {
            key.time = t->get<float>();
        } else {
            ok = false;
        }
        const Json* v = Member(k, path, "v", true);
        if (!v) return false;
        // Value runs before ok is looked at, so a key with a bad time still has its value checked
        // and can still set the track's width.
        return Value(*v, path + "/v", track, key) && ok;
    }

    bool Value(const Json& v, const std::string& path, AnimationTrack& track, Keyframe& key) {
        switch (track.property) {
            case AnimatedProperty::Rotation:
                if (!NumberWithin(v, -kMaxValue, kMaxValue)) {
                    Error(path, fmt::format("expected degrees (a number from -{0} to {0}), got {1}",
                                            kMaxValue, Describe(v)));
                    return false;
                }
                key.value[0] = v.get<float>();
                track.width = 1;
                return true;
            case AnimatedProperty::Active:
                if (!v.is_boolean()) {
                    Error(path, "expected true or false, got " + Describe(v));
                    return false;
                }
                // Stored as a number so that every property shares the Keyframe layout; Sample
                // never blends these.
                key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
                track.width = 1;
                return true;
            case AnimatedProperty::Position:
            case AnimatedProperty::Scale:
                // With two numbers value[2] stays 0, and the width of 2 is what tells a reader to
                // ignore it.
                return Numbers(v, path, 2, 3, "[x, y] or [x, y, z]", -kMaxValue, kMaxValue, track, key);
            case AnimatedProperty::Color:
                // Set before Numbers runs, which overwrites it only if a fourth number is given:
                // [1, 0.5, 0] is stored as 1, 0.5, 0, 1 with width 3.
                key.value[3] = 1;
                return Numbers(v, path, 3, 4, "[r, g, b] or [r, g, b, a]", 0, kMaxColor, track, key);
        }
        return false;
    }

    bool Numbers(const Json& v, const std::string& path, size_t least, size_t most, const char* shape,
                 double low, double high, AnimationTrack& track, Keyframe& key) {
        // An empty array passes this test and is then refused by the count check below. That check
        // also keeps the copy loop inside the four floats of a key, so "most" must not exceed 4.
        bool numbers =
            v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_number(); });
        if (!numbers || v.size() < least || v.size() > most) {
            Error(path, fmt::format("expected {}, got {}", shape, Describe(v)));
            return false;
        }
        if (!std::all_of(v.begin(), v.end(), [&](const Json& n) { return NumberWithin(n, low, high); })) {
            Error(path,
                  fmt::format("expected {} of numbers from {} to {}, got {}", shape, low, high, Describe(v)));
            return false;
        }
        int width = static_cast<int>(v.size());
        if (track.width != 0 && width != track.width) {
            // Mixing widths would leave z (or alpha) animated on some keys only.
            Error(path, fmt::format("expected {} numbers like the track's first keyframe, got {}",
                                    track.width, v.size()));
            return false;
        }
        track.width = width;
        for (size_t i = 0; i < v.size(); ++i) key.value[i] = v[i].get<float>();
        return true;
    }

    void Transition(const Json& t, const std::string& path, AnimationClipSet& clips) {
        if (!t.is_object()) {
            Error(path, "expected {\"from\": state or \"any\", \"trigger\": name, \"to\": state}, got " +
                            Describe(t));
            return;
        }
        CheckKeys(t, path, {"from", "trigger", "to"});
        TriggerTransition transition;
        bool ok = true;
        const Json* from = Member(t, path, "from", true);
        // Tested before the lookup, so "any" always means every state, even if a state bears that
        // name.
        if (from && from->is_string() && from->get<std::string>() == "any") {
            transition.from = TriggerTransition::kAnyState;
        } else if (from && from->is_string() && clips.FindState(from->get<std::string>()) >= 0) {
            transition.from = clips.FindState(from->get<std::string>());
        } else if (from) {
            Error(path + "/from", "expected a state name or \"any\", got " + Describe(*from) +
                                      (from->is_string() ? " (no such state)" : ""));
            ok = false;
        } else {
            ok = false;
        }
        const Json* trigger = Member(t, path, "trigger", true);
        if (trigger && trigger->is_string() && !trigger->get<std::string>().empty()) {
            transition.trigger = trigger->get<std::string>();
        } else if (trigger) {
            Error(path + "/trigger", "expected a non-empty trigger name, got " + Describe(*trigger));
            ok = false;
        } else {
            ok = false;
        }
        const Json* to = Member(t, path, "to", true);
        if (to && to->is_string() && clips.FindState(to->get<std::string>()) >= 0) {
            transition.to = clips.FindState(to->get<std::string>());
        } else if (to) {
            Error(path + "/to", "expected a state name, got " + Describe(*to) +
                                    (to->is_string() ? " (no such state)" : ""));
            ok = false;
        } else {
            ok = false;
        }
        // Appending keeps file order, which decides between transitions that could both fire.
        if (ok) clips.transitions.push_back(std::move(transition));
    }

    std::string file;
    std::vector<ContentError> errors;
};

}  // namespace

void AnimationTrack::Sample(float time, float out[4]) const {
    // Fills all four floats whatever the width, with the first key's value as the answer for times
    // before it, or zeros when there are no keys.
    for (int i = 0; i < 4; ++i) out[i] = keys.empty() ? 0 : keys.front().value[i];
    if (keys.empty()) return;
    // State time is a sum of frame times; a key at 0.5 s is reached on frame
    // 30 even when the sum comes out a hair short.
    constexpr float kSlack = 1e-6f;
    // The last key at or before `time`; tracks have a handful of keys, so a
    // straight scan beats anything cleverer.
    size_t after = 0;
    while (after < keys.size() && keys[after].time <= time + kSlack) ++after;
    if (after == 0) return;
    // Of several keys at one time this is the last, since the scan passes them all.
    const Keyframe& a = keys[after - 1];
    // After the last key there is no keys[after] to blend towards, and an active track holds its
    // value until the next key is reached.
    if (after == keys.size() || property == AnimatedProperty::Active) {
        for (int i = 0; i < 4; ++i) out[i] = a.value[i];
        return;
    }
    const Keyframe& b = keys[after];
    float span = b.time - a.time;
    // The slack can pick a key slightly ahead of the time, making the fraction negative, and the
    // clamp turns that into 0. For keys 0 at 0 s and 30 at 0.5 s, a time of 0.25 gives f = 0.5 and
    // a value of 15.
    float f = span > 0 ? std::clamp((time - a.time) / span, 0.0f, 1.0f) : 1;
    for (int i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
}

int AnimationClipSet::FindState(std::string_view name) const {
    // Unnamed states are those whose name failed to parse; skipping them means an empty name finds
    // nothing.
    for (size_t i = 0; i < states.size(); ++i)
        if (!states[i].name.empty() && states[i].name == name) return static_cast<int>(i);
    return -1;
}

size_t AnimationClipSet::MaxTracks() const {
    size_t most = 0;
    for (const auto& s : states) most = std::max(most, s.tracks.size());
    return most;
}

AnimationClipSetLoad ParseAnimationClipSet(std::string_view text, std::string file) {
    return Parser(std::move(file)).Run(text);
}

}  // namespace engine
