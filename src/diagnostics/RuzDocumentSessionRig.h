#pragma once
#include <QList>
#include <memory>
#include <utility>

#include "diagnostics/RuzSpeechFakes.h"
#include "reading/ReadingSession.h"

namespace zeto::RuzSelfTest {

// A real reading session over a fake engine, with what it reports for a document read.
struct DocumentSessionRig {
    std::unique_ptr<ReadingSession> session;
    std::shared_ptr<FakeTTS> engine;
    std::shared_ptr<QList<std::pair<int, int>>> progress =
        std::make_shared<QList<std::pair<int, int>>>();
    std::shared_ptr<int> finished = std::make_shared<int>(0);
};
DocumentSessionRig makeDocumentSessionRig();

}  // namespace zeto::RuzSelfTest
