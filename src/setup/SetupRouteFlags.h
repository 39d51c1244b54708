#pragma once

namespace zeto {

// What the step order depends on, worked out afresh each time it is needed.
struct SetupRouteFlags {
    // The wizard has an account service and its account is signed in.
    bool signedIn = false;
    // Setup was completed, or recorded as pre-existing, before.
    bool completedBefore = false;
    // The standard and premium cloud-voice pages are shown.
    bool showsCloudVoices = false;
    // The default-engine page is shown.
    bool showsEngine = false;
    bool operator==(const SetupRouteFlags&) const = default;
};

}  // namespace zeto
