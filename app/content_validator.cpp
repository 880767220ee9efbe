/*
 * Boots a game from a content folder and collects the content's mistakes as a list of file, JSON
 * pointer and message. A run first makes sure the game can reach a level, and stops early with the
 * reason if it cannot. It then goes through configuration, templates, texts, chapters and the
 * level list, and keeps what these load in fields that the later table and map checks compare. The
 * live game supplies file paths, the grid size and decoded components; the raw JSON is read again
 * mainly to say where a mistake sits. Validate prints the list and turns it into an exit code.
 */
#include "app/content_validator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>

#include "app/boot.h"
#include "app/text_fit_check.h"
#include "app/tool_game.h"
#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/content/json_read.h"
#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/template_library.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sorting_layers.h"
#include "level/level_data_check.h"
#include "level/level_list.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/recorded_stroke.h"
#include "platform/ad_network/ad_network_config.h"
#include "platform/device_texts.h"
#include "platform/remote_document.h"
#include "progress/comma_list.h"
#include "progress/languages.h"
#include "progress/level_chapter.h"
#include "progress/pref_manager.h"
#include "progress/text_table.h"
#include "sdk/ads/ad_units_file.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/services/firebase_manager.h"
#include "sdk/services/remote_defaults_file.h"

namespace rubout::app {
namespace {

namespace fs = std::filesystem;
using engine::ContentError;
using nlohmann::json;

// The level table is looked up under this key in two places, the shipped defaults file and the
// remote document, and the key is also the name that problem messages give to the table.
constexpr const char* kLevelListKey = "LEVEL_LIST_112";
// A recorded stroke is one movement of a finger, and the map answers it in
// seconds; anything longer is a typo that would hold verify-levels for ever.
constexpr float kMaxStrokeSeconds = 30;
constexpr float kMaxSettleSeconds = 60;

// The loaders have reported whatever is wrong with the file already; this
// reading only finds the JSON pointers for other messages.
std::optional<json> ReadJson(const fs::path& file) {
    // An unreadable file gives no value. Callers then skip their check or fall back to a coarser
    // pointer, and the errors gathered here are dropped so that they do not appear twice.
    std::vector<ContentError> ignored;
    return engine::ReadJsonFileWithin(file, file.string(), engine::kContentJsonLimits, ignored);
}

// Every component of a template document with its JSON pointer, in the
// order a clone lists them (each object's components, then its children).
// The walk keeps its own stack rather than recursing over the document.
template <class Visit>
void ForEachComponent(const json& document, Visit&& visit) {
    // A document of the wrong shape visits nothing and reports nothing; the same goes for objects
    // and components inside it that are not what the walk expects.
    if (!document.is_object()) return;
    auto objects = document.find("objects");
    if (objects == document.end() || !objects->is_array()) return;
    std::vector<std::pair<const json*, std::string>> pending;
    // The list is used as a stack, so entries go in last to first and come out first to last. For
    // object A with children A1 and A2, followed by object B, the visits are A, A1, A2, B.
    for (size_t i = objects->size(); i-- > 0;)
        pending.emplace_back(&(*objects)[i], fmt::format("/objects/{}", i));
    while (!pending.empty()) {
        // The entry is moved into locals before it is popped, because the pushes below may
        // reallocate the vector while the object and its pointer text are still in use.
        auto [object, at] = std::move(pending.back());
        pending.pop_back();
        if (!object->is_object()) continue;
        if (auto it = object->find("components"); it != object->end() && it->is_array())
            for (size_t i = 0; i < it->size(); ++i)
                if (const json& c = (*it)[i]; c.is_object() && c.contains("type") && c["type"].is_string())
                    visit(c["type"].get_ref<const std::string&>(), c, fmt::format("{}/components/{}", at, i));
        // The children go on top of the stack, so a whole subtree is finished before the next
        // sibling starts. Pointers grow on the way down: the third component of the second child
        // of object 0 is "/objects/0/children/1/components/2".
        if (auto it = object->find("children"); it != object->end() && it->is_array())
            for (size_t i = it->size(); i-- > 0;)
                pending.emplace_back(&(*it)[i], fmt::format("{}/children/{}", at, i));
    }
}

// The pointers come out in visiting order, which CheckStrokes relies on to pair the k-th pointer
// with the k-th component of a clone. A missing document gives an empty list, and callers have to
// be ready for that.
std::vector<std::string> ComponentPointers(const std::optional<json>& document, const std::string& type) {
    std::vector<std::string> out;
    if (!document) return out;
    ForEachComponent(*document, [&](const std::string& t, const json&, const std::string& at) {
        if (t == type) out.push_back(at);
    });
    return out;
}

// A field of a component as the template decodes it, or its default when the
// template leaves it out. Decoding errors were reported when the template loaded.
template <class T>
T FieldOf(const json& component, const char* name, T fallback, engine::DecodeContext& ctx) {
    // The fallback stands for the component's own default, so a caller has to pass the same value.
    // A value that does not decode also gives the fallback, which keeps one mistake from leading
    // to a second, misleading message.
    auto fields = component.find("fields");
    if (fields == component.end() || !fields->is_object()) return fallback;
    auto it = fields->find(name);
    if (it == fields->end()) return fallback;
    typename engine::FieldCodec<T>::Prepared value{};
    return engine::FieldCodec<T>::Decode(*it, value, ctx) ? value : fallback;
}

// Twice the signed area of a closed path.
double DoubleArea(const std::vector<engine::Vec2>& path) {
    // This is the shoelace sum, with the modulo joining the last point to the first. The square
    // (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2; walked the other way round it gives -2,
    // so a caller that only wants the size takes the absolute value. An empty path gives 0.
    double sum = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const engine::Vec2 a = path[i], b = path[(i + 1) % path.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

// A comma list of map numbers; entries that are not numbers are reported.
std::vector<int> MapNumbers(const std::string& text, const std::string& file, const std::string& at,
                            std::vector<ContentError>& problems) {
    // Empty text is a list without entries, not a mistake. The result keeps the order and the
    // duplicates of the text, and leaves out the entries that were reported.
    std::vector<int> numbers;
    size_t start = 0;
    int index = 0;
    // The start may equal the text's length, so that a trailing comma yields one last empty entry.
    // "3, 12," gives 3 and 12 and reports entry 2 as empty; entries are counted from 0.
    while (start <= text.size() && !text.empty()) {
        size_t comma = text.find(',', start);
        std::string entry =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // An entry of blanks only is handled too: the first erase removes all of it, and in the
        // second the "not found" position plus one wraps to 0, which is a valid place to erase
        // from in an empty string.
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        // Nine digits at most keep std::stoi inside a 32-bit int, since 999999999 is below
        // 2147483647. The digits-only test also turns away signs, so a number from here is not
        // negative.
        if (!entry.empty() && entry.size() <= 9 && entry.find_first_not_of("0123456789") == std::string::npos)
            numbers.push_back(std::stoi(entry));
        else
            problems.push_back(
                {file, at, fmt::format("entry {} (\"{}\") is not a map number", index, entry)});
        if (comma == std::string::npos) break;
        start = comma + 1;
        ++index;
    }
    return numbers;
}

// One validation run. It holds references to the options and to the problem list, so both must
// outlive it, and its fields carry what the earlier checks loaded to the later ones.
class Validator {
  public:
    Validator(const ValidateOptions& options, std::vector<ContentError>& problems)
        : options(options), problems(problems) {}

    void Run() {
        if (!LevelListHasAMap()) return;
        // This local object keeps the game for the length of the call. The world, game and
        // templates pointers stored below come from it, so the checks that use them have to run
        // before Run returns.
        ToolGame run(options.contentRoot, options.seed);
        if (!run.game()) {
            // Replacing the list loses nothing: the only step before this one adds a problem just
            // when it also ends the run.
            problems = run.contentErrors;
            return;
        }
        // A scene that is not wired cannot reach its first level; say why first.
        const std::vector<std::string>& wiring = run.game()->WiringProblems();
        for (const std::string& problem : wiring) Add("scenes/game.json", "", problem);
        if (!wiring.empty()) return;
        if (!run.Ready()) {
            // What keeps a game from its first level is most often in the level list.
            if (MapController::map && run.game()) {
                // CheckLevelList reads through this pointer, and on this early way out the normal
                // assignment further down is not reached.
                templates = &run.game()->templates();
                CheckLevelList();
            }
            problems.push_back({"scenes/game.json", "", run.problem});
            return;
        }
        if (!MapController::map || !PrefManager::pref) {
            problems.push_back(
                {"scenes/game.json", "", "the game scene has no MapController or PrefManager"});
            return;
        }
        world = &run.world();
        templates = &run.game()->templates();
        // This is the number of boxes on the scene's grid, against which the patterns of the maps
        // are measured.
        boxCount = MapController::map->boxesMap.size();

        game = run.game();
        // The order matters. CheckConfigs, CheckTextTables, CheckChapters and CheckLevelList fill
        // the fields that CheckTables and CheckMaps compare; before them, CheckTables would find
        // no listed map and CheckMaps would have none to visit. The text-fit check comes last and
        // only on request.
        CheckConfigs();
        CheckTemplates();
        CheckTextTables();
        CheckChapters();
        CheckLevelList();
        CheckTables();
        CheckMaps();
        if (options.textFit) CheckTextFit(*world, options.contentRoot, problems);
    }

  private:
    // Without a map to load the game never reaches play, and starting it would
    // only say so after its whole boot time, of the scene rather than the list.
    bool LevelListHasAMap() {
        std::string listFile;
        if (const std::optional<json> scene = ReadJson(options.contentRoot / "scenes/game.json"))
            ForEachComponent(*scene, [&](const std::string& type, const json& c, const std::string&) {
                if (type != "MapController" || !c.contains("fields") || !c["fields"].is_object()) return;
                if (auto it = c["fields"].find("LevelAsset"); it != c["fields"].end() && it->is_string())
                    listFile = it->get<std::string>();
            });
        if (listFile.empty()) return true;  // the game's own loading says what is wrong
        const std::optional<json> list = ReadJson(options.contentRoot / listFile);
        // Doubt counts as yes. Only a list that reads well and holds an empty Level array stops
        // the run here; an unreadable file or another shape is left for the boot to report with
        // its own reason.
        if (!list || !list->is_object() || !list->contains("Level") || !(*list)["Level"].is_array())
            return true;
        if (!(*list)["Level"].empty()) return true;
        Add(listFile, "/Level", "the level list is empty, so the game has no map to start with");
        return false;
    }

    void Add(std::string file, std::string at, std::string message) {
        problems.push_back({std::move(file), std::move(at), std::move(message)});
    }
    // Moves the findings over and empties the source, so a caller can hand the same vector to its
    // next loader without reporting the earlier findings again.
    void Take(std::vector<ContentError>& found) {
        for (auto& e : found) problems.push_back(std::move(e));
        found.clear();
    }

    // The words of the consent form and the ads: every key their screens
    // show, and a translated text in every language, or English only for a
    // name that is not translated (a title).
    void CheckDeviceTexts() {
        const std::string file = "services/device_texts.json";
        std::vector<ContentError> found;
        const platform::DeviceTexts texts =
            platform::DeviceTexts::Load(options.contentRoot / file, file, found);
        // This has to be noted before Take, which empties the vector. A file with loading errors
        // is not looked at further, since half-read texts would only add messages about missing
        // keys.
        const bool readable = found.empty();
        Take(found);
        if (!readable) return;
        // The list is kept by hand: a key that a screen starts to show has to be added here before
        // its absence is reported.
        static constexpr const char* kShown[] = {"form_title",
                                                 "form_purposes",
                                                 "form_body",
                                                 "consent",
                                                 "reject",
                                                 "manage",
                                                 "options_title",
                                                 "col_consent",
                                                 "col_li",
                                                 "vendor",
                                                 "confirm",
                                                 "p1",
                                                 "p2",
                                                 "p3",
                                                 "p4",
                                                 "p5",
                                                 "p6",
                                                 "p7",
                                                 "p8",
                                                 "p9",
                                                 "p10",
                                                 "p11",
                                                 "ad_badge",
                                                 "reward_in",
                                                 "reward_granted",
                                                 "install",
                                                 "tag0",
                                                 "tag1",
                                                 "tag2",
                                                 "title0",
                                                 "title1",
                                                 "title2"};
        for (const char* key : kShown)
            if (!texts.All().contains(key)) Add(file, "", fmt::format("the text \"{}\" is missing", key));
        for (const auto& [key, row] : texts.All()) {
            // A row with a single cell is taken for an untranslated name, whatever language that
            // cell is in. From two cells on, each language of the game must have text that is not
            // empty.
            if (row.size() == 1) continue;
            for (const LanguageInfo& language : kLanguages)
                if (const auto cell = row.find(std::string(language.code));
                    cell == row.end() || cell->second.empty())
                    Add(file, "/" + engine::JsonPointerToken(key),
                        fmt::format("no text in \"{}\"", language.code));
        }
        if (const auto it = texts.All().find("reward_in"); it != texts.All().end())
            for (const auto& [code, text] : it->second)
                if (text.find("{}") == std::string::npos)
                    Add(file, "/reward_in/" + code, "the seconds' place \"{}\" is missing");
    }

    void CheckConfigs() {
        std::vector<ContentError> found;
        engine::SortingLayers::Load(options.contentRoot, found);
        Take(found);
        if (Vexlor::Scripts::FirebaseManager::Instance &&
            !Vexlor::Scripts::FirebaseManager::Instance->defaultsFile.Empty()) {
            // The path comes from the live component, so the file checked is the one the game
            // itself was told to use.
            defaultsFile = Vexlor::Scripts::FirebaseManager::Instance->defaultsFile.path;
            Vexlor::Scripts::RemoteDefaults defaults =
                Vexlor::Scripts::LoadRemoteDefaults(options.contentRoot, defaultsFile, found);
            Take(found);
            // Besides checking the file, this keeps the default level table and the pointer to it
            // for CheckTables. A default without a value becomes an empty text, which CheckTables
            // passes over; if the key appears twice, the later entry is kept.
            for (size_t i = 0; i < defaults.listRequest.size(); ++i)
                if (defaults.listRequest[i].key == kLevelListKey) {
                    remoteDefaultList = defaults.listRequest[i].value.value_or("");
                    remoteDefaultAt = fmt::format("/listRequest/{}/value", i);
                }
        }
        // The ads: the units the game ships and the simulated network's behaviour.
        if (Vexlor::Scripts::AdsUtilities::Instance &&
            !Vexlor::Scripts::AdsUtilities::Instance->unitsFile.Empty()) {
            Vexlor::Scripts::LoadAdUnits(options.contentRoot,
                                         Vexlor::Scripts::AdsUtilities::Instance->unitsFile.path, found);
            Take(found);
        }
        platform::LoadAdNetworkConfig(options.contentRoot / "services/ad_network.json",
                                      "services/ad_network.json", found);
        Take(found);
        CheckDeviceTexts();
        const fs::path document = "services/remote_config.json";
        const platform::RemoteDocumentLimits limits;
        std::string why;
        std::error_code ec;
        // The remote document is optional, and without it the method ends here. A check added
        // below this line would be skipped as well, so one that does not concern the document
        // belongs above it. The error code overload keeps a file system failure from throwing.
        if (!fs::exists(options.contentRoot / document, ec)) return;
        if (std::optional<std::string> text =
                engine::ReadFileWithin(options.contentRoot / document, limits.maxBytes, why);
            !text) {
            // The size limit applies while reading, and the same limits go to the parser
            // afterwards; a file over the limit is reported with the reader's reason and is not
            // parsed.
            Add(document.string(), "", why);
        } else {
            platform::RemoteDocument parsed = platform::ParseRemoteDocument(*text, limits);
            if (!parsed.ok)
                Add(document.string(), "", parsed.error);
            else if (auto it = parsed.values.find(kLevelListKey); it != parsed.values.end())
                remoteDocumentList = it->second;
        }
    }

    void CheckTextTables() {
        const PrefManager& pref = *PrefManager::pref;
        std::vector<ContentError> found;
        // One loader for the four tables: it reports an unset path under the field's name, else
        // loads the file, takes its errors and checks its row keys. An unset path gives an empty
        // table, so the later instruction checks find no row in it.
        auto load = [&](const engine::AssetPath& file, const char* field) {
            if (file.Empty()) {
                Add("scenes/loading.json", "", fmt::format("PrefManager.{} is not set", field));
                return ListMapLanguage{};
            }
            ListMapLanguage table = LoadTextTable(options.contentRoot, file.path, found);
            Take(found);
            CheckRowKeys(file.path);
            return table;
        };
        levelTexts = load(pref.langFile, "langFile");
        chapterTexts = load(pref.langChapFile, "langChapFile");
        // These two tables are loaded only for the mistakes found on the way; no later check looks
        // anything up in them, so the results are dropped.
        load(pref.langTitleFile, "langTitleFile");
        load(pref.langUIFile, "langUIFile");
        levelTextsFile = pref.langFile.path;
    }

    // Rows are found by key ignoring case, so a second row under a key the
    // table already has is never shown; and every cell is shown as written.
    void CheckRowKeys(const std::string& file) {
        const std::optional<json> document = ReadJson(options.contentRoot / file);
        if (!document || !document->is_object() || !document->contains("ListMap") ||
            !(*document)["ListMap"].is_array())
            return;
        const json& rows = (*document)["ListMap"];
        // Maps each folded key to the row that used it first, so that the message about a repeated
        // key can name the row that wins.
        std::map<std::string, size_t> first;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].is_object() || !rows[i].contains("Level") || !rows[i]["Level"].is_string()) continue;
            const std::string& key = rows[i]["Level"].get_ref<const std::string&>();
            // The game never falls back to English: an empty cell shows nothing.
            for (const auto& [language, cell] : rows[i].items())
                if (language != "Level" && cell.is_string() && cell.get_ref<const std::string&>().empty())
                    Add(file, fmt::format("/ListMap/{}/{}", i, language),
                        fmt::format("the {} text of \"{}\" is empty, so players see nothing there", language,
                                    key));
            // Only the letters A to Z are folded and other bytes stay as they are. With "Play" in
            // row 2 and "PLAY" in row 5 both become "play"; emplace keeps row 2, and row 5 is
            // reported.
            std::string folded = key;
            for (char& c : folded)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            auto [it, added] = first.emplace(folded, i);
            if (!added)
                Add(file, fmt::format("/ListMap/{}/Level", i),
                    fmt::format("the key \"{}\" is already the key of row {} (keys match ignoring case), so "
                                "this row is never shown",
                                key, it->second));
        }
    }

