#pragma once
#include <QString>

// The groups of the streamed cloud speech section that need neither audio nor network.
namespace zeto::StreamingSpeechSelfTest {

void check(const QString& label, bool ok);
bool checkStreamPlan();
bool checkRequestBody();
bool checkOnDeviceContinuation();
bool checkEngineSwitch();

}  // namespace zeto::StreamingSpeechSelfTest
