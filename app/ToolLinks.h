// What the tool windows reach of each other, passed at construction instead of globals.
#pragma once

#include "graph/model/Color.h"

#include <string>

// The function list window's selection, read and set by the function info window.
class IFunctionSelection {
public:
    virtual ~IFunctionSelection() = default;
    // The selected line of the function list, or -1.
    virtual int SelectedIndex() const = 0;
    // Selects a line; fires no click.
    virtual void SelectIndex(int Index) = 0;
    // The colour for a new function: the next of the list's colour sequence (which steps).
    virtual TColor NextColor() = 0;
};

// The parameters window, asked by the function info window to add x0 for the tangent.
class IParameterPicker {
public:
    virtual ~IParameterPicker() = default;
    // Adds the parameter unless it exists (range -10 to 10, value 1), then selects it.
    virtual void AddParameterByName(const std::string& Name) = 0;
};