    // What every template (scenes and maps) holds that the game would only
    // find out in play: animation controllers that do not load, and
    // colliders without an area.
    void CheckTemplates() {
        std::vector<ContentError> ignored;
        // Since emplace keeps the first user of a path, a controller shared by many templates is
        // loaded once below and, if broken, reported once, at the first Animator that names it.
        std::map<std::string, std::pair<std::string, std::string>>
            controllers;  // path: first file and pointer
        for (const std::string& name : templates->Names()) {
            const std::string file = name + ".json";
            const std::optional<json> document = ReadJson(options.contentRoot / file);
            if (!document) continue;
            engine::DecodeContext ctx(game->registry(), options.contentRoot, file, ignored);
            ForEachComponent(*document, [&](const std::string& type, const json& c, const std::string& at) {
                const std::string fields = at + "/fields/";
                if (type == "Animator") {
                    const engine::AssetPath controller = FieldOf(c, "controller", engine::AssetPath{}, ctx);
                    if (!controller.Empty())
                        controllers.emplace(controller.path, std::pair{file, fields + "controller"});
                } else if (type == "BoxCollider2D") {
                    const engine::Vec2 size = FieldOf(c, "size", engine::Vec2{1, 1}, ctx);
                    // Written as a negated "above 0" so that a NaN side fails as well as a zero or
                    // negative one; the comparison "size.x <= 0" would let NaN through. The radius
                    // test below has the same form.
                    if (!(size.x > 0 && size.y > 0))
                        Add(file, fields + "size",
                            fmt::format("a box of {} by {} has no area; both sides must be above 0", size.x,
                                        size.y));
                } else if (type == "CircleCollider2D") {
                    const float radius = FieldOf(c, "radius", 0.5f, ctx);
                    if (!(radius > 0))
                        Add(file, fields + "radius", fmt::format("radius {} must be above 0", radius));
                } else if (type == "PolygonCollider2D") {
                    CheckPaths(FieldOf(c, "paths", std::vector<std::vector<engine::Vec2>>{}, ctx), file,
                               fields + "paths");
                }
            });
        }
        auto* library = world->GetSubsystem<engine::AnimationLibrary>();
        if (!library) return;
        for (const auto& [path, user] : controllers) {
            const engine::AnimationClipSetLoad& load = library->Load(engine::AssetPath{path});
            if (load.clips) continue;
            // The loader's own errors point into the controller file. The entry added after them
            // points at the template that uses it, so the author sees both the cause and the
            // effect.
            for (const ContentError& e : load.errors) problems.push_back(e);
            Add(user.first, user.second,
                fmt::format("the controller {} does not load, so this Animator plays nothing", path));
        }
    }

