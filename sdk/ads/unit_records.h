#pragma once
// The first steps every format manager takes with its records before it
// makes units of them: the remote override, the test units, and dropping
// what no network of ours serves.
#include <string>
#include <vector>

#include "sdk/ads/ad_request_info.h"

namespace Vexlor::Scripts {

// When a remote unit value is read: only once a fetch has succeeded, or
// from whatever the store holds (the fetched value or the in-app default).
enum class RemoteRead { AfterFetch, Always };

// Applies the remote value stored under the record's name. A value that is
// there but malformed keeps the record as configured and logs one error
// naming the key.
void ApplyRemoteUnitValue(AdRequestInfo& record, RecordKind kind, RemoteRead when = RemoteRead::AfterFetch);

// Walks the list from the last record to the first: the remote value, the
// test unit when the framework runs in test mode, and records not served by
// Admob removed. `make` gets every record that stays, in that order.
template <class Record, class Make>
void PrepareRecords(std::vector<Record>& list, RecordKind kind, void (AdRequestInfo::*testFactory)(),
                    bool testMode, Make&& make, RemoteRead when = RemoteRead::AfterFetch) {
    for (size_t i = list.size(); i-- > 0;) {
        ApplyRemoteUnitValue(list[i], kind, when);
        if (testMode) (list[i].*testFactory)();
        if (list[i].adNetwork != AdNetwork::Admob) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        make(list[i]);
    }
}

}  // namespace Vexlor::Scripts
