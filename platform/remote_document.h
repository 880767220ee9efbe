#pragma once
// The document the remote-configuration stand-in serves, from a file or over
// HTTP:
//
//   { "parameters": { "LEVEL_START_INTERS_112": 3, "CHECK_INTERNET": true,
//                     "LEVEL_LIST_112": "1,2,3" } }
//
// Each parameter is a text, a number or a boolean; the service keeps its text
// form. The document comes from outside the app, so it is read with bounds
// on its size, its nesting and every key and value, and anything else is
// refused whole with a message saying what and where.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace platform {

struct RemoteDocumentLimits {
    size_t maxBytes = 1 << 20;
    size_t maxParameters = 4096;
    size_t maxKeyBytes = 256;
    size_t maxValueBytes = 64 * 1024;
    int maxDepth = 16;
};

struct RemoteDocument {
    bool ok = false;
    std::map<std::string, std::string> values;  // when ok
    std::string error;                          // when not
};

RemoteDocument ParseRemoteDocument(std::string_view text, const RemoteDocumentLimits& limits = {});

}  // namespace platform