    void CheckPaths(const std::vector<std::vector<engine::Vec2>>& paths, const std::string& file,
                    const std::string& at) {
        if (paths.empty()) Add(file, at, "a polygon collider without paths takes no part in physics");
        for (size_t i = 0; i < paths.size(); ++i) {
            // Too few points and too little area are told apart, so a path gets one message at
            // most. The points (0,0), (1,1), (2,2) sum to 0 and are reported as a line. The
            // absolute value accepts either winding direction, and the limit is on the doubled
            // area.
            if (paths[i].size() < 3)
                Add(file, fmt::format("{}/{}", at, i),
                    fmt::format("a path of {} point{} encloses nothing; a polygon needs at least 3",
                                paths[i].size(), paths[i].size() == 1 ? "" : "s"));
            else if (std::fabs(DoubleArea(paths[i])) < 1e-6)
                Add(file, fmt::format("{}/{}", at, i),
                    "the path's points lie on one line; it encloses no area");
        }
    }

    void CheckChapters() {
        const PrefManager& pref = *PrefManager::pref;
        // Chapters are optional: without a file the list stays empty, and the chapter loops in
        // CheckTables have nothing to go through.
        if (pref.chaptersFile.Empty()) return;
        std::vector<ContentError> found;
        chapters = LoadLevelChapters(options.contentRoot, pref.chaptersFile.path, found);
        Take(found);
    }

