// The consent flow: the two predicates read from the TCF strings, the form
// on a first run, and nothing requested until consent is settled.
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

// Tests that pass false as Build's fourth argument start with consent open, and settle it through
// stored strings, an answer to the form, an error or the region. The last test keeps the default
// and loads straight away.
class ConsentFlow : public AdsFixture {
  protected:
    // A group with a single unit, so one entry in Loads() means the whole group was requested
    // once.
    static LoadAdGroup Inter(const char* name) {
        LoadAdGroup g;
        g.listInterOrder = {Unit(name, "id")};
        return g;
    }
    // Purposes as "0"/"1" text with the given positions set; vendor 755 too.
    static std::string Bits(std::initializer_list<int> set, size_t length = 11) {
        std::string s(length, '0');
        // Positions count from 1 and must not exceed the length: Bits({2}) gives "01000000000".
        for (int p : set) s[static_cast<size_t>(p - 1)] = '1';
        return s;
    }
    // Has to run before Build, since the stored strings are read as the module starts. The vendor
    // strings are 755 characters long, so vendor 755 is the last one.
    void StoreTcf(std::string purposes, std::string purposeLI, bool vendor, bool vendorLI) {
        store->SetString("IABTCF_PurposeConsents", purposes);
        store->SetString("IABTCF_PurposeLegitimateInterests", purposeLI);
        // Both arms name the list type because a bare braced list cannot be an operand of the
        // conditional operator.
        store->SetString("IABTCF_VendorConsents",
                         Bits(vendor ? std::initializer_list<int>{755} : std::initializer_list<int>{}, 755));
        store->SetString(
            "IABTCF_VendorLegitimateInterests",
            Bits(vendorLI ? std::initializer_list<int>{755} : std::initializer_list<int>{}, 755));
    }
    // The CMP reasoning lines are logged at Error level although most of them report no error;
    // looking at Info would miss them.
    bool Logged(const char* text) const { return log().Has(engine::log::Level::Error, text); }
};

TEST_F(ConsentFlow, StoredStringsSettleConsentWithoutAForm) {
    struct Case {
        std::string purposes, purposeLI;
        bool vendor, vendorLI;
        const char* line;  // empty: not settled
    };
    // START 01 needs purposes 3 and 4 as well; without them the same strings reach only START 02.
    // Purpose 2 may rest on legitimate interest if the vendor has it too, but the vendor's consent
    // itself cannot be left out. In the row of nine ones, position 10 does not exist and counts as
    // not granted, even with both vendor bits set.
    const Case cases[] = {
        {Bits({1, 2, 3, 4, 7, 9, 10}), Bits({}), true, false, "CMP: START 01"},
        {Bits({1, 2, 7, 9, 10}), Bits({}), true, false, "CMP: START 02"},
        // Purpose 2 on legitimate interest alone, with the vendor's.
        {Bits({1, 7, 9, 10}), Bits({2}), true, true, "CMP: START 02"},
        // Without the vendor's legitimate interest purpose 2 is not covered.
        {Bits({1, 7, 9, 10}), Bits({2}), true, false, ""},
        {Bits({1, 2, 7, 9, 10}), Bits({}), false, false, ""},
        // Both strings too short for purpose 10.
        {"111111111", "111111111", true, true, ""},
        // Tampered: not bits, or far too long.
        {"yes", "no", true, true, ""},
        {std::string(10000, '2'), std::string(10000, 'x'), true, true, ""},
    };
    for (const Case& c : cases) {
        // Called by hand, with TearDown at the end, so that each row gets a fresh store and log.
        // Otherwise a cmp_accept written by one row would settle the next.
        SetUp();
        StoreTcf(c.purposes, c.purposeLI, c.vendor, c.vendorLI);
        Build(Inter("INTER_SPLASH_112"), {}, Network(), false);
        Run(0.1);
        const std::string line = c.line;
        if (!line.empty()) {
            EXPECT_TRUE(Logged(c.line)) << c.purposes.substr(0, 20);
            // The default of -1 tells a key that was never written from a stored value.
            EXPECT_EQ(store->GetInt("cmp_accept", -1), 1);
            // START 03 belongs to the route through the consent update and must not follow when
            // the stored strings were enough.
            EXPECT_FALSE(Logged("CMP: START 03"));
        } else {
            EXPECT_EQ(store->GetInt("cmp_accept", -1), -1) << c.purposes.substr(0, 20);
            EXPECT_TRUE(log().Has(engine::log::Level::Info, "CMP: ConsentInformation.Update"))
                << "the form is offered";
        }
        TearDown();
    }
}

