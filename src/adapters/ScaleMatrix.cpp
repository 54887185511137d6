/*
 * Applies a further scaling to a scale matrix in place.
 */
#include "adapters/ScaleMatrix.hpp"

namespace qirmirtkiv {

void ScaleMatrixScale(qirui::ui::ScaleMatrixT<float>& matrix, float sx, float sy, float cx, float cy) {
    if (sx == 1 && sy == 1) return;
    if (cx != 0 || cy != 0) {
        // Keeps the centre fixed: from scale 1 and offset 0, sx 2 and cx 10 give offset -10, and 2
        // * 10 - 10 is 10 again.
        matrix.xOffset = sx * matrix.xOffset + static_cast<float>(1.0 - static_cast<double>(sx)) * cx;
        matrix.yOffset = sy * matrix.yOffset + static_cast<float>(1.0 - static_cast<double>(sy)) * cy;
    }
    matrix.xScale *= sx;
    matrix.yScale *= sy;
}

} // namespace qirmirtkiv
