// The function info window: the selected function with its derivative of any order and the
// tangent command, or a parametric curve's caption, formulas, t range and steps, all editable.
#pragma once

#include "widgets/ToolWindow.h"

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TDerivative;
class TDerivativeService;
class TFloatSpinEdit;
class TFunction;
class TGraph;
class IDialogs;
class IErrorSink;
class IFunctionSelection;
class IParameterPicker;
struct TDerivativeResult;

class TFuncInfoForm : public TToolWindow {
    Q_OBJECT

public:
    TFuncInfoForm(QWidget* Owner, TGraph& Graph, IFunctionSelection& Selection,
                  IParameterPicker& Picker, IErrorSink& Errors, IDialogs& Dialogs);
    ~TFuncInfoForm() override;

    // Whether the derivative box waits for a result computed off this thread.
    bool DerivativePending() const;

    // The message shown when the tangent cannot be built.
    static const char* const NoTangentMessage;
    // The first line of the message shown when the derivative curve cannot be added.
    static const char* const NoDerivativeCurveMessage;

public slots:
    // Shows the selected object: its panel, texts and, for an ordinary function, the first
    // derivative (the order box returns to 1).
    void ShowFunctionInfo(bool Parametric);
    // Shows no object: the function panel with every box empty; a derivative still being
    // computed is not shown.
    void ShowNoFunction();

signals:
    // The derivative box received the result of the newest request.
    void DerivativeShown();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // A control that follows the window's right edge: moved, or stretched when it also keeps
    // its left edge.
    struct TAnchor {
        QWidget* Control;
        int Left;
        int Width;
        bool Stretch;
    };

    void CreateUsualPanel();
    void CreateParamPanel();
    QLineEdit* MakeEdit(QWidget* Panel, const char* Name, int Tag, QRect Geometry, const char* Hint,
                        bool ShowTip);
    void Anchor(QWidget* Control, bool Stretch);

    bool HasSelection() const;
    TFunction& Selected() const;

    // Enter in an edit box stores its text by the box's tag: 0 caption, 1 x(t), 2 y(t), 3 f(x).
    void EditXKeyDown(QLineEdit& Sender, int Key);
    // A range control stores its value by its tag: 0 MinT, 1 MaxT, 2 PointCount.
    void RangeFromChange(int Tag);
    void seDerOrderChange();
    void cbUseSimplifyMouseUp(bool Checked);
    void btnMakeTangentClick();
    // Adds the derivative of the order shown of the selected function as a new function in the
    // list's next colour, the source staying selected; when there is none, says why instead.
    void btnMakeDerivativeClick();
    // Why F's formula does not build with the graph's names (engine message and cure), or "".
    std::string WhyNotBuilt(const TFunction& F) const;
    // A parameter added, removed or renamed may make the selected formula build, or not: its
    // derivative is asked for again. Values alone change nothing here.
    void ParameterNamesChanged();
    std::string KnownNames; // the graph's parameter names when last looked at
    void RequestDerivative(const std::string& Formula, int Order);
    void ShowDerivative(const TDerivativeResult& Result);
    // A failure's reason becomes the derivative box's tooltip and status tip and is shown in the
    // hint line at once; a success takes them back.
    void ExplainDerivative(const TDerivativeResult& Result);

    TGraph& Graph;
    IFunctionSelection& Selection;
    IParameterPicker& Picker;
    IErrorSink& Errors;
    IDialogs& Dialogs;

    QWidget* pnlUsualFunc;
    QWidget* pnlParamFunc;
    QLineEdit* EditFunc = nullptr;
    QLineEdit* EditDer = nullptr;
    QToolButton* btnMakeTangent = nullptr;
    QToolButton* btnMakeDerivative = nullptr;
    QToolButton* btnDerivativeParam = nullptr; // on the parametric panel, always disabled
    QSpinBox* seDerOrder = nullptr;
    QCheckBox* cbUseSimplify = nullptr;
    QLineEdit* EditCaption = nullptr;
    QLineEdit* EditX = nullptr;
    QLineEdit* EditY = nullptr;
    QGroupBox* FlatGroupBox1 = nullptr;
    QGroupBox* FlatGroupBox2 = nullptr;
    TFloatSpinEdit* RangeFrom = nullptr;
    TFloatSpinEdit* RangeTo = nullptr;
    QSpinBox* seDigitiz = nullptr;
    std::vector<TAnchor> Anchors;

    bool UseSimplify = false;
    QString ShownDerivative;    // the last derivative shown, kept when a newer one fails
    bool DerivativeCut = false; // the box shows only the start of ShownDerivative
    bool FailureHinted = false; // the hint line shows why the derivative failed
    // Builds the tangent of the function shown last, on this thread (first order only).
    std::unique_ptr<TDerivative> TangentDerivative;
    std::unique_ptr<TDerivativeService> Derivatives;
};
