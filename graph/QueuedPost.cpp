/*
 * Turns a QObject into a poster that queues each call on that object's thread through its event
 * loop.
 */
#include "graph/QueuedPost.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

TUiPost MakeQueuedPost(QObject& Context) {
    QObject* context = &Context;
    return [context](std::function<void()> Call) {
        QMetaObject::invokeMethod(context, std::move(Call), Qt::QueuedConnection);
    };
}
