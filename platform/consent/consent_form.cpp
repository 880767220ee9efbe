/*
 * Connects a form laid out in the scene to the consent module. On waking it loads the texts, finds
 * the pages by name, hooks up the buttons, clones a row for each purpose and one for the vendor,
 * and leaves the form switched off. Each frame Update compares the module's FormShowing() with
 * what it last saw and opens or hides the form when the two differ. The answer buttons only hand a
 * choice to the module; the form is hidden by a later Update, once the module says it is no longer
 * up.
 */
#include "platform/consent/consent_form.h"

#include <fmt/format.h>

#include "engine/content/content_root.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "platform/services.h"

namespace platform {

namespace {

// Also the index of the vendor's row: purposes 1 to 11 take indices 0 to 10, and the vendor takes
// 11.
constexpr size_t kPurposes = 11;

// Purposes 1 and 3 to 6 may rest on consent only.
constexpr bool AllowsLegitimateInterest(size_t purpose) { return purpose == 2 || purpose >= 7; }

// A missing object, or one without a Text, is passed over silently, so a scene may leave a label
// out.
void SetLabel(engine::GameObject* root, std::string_view path, const std::string& text) {
    engine::GameObject* o = root ? root->FindChild(path) : nullptr;
    if (auto* label = o ? o->GetComponentInChildren<engine::ui::Text>(true) : nullptr) label->text = text;
}

// Unlike a missing label, a missing button is logged: the page would still draw, but the choice
// behind that button could not be made.
void OnClick(engine::GameObject* root, std::string_view path, std::function<void()> fn) {
    engine::GameObject* o = root ? root->FindChild(path) : nullptr;
    auto* button = o ? o->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) {
        engine::log::Error("consent form: no button at '{}'", path);
        return;
    }
    button->onClick.AddListener(std::move(fn));
}

// A row's switch, its check mark wired here: the rows are copies.
engine::ui::Toggle* Switch(engine::GameObject& o) {
    // Null when the object has no Toggle; the row's Ref is then empty and Choice() reads that
    // switch as off.
    auto* toggle = o.GetComponent<engine::ui::Toggle>();
    engine::GameObject* check = o.FindChild("Check");
    if (toggle && check) toggle->graphic = check->GetComponent<engine::ui::Image>();
    return toggle;
}

}  // namespace

void ConsentForm::Awake() {
    // The form may be up, or come back, in any scene of the run.
    world().DontDestroyOnLoad(&gameObject());
    auto* services = world().GetSubsystem<Services>();
    std::vector<engine::ContentError> errors;
    if (!textsFile.Empty()) {
        const std::filesystem::path root = services && !services->Options().contentRoot.empty()
                                               ? services->Options().contentRoot
                                               : engine::ContentRoot();
        texts = DeviceTexts::Load(root / textsFile.path, textsFile.path, errors);
    }
    for (const auto& e : errors) engine::log::Error("consent form: {}", e.ToString());
    // The language has to be set before SetTexts() and BuildRows() below, which read the wording
    // once and do not refresh it.
    texts.SetLanguage(services && !services->Options().deviceLanguage.empty()
                          ? services->Options().deviceLanguage
                          : LocaleLanguage());

    engine::GameObject* f = gameObject().FindChild("Form");
    if (!f) {
        engine::log::Error("consent form: '{}' has no Form; the form is not drawn", gameObject().Path());
        return;
    }
    form = f;
    mainPage = f->FindChild("Sheet/Main");
    optionsPage = f->FindChild("Sheet/Options");
    rowTemplate = f->FindChild("Sheet/Options/Row");
    list = f->FindChild("Sheet/Options/List");

    // The callbacks hold a Ref instead of a bare this, so a click that arrives after the component
    // is gone finds null and does nothing.
    engine::Ref<ConsentForm> self(this);
    // Takes the function that makes the choice, not a finished choice, so one lambda serves both
    // buttons and the choice is made at the click.
    auto answer = [self](ConsentChoice (*choice)()) {
        return [self, choice] {
            if (ConsentForm* c = self.Get()) c->Answer(choice());
        };
    };
    OnClick(mainPage.Get(), "Consent", answer(&ConsentChoice::AcceptAll));
    OnClick(mainPage.Get(), "Do not consent", answer(&ConsentChoice::RejectAll));
    OnClick(mainPage.Get(), "Manage options", [self] {
        if (ConsentForm* c = self.Get()) c->ShowOptions(true);
    });
    // Choice() runs at the click, so it reads the switches as the player left them.
    OnClick(optionsPage.Get(), "Confirm choices", [self] {
        if (ConsentForm* c = self.Get()) c->Answer(c->Choice());
    });
    // The form opens over the loading screen while its bar fills: its pages
    // are built and worded here, with the scene, so that showing it later
    // is only switching it on.
    SetTexts();
    BuildRows();
    f->SetActive(false);
}

