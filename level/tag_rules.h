#pragma once
// How level objects recognise what touched them by the tags level authors set.
#include <string_view>

namespace engine {
class Collider2D;
class GameObject;
}  // namespace engine
class Map;

namespace tags {
inline constexpr std::string_view kTarget = "ObjectTarget";
inline constexpr std::string_view kDeletable = "ObjectDel";
inline constexpr std::string_view kFalling = "FallObj";
inline constexpr std::string_view kPlayer = "Player";
}  // namespace tags

// A target carries its tag on the object holding its rigid body (the piece
// that touched may be any collider below it), or on the collider's own object.
bool BelongsToTagged(const engine::Collider2D& collider, std::string_view tag);

// The map being played, or null before the first load (or without a controller).
Map* PlayedMap();