    void CheckLevelList() {
        listFile = MapController::map->LevelAsset.path;
        if (listFile.empty()) {
            Add("scenes/game.json", "", "MapController.LevelAsset is not set");
            return;
        }
        std::vector<ContentError> found;
        // Loading goes through the template library, so the entries also carry the templates that
        // HasTemplate and CheckMaps look for.
        list = LevelList::Load(*templates, listFile, found);
        Take(found);
        for (size_t i = 0; i < list.Level.size(); ++i) {
            const LevelNormal& entry = list.Level[i];
            const std::string at = fmt::format("/Level/{}/name", i);
            if (MapNumberOfName(entry.name) == 0) {
                Add(listFile, at,
                    fmt::format("\"{}\" is not \"Level \" and a map number of at least four digits",
                                entry.name));
                // A malformed name is left out of the set of names, so writing it twice gives two
                // messages about its form and none about a repeat.
                continue;
            }
            if (!named.insert(entry.name).second)
                Add(listFile, at, fmt::format("\"{}\" is listed twice", entry.name));
        }
    }

    // Being listed is not enough: an entry whose template is unset counts as absent, because the
    // game would have nothing to build the map from.
    bool HasTemplate(const std::string& name) const {
        return std::any_of(list.Level.begin(), list.Level.end(),
                           [&](const LevelNormal& e) { return e.name == name && e.Level; });
    }

