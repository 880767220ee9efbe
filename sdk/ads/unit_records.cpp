/*
 * Overrides an ad record with the remote config value stored under its name, and leaves it
 * untouched when the service is absent, the required fetch has not succeeded or the value is
 * malformed.
 */
#include "sdk/ads/unit_records.h"

#include "engine/log/log.h"
#include "sdk/services/firebase_manager.h"

namespace Vexlor::Scripts {

void ApplyRemoteUnitValue(AdRequestInfo& record, RecordKind kind, RemoteRead when) {
    if (!FirebaseManager::Instance) return;
    if (when == RemoteRead::AfterFetch && FirebaseManager::FetchState != RemoteConfigFetchState::Success)
        return;
    const std::string text = FirebaseManager::Instance->GetRemoteConfigText(record.adName);
    RemoteUnitValue value = ReadRemoteUnitValue(text, kind);
    if (!value.problem.empty()) {
        engine::log::Error("Remote config: {}: {}; the unit keeps its configured record", record.adName,
                           value.problem);
        return;
    }
    // A value can be free of problems and still have nothing to apply.
    if (value.apply) record.UpdateInfo(value.fields);
}

}  // namespace Vexlor::Scripts
