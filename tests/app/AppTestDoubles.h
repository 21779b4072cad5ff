// Stand-ins for the links between windows, the error box and the dialogs: the one set used by
// every window test and benchmark.
#pragma once

#include "app/Dialogs.h"
#include "app/ToolLinks.h"
#include "app/model/ColorSequence.h"
#include "graph/model/Parameters.h"
#include "tests/widgets/RecordingErrors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class TFakeSelection : public IFunctionSelection {
public:
    int Index = -1;
    std::vector<int> Selected; // indices set by the window

    int SelectedIndex() const override { return Index; }
    void SelectIndex(int I) override {
        Index = I;
        Selected.push_back(I);
    }
    TColor NextColor() override { return Colors.Next(); }
    TColorSequence Colors;
};

class TFakePicker : public IParameterPicker {
public:
    explicit TFakePicker(TParameterList& List) : List(List) {}
    std::vector<std::string> Asked;

    void AddParameterByName(const std::string& Name) override {
        Asked.push_back(Name);
        List.AddParameterByName(Name);
    }

private:
    TParameterList& List;
};

// Answers from a script (an empty answer, or none left, is a cancelled dialog); records what
// was asked and shown. With nothing scripted every dialog is cancelled.
class TScriptedDialogs : public IDialogs {
public:
    std::deque<std::optional<QString>> InputAnswers;
    QStringList InputPrompts; // caption + "|" + prompt + "|" + default
    std::deque<std::optional<TColor>> Colors;
    std::vector<TColor> ColorInitials; // the colours the colour dialog opened with
    QStringList OpenFiles;
    std::optional<QString> ListFileToSave;
    std::optional<std::pair<QString, int>> Picture;
    bool ConfirmAnswer = true;
    QStringList Informed;
    // The three-way questions: the answers to give (none left: Отмена) and the texts asked.
    std::deque<TAnswer> Answers;
    QStringList Questions;

    std::optional<QString> InputBox(const QString& Caption, const QString& Prompt,
                                    const QString& Default) override {
        InputPrompts << Caption + "|" + Prompt + "|" + Default;
        if (InputAnswers.empty()) return std::nullopt;
        std::optional<QString> answer;
        answer.swap(InputAnswers.front());
        InputAnswers.pop_front();
        return answer;
    }
    std::optional<TColor> PickColor(QWidget&, TColor Initial) override {
        ColorInitials.push_back(Initial);
        if (Colors.empty()) return std::nullopt;
        const std::optional<TColor> answer = Colors.front();
        Colors.pop_front();
        return answer;
    }
    QStringList OpenListFiles(QWidget&) override { return OpenFiles; }
    std::optional<QString> SaveListFile(QWidget&) override { return ListFileToSave; }
    std::optional<std::pair<QString, int>> SavePicture(QWidget&) override { return Picture; }
    bool Confirm(QWidget&, const QString&, const QString&) override { return ConfirmAnswer; }
    void Inform(QWidget&, const QString&, const QString& Text) override { Informed << Text; }
    TAnswer YesNoCancel(QWidget&, const QString&, const QString& Text) override {
        Questions << Text;
        if (Answers.empty()) return anCancel;
        const TAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

// Runs the event loop until Done holds or Limit milliseconds have passed; returns Done().
inline bool ProcessEventsUntil(const std::function<bool()>& Done, int Limit = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!Done() && timer.elapsed() < Limit) {
        QApplication::processEvents();
        if (!Done()) QThread::msleep(2);
    }
    return Done();
}