    // Every map a level table can send the player to must be in the list.
    void CheckTable(const std::string& text, const std::string& file, const std::string& at,
                    const char* what) {
        // MapNumbers reports the malformed entries into the same list, so one broken entry does
        // not hide a missing map further along. A map named twice in the text is looked up, and if
        // absent reported, twice.
        for (int number : MapNumbers(text, file, at, problems))
            if (!HasTemplate(LevelTemplateName(number)))
                Add(file, at,
                    fmt::format("{} names map {}, but {} has no \"{}\" with a template", what, number,
                                listFile, LevelTemplateName(number)));
    }

    void CheckTables() {
        const std::vector<std::string> prefAt =
            ComponentPointers(ReadJson(options.contentRoot / "scenes/loading.json"), "PrefManager");
        // The scene file is read only for the place of the component; the values checked come from
        // the live PrefManager. If no such component is found the messages carry an empty pointer.
        const std::string defMapAt = prefAt.empty() ? "" : prefAt.front() + "/fields/defMap";
        if (PrefManager::pref->defMap.empty())
            Add("scenes/loading.json", defMapAt, "PrefManager.defMap is empty");
        // An empty defMap has no entries to check, so it is reported once, by the test above.
        CheckTable(PrefManager::pref->defMap, "scenes/loading.json", defMapAt, "defMap");
        const std::string chaptersFile = PrefManager::pref->chaptersFile.path;
        // Pointers count from 0 and the text for people counts from 1: the first map of the third
        // chapter is at "/chapters/2/maps/0" and is called step 1.
        for (size_t i = 0; i < chapters.size(); ++i)
            for (size_t step = 0; step < chapters[i].maps.size(); ++step)
                if (const int number = chapters[i].maps[step]; !HasTemplate(LevelTemplateName(number)))
                    Add(chaptersFile, fmt::format("/chapters/{}/maps/{}", i, step),
                        fmt::format(
                            "chapter {} plays map {} at step {}, but {} has no \"{}\" with a template",
                            chapters[i].name, number, step + 1, listFile, LevelTemplateName(number)));
        // In a chapter the HUD reads the step's line from the chapter table;
        // without it the player would see the bare key.
        for (size_t i = 0; i < chapters.size(); ++i)
            for (size_t step = 0; step < chapters[i].maps.size(); ++step)
                if (const std::string key = chapters[i].name + " " + std::to_string(chapters[i].maps[step]);
                    !chapterTexts.Find(key))
                    Add(chaptersFile, fmt::format("/chapters/{}/maps/{}", i, step),
                        fmt::format("chapter {} plays map {} at step {}, but {} has no row \"{}\" for its "
                                    "instruction",
                                    chapters[i].name, chapters[i].maps[step], step + 1,
                                    PrefManager::pref->langChapFile.path, key));
        // Either remote table may be missing, and an empty one is skipped. Both are checked when
        // present, each against its own file and pointer, since either can send the player to a
        // map.
        if (!remoteDefaultList.empty())
            CheckTable(remoteDefaultList, defaultsFile, remoteDefaultAt, kLevelListKey);
        if (!remoteDocumentList.empty())
            CheckTable(remoteDocumentList, "services/remote_config.json",
                       "/parameters/" + std::string(kLevelListKey), kLevelListKey);
    }

