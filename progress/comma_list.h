#pragma once
// Comma lists: decimal integers joined by "," with no spaces, the empty list
// being the empty string. Stored chapter progress, the random pool and the
// level list all use them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pieces between commas, empty ones included; "" has no pieces.
std::vector<std::string_view> SplitCommaList(std::string_view text);

// One entry as a signed 32-bit decimal, white space around it allowed.
std::optional<int> ParseListEntry(std::string_view entry);

std::string JoinCommaList(const std::vector<int>& values);

// A list read back from the store under `key`. Every piece keeps its place
// (positions are chapter numbers); a piece that is not an integer reads as 0
// and is logged with the key. With skipEmpty, empty pieces are dropped
// instead ("4,,8" is the pool 4, 8).
std::vector<int> ReadStoredList(std::string_view text, std::string_view key, bool skipEmpty);
