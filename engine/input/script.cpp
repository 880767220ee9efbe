/*
 * Turns script text into steps in time order, or into a list of what is wrong with it. LoadScript
 * reads the file and hands the text to ParseScript, which parses it and passes each array element
 * to one StepReader. The reader fills the step and appends problems to the caller's error list; a
 * step is good when that list has not grown. One bad step therefore does not stop the others from
 * being checked, yet a single error means no script comes back. DescribeAction works on the
 * finished steps, turning an action into short text.
 */
#include "engine/input/script.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/content/json_read.h"
#include "engine/core/field_codec.h"

namespace engine {
namespace {

using nlohmann::json;

// A new action needs a name here and in kActionList, and its own branch in ReadAction, where a
// name that matches no earlier branch is read as quit.
constexpr std::array<std::string_view, 8> kActions{"pointer",    "tap",  "background", "network",
                                                   "screenshot", "quit", "message",    "notification"};
constexpr std::string_view kActionList =
    "pointer, tap, background, network, screenshot, quit, message or notification";

// "a string", "an object", ... as a reader would say it.
std::string Kind(const json& value) {
    // The library stores numbers as signed, unsigned or floating; an author sees one kind, so the
    // three share a name.
    switch (value.type()) {
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::null:
            return "null";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        default:
            return "something else";
    }
}

// Checks one step and fills `step`; returns false when anything is wrong.
class StepReader {
  public:
    // Keeps references to both arguments, so the file name and the error list must outlive the
    // reader.
    StepReader(const std::string& file, std::vector<ContentError>& errors) : file(file), errors(errors) {}

    bool Read(const json& value, size_t index, ScriptStep& step) {
        const std::string at = fmt::format("/{}", index);
        // The list may already hold errors from earlier steps, so success is judged by growth, not
        // by emptiness.
        size_t before = errors.size();
        if (!value.is_object()) {
            Fail(at, fmt::format("a step is an object like {{\"at\": 1.0, \"tap\": \"Button\"}}, not {}",
                                 Kind(value)));
            return false;
        }
        step.index = index;
        // A bad time does not end the reading; the members are checked as well, so both problems
        // show up in one run.
        ReadTime(value, at, step);

        std::vector<std::string_view> actions;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& key = it.key();
            if (key == "at") continue;
            if (std::find(kActions.begin(), kActions.end(), key) != kActions.end()) {
                // Stores the view from the constant table rather than one of the parsed key, so it
                // stays valid whatever happens to the JSON.
                actions.push_back(*std::find(kActions.begin(), kActions.end(), key));
            } else if (key == "x" || key == "y") {
                // For {"at": 1, "tap": "A", "x": 5} as the first step this reports "/0/x"; in a
                // pointer step, x and y are left for Coordinate to check.
                if (!value.contains("pointer"))
                    Fail(at + "/" + JsonPointerToken(key),
                         fmt::format("\"{}\" belongs to pointer steps only", key));
            } else {
                Fail(at + "/" + JsonPointerToken(key),
                     fmt::format("unknown member; a step has \"at\" and one of {}", kActionList));
            }
        }
        // The action's value is read only when there is exactly one. A step with both "tap" and
        // "quit" gets a single error naming the two, and neither value is looked at.
        if (actions.empty()) {
            Fail(at, fmt::format("no action; a step needs one of {}", kActionList));
        } else if (actions.size() > 1) {
            Fail(at, fmt::format("{} actions in one step ({}); a step has exactly one", actions.size(),
                                 fmt::join(actions, ", ")));
        } else {
            ReadAction(value, at, actions.front(), step);
        }
        return errors.size() == before;
    }

  private:
    void Fail(std::string path, std::string message) {
        errors.push_back(ContentError{file, std::move(path), std::move(message)});
    }

    void ReadTime(const json& value, const std::string& at, ScriptStep& step) {
        auto it = value.find("at");
        if (it == value.end()) {
            Fail(at, "missing \"at\" (seconds since the start of the run)");
        } else if (!it->is_number()) {
            Fail(at + "/at", fmt::format("must be a number of seconds, not {}", Kind(*it)));
        } else if (double t = it->get<double>(); !(t >= 0 && t <= kMaxScriptSeconds)) {
            // The test is written as "not in range" so that a NaN, which fails every comparison,
            // would be refused too. Both ends are allowed: 0 and 3600 pass, 3600.5 does not.
            Fail(at + "/at", fmt::format("must be 0 or more seconds and at most {} (an hour of play), not {}",
                                         kMaxScriptSeconds, it->dump()));
        } else {
            step.at = t;
        }
    }