    void CheckMaps() {
        engine::GameObject* holder = world->CreateObject("Validation");
        // Inactive, so nothing of a clone wakes: only its fields are read.
        holder->SetActive(false);
        // Entries without a template have nothing to clone and are passed over; if a table sends
        // the player to one, CheckTable has reported it.
        for (size_t i = 0; i < list.Level.size(); ++i)
            if (list.Level[i].Level) CheckMap(list.Level[i], *holder);
        world->Destroy(holder);
        // Runs a frame after the holder is destroyed, before the text-fit check goes on to use the
        // same world.
        world->Frame();
    }

    void CheckMap(const LevelNormal& entry, engine::GameObject& holder) {
        const std::string file = entry.templateName + ".json";
        const std::optional<json> document = ReadJson(options.contentRoot / file);
        // The clone supplies decoded fields and resolved references, while the raw document read
        // above supplies the pointers. It hangs under the inactive holder and is destroyed again
        // before the next map is cloned.
        engine::GameObject* root = engine::Instantiate(*world, *entry.Level, &holder);
        if (!root) {
            Add(file, "", "the template has no objects");
            return;
        }
        const Map* map = root->GetComponent<Map>();
        const std::vector<std::string> mapAt = ComponentPointers(document, "Map");
        const std::string base = mapAt.empty() ? "/objects/0" : mapAt.front();
        // Builds the pointer for a field of the Map: with the component at
        // "/objects/0/components/1", "animLose" becomes "/objects/0/components/1/fields/animLose".
        // When the component was not found in the document, each field falls back to "/objects/0".
        auto field = [&](const std::string& name) { return mapAt.empty() ? base : base + "/fields/" + name; };
        if (!map) {
            Add(file, "/objects/0", "the level root has no Map component");
            world->Destroy(root);
            return;
        }
        // A number of 0 means the name could not be read; CheckLevelList has reported that, and
        // comparing would add a second, misleading message. A map listed as "Level 0012" must have
        // 12 in its no field.
        if (const int number = MapNumberOfName(entry.name); number != 0 && map->no != number)
            Add(file, field("no"),
                fmt::format("no is {}, but the level list names it \"{}\"", map->no, entry.name));

        // These messages have to start with the field's name and a colon, because the part before
        // the colon becomes the end of the pointer. "dataCap: ..." is placed at the dataCap field;
        // a message without a colon would put its whole text into the pointer.
        for (const std::string& message : CheckLevelData(*map, boxCount)) {
            const std::string name = message.substr(0, message.find(':'));
            Add(file, field(name), message);
        }
        // More entries than boxes: the pattern was made for another grid.
        if (map->gamePlay != GamePlay::Story)
            for (const auto& [name, text] :
                 {std::pair<const char*, const std::string&>{"dataMapWin", map->dataMapWin},
                  {"dataMapLose", map->dataMapLose},
                  {"dataCap", map->dataCap}})
                if (const size_t entries = text.empty() ? 0 : SplitCommaList(text).size(); entries > boxCount)
                    Add(file, field(name),
                        fmt::format(
                            "{}: {} entries for {} boxes; the entries past the last box are never read", name,
                            entries, boxCount));

        const bool story = map->gamePlay == GamePlay::Story;
        if (!map->LoseEmoji) Add(file, field("LoseEmoji"), "LoseEmoji is not set");
        // An empty slot and an object without an Animator are separate mistakes with separate
        // messages, and the slot's index is part of the pointer so that the author can find it in
        // the list.
        for (size_t k = 0; k < map->animLose.size(); ++k) {
            const auto& part = map->animLose[k];
            if (!part)
                Add(file, field("animLose") + fmt::format("/{}", k), "the animLose entry is empty");
            else if (!part->GetComponent<engine::Animator>())
                Add(file, field("animLose") + fmt::format("/{}", k),
                    fmt::format("\"{}\" has no Animator for its \"Lose\" trigger", part->Name()));
        }
        // Only map 0 needs shapes for its hint. Empty slots are passed over here; a map other than
        // a story one with no filled slot at all is reported further down.
        if (map->no == 0)
            for (size_t k = 0; k < map->partHint.size(); ++k)
                if (map->partHint[k] && !map->partHint[k]->GetComponent<engine::ShapeRenderer>())
                    Add(file, field("partHint") + fmt::format("/{}", k),
                        fmt::format("\"{}\" has no ShapeRenderer for the hint of map 0",
                                    map->partHint[k]->Name()));
        // The two kinds of map need different things: a story map is answered with one of two
        // pictures, the others need a part to hint at.
        if (story) {
            if (!map->AnimMain) Add(file, field("AnimMain"), "a story map needs AnimMain");
            if (map->chooseWin == chooseType::None)
                Add(file, field("chooseWin"), "a story map needs chooseWin 1 or 2");
            if (map->choose1.Empty())
                Add(file, field("choose1"), "a story map needs the picture of answer 1");
            if (map->choose2.Empty())
                Add(file, field("choose2"), "a story map needs the picture of answer 2");
        } else {
            // One filled slot is enough. A list that holds nothing but empty references counts as
            // having no hint, even though its size is not zero.
            const bool hint = std::any_of(map->partHint.begin(), map->partHint.end(),
                                          [](const auto& p) { return bool(p); });
            if (!hint) Add(file, field("partHint"), "the map has no hint part");
        }

        // Both checks use pointers into the clone, so they have to come before it is destroyed.
        CheckStrokes(*root, *map, file, document);
        CheckInstruction(*map, entry, file, field("no"));
        world->Destroy(root);
    }

