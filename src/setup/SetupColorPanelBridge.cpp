/*
 * Connects a bridge to the colour dialog that the whole application shares. `attach()` presets and
 * shows the dialog, changes then flow through `colorChanged()` to `onChange`, and `detach()` cuts
 * the links without closing it.
 */
#include "setup/SetupColorPanelBridge.h"

#include <QColorDialog>

namespace zeto {

QColorDialog& SetupColorPanelBridge::sharedPanel() {
    static QPointer<QColorDialog> panel;
    // The guarded pointer turns null if the dialog is deleted, and the next call builds another.
    if (!panel) {
        panel = new QColorDialog;
        panel->setOption(QColorDialog::ShowAlphaChannel, false);
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *panel;
}

void SetupColorPanelBridge::attach(const QColor& color) {
    QColorDialog& panel = sharedPanel();
    // One target at a time, as the one shared colour panel has.
    panel.disconnect(SIGNAL(currentColorChanged(QColor)));
    // Set before connecting, so the preset itself is not reported as a change.
    panel.setCurrentColor(color);
    original_ = color;
    connection_ = connect(&panel, &QColorDialog::currentColorChanged, this,
                          &SetupColorPanelBridge::colorChanged);
    cancelConnection_ = connect(&panel, &QDialog::rejected, this, [this] {
        if (attached_)
            colorChanged(original_);
    });
    attached_ = true;
    panel.show();
    panel.raise();
    panel.activateWindow();
}

void SetupColorPanelBridge::detach() {
    disconnect(connection_);
    disconnect(cancelConnection_);
    attached_ = false;
}

void SetupColorPanelBridge::colorChanged(const QColor& color) {
    if (onChange)
        onChange(color);
}

}  // namespace zeto
