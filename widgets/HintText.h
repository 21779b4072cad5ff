// Two-part hints "Short|Long": the short part is a control's tooltip, the long part goes to the
// main window's hint line.
#pragma once

#include <QString>

class QWidget;
class QAction;

// The text before the first "|", or the whole hint when it has no "|".
QString ShortHint(const QString& Hint);
// The text after the first "|", or the whole hint when it has no "|".
QString LongHint(const QString& Hint);

// Sets the control's tooltip to the short part (none when ShowTip is false or the part is
// empty) and its status tip to the long part.
void ApplyHint(QWidget& Control, const QString& Hint, bool ShowTip = true);
// An action's tooltip also names its shortcut: "Сохранить (Ctrl+S)".
void ApplyHint(QAction& Action, const QString& Hint, bool ShowTip = true);
