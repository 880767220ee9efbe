#pragma once
// `rubout record --level N`: map N (the file "Level 000N") is played in the
// window; the strokes the designer draws are caught as the finger moved,
// and each take (one stroke; on a map that takes many, every stroke until
// the level ends or R is pressed) is written into the map's recorded
// strokes as what the keys chose: W win, L lose, S scribble, 2 second, D
// dab. The new strokes replace the map's earlier ones of that kind. Before
// the map file changes, the take is replayed by `rubout verify-levels` on a
// copy of the content, and only a take that answers as its kind must is
// kept (a scribble or a dab keeps whatever it answered, within the rules).
// Each result is a line on stdout, a toast in the game, and the map starts
// again for the next take.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/map_file.h"
#include "engine/core/subsystem.h"

namespace rubout::app {

// What a take is saved as.
struct RecordKind {
    const char* name;     // as --kind and the output name it
    char key;             // the key that picks it in the window
    const char* check;    // the RecordedStroke check
    const char* outcome;  // what it must answer; "" when the replay decides
    const char* child;    // the name of the child that holds it
};
const RecordKind* FindRecordKind(const std::string& name);
const RecordKind* RecordKindOfKey(char key);

struct RecorderSettings {
    std::filesystem::path contentRoot;
    int mapNumber = 0;
    std::string kind = "win";
    // The program that replays a take (this one).
    std::filesystem::path program;
};

class StrokeRecorder final : public engine::Subsystem {
  public:
    // Points closer than this to the last one kept add nothing to a replay.
    static constexpr float kMinStep = 6;
    static constexpr size_t kMaxPoints = 400;

    explicit StrokeRecorder(RecorderSettings settings);

    void EndFrame(engine::World& world) override;
    // A key from the window: a kind, or R to end a take of many strokes.
    void OnKey(char key);

    const RecordKind& Kind() const { return *kind; }
    size_t Saved() const { return saved; }
    size_t Refused() const { return refused; }

  private:
    void Finish(engine::World& world);
    // Replays the take as `outcome` on a copy of the content; the outcome it
    // got, or empty with the reason in `problem`.
    std::string Replay(const std::string& outcome, std::string& problem);
    void Tell(engine::World& world, const std::string& line);

    RecorderSettings settings;
    const RecordKind* kind;
    bool picked = false;
    bool everPicked = false;
    bool drawing = false;
    bool endRequested = false;
    // When the last take was saved or refused; -1 while drawing.
    double waitingSince = -1;
    double strokeStart = 0;
    std::vector<StrokeRecord> take;
    size_t saved = 0, refused = 0;
};

}  // namespace rubout::app
