#pragma once
#include <QList>
#include <QMutex>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>

#include "reading/ScreenCapturing.h"
#include "recognition/NetworkBoundRecognizer.h"

// Stand-ins for recognisers and capturers in the self-tests.
namespace zeto {

// Counts its calls; answers `result`, or fails with "fake failure" without one.
class FakeOCR : public TextRecognizing {
public:
    FakeOCR(QString engineName, std::optional<RecognizedText> result)
        : result(std::move(result)), name_(std::move(engineName)) {}
    QString engineName() const override { return name_; }
    RecognizedText recognize(const CaptureResult&) override;
    std::atomic_int calls{0};
    std::optional<RecognizedText> result;

private:
    QString name_;
};

// FakeOCR marked as needing the network.
class FakeCloudOCR : public NetworkBoundRecognizer {
public:
    FakeCloudOCR(QString engineName, std::optional<RecognizedText> result)
        : inner_(std::move(engineName), std::move(result)) {}
    QString engineName() const override { return inner_.engineName(); }
    RecognizedText recognize(const CaptureResult& capture) override {
        return inner_.recognize(capture);
    }
    int calls() const { return inner_.calls; }

private:
    FakeOCR inner_;
};

// Finds nothing in any capture, and never fails.
class FakeLocalRecognizer : public TextRecognizing {
public:
    explicit FakeLocalRecognizer(QString engineName) : name_(std::move(engineName)) {}
    QString engineName() const override { return name_; }
    RecognizedText recognize(const CaptureResult&) override { return RecognizedText::empty(); }

private:
    QString name_;
};

// Both captures fail with "no display".
class FakeCapturer : public ScreenCapturing {
public:
    CaptureResult captureDisplay(std::optional<std::uint32_t>) override;
    CaptureResult capture(const QRectF&, std::optional<std::uint32_t>) override;
};

// Answers its result.
class ScriptedRecognizer : public TextRecognizing {
public:
    ScriptedRecognizer(QString engineName, RecognizedText result)
        : name_(std::move(engineName)), result_(std::move(result)) {}
    QString engineName() const override { return name_; }
    RecognizedText recognize(const CaptureResult&) override { return result_; }

private:
    QString name_;
    RecognizedText result_;
};

// Needs the network, and fails with its error.
class ScriptedNetworkRecognizer : public NetworkBoundRecognizer {
public:
    ScriptedNetworkRecognizer(QString engineName, std::exception_ptr error)
        : name_(std::move(engineName)), error_(std::move(error)) {}
    QString engineName() const override { return name_; }
    RecognizedText recognize(const CaptureResult&) override { std::rethrow_exception(error_); }

private:
    QString name_;
    std::exception_ptr error_;
};

// Every error a hook hands it, in order; hooks may call from any thread.
class ErrorLog {
public:
    void append(const std::exception_ptr& error) {
        QMutexLocker lock(&mutex_);
        errors_.append(error);
    }
    QList<std::exception_ptr> errors() const {
        QMutexLocker lock(&mutex_);
        return errors_;
    }

private:
    mutable QMutex mutex_;
    QList<std::exception_ptr> errors_;
};

// The hosted recogniser of a proxy that answers 503.
std::shared_ptr<NetworkBoundRecognizer> makeFailingHostedOCR();

// A 1 x 1 capture of nothing at the zero rectangle; no recogniser here looks at it.
CaptureResult makeBlankCapture();

}  // namespace zeto
