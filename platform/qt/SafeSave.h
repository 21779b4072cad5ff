// Saving a whole file so that a failure never leaves half of it, and never harms what is not a
// file.
#pragma once

#include <QByteArray>
#include <QString>

// Writes Bytes as the whole content of the file, as ReplaceFileContent does: a regular file is
// replaced only by a completely written new one that keeps its owner, group and mode; a file
// without any write bit is refused, also for root; a device or a named pipe is written in place
// (a named pipe waits until someone reads it, and a reader leaving early is an error).
// A failure raises Exception "Не удалось записать файл «FileName»: " and the reason.
void SaveFileBytes(const QString& FileName, const QByteArray& Bytes);
