/*
 * Runs two kinds of grid cell. One keeps a flag that a player-tagged collider sets on entering,
 * and separately a status shown as a colour; the other steps its state at each button click and
 * gives it as a number in text. A change of status or state is followed by a recolour, which does
 * nothing when there is no image.
 */
#include "level/box_check.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "level/tag_rules.h"

namespace {

// The editing grid's colours, by the cell's status.
constexpr engine::Color kUnset{0.5f, 0.5f, 0.5f, 0.5f};
constexpr engine::Color kMustErase{0, 1, 0, 0.5f};
constexpr engine::Color kMustKeep{1, 0, 0, 0.5f};
constexpr engine::Color kSwitchedOff{0, 0, 0, 0};
constexpr int kStatusOff = 3;

}  // namespace

void BoxCheck::Start() { active = false; }

void BoxCheck::OnTriggerEnter2D(engine::Collider2D& other) {
    // Once set, the flag stays set when the player leaves; Start or ActiveBtn(true) clears it.
    if (!active && other.gameObject().CompareTag(tags::kPlayer)) active = true;
}

void BoxCheck::ChangeMode() {
    // In play the grid is invisible and takes no taps.
    if (engine::ui::Image* image = box.Get()) image->SetColor(engine::Color::Clear());
    if (engine::ui::Button* button = btn.Get()) button->SetInteractable(false);
}

void BoxCheck::ToggleStatus() {
    // Steps 0, 1, 2, 3 and back to 0; anything above 3 also returns to 0.
    status = status < kStatusOff ? status + 1 : 0;
    Recolour();
}

void BoxCheck::deActiveStatus() {
    status = kStatusOff;
    Recolour();
}

// The argument is inverted: true clears the flag, false marks the cell as passed without any
// contact.
void BoxCheck::ActiveBtn(bool reset) { active = !reset; }

void BoxCheck::Recolour() {
    engine::ui::Image* image = box.Get();
    if (!image) return;
    switch (status) {
        case 0:
            image->SetColor(kUnset);
            break;
        case 1:
            image->SetColor(kMustErase);
            break;
        case 2:
            image->SetColor(kMustKeep);
            break;
        case kStatusOff:
            image->SetColor(kSwitchedOff);
            break;
        default:
            break;  // an unknown status keeps its colour
    }
}

void BoxCheckCreateMap::Start() {
    if (auto* button = GetComponent<engine::ui::Button>())
        button->onClick.AddListener([self = engine::Ref<BoxCheckCreateMap>(this)] {
            // The cell is looked up again at each click, and a click that finds none does nothing.
            if (BoxCheckCreateMap* cell = self.Get()) cell->ChangedState();
        });
}

void BoxCheckCreateMap::ChangedState() {
    switch (state) {
        case BoxCheckState::normal:
            state = BoxCheckState::win;
            break;
        case BoxCheckState::win:
            state = BoxCheckState::lose;
            break;
        default:
            state = BoxCheckState::normal;
            break;
    }
    Recolour();
}

void BoxCheckCreateMap::SetState(int s) {
    // Any number is stored as it is: 5 is drawn red like lose, and the next click takes it to
    // normal.
    state = static_cast<BoxCheckState>(s);
    Recolour();
}

std::string BoxCheckCreateMap::ToString() const { return std::to_string(static_cast<int>(state)); }

void BoxCheckCreateMap::Recolour() {
    auto* image = GetComponent<engine::ui::Image>();
    if (!image) return;
    switch (state) {
        case BoxCheckState::win:
            image->SetColor({0, 1, 0, 1});
            break;
        case BoxCheckState::normal:
            image->SetColor({0, 0, 0, 0.1f});
            break;
        default:
            image->SetColor({1, 0, 0, 1});
            break;
    }
}
