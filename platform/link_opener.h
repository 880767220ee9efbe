#pragma once
// Opens web and mail links for the game: the store page, the privacy
// policy, the feedback mail. Addresses come from content and from remote
// configuration, so they are checked before anything sees them:
//   - only http, https and mailto addresses are opened (the scheme is
//     compared without regard to case), and file links to a page the game
//     ships (below); anything else is refused with a warning naming the
//     scheme, and nothing throws;
//   - a file link opens only a regular file inside the game's own content
//     folder, checked on its canonical path, so no "..", no link pointing
//     out of the folder and no folder gets through. "file:privacy/index.html"
//     names a file relative to the content folder (the way every content
//     path is read); "file:///abs/path" must already lie inside it. What is
//     opened and recorded is the file:// address of the file found;
//   - no shell is ever involved. In the window the address is handed to
//     xdg-open as one argument of its own, so "http://x; rm -rf ~" is one
//     (odd) address, never a command.
// Headless runs and tests record each link to <dataDir>/links.jsonl
//   {"time":2.5,"url":"https://example.com","action":"recorded"}
// instead of opening it ("opened" and "refused" lines are written too).
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/jsonl_file.h"

namespace engine {
class World;
}

namespace platform {

// The scheme of `url` in lower case, when it has a well-formed one.
std::optional<std::string> LinkScheme(std::string_view url);
// Empty when `url` may be opened, else why not (for the warning). File
// links are never openable here: only ResolveFileLink, which knows the
// content folder, lets one through.
std::string WhyNotOpenable(std::string_view url);

// A file link checked against the content folder: the file:// address of
// the regular file it names (with its #fragment, if any), or why it may
// not be opened.
struct FileLink {
    std::string url;
    std::string why;
};
FileLink ResolveFileLink(std::string_view url, const std::filesystem::path& contentRoot);

class LinkOpener {
  public:
    // systemOpen: hand links to `program` (looked up on PATH unless it has a
    // "/"); otherwise only record them. File links open only inside
    // `contentRoot`; without one, none do.
    LinkOpener(engine::World& world, const std::filesystem::path& dataDir, bool systemOpen,
               std::string program = "xdg-open", std::filesystem::path contentRoot = {});
    ~LinkOpener();
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    // True when the link was opened or recorded.
    bool Open(std::string_view url);

    // Links opened or recorded so far, in order.
    const std::vector<std::string>& Links() const { return links; }
    const std::filesystem::path& FilePath() const { return file.Path(); }

  private:
    bool Spawn(const std::string& url);
    void ReapChildren();

    engine::World& world;
    JsonlFile file;
    bool systemOpen;
    std::string program;
    std::filesystem::path contentRoot;
    std::vector<std::string> links;
    std::vector<pid_t> children;
};

// The link opener of the world's platform services. A world without them
// refuses (with a warning) rather than opening anything unchecked.
bool OpenLink(engine::World& world, std::string_view url);

}  // namespace platform
