/*
 * Lets the player pick a star and acts on the choice when the confirm operation runs. The star
 * buttons set numStar and repaint the row, OnEnable clears both, and OnClickRateNow passes the
 * choice to OpenUrlRate before hiding the popup. That method picks between mail, the in-app review
 * run by RateManager and the store page, raising the shared OutFromRate flag first in each case.
 */
#include "ui/rate_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "platform/link_opener.h"
#include "platform/services.h"
#include "ui/rate_manager.h"

namespace {
constexpr const char* kFirstRate = "FirstRate";
}

std::string RateUI::EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, because a negative char would give a negative index into kHex for bytes
    // above 127.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first: '?' is 0x3F, so 3 and 15 give "%3F".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string RateUI::MyEscapeURL(std::string_view url) {
    std::string escaped = EscapeURL(url);
    std::string out;
    // Each '+' here stands for a space, since a plus sign in the input has already become "%2B".
    for (char c : escaped) out += c == '+' ? std::string("%20") : std::string(1, c);
    return out;
}

void RateUI::Start() {
    for (size_t k = 0; k < btnStar.size(); ++k) {
        if (!btnStar[k]) continue;
        btnStar[k]->onClick.AddListener([this, k] {
            // Buttons count from 0 and stars from 1, so the third button gives 3 and ShowStars
            // lights images 0 to 2.
            numStar = static_cast<int>(k) + 1;
            ShowStars(numStar);
        });
    }
}

// Each showing starts from no choice.
void RateUI::OnEnable() {
    numStar = 0;
    ShowStars(0);
}

void RateUI::ShowStars(int chosen) {
    for (size_t i = 0; i < star.size(); ++i)
        if (star[i]) star[i]->SetSprite(static_cast<int>(i) < chosen ? sprStar.path : sprStarNo.path);
}

void RateUI::OnClickRateNow() {
    // With nothing picked the popup stays open.
    if (numStar == 0) return;
    OpenUrlRate();
    gameObject().SetActive(false);
}

void RateUI::OpenUrlRate() {
    auto* services = world().GetSubsystem<platform::Services>();
    engine::KeyValueStore* store = services ? services->store() : nullptr;
    switch (numStar) {
        case 1:
        case 2:
        case 3:
            RateManager::OutFromRate = true;
            SendEmail();
            break;
        case 4:
        case 5:
            // Without a store the key cannot be found, so the in-app review is asked for every
            // time.
            if (store && store->HasKey(kFirstRate)) {
                RateManager::OutFromRate = true;
                const std::string id = services ? services->appInfo().identifier : std::string();
                (void)platform::OpenLink(world(), "https://play.google.com/store/apps/details?id=" + id);
            } else {
                // Stored before the review is requested, so a request that fails still uses up the
                // first time.
                if (store) store->SetString(kFirstRate, "done");
                RateManager::OutFromRate = true;
                if (rateManager)
                    rateManager->RequestInAppReviews();
                else
                    engine::log::Warning("RateUI on '{}' has no RateManager to run the review",
                                         gameObject().Path());
            }
            break;
        default:
            break;
    }
}

void RateUI::SendEmail() {
    auto* services = world().GetSubsystem<platform::Services>();
    const std::string product = services ? services->appInfo().productName : std::string("Rubout");
    (void)platform::OpenLink(
        world(), "mailto:" + contactEmail + "?subject=" + MyEscapeURL("Feedback about " + product) +
                     "&body=" + MyEscapeURL("Tell us the problems that you are facing?"));
}
