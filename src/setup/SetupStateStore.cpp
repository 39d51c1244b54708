/*
 * Loads the saved setup progress once, answers from that copy and follows each change with a sync.
 * The launch rule has to run before needsSetup() is asked, since it may record a completion and so
 * change the answer.
 */
#include "setup/SetupStateStore.h"

#include "platform/defaults/Defaults.h"

namespace zeto {
namespace {

QString key(const char* name) {
    return QString::fromLatin1(name);
}

}  // namespace

SetupStateStore::SetupStateStore(Defaults& defaults) : defaults_(defaults) {
    state_.completedVersion = defaults_.string(key(completedVersionKey));
    // Text that names no known step gives none, as if nothing had been saved.
    if (const std::optional<QString> step = defaults_.string(key(resumeStepKey)))
        state_.resumeStep = setupStepFromRawValue(*step);
    state_.hasStarted = defaults_.boolean(key(startedKey));
}

void SetupStateStore::markCompleted(const QString& version) {
    state_.completedVersion = version;
    // Completion also drops the resume step, or needsSetup() would stay true.
    state_.resumeStep.reset();
    defaults_.setValue(key(completedVersionKey), version);
    defaults_.remove(key(resumeStepKey));
    defaults_.sync();
}

void SetupStateStore::markStarted() {
    // Later calls return before writing or syncing.
    if (state_.hasStarted)
        return;
    state_.hasStarted = true;
    defaults_.setValue(key(startedKey), true);
    defaults_.sync();
}

void SetupStateStore::saveResumeStep(SetupStep step) {
    state_.resumeStep = step;
    defaults_.setValue(key(resumeStepKey), rawValue(step));
    // The application relaunches right after this: the step must be on disk by then.
    defaults_.sync();
}

void SetupStateStore::clearResumeStep() {
    state_.resumeStep.reset();
    defaults_.remove(key(resumeStepKey));
    defaults_.sync();
}

bool SetupStateStore::needsSetup() const {
    return !state_.completedVersion || state_.resumeStep;
}

void SetupStateStore::migratePreSetupInstall() {
    // Someone who opened the wizard and left it has hasStarted set, so setup is still due for
    // them.
    if (!state_.completedVersion && !state_.hasStarted)
        markCompleted(key(preSetupVersion));
}

void applySetupLaunchRule(SetupStateStore& store, bool hasSavedSettings) {
    if (hasSavedSettings)
        store.migratePreSetupInstall();
}

}  // namespace zeto
