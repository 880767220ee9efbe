// The unit records, their remote text form, the test units and the
// identifier fallback.
#include <gtest/gtest.h>

#include "sdk/ads/ad_request_info.h"
#include "sdk/ads/ads_utilities.h"

namespace {

using namespace Vexlor::Scripts;

// Covers how a unit record takes its values from remote text and how it writes them out again.
// ReadRemoteUnitValue turns the text into fields with a verdict, and a record is updated only when
// the verdict says to apply. The later tests check the text keys, the group count, the test
// identifiers and the one-based attribute lookup. They need no world or network, as each works on
// plain values.
TEST(RemoteUnitValue, WellFormedValuesOverrideAndMalformedOnesAreRefusedWithAReason) {
    // The last four members are the record's state after the case, so a text that is not applied
    // expects the starting values. Apply and problem are separate because a lone 1 or an empty
    // text is skipped without being an error.
    struct Case {
        const char* text;
        RecordKind kind;
        bool apply;
        bool problem;
        AdNetwork network;
        const char* id;
        BannerPosition position;
        bool collapsible;
    };
    const auto B = RecordKind::Banner;
    const auto P = RecordKind::Plain;
    // The record starts as network 1, "cfg", Bottom, collapsible.
    const Case cases[] = {
        {"1,a,b", P, true, false, AdNetwork::Admob, "a", BannerPosition::Bottom, true},
        {"0,a,b", P, true, false, AdNetwork::None, "a", BannerPosition::Bottom, true},  // switched off
        {"1,,", P, true, false, AdNetwork::Admob, "", BannerPosition::Bottom,
         true},  // no trimming or dropping
        {"1", P, false, false, AdNetwork::Admob, "cfg", BannerPosition::Bottom, true},  // a placement switch
        {"", P, false, false, AdNetwork::Admob, "cfg", BannerPosition::Bottom, true},   // not served
        {"1,a", P, false, true, AdNetwork::Admob, "cfg", BannerPosition::Bottom, true},
        {"x,a,b", P, false, true, AdNetwork::Admob, "cfg", BannerPosition::Bottom, true},
        {" 1,a,b", P, false, true, AdNetwork::Admob, "cfg", BannerPosition::Bottom, true},
        {"7,a,b", P, false, true, AdNetwork::Admob, "cfg", BannerPosition::Bottom, true},
        {"1,a,b,1", B, true, false, AdNetwork::Admob, "a", BannerPosition::Top, true},
        {"1,a,b,0,True", B, true, false, AdNetwork::Admob, "a", BannerPosition::Bottom, true},
        {"1,a,b,2,FALSE", B, true, false, AdNetwork::Admob, "a", BannerPosition::Center, false},
        {"1,a,b,top", B, false, true, AdNetwork::Admob, "cfg", BannerPosition::Bottom, true},
        {"1,a,b,0,yes", B, false, true, AdNetwork::Admob, "cfg", BannerPosition::Bottom, true},
        {"1,a,b,3", B, false, true, AdNetwork::Admob, "cfg", BannerPosition::Bottom, true},
        {"1,a,b,-1,true", B, false, true, AdNetwork::Admob, "cfg", BannerPosition::Bottom, true},
        {"1,a,b,3", RecordKind::NativeOverlay, false, true, AdNetwork::Admob, "cfg", BannerPosition::Bottom,
         true},
        {"1,a,b,x,yes", P, true, false, AdNetwork::Admob, "a", BannerPosition::Bottom, true},  // not read
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a value applied by one text cannot hide a failure in the
        // next.
        BannerAdRequest record("BANNER_PLAY_112", AdNetwork::Admob, "cfg", "cfg2", BannerPosition::Bottom,
                               true, true);
        RemoteUnitValue v = ReadRemoteUnitValue(c.text, c.kind);
        EXPECT_EQ(v.apply, c.apply) << c.text;
        EXPECT_EQ(!v.problem.empty(), c.problem) << c.text << ": " << v.problem;
        if (v.apply) {
            // The banner update also reads position and collapsible: 1,a,b,2,FALSE ends as Center
            // and false, while 1,a,b,1 has no fifth field and leaves collapsible true. The
            // qualified base call stops after the identifiers, so a plain record ignores x and yes
            // in the same places.
            if (c.kind == B)
                record.UpdateInfo(v.fields);
            else
                record.AdRequestInfo::UpdateInfo(v.fields);
        }
        EXPECT_EQ(record.adNetwork, c.network) << c.text;
        EXPECT_EQ(record.adID, c.id) << c.text;
        EXPECT_EQ(record.adPosition, c.position) << c.text;
        EXPECT_EQ(record.isCollapsible, c.collapsible) << c.text;
    }
}

TEST(RemoteUnitValue, AMegabyteValueIsRefusedWithoutBeingSplit) {
    // Splitting this text would give 1,048,577 empty fields. The empty list checked below shows
    // that the refusal comes before any such work.
    RemoteUnitValue v = ReadRemoteUnitValue(std::string(1 << 20, ','), RecordKind::Plain);
    EXPECT_FALSE(v.apply);
    EXPECT_FALSE(v.problem.empty());
    EXPECT_TRUE(v.fields.empty());
}

TEST(AdRequestInfo, TextFormsAndGroupCount) {
    BannerAdRequest banner("B", AdNetwork::Admob, "id1", "", BannerPosition::Top, true, true);
    // An empty second identifier still gets its comma, which keeps the number of fields fixed. The
    // banner form adds the position as a number, 1 for Top, and the flag as True.
    EXPECT_EQ(banner.rqKey(), "1,id1,");
    EXPECT_EQ(banner.rqKeyBanner(), "1,id1,,1,True");
    LoadAdGroup group;
    group.listBannerOrder = {banner, banner};
    group.listInterOrder = {AdRequestInfo("I", AdNetwork::Admob, "i", "", true)};
    group.listRewardedOrder = {AdRequestInfo("R", AdNetwork::Admob, "r", "", true)};
    // Counts entries, not distinct units: the same banner listed twice gives 2, and the
    // interstitial and the rewarded unit bring it to 4.
    EXPECT_EQ(group.TotalAdsCount(), 4);
}

TEST(AdRequestInfo, TestUnitsReplaceBothIdentifiersButKeepASwitchedOffUnitOff) {
    AdRequestInfo on("I", AdNetwork::Admob, "prod", "prod2", true);
    on.CreateInterstitialTestAd();
    EXPECT_EQ(on.adID, AdRequestInfo::TEST_INTERSTITIAL);
    EXPECT_EQ(on.adID2, AdRequestInfo::TEST_INTERSTITIAL);
    AdRequestInfo off("R", AdNetwork::None, "prod", "", true);
    // The identifier is replaced even on a switched-off unit, but the network stays None, so using
    // test units cannot turn the unit on.
    off.CreateRewardedTestAd();
    EXPECT_EQ(off.adNetwork, AdNetwork::None);
    EXPECT_EQ(off.adID, AdRequestInfo::TEST_REWARDED);
}

// Position 2 of 01 is the 1, and position 1 is the 0. Position 3 lies past the end and 0 before
// the start, so both give false instead of reading outside the text, and an empty text has no
// positions to match.
TEST(AdsUtilities, HasAttributeCountsFromOneAndNeedsTheLength) {
    EXPECT_TRUE(AdsUtilities::HasAttribute("01", 2));
    EXPECT_FALSE(AdsUtilities::HasAttribute("01", 1));
    EXPECT_FALSE(AdsUtilities::HasAttribute("01", 3));
    EXPECT_FALSE(AdsUtilities::HasAttribute("11", 0));
    EXPECT_FALSE(AdsUtilities::HasAttribute("", 1));
}

}  // namespace
