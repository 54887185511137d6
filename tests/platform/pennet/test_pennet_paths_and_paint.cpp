/*
 * Checks the path, pen, brush and shader objects that drawing calls take as input, without drawing
 * anything. A path is a list of segments that grows by one for each accepted call, and the paint
 * objects come from a CairoSupplier. Numbers are validated when they are handed over, and a
 * refused value leaves the object as it was.
 */
#include "pennet/CairoSupplier.hpp"
#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace pn = qirui::pennet;

namespace {

TEST(PennetPath, KeepsSegmentsAsAdded) {
    pn::Path path;
    EXPECT_TRUE(path.IsEmpty());
    path.MoveTo({1, 2});
    path.LineTo({3, 4});
    path.Arc({5, 6}, 7, 0, 360);
    path.AddCircle({8, 9}, 1);
    path.AddRect({0, 0, 2, 3});
    path.Close();
    const auto& s = path.GetSegments();
    // Six calls give six segments: the circle and the rectangle stay whole instead of being broken
    // into arcs and lines, and Close is a segment of its own.
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].kind, pn::PathSegment::kMoveTo);
    EXPECT_EQ(s[1].point, (pn::PointF{3, 4}));
    EXPECT_EQ(s[2].kind, pn::PathSegment::kArc);
    EXPECT_EQ(s[2].radius, 7);
    // A full turn is kept as 360 and not reduced to 0.
    EXPECT_EQ(s[2].extentDegrees, 360);
    EXPECT_EQ(s[3].kind, pn::PathSegment::kCircle);
    EXPECT_EQ(s[4].rect, (pn::RectF{0, 0, 2, 3}));
    EXPECT_EQ(s[5].kind, pn::PathSegment::kClose);
    path.Clear();
    EXPECT_TRUE(path.IsEmpty());
}

TEST(PennetPath, BadNumbersLeaveThePathUnchanged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    pn::Path path;
    path.MoveTo({0, 0});
    EXPECT_THROW(path.MoveTo({nan, 0}), std::invalid_argument);
    EXPECT_THROW(path.LineTo({0, inf}), std::invalid_argument);
    EXPECT_THROW(path.Arc({0, 0}, -1, 0, 90), std::invalid_argument);
    EXPECT_THROW(path.Arc({0, 0}, 1, nan, 90), std::invalid_argument);
    EXPECT_THROW(path.AddCircle({0, 0}, -0.5f), std::invalid_argument);
    EXPECT_THROW(path.AddRect({0, 0, inf, 1}), std::invalid_argument);
    // Only the first MoveTo is left, so each refused call threw before adding its segment.
    EXPECT_EQ(path.GetSegments().size(), 1u);
}

TEST(PennetPaint, PensAndShadersCheckTheirValues) {
    const pn::CairoSupplier supplier(pn::FixedFontMetrics{});
    const auto pen = supplier.MakePen({0, 0, 0, 1}, 2);
    EXPECT_EQ(pen->GetWidth(), 2);
    EXPECT_EQ(pen->GetStyle(), pn::Pen::kStyleSolid);
    // Styles are plain integers from 0 to 2, where kStyleDotted is 2; 3 is the first value
    // refused.
    pen->SetStyle(0);
    pen->SetStyle(pn::Pen::kStyleDotted);
    EXPECT_EQ(pen->GetStyle(), 2);
    EXPECT_THROW(pen->SetStyle(3), std::invalid_argument);
    // The refused style did not replace the earlier one.
    EXPECT_EQ(pen->GetStyle(), 2);
    EXPECT_THROW(supplier.MakePen({}, -1), std::invalid_argument);
    EXPECT_THROW(supplier.MakePen({}, std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);

    // Each point is followed by its colour: start point, start colour, end point, end colour.
    const auto shader = supplier.MakeLinearShader({0, 1}, {1, 0, 0, 1}, {2, 3}, {0, 0, 1, 1});
    EXPECT_EQ(shader->GetStartPoint(), (pn::PointF{0, 1}));
    EXPECT_EQ(shader->GetEndColor(), (pn::ColorRGBA{0, 0, 1, 1}));
    EXPECT_THROW(supplier.MakeLinearShader({0, std::numeric_limits<float>::infinity()}, {}, {0, 0}, {}),
                 std::invalid_argument);
    EXPECT_EQ(supplier.MakeSolidBrush({0.5f, 0.5f, 0.5f, 1})->GetColor(),
              (pn::ColorRGBA{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(supplier.MakePath()->IsEmpty());
}

} // namespace
