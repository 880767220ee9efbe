#pragma once
// A skeletal rig made of objects: named bones (child objects the template
// lists) and the renderers hung on them. Its colour tints the whole rig: each
// Tintable on the skeleton's object and below it (inactive parts too) shows
// its own base colour times the skeleton's colour. Base colours are taken at
// Start, when the rig is complete (a colour set earlier, by the template or
// by code right after cloning, is applied then); call CaptureBaseColors again
// after adding or recolouring parts.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/tintable.h"

namespace engine {

class Skeleton : public Component, public Tintable {
  public:
    // Fields set by templates: bone i is named boneNames[i] and is boneObjects[i].
    std::vector<std::string> boneNames;
    std::vector<Ref<GameObject>> boneObjects;

    Color GetColor() const override { return color; }
    void SetColor(Color value) override;

    // The bone's object, or null when there is no such bone or it is gone.
    GameObject* FindBone(std::string_view name) const;
    void AddBone(std::string name, GameObject& bone);

    void CaptureBaseColors();

    void Awake() override;
    void Start() override;

  private:
    struct Part {
        Tintable* tintable;
        std::weak_ptr<const void> life;
        Color base;
    };
    void Apply();

    Color color;
    std::vector<Part> parts;
    bool captured = false;
    bool started = false;
};

}  // namespace engine
