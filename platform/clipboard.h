#pragma once
// The system clipboard through SDL. SDL keeps a clipboard only while its
// video subsystem runs (with or without a window); without it, as in tests
// and plain headless runs, the text is kept here instead.
#include <string>

namespace platform {

class Clipboard {
  public:
    void SetText(const std::string& text);
    std::string GetText() const;
    // Whether the last call went to SDL's clipboard.
    bool UsedSystem() const { return usedSystem; }

  private:
    bool SystemAvailable() const;

    std::string memory;
    mutable bool usedSystem = false;
    mutable bool toldFallback = false;
};

}  // namespace platform
