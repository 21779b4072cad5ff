// Saving a whole file so that a failure never leaves half of it, and never harms what is not a
// file.
#pragma once

#include <QByteArray>
#include <QString>

// Writes Bytes as the whole content of the file.
// - A regular file, or a path where nothing is yet, is replaced only by a completely written new
//   file made beside it; a symbolic link is followed and its target replaced.
// - When the folder allows no new file but the file itself may be written, the file is written in
//   place (a failure part of the way then leaves it cut short).
// - A path that exists and is no regular file (a device, a named pipe) is written in place, never
//   replaced; a named pipe waits until someone reads it.
// A failure raises Exception "Не удалось записать файл «FileName»: " and the reason.
void SaveFileBytes(const QString& FileName, const QByteArray& Bytes);
