/*
 * Runs the list file commands over the dialogs and the function list reader and writer. Each
 * failure becomes one error message that names the file, and a command returns true only when
 * everything succeeded. Loading first checks every chosen file, then clears and refills the series
 * within update scopes for the series and the parameters.
 */
#include "app/ListFileCommands.h"

#include "app/Dialogs.h"
#include "graph/Graph.h"
#include "graph/model/FunctionListFile.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "widgets/ErrorBox.h"

namespace {

// The message of the exception being handled, with the file's name when it lacks it.
QString MessageNamingFile(const QString& FileName) {
    // Reads the exception currently being handled, so it must be called inside a catch block; for
    // example, a message "bad line" about a.ini becomes «a.ini» prefixed with the file caption.
    const QString message = CurrentExceptionMessage();
    if (message.contains(FileName)) return message;
    return QStringLiteral("Файл «%1»: %2").arg(FileName, message);
}

} // namespace

QStringList ListFileFilters() {
    return {QStringLiteral("Все файлы (*)"), QStringLiteral("Ini-файлы (*.ini)")};
}

bool LoadListsCommand(QWidget& Owner, TGraph& Graph, TParameterList& Params, IDialogs& Dialogs,
                      IErrorSink& Errors, QStringList* Chosen) {
    const QStringList files = Dialogs.OpenListFiles(Owner);
    if (Chosen) *Chosen = files;
    if (files.isEmpty()) return false;
    // A file that is no list is refused before the series is emptied.
    for (const QString& file : files) {
        try {
            CheckFunctionListFile(file.toStdString());
        } catch (...) {
            Errors.ShowError(MessageNamingFile(file));
            return false;
        }
    }
    // The error is kept until the update scopes close, so the series and the parameters announce
    // the load before the message box appears.
    QString failure;
    {
        // The series and the parameters each announce the load once.
        TSeriesUpdate update(Graph.Series());
        TParameterUpdate parameters(Params);
        // Only the series is cleared; the parameters keep what they had.
        Graph.Series().Clear();
        for (const QString& file : files) {
            try {
                LoadFunctionList(file.toStdString(), Graph.Series(), Params);
            } catch (...) {
                failure = MessageNamingFile(file);
                // Stops at the first failing file; the functions already read stay in the series.
                break;
            }
        }
    }
    if (failure.isEmpty()) return true;
    Errors.ShowError(failure);
    return false;
}

bool SaveListCommand(QWidget& Owner, TGraph& Graph, TParameterList& Params, IDialogs& Dialogs,
                     IErrorSink& Errors, QString* Chosen) {
    const auto file = Dialogs.SaveListFile(Owner);
    if (!file) return false;
    // Chosen is filled before writing, so it names the file even when the write fails.
    if (Chosen) *Chosen = *file;
    return SaveListToFile(*file, Graph, Params, Errors);
}

bool SaveListToFile(const QString& File, TGraph& Graph, TParameterList& Params,
                    IErrorSink& Errors) {
    try {
        SaveFunctionList(File.toStdString(), Graph.Series(), Params);
    } catch (...) {
        Errors.ShowError(MessageNamingFile(File));
        return false;
    }
    return true;
}