    // Expects a name found among the step's members, since at() throws for a missing one. After a
    // failure the action may be left at its default or half filled; that does no harm because Read
    // then returns false and ParseScript drops the step.
    void ReadAction(const json& value, const std::string& at, std::string_view name, ScriptStep& step) {
        const json& v = value.at(std::string(name));
        const std::string path = at + "/" + std::string(name);
        if (name == "pointer") {
            PointerStep pointer;
            // A value that is not a string simply compares unequal to all three words, so it ends
            // in the error below without a type check of its own.
            if (v == "down")
                pointer.kind = PointerKind::Down;
            else if (v == "move")
                pointer.kind = PointerKind::Move;
            else if (v == "up")
                pointer.kind = PointerKind::Up;
            else
                Fail(path, fmt::format("must be \"down\", \"move\" or \"up\", not {}", DescribeJson(v)));
            // Both coordinates are read even after a bad kind, so one pass reports all three
            // problems. The limits are the width and height of Input::kReferenceSize.
            pointer.position.x = Coordinate(value, at, "x", 1080);
            pointer.position.y = Coordinate(value, at, "y", 1920);
            step.action = pointer;
        } else if (name == "tap") {
            // The order matters: get_ref throws when the value is not a string, and the || keeps
            // it from being called then.
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                Fail(path, fmt::format("must be the path of an object, like \"Canvas/Button\", not {}",
                                       DescribeJson(v)));
            else
                step.action = TapStep{v.get<std::string>()};
        } else if (name == "background" || name == "network") {
            if (!v.is_boolean())
                Fail(path, fmt::format("must be true or false, not {}", Kind(v)));
            else if (name == "background")
                step.action = BackgroundStep{v.get<bool>()};
            else
                step.action = NetworkStep{v.get<bool>()};
        } else if (name == "screenshot") {
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                Fail(path, fmt::format("must be a file name, not {}", DescribeJson(v)));
            else
                step.action = ScreenshotStep{v.get<std::string>()};
        } else if (name == "message") {
            ReadMessage(v, path, step);
        } else if (name == "notification") {
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                Fail(path, fmt::format("must name a scheduled reminder (position, name or title), not {}",
                                       DescribeJson(v)));
            else
                step.action = NotificationStep{v.get<std::string>()};
        } else {  // quit
            // Only the boolean true passes. The number 1 and the string "true" are of other types
            // and compare unequal, and false is refused because a step that does not quit would do
            // nothing.
            if (v != true)
                Fail(path, fmt::format("must be true, not {}", DescribeJson(v)));
            else
                step.action = QuitStep{};
        }
    }

    // Builds the message in a local and moves it into the step only if every member was good. The
    // flag does not stop the loop, so later members are still checked after a bad one.
    void ReadMessage(const json& v, const std::string& path, ScriptStep& step) {
        if (!v.is_object()) {
            Fail(path, fmt::format("must be an object with \"from\" and optional \"data\", not {}", Kind(v)));
            return;
        }
        MessageStep message;
        bool ok = true;
        for (const auto& [key, value] : v.items()) {
            if (key == "from") {
                if (!value.is_string()) {
                    Fail(path + "/from", fmt::format("must be the sender id, a string, not {}", Kind(value)));
                    ok = false;
                } else {
                    message.from = value.get<std::string>();
                }
            } else if (key == "data") {
                if (!value.is_object()) {
                    Fail(path + "/data", fmt::format("must be an object of strings, not {}", Kind(value)));
                    ok = false;
                    // Skips only this member; a "from" that comes after it is still read.
                    continue;
                }
                for (const auto& [k, item] : value.items()) {
                    if (!item.is_string()) {
                        Fail(path + "/data/" + k, fmt::format("must be a string, not {}", Kind(item)));
                        ok = false;
                    } else {
                        // The pairs come out sorted by key, not in the order written, because the
                        // library's default object is a sorted map.
                        message.data.emplace_back(k, item.get<std::string>());
                    }
                }
            } else {
                Fail(path + "/" + key, "is not part of a message (from, data)");
                ok = false;
            }
        }
        // Only presence is tested here, and the type above, so an empty sender id is accepted. A
        // missing "data" is fine and leaves the list empty.
        if (!v.contains("from")) {
            Fail(path, "a message needs \"from\"");
            ok = false;
        }
        if (ok) step.action = std::move(message);
    }

