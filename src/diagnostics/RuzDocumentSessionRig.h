#pragma once
#include <QList>
#include <memory>
#include <utility>

#include "diagnostics/RuzSharedFakes.h"
#include "diagnostics/RuzSpeechFakes.h"
#include "reading/ReadingSession.h"

namespace zeto::RuzSelfTest {

// A real reading session over a fake engine, with what it reports for a document read.
struct DocumentSessionRig {
    std::unique_ptr<ReadingSession> session;
    std::shared_ptr<FakeTTS> engine;
    std::shared_ptr<Box<QList<std::pair<int, int>>>> progress =
        std::make_shared<Box<QList<std::pair<int, int>>>>();
    std::shared_ptr<Box<int>> finished = std::make_shared<Box<int>>(0);
};
DocumentSessionRig makeDocumentSessionRig();

}  // namespace zeto::RuzSelfTest
