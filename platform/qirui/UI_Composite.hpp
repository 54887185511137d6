#pragma once

// A control that arranges parts of its own (a row or a column of child controls).

#include "qirui/UI_ControlView.hpp"

#include <cstdint>

namespace qirui::ui {

/// The toolkit side of a composite: a control node with the placement of its parts (1 column,
/// 2 row, 3 overlay; the layout records' numbering). The layout of the parts is done by whoever
/// fills the composite; the composite measures and places as any node.
class UI_Composite : public UI_ControlView {
public:
    explicit UI_Composite(std::uint32_t placement = 2) : mPlacement(placement) {}

    std::uint32_t GetPlacement() const noexcept { return mPlacement; }

private:
    std::uint32_t mPlacement;
};

} // namespace qirui::ui
