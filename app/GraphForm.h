// The main window: the graph over the whole client area, the function list of "default.ini".
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class TGraph;
class TParameterList;

class TGraphForm : public QWidget {
    Q_OBJECT

public:
    explicit TGraphForm(QWidget* Parent = nullptr);
    ~TGraphForm() override;

    TGraph& Graph() const { return *FGraph; }
    TParameterList& Parameters() const { return *FParameters; }

    // Appends the file's functions and adds or updates its parameters; an error is shown in a
    // message box and whatever was read stays.
    void LoadFunctionList(const QString& FileName);

private:
    TGraph* FGraph;
    std::unique_ptr<TParameterList> FParameters;
};
