#pragma once

// Geometry and enumerations shared by the whole drawing layer.

#include "qircore/Geometry.hpp"

#include <cstdint>

namespace qirui::pennet {

using PointF = qircore::geom::PointT<float>;
using RectF = qircore::geom::RectT<float>;
using RectI = qircore::geom::RectT<std::int32_t>;

/// Where a drawn text line sits relative to its point; the point's y is always the baseline.
enum TextAlignment : int {
    kTextAlignmentLeft = 0,   ///< the text starts at the point
    kTextAlignmentCenter = 1, ///< the text is centred on the point
    kTextAlignmentRight = 2,  ///< the text ends at the point
};

/// How a text that is wider than its maximum width is shortened.
enum TextTruncation : int {
    kTextTruncationNone = 0,         ///< never shortened; the maximum width is ignored
    kTextTruncationEnd = 1,          ///< characters are dropped from the end
    kTextTruncationEndEllipsis = 2,  ///< characters are dropped from the end and "…" appended
    kTextTruncationPathEllipsis = 3, ///< the part after the last '/' or '\' is kept, "…" replaces the middle
};

/// Encodings of image files handed to `SupplierInterface::MakeImageFromData`.
enum ImageFileType : int {
    kImageFileTypePNG = 1,
    kImageFileTypeJPEG = 2,
};

} // namespace qirui::pennet
