// The TCF core string: strings from the IAB's own documentation read and
// write back unchanged, and the consent module's string agrees with the
// bit-string keys it stores beside it.
#include "platform/consent/tc_string.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "platform/consent/consent_module.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::DecodeTcCore;
using platform::EncodeTcCore;

// Checks the consent string in both directions and then the module that writes it. Known strings
// must decode and encode back to the same text, and damaged ones must give no value. The module
// test goes through the flow in the order it needs: update the consent information, show the form,
// answer it, then compare the stored string with the keys beside it. The last test covers the text
// form in which such an answer can be given.
TEST(TcString, PublishedCoreStringsDecodeAndEncodeBackUnchanged) {
    for (const char* published :
         {"CQSbk4AQSbk4ANwAAAENAwCgAAAAAAAAAAYgACPAAAAA", "COw4XqLOw4XqLAAAAAENAXCAAAAAAAAAAAAAAAAAAAAA"}) {
        auto core = DecodeTcCore(published);
        ASSERT_TRUE(core) << published;
        EXPECT_EQ(core->version, 2);
        EXPECT_EQ(core->consentLanguage, "EN") << published;
        EXPECT_EQ(EncodeTcCore(*core), published);
    }
    // Segments after the core are not the core's business.
    EXPECT_TRUE(DecodeTcCore("CQSbk4AQSbk4ANwAAAENAwCgAAAAAAAAAAYgACPAAAAA.IDKQA4AAgAKAGQAygAAA"));
}

TEST(TcString, MalformedStringsDoNotDecode) {
    for (const char* bad : {"", "!!!!", "BOEFEAyOEFEAyAHABDENAI4AAAB9vABAASA", "CQSb", "C==="})
        EXPECT_FALSE(DecodeTcCore(bad)) << bad;
    // The repeated character also occurs in the valid strings above, so this input cannot be
    // refused for its alphabet.
    EXPECT_FALSE(DecodeTcCore(std::string(10000, 'C')));
}

TEST(TcString, TheModulesStringAgreesWithItsBitStringKeys) {
    rubout_test::TempDir dir;
    auto store = engine::KeyValueStore::Open(dir.Path());
    engine::World world;
    platform::ConsentModule cmp(world, store.get(), {});
    std::string problem;
    auto choice = platform::ParseConsentAnswer("purposes:1,2,7,9,10;vendor", &problem);
    ASSERT_TRUE(choice) << problem;
    cmp.RequestConsentInfoUpdate(false, nullptr);
    // The update finishes over several frames, so these must pass before the form is asked for.
    for (int i = 0; i < 30; ++i) world.Frame();
    bool done = false;
    // The callback receives a null error on success, so done turns true only when the form
    // completed without one.
    cmp.LoadAndShowConsentFormIfRequired([&](const std::string* e) { done = !e; });
    ASSERT_TRUE(cmp.FormShowing());
    cmp.Answer(*choice);
    ASSERT_TRUE(done);
    auto core = DecodeTcCore(store->GetString("IABTCF_TCString"));
    ASSERT_TRUE(core);
    const std::string purposes = store->GetString("IABTCF_PurposeConsents");
    // Character n stands for purpose n, counting from 1. The answer 1, 2, 7, 9, 10 sets those
    // places, and the eleventh stays 0 because it was not granted.
    EXPECT_EQ(purposes, "11000010110");
    for (size_t i = 0; i < purposes.size(); ++i)
        EXPECT_EQ(core->purposesConsent[i], purposes[i] == '1') << i + 1;
    const std::string vendors = store->GetString("IABTCF_VendorConsents");
    // The last character belongs to vendor 755, the one granted. Vendor 754 stays refused, so a
    // vendor answer does not switch on its neighbours.
    EXPECT_EQ(vendors.size(), 755u);
    EXPECT_TRUE(core->vendorConsents.Has(755));
    EXPECT_FALSE(core->vendorConsents.Has(754));
    EXPECT_EQ(core->cmpId, 300);
    EXPECT_EQ(core->policyVersion, 5);
    EXPECT_GT(core->created, 0);
    EXPECT_TRUE(cmp.CanRequestAds());
    // Resetting must remove the stored string and also withdraw the permission to request ads.
    cmp.Reset();
    EXPECT_FALSE(store->HasKey("IABTCF_TCString"));
    EXPECT_FALSE(cmp.CanRequestAds());
}

TEST(ConsentAnswer, TheCommandLineForms) {
    struct Case {
        const char* text;
        bool ok;
        bool purpose3;
        bool vendor;
    };
    // Purposes run from 1 to 11, so 0 and 12 are refused, as is an empty entry between commas. An
    // empty list is accepted and grants no purpose, and the vendor suffix has to match exactly.
    const Case cases[] = {{"accept-all", true, true, true},
                          {"reject-all", true, false, false},
                          {"purposes:1,3", true, true, false},
                          {"purposes:1,3;vendor", true, true, true},
                          {"purposes:;vendor", true, false, true},
                          {"purposes:0", false, false, false},
                          {"purposes:12", false, false, false},
                          {"purposes:1,,2", false, false, false},
                          {"purposes:1;vendors", false, false, false},
                          {"all", false, false, false}};
    for (const Case& c : cases) {
        auto choice = platform::ParseConsentAnswer(c.text);
        ASSERT_EQ(choice.has_value(), c.ok) << c.text;
        // A refused text holds no value to inspect; the assertion above has already confirmed that
        // the refusal was expected.
        if (!choice) continue;
        // Index 2 is purpose 3, because the array counts from zero.
        EXPECT_EQ(choice->purposeConsent[2], c.purpose3) << c.text;
        EXPECT_EQ(choice->vendorConsent, c.vendor) << c.text;
    }
}

}  // namespace
