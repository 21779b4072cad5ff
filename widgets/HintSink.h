// Where the long parts of hints are shown: the main window's hint line.
#pragma once

#include <QString>

class IHintSink {
public:
    virtual ~IHintSink() = default;
    virtual void ShowLongHint(const QString& Text) = 0;
};
