#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <exception>
#include <optional>

#include "speech/CloudFailure.h"
#include "speech/CloudUsageKind.h"
#include "speech/ProxyTTSTier.h"

namespace zeto {

// Telemetry's words for the causes.
QString rawValue(CloudFailure::Cause cause);
std::optional<CloudFailure::Cause> cloudFailureCauseFromRawValue(const QString& raw);
QList<CloudFailure::Cause> allCloudFailureCauses();

// Cause by the status rule, carrying the status.
CloudFailure cloudFailureForStatus(int status);
// Time-outs and transport errors; never a status.
CloudFailure classifyCloudFailure(const std::exception_ptr& error);
// For errors of the step that obtains the access token; never a status.
CloudFailure cloudFailureFromError(const std::exception_ptr& error);
// The failure an error describes itself as, else its classification.
CloudFailure describeCloudFailure(const std::exception_ptr& error);
// Absent when the error is not a request failure.
std::optional<CloudFailure> cloudFailureOf(const std::exception_ptr& error);

// The properties of the "engine_fallback_local" event.
QHash<QString, QString> engineFallbackPayload(CloudUsageKind kind, ProxyTTSTier engine,
                                              CloudFailure::Cause cause,
                                              std::optional<int> httpStatus);

}  // namespace zeto
