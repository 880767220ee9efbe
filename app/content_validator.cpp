#include "app/content_validator.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>

#include "app/boot.h"
#include "app/scene_wiring.h"
#include "app/text_fit_check.h"
#include "app/tool_game.h"
#include "engine/anim/animator.h"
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
#include "platform/remote_document.h"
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

constexpr const char* kLevelListKey = "LEVEL_LIST_112";

std::optional<json> ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    json value = json::parse(in, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// JSON pointers of every component of `type` in a template file, in the
// order a clone lists them (each object's components, then its children).
void CollectComponents(const json& object, const std::string& at, const std::string& type,
                       std::vector<std::string>& out) {
    if (!object.is_object()) return;
    if (auto it = object.find("components"); it != object.end() && it->is_array())
        for (size_t i = 0; i < it->size(); ++i)
            if ((*it)[i].is_object() && (*it)[i].value("type", "") == type)
                out.push_back(fmt::format("{}/components/{}", at, i));
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (size_t i = 0; i < it->size(); ++i)
            CollectComponents((*it)[i], fmt::format("{}/children/{}", at, i), type, out);
}

std::vector<std::string> ComponentPointers(const std::optional<json>& document, const std::string& type) {
    std::vector<std::string> out;
    if (!document || !document->contains("objects") || !(*document)["objects"].is_array()) return out;
    const json& objects = (*document)["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        CollectComponents(objects[i], fmt::format("/objects/{}", i), type, out);
    return out;
}

// A comma list of map numbers; entries that are not numbers are reported.
std::vector<int> MapNumbers(const std::string& text, const std::string& file, const std::string& at,
                            std::vector<ContentError>& problems) {
    std::vector<int> numbers;
    size_t start = 0;
    int index = 0;
    while (start <= text.size() && !text.empty()) {
        size_t comma = text.find(',', start);
        std::string entry =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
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

class Validator {
  public:
    Validator(const ValidateOptions& options, std::vector<ContentError>& problems)
        : options(options), problems(problems) {}

    void Run() {
        ToolGame run(options.contentRoot, options.seed);
        if (!run.game()) {
            problems = run.contentErrors;
            return;
        }
        // A scene that is not wired cannot reach its first level; say why first.
        std::vector<std::string> wiring;
        if (run.world().ActiveScene() == kGameScene) wiring = GameSceneWiringProblems(run.world().Roots());
        for (const std::string& problem : wiring) Add("scenes/game.json", "", problem);
        if (!wiring.empty()) return;
        if (!run.Ready()) {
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
        boxCount = MapController::map->boxesMap.size();

        CheckConfigs();
        CheckTextTables();
        CheckChapters();
        CheckLevelList();
        CheckTables();
        CheckMaps();
        CheckTextFit(*world, options.contentRoot, problems);
    }

  private:
    void Add(std::string file, std::string at, std::string message) {
        problems.push_back({std::move(file), std::move(at), std::move(message)});
    }
    void Take(std::vector<ContentError>& found) {
        for (auto& e : found) problems.push_back(std::move(e));
        found.clear();
    }

    void CheckConfigs() {
        std::vector<ContentError> found;
        engine::SortingLayers::Load(options.contentRoot, found);
        Take(found);
        if (Vexlor::Scripts::FirebaseManager::Instance &&
            !Vexlor::Scripts::FirebaseManager::Instance->defaultsFile.Empty()) {
            defaultsFile = Vexlor::Scripts::FirebaseManager::Instance->defaultsFile.path;
            Vexlor::Scripts::RemoteDefaults defaults =
                Vexlor::Scripts::LoadRemoteDefaults(options.contentRoot, defaultsFile, found);
            Take(found);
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
        const fs::path document = "services/remote_config.json";
        std::ifstream in(options.contentRoot / document, std::ios::binary);
        if (in) {
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            platform::RemoteDocument parsed = platform::ParseRemoteDocument(text);
            if (!parsed.ok)
                Add(document.string(), "", parsed.error);
            else if (auto it = parsed.values.find(kLevelListKey); it != parsed.values.end())
                remoteDocumentList = it->second;
        }
    }

    void CheckTextTables() {
        const PrefManager& pref = *PrefManager::pref;
        std::vector<ContentError> found;
        auto load = [&](const engine::AssetPath& file, const char* field) {
            if (file.Empty()) {
                Add("scenes/loading.json", "", fmt::format("PrefManager.{} is not set", field));
                return ListMapLanguage{};
            }
            ListMapLanguage table = LoadTextTable(options.contentRoot, file.path, found);
            Take(found);
            return table;
        };
        levelTexts = load(pref.langFile, "langFile");
        chapterTexts = load(pref.langChapFile, "langChapFile");
        load(pref.langTitleFile, "langTitleFile");
        load(pref.langUIFile, "langUIFile");
        levelTextsFile = pref.langFile.path;
    }

    void CheckChapters() {
        const PrefManager& pref = *PrefManager::pref;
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
        list = LevelList::Load(*templates, listFile, found);
        Take(found);
        for (size_t i = 0; i < list.Level.size(); ++i) {
            const LevelNormal& entry = list.Level[i];
            const std::string at = fmt::format("/Level/{}/name", i);
            if (MapNumberOfName(entry.name) == 0) {
                Add(listFile, at,
                    fmt::format("\"{}\" is not \"Level \" and a map number of at least four digits",
                                entry.name));
                continue;
            }
            if (!named.insert(entry.name).second)
                Add(listFile, at, fmt::format("\"{}\" is listed twice", entry.name));
        }
    }

    bool HasTemplate(const std::string& name) const {
        return std::any_of(list.Level.begin(), list.Level.end(),
                           [&](const LevelNormal& e) { return e.name == name && e.Level; });
    }

    // Every map a level table can send the player to must be in the list.
    void CheckTable(const std::string& text, const std::string& file, const std::string& at,
                    const char* what) {
        for (int number : MapNumbers(text, file, at, problems))
            if (!HasTemplate(LevelTemplateName(number)))
                Add(file, at,
                    fmt::format("{} names map {}, but {} has no \"{}\" with a template", what, number,
                                listFile, LevelTemplateName(number)));
    }

    void CheckTables() {
        const std::vector<std::string> prefAt =
            ComponentPointers(ReadJson(options.contentRoot / "scenes/loading.json"), "PrefManager");
        const std::string defMapAt = prefAt.empty() ? "" : prefAt.front() + "/fields/defMap";
        if (PrefManager::pref->defMap.empty())
            Add("scenes/loading.json", defMapAt, "PrefManager.defMap is empty");
        CheckTable(PrefManager::pref->defMap, "scenes/loading.json", defMapAt, "defMap");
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
        for (size_t i = 0; i < list.Level.size(); ++i)
            if (list.Level[i].Level) CheckMap(list.Level[i], *holder);
        world->Destroy(holder);
        world->Frame();
    }

    void CheckMap(const LevelNormal& entry, engine::GameObject& holder) {
        const std::string file = entry.templateName + ".json";
        const std::optional<json> document = ReadJson(options.contentRoot / file);
        engine::GameObject* root = engine::Instantiate(*world, *entry.Level, &holder);
        if (!root) {
            Add(file, "", "the template has no objects");
            return;
        }
        const Map* map = root->GetComponent<Map>();
        const std::vector<std::string> mapAt = ComponentPointers(document, "Map");
        const std::string base = mapAt.empty() ? "/objects/0" : mapAt.front();
        auto field = [&](const std::string& name) { return mapAt.empty() ? base : base + "/fields/" + name; };
        if (!map) {
            Add(file, "/objects/0", "the level root has no Map component");
            world->Destroy(root);
            return;
        }
        if (const int number = MapNumberOfName(entry.name); number != 0 && map->no != number)
            Add(file, field("no"),
                fmt::format("no is {}, but the level list names it \"{}\"", map->no, entry.name));

        for (const std::string& message : CheckLevelData(*map, boxCount)) {
            const std::string name = message.substr(0, message.find(':'));
            Add(file, field(name), message);
        }

        const bool story = map->gamePlay == GamePlay::Story;
        if (!map->LoseEmoji) Add(file, field("LoseEmoji"), "LoseEmoji is not set");
        for (size_t k = 0; k < map->animLose.size(); ++k) {
            const auto& part = map->animLose[k];
            if (!part)
                Add(file, field("animLose") + fmt::format("/{}", k), "the animLose entry is empty");
            else if (!part->GetComponent<engine::Animator>())
                Add(file, field("animLose") + fmt::format("/{}", k),
                    fmt::format("\"{}\" has no Animator for its \"Lose\" trigger", part->Name()));
        }
        if (map->no == 0)
            for (size_t k = 0; k < map->partHint.size(); ++k)
                if (map->partHint[k] && !map->partHint[k]->GetComponent<engine::ShapeRenderer>())
                    Add(file, field("partHint") + fmt::format("/{}", k),
                        fmt::format("\"{}\" has no ShapeRenderer for the hint of map 0",
                                    map->partHint[k]->Name()));
        if (story) {
            if (!map->AnimMain) Add(file, field("AnimMain"), "a story map needs AnimMain");
            if (map->chooseWin == chooseType::None)
                Add(file, field("chooseWin"), "a story map needs chooseWin 1 or 2");
            if (map->choose1.Empty())
                Add(file, field("choose1"), "a story map needs the picture of answer 1");
            if (map->choose2.Empty())
                Add(file, field("choose2"), "a story map needs the picture of answer 2");
        } else {
            const bool hint = std::any_of(map->partHint.begin(), map->partHint.end(),
                                          [](const auto& p) { return bool(p); });
            if (!hint) Add(file, field("partHint"), "the map has no hint part");
        }

        CheckStrokes(*root, *map, file, document);
        CheckInstruction(*map, entry, file, field("no"));
        world->Destroy(root);
    }

    void CheckStrokes(const engine::GameObject& root, const Map& map, const std::string& file,
                      const std::optional<json>& document) {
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
            win |= s.outcome == "win";
            if (s.answer != 0 && s.answer != 1 && s.answer != 2)
                Add(file, base + "answer", fmt::format("answer is {}; it taps button 1 or 2", s.answer));
            if (s.answer != 0 && !story)
                Add(file, base + "answer", "only story maps are answered with a button");
            if (s.answer == 0 && s.points.empty())
                Add(file, base + "points", "a stroke needs points or an answer");
            for (size_t p = 0; p < s.points.size(); ++p)
                if (s.points[p].x < 0 || s.points[p].x > 1080 || s.points[p].y < 0 || s.points[p].y > 1920)
                    Add(file, base + fmt::format("points/{}", p),
                        fmt::format("[{}, {}] is off the 1080x1920 screen", s.points[p].x, s.points[p].y));
            if (!(s.seconds > 0) && s.answer == 0) Add(file, base + "seconds", "seconds must be above 0");
            if (!(s.settle >= 0)) Add(file, base + "settle", "settle cannot be negative");
        }
        if (!win && !story) Add(file, "/objects/0", "the map has no RecordedStroke of outcome \"win\"");
    }

    // The HUD shows the map's instruction from the level table by its number
    // (a story step from the chapter table, "<chapter> <number>").
    void CheckInstruction(const Map& map, const LevelNormal& entry, const std::string& file,
                          const std::string& at) {
        const std::string key = std::to_string(map.no);
        if (levelTexts.Find(key)) return;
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
    engine::World* world = nullptr;
    const engine::TemplateLibrary* templates = nullptr;
    size_t boxCount = 0;
    std::string listFile;
    LevelList list;
    std::set<std::string> named;
    std::string defaultsFile, remoteDefaultList, remoteDefaultAt, remoteDocumentList;
    ListMapLanguage levelTexts, chapterTexts;
    std::string levelTextsFile;
    std::vector<LevelChapter> chapters;
};

}  // namespace

std::vector<ContentError> ValidateContent(const ValidateOptions& options) {
    std::vector<ContentError> problems;
    engine::log::SetStderrEnabled(false);
    Validator(options, problems).Run();
    engine::log::SetStderrEnabled(true);
    return problems;
}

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