    // Returns 0 on a problem merely to have a value; the error added alongside makes Read reject
    // the step, so that 0 never reaches a script.
    float Coordinate(const json& value, const std::string& at, const char* axis, double limit) {
        auto it = value.find(axis);
        if (it == value.end()) {
            Fail(at, fmt::format("a pointer step needs \"{}\"", axis));
            return 0;
        }
        const std::string path = at + "/" + axis;
        if (!it->is_number()) {
            Fail(path, fmt::format("must be a number of reference pixels, not {}", Kind(*it)));
            return 0;
        }
        double d = it->get<double>();
        // Both edges count as on the screen: with a limit of 1080, 1080 passes and 1080.5 does
        // not.
        if (!(d >= 0 && d <= limit)) {
            Fail(path, fmt::format("{} is off the reference screen (0 to {})", it->dump(), limit));
            return 0;
        }
        return static_cast<float>(d);
    }

    const std::string& file;
    std::vector<ContentError>& errors;
};

}  // namespace

std::optional<Script> ParseScript(std::string_view text, std::string file,
                                  std::vector<ContentError>& errors) {
    // Counted before parsing because the parser can report a problem and still return a document.
    const size_t before = errors.size();
    std::optional<json> parsed = ParseJsonWithin(text, file, {kMaxScriptBytes, kMaxScriptDepth}, errors);
    if (!parsed) return std::nullopt;
    // A member written twice is a broken step too; the steps are still read
    // so every problem is reported at once.
    bool ok = errors.size() == before;
    const json& root = *parsed;
    if (!root.is_array()) {
        errors.push_back(
            ContentError{file, "", fmt::format("a script is a JSON array of steps, not {}", Kind(root))});
        return std::nullopt;
    }

    Script script;
    // From here on the name lives in script.file, and the reader must refer to that one, since the
    // parameter has been moved from.
    script.file = std::move(file);
    StepReader reader(script.file, errors);
    for (size_t i = 0; i < root.size(); ++i) {
        // A fresh step each time, so nothing from one element carries over into the next.
        ScriptStep step;
        if (reader.Read(root[i], i, step))
            script.steps.push_back(std::move(step));
        else
            ok = false;
    }
    if (!ok) return std::nullopt;
    // Sorting waits until the steps have their file index, which stays with them for messages.
    // Steps written at 2, 1 and 2 seconds end up as indices 1, 0, 2: the stable sort keeps the two
    // equal times in written order.
    std::stable_sort(script.steps.begin(), script.steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return script;
}

std::optional<Script> LoadScript(const std::filesystem::path& file, std::vector<ContentError>& errors) {
    std::error_code ec;
    // With the error code form a missing file does not throw; the call gives false and the read
    // below reports the problem.
    if (std::filesystem::is_directory(file, ec)) {
        errors.push_back(ContentError{file.string(), "", "this is a folder, not a script file"});
        return std::nullopt;
    }
    std::string why;
    // Any file will do (a pipe too), read no further than a script may be.
    std::optional<std::string> text = ReadFileWithin(file, kMaxScriptBytes, why);
    if (!text) {
        errors.push_back(ContentError{file.string(), "", "script file " + why});
        return std::nullopt;
    }
    // The steps hold their own copies of the strings, so the text may go away once this returns.
    return ParseScript(*text, file.string(), errors);
}

// The visitor needs an overload for each alternative of ScriptAction, so a new action does not
// compile until it is described here.
std::string DescribeAction(const ScriptAction& action) {
    struct Describe {
        std::string operator()(const PointerStep& p) const {
            const char* kind = p.kind == PointerKind::Down ? "down"
                               : p.kind == PointerKind::Up ? "up"
                                                           : "move";
            return fmt::format("pointer {} at ({}, {})", kind, p.position.x, p.position.y);
        }
        std::string operator()(const TapStep& t) const { return "tap \"" + t.path + "\""; }
        std::string operator()(const BackgroundStep& b) const {
            return b.background ? "background true" : "background false";
        }
        std::string operator()(const NetworkStep& n) const {
            return n.reachable ? "network true" : "network false";
        }
        std::string operator()(const ScreenshotStep& s) const { return "screenshot \"" + s.file + "\""; }
        std::string operator()(const QuitStep&) const { return "quit"; }
        // Names the sender only; the data pairs are left out.
        std::string operator()(const MessageStep& m) const { return "message from \"" + m.from + "\""; }
        std::string operator()(const NotificationStep& n) const { return "notification \"" + n.which + "\""; }
    };
    return std::visit(Describe{}, action);
}

}  // namespace engine