// These are the strings of the START 02 case. With purposes 3 and 4 off, one VIP check fails while
// the others pass, so the lines show which condition decided.
TEST_F(ConsentFlow, TheFourReasoningLinesOfEachPredicate) {
    StoreTcf(Bits({1, 2, 7, 9, 10}), Bits({}), true, false);
    Build({}, {}, Network(), false);
    Run(0.1);
    EXPECT_TRUE(Logged("CMP: hasGoogleVendorConsent: True  _hasGoogleVendorLI: False"));
    EXPECT_TRUE(Logged("CMP: HasConsentFor: True"));
    EXPECT_TRUE(Logged("CMP:VIP HasConsentFor: False"));
    EXPECT_TRUE(Logged("CMP:VIP HasConsentOrLegitimateInterestFor: True"));
}

TEST_F(ConsentFlow, AFirstRunShowsTheFormAndConsentStartsLoadingWithTheKeysStored) {
    Build(Inter("INTER_SPLASH_112"), {}, Network(), false);
    Run(0.5);
    // Fatal, because answering makes sense only while the form is up.
    ASSERT_TRUE(cmp->FormShowing());
    ads->InitLoadAds();  // the fetch succeeding while the form is up
    EXPECT_TRUE(network->Loads().empty()) << "nothing before consent";
    cmp->Answer(platform::ConsentChoice::AcceptAll());
    Run(0.1);
    EXPECT_TRUE(Logged("CMP: START 03"));
    EXPECT_EQ(store->GetInt("cmp_accept", -1), 1);
    // InitLoadAds is not called again after the answer: the earlier call is remembered and carried
    // out once consent is settled.
    EXPECT_EQ(network->Loads().size(), 1u);
    for (const char* key : {"IABTCF_gdprApplies", "IABTCF_PurposeConsents",
                            "IABTCF_PurposeLegitimateInterests", "IABTCF_VendorConsents",
                            "IABTCF_VendorLegitimateInterests", "IABTCF_AddtlConsent", "IABTCF_TCString"})
        EXPECT_TRUE(store->HasKey(key)) << key;
    EXPECT_TRUE(ads->CanShowAds());
    EXPECT_TRUE(ads->isCMPConsent());
    EXPECT_TRUE(ads->IsGDPR());
}

TEST_F(ConsentFlow, AfterDoNotConsentNothingIsEverRequested) {
    // Both groups are filled, so InitLoadAds and EndLoading would each have something to request
    // if consent allowed it.
    Build(Inter("INTER_SPLASH_112"), Inter("INTER_NEXT_112"), Network(), false);
    Run(0.5);
    cmp->Answer(platform::ConsentChoice::RejectAll());
    ads->InitLoadAds();
    EndLoading();
    Run(5);
    EXPECT_TRUE(network->Loads().empty());
    EXPECT_FALSE(Logged("CMP: START 03"));
    // A refusal leaves cmp_accept unwritten; it is not stored as a zero.
    EXPECT_EQ(store->GetInt("cmp_accept", -1), -1);
}

