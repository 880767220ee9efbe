#pragma once
// How the game is being played right now, and what kind of level is up.

// Normal while a level can be played; None while the main menu shows.
enum class GameMode {
    Normal = 0,
    Creative = 1,
    None = 2,
};

// Erase: the erase puzzle; Story: a choose-an-answer step; Special: a level
// of the seasonal chapter.
enum class GamePlay {
    Erase = 0,
    Story = 1,
    Special = 2,
};
