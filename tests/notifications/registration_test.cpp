// The scene sets up the reminders through the registered names.
#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "progress/progress_components.h"
#include "sdk/services/register_services.h"
#include "tests/notifications/reminder_world.h"

namespace reminders_test {
namespace {

TEST(ReminderRegistration, TheStoreReachesTheManagerTheSceneNames) {
    engine::ComponentRegistry registry;
    // Both sets of components are registered before the parse, since the template's "type" strings
    // refer to them by name.
    RegisterServicesComponents(registry);
    RegisterProgressComponents(registry);
    std::vector<engine::ContentError> errors;
    auto t = engine::ParseTemplate(registry, R"({"objects": [
        {"name": "Services", "components": [
            {"type": "NotificationManager", "id": "noti", "fields": {"DebugEnable": true, "NotiActive": false}}]},
        {"name": "Persistent", "components": [
            {"type": "PrefManager", "fields": {"notificationManager": "noti"}}]}]})",
                                   "loading.json", {}, errors);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(t);

    // The inner block ends the world's life before stderr logging comes back on, so teardown stays
    // quiet too.
    engine::log::SetStderrEnabled(false);
    {
        engine::World world;
        const std::vector<engine::GameObject*> roots = engine::InstantiateAll(world, *t);
        // The roots come in template order, which is why index 0 is "Services" and index 1 is
        // "Persistent".
        ASSERT_EQ(roots.size(), 2u);
        auto* manager = roots[0]->GetComponent<NotificationManager>();
        auto* pref = roots[1]->GetComponent<PrefManager>();
        ASSERT_TRUE(manager && pref);
        // The two flags are given opposite values, so swapped fields would show.
        EXPECT_TRUE(manager->DebugEnable);
        EXPECT_FALSE(manager->NotiActive);
        // The id "noti" is resolved across objects: the store's reference and the static instance
        // both lead to the one manager.
        EXPECT_EQ(pref->notificationManager.Get(), manager);
        EXPECT_EQ(NotificationManager::Instance.Get(), manager);
    }
    engine::log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace reminders_test
