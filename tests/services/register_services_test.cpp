/*
 * Checks that the service components can be built from a JSON template. RegisterServicesComponents
 * fills a registry, ParseTemplate reads the text against it and collects errors, and Instantiate
 * turns the result into a live object. Registration has to come before parsing, since the type
 * names are looked up in the registry.
 */
#include "sdk/services/register_services.h"

#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "sdk/services/firebase_manager.h"
#include "tests/services/services_harness.h"

namespace {

using testing_support::ContentDir;
using testing_support::ServicesHarness;
using Vexlor::Scripts::AdsSettingsHolder;
using Vexlor::Scripts::FirebaseManager;

TEST(RegisterServices, AServicesObjectComesTogetherFromATemplate) {
    engine::ComponentRegistry registry;
    RegisterServicesComponents(registry);
    std::vector<engine::ContentError> errors;
    auto t = engine::ParseTemplate(registry, R"({"objects": [{"name": "Services", "components": [
        {"type": "AdsSettingsHolder", "id": "ads", "fields": {"desTimeWaitInters": 20, "SettingShowCMP": [4]}},
        {"type": "FirebaseManager", "fields": {"adsUtilities": "ads", "getTokenFirebase": true,
                                               "defaultsFile": "services/remote_defaults.json"}}]}]})",
                                   "services.json", ContentDir(), errors);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(t);

    // The harness lends its world here. No cycle is run, so the values below come from the
    // template and the defaults file.
    ServicesHarness h;
    engine::GameObject* object = engine::Instantiate(h.world, *t);
    auto* m = object->GetComponent<FirebaseManager>();
    ASSERT_TRUE(m);
    // The text "ads" is resolved to the component with that id on the new object, so the two
    // pointers must be equal.
    EXPECT_EQ(m->adsUtilities.Get(), object->GetComponent<AdsSettingsHolder>());
    EXPECT_TRUE(m->getTokenFirebase);
    EXPECT_EQ(m->adsUtilities->desTimeWaitInters, 20);
    EXPECT_EQ(m->adsUtilities->SettingShowCMP, std::vector<int>{4});
    // The template does not list this key and the fallback is 1, so 2 must come from the defaults
    // file.
    EXPECT_EQ(m->GetRemoteConfigIntValue("LEVEL_START_INTERS_112", 1), 2) << "the defaults file was read";
}

TEST(RegisterServices, AMissingDefaultsFileIsCaughtWhenTheTemplateIsRead) {
    engine::ComponentRegistry registry;
    RegisterServicesComponents(registry);
    std::vector<engine::ContentError> errors;
    auto t = engine::ParseTemplate(registry, R"({"objects": [{"name": "Services", "components": [
        {"type": "FirebaseManager", "fields": {"defaultsFile": "services/no_such_file.json"}}]}]})",
                                   "services.json", ContentDir(), errors);
    EXPECT_FALSE(t);
    // A bad file name gives no template and exactly one error, whose path leads to the field
    // through zero-based indices.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].jsonPath, "/objects/0/components/0/fields/defaultsFile");
}

}  // namespace
