#pragma once
// The game's five sounds, each fully determined by its score and fixed seeds.
#include <string>
#include <vector>

#include "tools/synth/signal.h"

namespace synth {

struct Sound {
    std::string name;  // file name without extension
    bool looped;       // music: the last frame flows into the first
    int channels;
    Stereo audio;
};

Sound MainTheme();     // everyday levels: marimba over pad, bass and light percussion
Sound HolidayTheme();  // seasonal levels: glockenspiel, bells and sleigh bells
Sound WinJingle();
Sound HolidayWinJingle();
Sound ButtonPop();

std::vector<std::string> SoundNames();
// Renders the sound of that name; throws std::invalid_argument for an unknown one.
Sound Render(const std::string& name);

}  // namespace synth
