#pragma once
#include <QObject>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "designkit/ZRStatus.h"
#include "platform/announce/Announcer.h"
#include "windows/FloatingPanelHost.h"

namespace zeto {

class ZRToast;

// What the toast shows.
class StatusToastModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
public:
    QString message() const { return message_; }
    ZRStatusKind kind() const { return kind_; }
    void setMessage(const QString& message);
    void setKind(ZRStatusKind kind);

signals:
    void changed();

private:
    QString message_;
    ZRStatusKind kind_ = ZRStatusKind::working;
};

// The kit's toast of the model's message and kind, at most 460 pt wide.
class StatusToastView : public QWidget {
    Q_OBJECT
public:
    explicit StatusToastView(StatusToastModel* model, QWidget* parent = nullptr);
    ZRToast* toast() const { return toast_; }

private:
    void rebuild();
    StatusToastModel* model_;
    ZRToast* toast_ = nullptr;
};

// The one place short status messages go through: a toast centred near the top of the primary
// screen that never takes a click and fades out after its time, unless a newer one replaced it.
class StatusHUD : public QObject {
    Q_OBJECT
public:
    explicit StatusHUD(std::unique_ptr<announce::Announcer> announcer = nullptr,
                       QObject* parent = nullptr);
    ~StatusHUD() override;

    StatusToastModel& model() { return model_; }
    std::uint64_t generation() const { return generation_; }

    // Presents the toast and hides it after `seconds` unless a newer toast came meanwhile.
    void show(const QString& message, ZRStatusKind kind, double seconds);
    // Presents the toast until a later one replaces it or an owner hides the host.
    void present(const QString& message, ZRStatusKind kind);
    FloatingPanelHost& host();
    void position();
    // A panel that stays on top near the top of the screen (none: an empty rect): a toast it
    // would cover opens below it.
    void keepClearOf(std::function<QRect()> covered) { covered_ = std::move(covered); }
    void hideIfCurrent(std::uint64_t generation);
    void announce(const QString& message);

private:
    StatusToastModel model_;
    std::unique_ptr<FloatingPanelHost> host_;
    std::uint64_t generation_ = 0;
    std::unique_ptr<announce::Announcer> announcer_;
    std::function<QRect()> covered_;
};

}  // namespace zeto
