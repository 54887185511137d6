#pragma once

// The scale matrix of a widget's "scale" parameter.

#include "qirui/UI_Types.hpp"

namespace qirmirtkiv {

/// Scales a scale matrix by (sx, sy) about the centre (cx, cy).
void ScaleMatrixScale(qirui::ui::ScaleMatrixT<float>& matrix, float sx, float sy, float cx, float cy);

} // namespace qirmirtkiv
