#pragma once
// Fills the text label on its object from the store's text tables: a UI
// word by its key in languageNames, or a chapter line, chapter title or
// level line by `no`. The label takes the font of the player's language
// when it starts. Panels that change `language` or `no` call OnChanged.
#include <string>

#include "engine/core/component.h"
#include "progress/language_names.h"

class LanguageUpdate : public engine::Component {
  public:
    // Authored.
    bool autoLoad = true;                             // fill the label each time it becomes active
    std::string no;                                   // key in the chapter, title or level table
    languageNames language = languageNames::Chapter;  // key in the UI table
    LanguageData languageData = LanguageData::LangUI;

    // Refills the label in the current language. Before there is a store the
    // label shows its key.
    void OnChanged();

    void OnEnable() override;
    void Start() override;

  private:
    // The last fill found no store yet (a label woken before the store in
    // the same scene): Start fills it again.
    bool filledWithoutStore = false;
    bool warnedNoLabel = false;
};
