#include "ui/review_sheet.h"

#include "engine/core/world.h"
#include "platform/services.h"

void ReviewSheet::Awake() {
    auto* services = world().GetSubsystem<platform::Services>();
    // A window is where links and settings open for real; only there is a
    // player to look at a sheet.
    if (!services || !services->Options().openLinksInSystem) return;
    services->inAppReview().SetSheet([this](std::function<void(int)> closed) { Present(std::move(closed)); });
    offered = true;
}

void ReviewSheet::OnDestroy() {
    if (!offered) return;
    if (auto* services = world().GetSubsystem<platform::Services>())
        services->inAppReview().SetSheet(nullptr);
}

void ReviewSheet::Start() {
    for (size_t k = 0; k < btnStar.size(); ++k)
        if (btnStar[k])
            btnStar[k]->onClick.AddListener([this, k] {
                chosen = static_cast<int>(k) + 1;
                ShowStars();
            });
    // Like the phone's, Submit needs a star; Not now never does.
    if (submit)
        submit->onClick.AddListener([this] {
            if (chosen > 0) Close(chosen);
        });
    if (notNow) notNow->onClick.AddListener([this] { Close(0); });
}

void ReviewSheet::Present(std::function<void(int)> closed) {
    whenClosed = std::move(closed);
    chosen = 0;
    ShowStars();
    if (sheet) sheet->SetActive(true);
}

void ReviewSheet::Close(int stars) {
    if (sheet) sheet->SetActive(false);
    if (auto done = std::move(whenClosed)) done(stars);
    whenClosed = nullptr;
}

void ReviewSheet::ShowStars() {
    for (size_t i = 0; i < star.size(); ++i)
        if (star[i]) star[i]->SetSprite(static_cast<int>(i) < chosen ? sprStar.path : sprStarNo.path);
}
