/*
 * Loads the warning picture from the compiled-in resources, registering them first, and gives the
 * closed-hand panning cursor.
 */
#include "platform/qt/Resources.h"

// Q_INIT_RESOURCE must stand outside any namespace.
static void InitResources() {
    Q_INIT_RESOURCE(Resources);
}

QImage WarningPicture() {
    InitResources();
    return QImage(QStringLiteral(":/curvana/warning.png")).convertToFormat(QImage::Format_RGB32);
}

QCursor PanningCursor() {
    return QCursor(Qt::ClosedHandCursor);
}
