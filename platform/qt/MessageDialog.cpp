/*
 * Measures message text with the application's font for QMessageBox, in device-independent pixels,
 * so the results hold only for text drawn in that font.
 */
#include "platform/qt/Backend.h"

#include <QApplication>
#include <QFontMetrics>

// Qt scales the forms and their icons to the screen itself: 32 device-independent pixels.
int Native::MessageIconSize() {
  return 32;
}

TMessageFontMetrics Native::MessageFontMetrics() {
  const QFontMetrics metrics(QApplication::font("QMessageBox"));
  // The width returned is the sum over all 52 letters, not an average.
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return {metrics.horizontalAdvance(letters), metrics.height()};
}

TTextSize Native::MeasureMessageText(const std::string& Text, int Width) {
  // Height 0 sets no limit: wrapped lines extend the box downward.
  const QRect box = QFontMetrics(QApplication::font("QMessageBox"))
                        .boundingRect(QRect(0, 0, Width, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                      QString::fromStdString(Text));
  return {box.width(), box.height()};
}
