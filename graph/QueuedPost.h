// The zoom thread's way into the user-interface thread: calls queued on a QObject's event loop.
#pragma once

#include "graph/ZoomThread.h"

class QObject;

// Queues each call on Context's thread. Context must outlive every thread that posts through
// it; calls still queued when Context is destroyed are dropped by Qt.
TUiPost MakeQueuedPost(QObject& Context);
