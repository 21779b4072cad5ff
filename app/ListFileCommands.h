// The tool bar's commands that load function lists from files and save the list to a file.
#pragma once

#include <QStringList>

class QWidget;
class TGraph;
class TParameterList;
class IDialogs;
class IErrorSink;

// The filters of both list dialogs, the first (all files) chosen at the start.
QStringList ListFileFilters();

// Asks for one or more list files; when some are chosen, empties the series (the parameters
// stay) and loads the files in the dialog's order, the series notifying once. At the first file
// that fails, the functions read so far stay, the rest is not read, and Errors gets a message
// naming the file. Redraws the graph. False when cancelled or a file failed. Chosen, when given,
// receives the files chosen in the dialog (none when cancelled).
bool LoadListsCommand(QWidget& Owner, TGraph& Graph, TParameterList& Params, IDialogs& Dialogs,
                      IErrorSink& Errors, QStringList* Chosen = nullptr);

// Asks for a file (the dialog asks before replacing an existing one) and writes the functions
// and the parameters into it; a failure leaves the old file as it was and Errors gets a message
// naming the file. False when cancelled or the file could not be written. Chosen, when given,
// receives the file chosen in the dialog.
bool SaveListCommand(QWidget& Owner, TGraph& Graph, TParameterList& Params, IDialogs& Dialogs,
                     IErrorSink& Errors, QString* Chosen = nullptr);

// Writes the functions and the parameters into File as SaveListCommand does, without a dialog.
bool SaveListToFile(const QString& File, TGraph& Graph, TParameterList& Params, IErrorSink& Errors);