    void CheckStrokes(const engine::GameObject& root, const Map& map, const std::string& file,
                      const std::optional<json>& document) {
        // Document pointers and cloned strokes are paired by position, which works because
        // ForEachComponent walks the file in the order a clone lists its components. A stroke
        // beyond the known pointers is reported under the first object instead.
        const std::vector<std::string> at = ComponentPointers(document, "RecordedStroke");
        const std::vector<RecordedStroke*> strokes = root.GetComponentsInChildren<RecordedStroke>(true);
        const bool story = map.gamePlay == GamePlay::Story;
        bool win = false;
        for (size_t k = 0; k < strokes.size(); ++k) {
            const RecordedStroke& s = *strokes[k];
            const std::string base = k < at.size() ? at[k] + "/fields/" : "/objects/0/";
            if (!ParseStrokeOutcome(s.outcome))
                Add(file, base + "outcome",
                    fmt::format("\"{}\" is not one of win, lose, undone, restart, none", s.outcome));
            // A stroke counts as the winning one by its outcome alone, even if other fields of it
            // are reported. It is enough for one stroke of the map to win.
            win |= s.outcome == "win";
            // Answer 0 marks a drawn stroke, which needs points; 1 or 2 taps that button, which
            // makes sense on a story map only. The tests are independent, so an answer of 3 on a
            // map that is not a story gets two messages.
            if (s.answer != 0 && s.answer != 1 && s.answer != 2)
                Add(file, base + "answer", fmt::format("answer is {}; it taps button 1 or 2", s.answer));
            if (s.answer != 0 && !story)
                Add(file, base + "answer", "only story maps are answered with a button");
            if (s.answer == 0 && s.points.empty())
                Add(file, base + "points", "a stroke needs points or an answer");
            // The edges belong to the screen: 0, 1080 and 1920 pass in their own direction. Each
            // point outside gets its own message with its index.
            for (size_t p = 0; p < s.points.size(); ++p)
                if (s.points[p].x < 0 || s.points[p].x > 1080 || s.points[p].y < 0 || s.points[p].y > 1920)
                    Add(file, base + fmt::format("points/{}", p),
                        fmt::format("[{}, {}] is off the 1080x1920 screen", s.points[p].x, s.points[p].y));
            // The drawing time matters for drawn strokes only, so a button answer may leave it at
            // any value. Exactly 30 passes, 0 does not, and the negated form also catches NaN.
            if (!(s.seconds > 0 && s.seconds <= kMaxStrokeSeconds) && s.answer == 0)
                Add(file, base + "seconds",
                    fmt::format("seconds is {}; a stroke takes more than 0 and at most {} s", s.seconds,
                                kMaxStrokeSeconds));
            // Settling applies to drawn strokes and button answers alike, and here 0 is allowed:
            // the map may answer at once.
            if (!(s.settle >= 0 && s.settle <= kMaxSettleSeconds))
                Add(file, base + "settle",
                    fmt::format("settle is {}; a map answers within 0 to {} s", s.settle, kMaxSettleSeconds));
        }
        // Story maps are exempt from needing a recorded win.
        if (!win && !story) Add(file, "/objects/0", "the map has no RecordedStroke of outcome \"win\"");
    }

