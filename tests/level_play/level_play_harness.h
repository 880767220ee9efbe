#pragma once
// A small game scene built in code: the store, a UI controller without a
// HUD, the level controller with a few check boxes, and map templates
// written by the test into a content folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/register_animation.h"
#include "engine/core/component_registry.h"
#include "engine/core/template_library.h"
#include "engine/core/world.h"
#include "engine/destructible/destructible_registry.h"
#include "engine/log/log.h"
#include "engine/physics/physics_registry.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_registry.h"
#include "level/box_check.h"
#include "level/erase_components.h"
#include "level/level_play_components.h"
#include "level/map_controller.h"
#include "tests/progress/progress_test_support.h"
#include "ui/ui_controller.h"

namespace level_play_test {

using engine::log::Level;

// A Map template "Level <number>" with `fields` (JSON members of the Map
// component, without braces) and `children` (JSON objects, comma-joined).
inline std::string MapJson(int number, const std::string& fields, const std::string& children = "") {
    std::string json = R"({"objects": [{"id": "root", "name": ")" + LevelTemplateName(number) +
                       R"(", "components": [{"type": "Map", "fields": {"no": )" + std::to_string(number);
    if (!fields.empty()) json += ", " + fields;
    json += R"(}}], "children": [)" + children + "]}]}";
    return json;
}

class LevelPlayTest : public progress_test::ProgressTest {
  protected:
    LevelPlayTest() {
        engine::RegisterPhysicsComponents(registry);
        engine::RegisterRenderComponents(registry);
        engine::RegisterAnimationComponents(registry);
        engine::RegisterDestructibleComponents(registry);
        RegisterLevelPlayComponents(registry);
        RegisterEraseComponents(registry);
    }
    ~LevelPlayTest() override { world.reset(); }

    // Writes content/levels/Level <number>.json.
    void AddMap(int number, const std::string& fields, const std::string& children = "") {
        progress_test::WriteFile(content / "levels" / (LevelTemplateName(number) + ".json"),
                                 MapJson(number, fields, children));
        listed.push_back({LevelTemplateName(number), "levels/" + LevelTemplateName(number)});
    }
    // A list entry whose template is missing.
    void ListWithoutTemplate(int number) { listed.push_back({LevelTemplateName(number), ""}); }

    // The scene, with `boxCount` check boxes and the table `levelDes`.
    MapController& MakeScene(size_t boxCount, std::vector<int> levelDes) {
        std::string list = R"({"maxLevelNormal": 0, "Level": [)";
        for (size_t i = 0; i < listed.size(); ++i)
            list += (i ? "," : "") + std::string(R"({"name": ")") + listed[i].first + R"(", "Level": ")" +
                    listed[i].second + R"("})";
        progress_test::WriteFile(content / "lists" / "levels.json", list + "]}");

        library = std::make_unique<engine::TemplateLibrary>(registry, content);
        if (std::filesystem::exists(content / "levels"))
            for (const auto& error : library->LoadDirectory("levels")) ADD_FAILURE() << error.ToString();
        world->SetTemplates(library.get());
        world->AddSubsystem<engine::PhysicsWorld>();

        pref = MakeStore();
        pref->levelDes = std::move(levelDes);

        engine::World::ActivationBatch batch(*world);
        ui = world->CreateObject("UI")->AddComponent<UIController>();
        engine::GameObject* root = world->CreateObject("MapController");
        controller = root->AddComponent<MapController>();
        controller->uicon = ui;
        controller->LevelAsset.path = "lists/levels.json";
        engine::GameObject* level = world->CreateObject("Level");
        level->transform().SetLocalPosition(engine::Vec3(0, 0.4f, 0));
        controller->objContain = level;
        controller->scratching = world->CreateObject("Scratch");
        engine::GameObject* boxes = world->CreateObject("Boxes");
        for (size_t i = 0; i < boxCount; ++i) {
            auto* box = world->CreateObject("Box " + std::to_string(i), boxes)->AddComponent<BoxCheck>();
            box->map = controller;
            controller->boxesMap.push_back(box);
        }
        ui->mapCon = controller;
        return *controller;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world->Frame();
    }

    // Analytics event names, in the order they were sent (every event is
    // also a warning line of capitals, digits and underscores).
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& line : capture.Lines()) {
            if (line.level != Level::Warning || line.text.empty()) continue;
            if (std::all_of(line.text.begin(), line.text.end(), [](char c) {
                    return std::isupper(static_cast<unsigned char>(c)) ||
                           std::isdigit(static_cast<unsigned char>(c)) || c == '_';
                }))
                out.push_back(line.text);
        }
        return out;
    }

    void SetBoxes(const std::vector<bool>& active) {
        for (size_t i = 0; i < active.size() && i < controller->boxesMap.size(); ++i)
            controller->boxesMap[i]->active = active[i];
    }

    // The loaded map's child object of that name.
    engine::GameObject* MapPart(const std::string& name) const {
        return controller->curMap ? controller->curMap->gameObject().FindChild(name) : nullptr;
    }

    engine::ComponentRegistry registry;
    std::unique_ptr<engine::TemplateLibrary> library;
    std::vector<std::pair<std::string, std::string>> listed;
    PrefManager* pref = nullptr;
    UIController* ui = nullptr;
    MapController* controller = nullptr;
};

}  // namespace level_play_test