void ConsentForm::Start() { LayOutAhead(); }

void ConsentForm::LayOutAhead() {
    // Its labels are laid out and drawn on the first frame, both pages, at
    // the places and sizes they show at, so the frame it opens in does not
    // do it. A screen that changes size later lays them out again as usual.
    // Without drawing (the content tools' runs) there is nothing to save.
    const auto* renderer = world().GetSubsystem<engine::Renderer>();
    if (!renderer || !renderer->Initialised()) return;
    engine::GameObject* f = form.Get();
    auto* canvas = f ? f->GetComponent<engine::ui::Canvas>() : nullptr;
    // A form that is already up must be left alone: the switching off at the end of this pass
    // would hide it from the player.
    if (!canvas || f->ActiveSelf()) return;
    engine::GameObject* pages[] = {mainPage.Get(), optionsPage.Get()};
    bool wasActive[2] = {};
    for (size_t i = 0; i < 2; ++i) {
        if (!pages[i]) continue;
        // Both pages are switched on for this pass, though ShowOptions() shows one at a time, so
        // their earlier states are kept and put back afterwards.
        wasActive[i] = pages[i]->ActiveSelf();
        pages[i]->SetActive(true);
    }
    f->SetActive(true);
    canvas->UpdateLayout();
    // Each text is prepared at the rectangle and scale the canvas has just worked out, so
    // UpdateLayout() has to come first.
    for (const engine::ui::Canvas::Element& e : canvas->Elements())
        if (auto* text = dynamic_cast<engine::ui::Text*>(e.graphic))
            text->LayOutAhead(e.rect, canvas->ScaleFactor());
    f->SetActive(false);
    for (size_t i = 0; i < 2; ++i)
        if (pages[i]) pages[i]->SetActive(wasActive[i]);
}

// Acts only on a change of FormShowing(). With an answer given up front, the module raises and
// clears its flag within one call, so this never sees the form up and nothing is drawn. A world
// without the module counts as not showing.
void ConsentForm::Update() {
    engine::GameObject* f = form.Get();
    if (!f) return;
    auto* cmp = world().GetSubsystem<ConsentModule>();
    const bool up = cmp && cmp->FormShowing();
    if (up == shown) return;
    shown = up;
    if (up)
        Open();
    else
        f->SetActive(false);
}

void ConsentForm::SetTexts() {
    engine::GameObject* main = mainPage.Get();
    SetLabel(main, "Title", texts.Get("form_title"));
    SetLabel(main, "Purposes", texts.Get("form_purposes"));
    SetLabel(main, "Body", texts.Get("form_body"));
    SetLabel(main, "Consent", texts.Get("consent"));
    SetLabel(main, "Do not consent", texts.Get("reject"));
    SetLabel(main, "Manage options", texts.Get("manage"));
    engine::GameObject* options = optionsPage.Get();
    SetLabel(options, "Title", texts.Get("options_title"));
    SetLabel(options, "Header/Consent", texts.Get("col_consent"));
    SetLabel(options, "Header/Legitimate interest", texts.Get("col_li"));
    SetLabel(options, "Confirm choices", texts.Get("confirm"));
}

