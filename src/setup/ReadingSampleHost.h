#pragma once
#include <QWidget>

#include "foundation/AppSettings.h"

namespace zeto {

class ReadingSamplePreview;

// The reading pane's live sample for a settings value: its font, dyslexia style and highlight.
class ReadingSampleHost : public QWidget {
    Q_OBJECT
public:
    explicit ReadingSampleHost(const AppSettings& settings, QWidget* parent = nullptr);
    void setSettings(const AppSettings& settings);
    ReadingSamplePreview* preview() const { return preview_; }

private:
    ReadingSamplePreview* preview_;
};

}  // namespace zeto
