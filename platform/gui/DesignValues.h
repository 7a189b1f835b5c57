// How the controls read the values of their design properties (Controls.h), for the
// window layer's own sources.
#pragma once

#include "platform/gui/Classes.h"

#include <string>
#include <variant>
#include <vector>

namespace platform::design {

// Value cut at each Separator ("a b" gives "a" and "b"; "" gives one empty part).
std::vector<std::string> Split(const std::string& Value, char Separator);

// A width of the design: a whole number, 0 for anything else.
int WidthOf(const std::string& Text);

// Target := Handler when Handler is a TEvent; false when it is another kind.
template <class TEvent> bool BindAs(TEvent& Target, const TMethod& Handler) {
    const auto* Method = std::get_if<TEvent>(&Handler);
    if (Method == nullptr)
        return false;
    Target = *Method;
    return true;
}

} // namespace platform::design