void ConsentForm::Open() {
    // A form shown again starts from a clean page, as a phone's does.
    for (size_t i = 0; i < rows.size(); ++i) {
        // Consent starts off in every row, and legitimate interest starts on where it is allowed:
        // i = 0 is purpose 1, off; i = 1 is purpose 2, on; i = 11 is the vendor, on.
        const bool li = i == kPurposes || AllowsLegitimateInterest(i + 1);
        if (auto* t = rows[i].consent.Get()) t->SetIsOnWithoutNotify(false);
        if (auto* t = rows[i].legitimateInterest.Get()) t->SetIsOnWithoutNotify(li);
    }
    ShowOptions(false);
    // Used without a null check because Update(), the only caller, has just made one.
    form.Get()->SetActive(true);
}

void ConsentForm::ShowOptions(bool options) {
    if (engine::GameObject* m = mainPage.Get()) m->SetActive(!options);
    if (engine::GameObject* o = optionsPage.Get()) o->SetActive(options);
}

// Does nothing when rows already exist, so a second call cannot double them. If a clone fails, the
// rows built so far stay, and Choice() leaves the remaining entries at their defaults.
void ConsentForm::BuildRows() {
    engine::GameObject* source = rowTemplate.Get();
    engine::GameObject* parent = list.Get();
    const engine::ComponentRegistry* registry = world().Registry();
    if (!rows.empty() || !source || !parent || !registry) return;
    for (size_t i = 0; i <= kPurposes; ++i) {
        engine::GameObject* row = engine::CloneObject(world(), *registry, *source, parent, false);
        if (!row) return;
        // The template stands inactive in the scene, so its copy is switched on here.
        row->SetActive(true);
        const bool vendor = i == kPurposes;
        row->SetName(vendor ? "Vendor 755" : fmt::format("Purpose {}", i + 1));
        // Rows are stacked downwards by index: with rowHeight 100, purpose 1 sits at y = 0,
        // purpose 2 at -100 and the vendor at -1100.
        if (auto* rect = row->GetComponent<engine::ui::RectTransform>())
            rect->anchoredPosition.y = -rowHeight * static_cast<float>(i);
        SetLabel(row, "Name", vendor ? texts.Get("vendor") : texts.Get(fmt::format("p{}", i + 1)));
        Row r;
        if (engine::GameObject* c = row->FindChild("Consent")) r.consent = Switch(*c);
        if (engine::GameObject* l = row->FindChild("Legitimate interest")) {
            const bool allowed = vendor || AllowsLegitimateInterest(i + 1);
            // Where consent is the only basis, the switch is hidden and its Ref stays empty, so
            // Choice() reports false whatever state the copied toggle has.
            l->SetActive(allowed);
            if (allowed) r.legitimateInterest = Switch(*l);
        }
        // Added even when a switch was not found: Open() and Choice() take the purpose from the
        // position in this list.
        rows.push_back(r);
    }
}

// Maps rows back to the choice by index, the last one being the vendor. A switch that is missing
// or gone counts as off, so a gap in the scene can never be read as consent.
ConsentChoice ConsentForm::Choice() const {
    ConsentChoice c;
    for (size_t i = 0; i < rows.size(); ++i) {
        const engine::ui::Toggle* consent = rows[i].consent.Get();
        const engine::ui::Toggle* li = rows[i].legitimateInterest.Get();
        const bool on = consent && consent->IsOn();
        const bool liOn = li && li->IsOn();
        if (i < kPurposes) {
            c.purposeConsent[i] = on;
            c.purposeLegitimateInterest[i] = liOn;
        } else {
            c.vendorConsent = on;
            c.vendorLegitimateInterest = liOn;
        }
    }
    return c;
}

// The module ignores an answer while no form is up, so a second click before the form is hidden
// changes nothing.
void ConsentForm::Answer(const ConsentChoice& choice) {
    if (auto* cmp = world().GetSubsystem<ConsentModule>()) cmp->Answer(choice);
}

// Scene data sets the fields by these names, so a name changed here has to change in the scenes
// too.
void RegisterConsentFormComponents(engine::ComponentRegistry& registry) {
    registry.Register<ConsentForm>("ConsentForm")
        .Field("textsFile", &ConsentForm::textsFile)
        .Field("rowHeight", &ConsentForm::rowHeight);
}

}  // namespace platform
