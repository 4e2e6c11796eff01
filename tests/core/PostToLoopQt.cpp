#include "tests/core/PostToLoop.h"

#include <QCoreApplication>
#include <QMetaObject>

void PostToLoop(std::function<void()> Message) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(Message), Qt::QueuedConnection);
}

void DropPostedMessages() {
  QCoreApplication::processEvents();
}