// A device that once answered "Do not consent" is not asked again on its
// next run, unless what the module stored no longer holds together.
TEST_F(ConsentFlow, TamperedStoredConsentOffersTheFormAgain) {
    struct Case {
        const char* what;
        const char* key;
        std::string value;  // empty: left as the module wrote it
        bool askedAgain;
    };
    // The last row is well formed taken alone: eleven ones are valid bits, but the TC string
    // written by RejectAll does not grant those purposes, so the two contradict each other.
    const Case cases[] = {
        {"as written", "", "", false},
        {"a TC string that does not decode", "IABTCF_TCString", "not*a*tc*string", true},
        {"a TC string of 10,000 characters", "IABTCF_TCString", std::string(10000, 'C'), true},
        {"purposes that are not bits", "IABTCF_PurposeConsents", "yes", true},
        {"purposes that disagree with the TC string", "IABTCF_PurposeConsents", "11111111111", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Build(Inter("INTER_SPLASH_112"), {}, Network(), false);
        Run(0.5);
        ASSERT_TRUE(cmp->FormShowing());
        cmp->Answer(platform::ConsentChoice::RejectAll());
        Run(0.5);
        // Ends the first run before the store is altered. The store itself survives and carries
        // the answer into the second run.
        world.reset();
        // An empty key leaves the store as the first run wrote it, which is the control row.
        if (*c.key) store->SetString(c.key, c.value);
        capture = std::make_unique<engine::log::Capture>();
        // The next run on the same device.
        Build(Inter("INTER_SPLASH_112"), {}, Network(), false);
        Run(1);
        EXPECT_EQ(cmp->FormShowing(), c.askedAgain);
        // Holds for the control row too: not being asked again does not mean that consent was
        // given.
        EXPECT_TRUE(network->Loads().empty()) << "nothing is requested while consent is open";
        TearDown();
    }
}

TEST_F(ConsentFlow, UpdateAndFormErrorsSettleConsentAndLoad) {
    for (bool updateFails : {true, false}) {
        SetUp();
        // Only one of the two errors is set per round, so the update and the form are each seen to
        // fail alone.
        platform::ConsentOptions options;
        (updateFails ? options.updateError : options.formError) = "Simulated failure";
        Build(Inter("INTER_SPLASH_112"), {}, Network(), false, options);
        ads->InitLoadAds();
        Run(1);
        EXPECT_TRUE(Logged("Simulated failure")) << updateFails;
        // An error counts as settled: the flag is stored and the waiting load goes out, just as
        // after an accepted form.
        EXPECT_EQ(store->GetInt("cmp_accept", -1), 1) << updateFails;
        EXPECT_EQ(network->Loads().size(), 1u) << updateFails;
        TearDown();
    }
}

TEST_F(ConsentFlow, OutsideTheEeaNoFormIsNeeded) {
    platform::ConsentOptions options;
    options.region = platform::ConsentRegion::Other;
    Build(Inter("INTER_SPLASH_112"), {}, Network(), false, options);
    ads->InitLoadAds();
    Run(1);
    EXPECT_FALSE(cmp->FormShowing());
    // The same line as after an answered form, here reached without showing one.
    EXPECT_TRUE(Logged("CMP: START 03"));
    EXPECT_EQ(network->Loads().size(), 1u);
}

TEST_F(ConsentFlow, ReaskingAtConfiguredLevels) {
    Build({}, {}, Network(), false);
    // Levels are compared with the list one by one, not as a range: 5 lies between 3 and 7 and
    // still answers false.
    ads->SettingShowCMP = {3, 7};
    Run(0.5);
    std::vector<int> answers;
    auto cb = [&](bool again) { answers.push_back(again); };
    ads->CheckReloadCMP_With_Level(5, cb);
    ads->CheckReloadCMP_With_Level(7, cb);
    EXPECT_EQ(answers, (std::vector<int>{0, 1}));
    // From here on the callback is not called at all, not even with false, so the number of
    // answers stays at two.
    store->SetInt("cmp_accept", 1);
    ads->CheckReloadCMP_With_Level(7, cb);
    EXPECT_EQ(answers.size(), 2u) << "settled consent is not asked again";
}

TEST_F(ConsentFlow, PriorityLoadsEndTheLoadingScreenAtTheLastOne) {
    LoadAdGroup priority;
    priority.listInterOrder = {Unit("A", "a"), Unit("B", "b")};
    priority.listRewardedOrder = {Unit("C", "c")};
    Build(priority, {});
    int ended = 0;
    // Set before loading starts, so that it is in place when the last unit answers. It must run
    // once for the three units, not once for each.
    ads->showAOA = [&] { ++ended; };
    ads->InitLoadAds();
    Run(1);
    EXPECT_EQ(ads->adsPriorityLoadCount, 3);
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace ads_test
