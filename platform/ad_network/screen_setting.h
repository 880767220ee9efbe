#pragma once
// Where the ad screens find their pictures and texts, and which language
// they speak: the run's own settings when it names them, otherwise the
// content folder and the device's locale.
#include <filesystem>
#include <string>

namespace engine {
class World;
}

namespace platform {

std::filesystem::path AdContentRoot(engine::World& world);
std::string AdLanguage(engine::World& world);

}  // namespace platform
