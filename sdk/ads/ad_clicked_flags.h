#pragma once
// Whether the player left the app through a tap on a banner or a native ad.
// The banner and native units raise these when their ad is clicked; the
// app-open manager's on-resume check lowers them again and, for that one
// return, shows no ad: coming back from an advertiser's page is not a
// return to greet with another ad. The formats' own `IsAdClicked` names
// are these flags.
namespace Vexlor::Scripts {

struct AdClickedFlags {
    static inline bool banner = false;
    static inline bool native = false;
    static inline bool nativeOverlay = false;
};

}  // namespace Vexlor::Scripts
