#pragma once
// The operating system's clipboard. SDL keeps it only while its video
// subsystem runs (with or without a window: the renderer opens it), so
// callers ask Available first and keep the text themselves otherwise.
#include <string>

namespace engine {

bool SystemClipboardAvailable();
// False, with the system's reason in `error`, when the text was refused.
bool SetSystemClipboard(const std::string& text, std::string& error);
// Empty when the clipboard holds no text or is not available.
std::string SystemClipboardText();

}  // namespace engine
