// The error box's stand-in for tests and benchmarks: it records the messages instead of showing
// them.
#pragma once

#include "widgets/ErrorBox.h"

#include <QStringList>

class TRecordingErrors : public IErrorSink {
public:
    QStringList Messages;
    void ShowError(const QString& Message) override { Messages << Message; }
};