    // The HUD shows the map's instruction from the level table by its number
    // (a story step from the chapter table, "<chapter> <number>").
    void CheckInstruction(const Map& map, const LevelNormal& entry, const std::string& file,
                          const std::string& at) {
        // The key is the plain number from the map's own field, without leading zeros: map 12
        // looks for "12", not "0012".
        const std::string key = std::to_string(map.no);
        if (levelTexts.Find(key)) return;
        // For a story map a row in the chapter table will do, under any chapter's name. Whether
        // that chapter really plays the map is not asked here; CheckTables looks at each chapter's
        // own steps.
        if (map.gamePlay == GamePlay::Story &&
            std::any_of(chapters.begin(), chapters.end(), [&](const LevelChapter& c) {
                return chapterTexts.Find(c.name + " " + key) != nullptr;
            }))
            return;
        Add(file, at,
            fmt::format("{} has no row \"{}\" in {} for its instruction", entry.name, key, levelTextsFile));
    }

    const ValidateOptions& options;
    std::vector<ContentError>& problems;
    // These pointers stay null until Run sets them from its local ToolGame. A check called on its
    // own, outside Run, would have nothing to read.
    engine::World* world = nullptr;
    const Game* game = nullptr;
    const engine::TemplateLibrary* templates = nullptr;
    size_t boxCount = 0;
    std::string listFile;
    LevelList list;
    // The well-formed names seen so far in the level list, kept to notice a name that comes back.
    std::set<std::string> named;
    // The level tables that remote configuration can supply, and where each was read: CheckConfigs
    // fills them and CheckTables reads them. They stay empty when a source is absent.
    std::string defaultsFile, remoteDefaultList, remoteDefaultAt, remoteDocumentList;
    // The level table is searched by map number, the chapter table by chapter name and number, as
    // in "<chapter> 12".
    ListMapLanguage levelTexts, chapterTexts;
    std::string levelTextsFile;
    std::vector<LevelChapter> chapters;
};

}  // namespace

std::vector<ContentError> ValidateContent(const ValidateOptions& options) {
    std::vector<ContentError> problems;
    // Engine messages are kept off the error stream during the run, because the boot and the
    // loaders log while they work and Validate writes its own list there.
    engine::log::SetStderrEnabled(false);
    Validator(options, problems).Run();
    engine::log::SetStderrEnabled(true);
    return problems;
}

// Problems and their count go to the error stream, one problem per line, and the good news goes to
// the output stream. The return value is 0 for no problems and 2 for one or more, so a script can
// tell the outcome without reading the text.
int Validate(const ValidateOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<ContentError> problems = ValidateContent(options);
    for (const ContentError& e : problems) err << e.ToString() << '\n';
    if (problems.empty()) {
        out << "validate: the content is sound\n";
        return 0;
    }
    err << fmt::format("validate: {} problem{} found\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 2;
}

}  // namespace rubout::app
