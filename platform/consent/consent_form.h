#pragma once
// The consent form as the player sees it, drawn by the consent module over
// the game while ConsentModule::FormShowing(). "Consent" and "Do not
// consent" answer at once; "Manage options" opens one switch per purpose
// (consent, and legitimate interest where a purpose may rest on it) and
// one for the ad network's vendor, answered with "Confirm choices".
//
// The look lives in the scene, under this component's object, by name (the
// names are also the paths scripts tap):
//   Form                             shown while the form is up (a canvas)
//   Form/Sheet/Main/{Title,Purposes,Body}
//   Form/Sheet/Main/{Consent,Do not consent,Manage options}   buttons with a Label
//   Form/Sheet/Options/{Title,Header/Consent,Header/Legitimate interest}
//   Form/Sheet/Options/Row           inactive: one row, copied per purpose
//   Form/Sheet/Options/List          where the rows go: "Purpose 1" ... "Purpose 11", "Vendor 755",
//                                    each with Name, and Consent / Legitimate interest toggles
//   Form/Sheet/Options/Confirm choices
#include <string>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/consent/consent_module.h"
#include "platform/device_texts.h"

namespace engine {
class GameObject;
class ComponentRegistry;
namespace ui {
class Toggle;
}
}  // namespace engine

namespace platform {

class ConsentForm : public engine::Component {
  public:
    // Set by the scene: the device's texts, and the height of one row.
    engine::AssetPath textsFile;
    float rowHeight = 100;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The switches as they stand, for "Confirm choices".
    ConsentChoice Choice() const;

  private:
    void SetTexts();
    void LayOutAhead();
    void Open();
    void ShowOptions(bool options);
    void BuildRows();
    void Answer(const ConsentChoice& choice);

    DeviceTexts texts;
    engine::Ref<engine::GameObject> form, mainPage, optionsPage, rowTemplate, list;
    struct Row {
        engine::Ref<engine::ui::Toggle> consent, legitimateInterest;
    };
    std::vector<Row> rows;  // purposes 1 to 11, then the vendor
    bool shown = false;
};

void RegisterConsentFormComponents(engine::ComponentRegistry& registry);

}  // namespace platform
