#pragma once
#include <QString>
#include <QTextOption>

namespace zeto {

enum class TextDirection { ltr, rtl };

namespace textdirection {
// The direction of a text, decided by its first Hebrew/Arabic scalar or letter of another script.
TextDirection detect(const QString& text);
}  // namespace textdirection

// Appends U+200F to a non-empty interface string while the interface is Hebrew.
QString withDirectionMark(const QString& text);

// Right-to-left with right alignment for a Hebrew interface, else left-to-right with left alignment.
QTextOption& applyInterfaceDirection(QTextOption& style);
Qt::LayoutDirection interfaceLayoutDirection();

}  // namespace zeto
