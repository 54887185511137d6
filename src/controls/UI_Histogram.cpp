/*
 * Turns level counts into one bar per pixel column and pointer drags into a range of levels.
 * SetHistogram stores the channels; drawing scales each with ScaleChannel, asks ColumnLevels which
 * level a column shows, and finishes the column with DrawBand for the selected range. A primary
 * press stores the drag anchor and starts a HistogramCapture, which writes the range fields
 * directly and reports progress through the interactive-change calls of the control. Drawing also
 * records the full scale it used, so that value is current only after a draw.
 */
#include "controls/UI_Histogram.hpp"

#include "controls/ControlSupport.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;

namespace {

constexpr const char* kRed = "red";
constexpr const char* kGreen = "green";
constexpr const char* kBlue = "blue";
constexpr const char* kCyan = "cyan";
constexpr const char* kMagenta = "magenta";
constexpr const char* kYellow = "yellow";
constexpr const char* kBlack = "black";

tolvu::name_t Name(const char* text) {
    return tolvu::name_t(text, tolvu::static_name);
}

constexpr pn::ColorRGBA Rgb(float r, float g, float b) {
    return {r, g, b, 1};
}

// Indexed by channel mask: bit 0 red, bit 1 green, bit 2 blue. Mask 5 (red and blue) picks 0.508,
// 0.165, 0.516. The order of entries must match the order in which SetHistogram pushes the
// channels.
constexpr std::array<pn::ColorRGBA, 8> kThreeChannelColors = {
    Rgb(0, 0, 0),
    Rgb(0.886f, 0.18f, 0.067f),
    Rgb(0.098f, 1.0f, 0.078f),
    Rgb(0.492f, 0.59f, 0.073f),
    Rgb(0.129f, 0.149f, 0.965f),
    Rgb(0.508f, 0.165f, 0.516f),
    Rgb(0.114f, 0.575f, 0.522f),
    Rgb(0.371f, 0.443f, 0.37f),
};

// Same scheme with four bits: cyan, magenta, yellow, black from bit 0 up. Mask 3 (cyan and
// magenta) picks 0.316, 0, 0.931, and entry 8 is black alone.
constexpr std::array<pn::ColorRGBA, 16> kFourChannelColors = {
    Rgb(0, 0, 0),
    Rgb(0, 0.682f, 0.937f),
    Rgb(0.925f, 0, 0.549f),
    Rgb(0.316f, 0, 0.931f),
    Rgb(1.0f, 0.949f, 0),
    Rgb(0, 0.969f, 0.107f),
    Rgb(0.963f, 0.171f, 0),
    Rgb(0.954f, 0, 0.34f),
    Rgb(0, 0, 0),
    Rgb(0.234f, 0.405f, 0.469f),
    Rgb(0.463f, 0.231f, 0.369f),
    Rgb(0.347f, 0.207f, 0.621f),
    Rgb(0.5f, 0.487f, 0.25f),
    Rgb(0.215f, 0.646f, 0.263f),
    Rgb(0.642f, 0.29f, 0.214f),
    Rgb(0.716f, 0.179f, 0.37f),
};

// Equal sizes plus every key found rules out extra entries, provided the listed keys are distinct.
bool HasExactly(const tolvu::dictionary_t& d, std::initializer_list<const char*> keys) {
    if (d.size() != keys.size()) return false;
    for (const char* k : keys)
        if (d.find(Name(k)) == d.end()) return false;
    return true;
}

// Builds the counts in a local vector, so a cast that throws part way leaves no half-read channel
// with the caller.
std::vector<std::int32_t> ReadCounts(const tolvu::any_regular_t& value) {
    const tolvu::array_t& array = value.cast<tolvu::array_t>();
    std::vector<std::int32_t> counts;
    counts.reserve(array.size());
    for (const tolvu::any_regular_t& element : array) counts.push_back(element.cast<std::int32_t>());
    return counts;
}

// The counts as 256 levels: a channel of 4 counts stands for 64 levels each; missing levels
// of a shorter channel count 0, levels beyond 255 of a longer one are not shown.
std::array<std::int64_t, 256> LevelCounts(const std::vector<std::int32_t>& counts) {
    std::array<std::int64_t, 256> levels{};
    if (counts.size() == 4) {
        // Levels 0 to 63 read counts[0], and levels 192 to 255 read counts[3].
        for (std::size_t l = 0; l < 256; ++l) levels[l] = counts[l / 64];
    } else {
        for (std::size_t l = 0; l < 256 && l < counts.size(); ++l) levels[l] = counts[l];
    }
    return levels;
}

// Linear mix of each colour part with a grey `target`; 0.886 moved toward 1 by 0.8 becomes 0.977.
// Alpha moves toward 1 whatever the target is, so an opaque colour stays opaque.
pn::ColorRGBA Toward(const pn::ColorRGBA& c, float target, float amount) {
    const auto move = [&](float v) { return v + (target - v) * amount; };
    return {move(c.red), move(c.green), move(c.blue), c.alpha + (1 - c.alpha) * amount};
}

// A bar as the toolkit's pixel lines draw it: in column x, from y0 to y1, through the centre of
// the column's pixels.
void StrokeColumn(pn::Pennet& drawing, const pn::Pen& pen, float x, float y0, float y1) {
    pn::Path path;
    path.MoveTo({x + 0.5f, y0});
    path.LineTo({x + 0.5f, y1});
    drawing.GetSurface().StrokePath(path, pen);
}

} // namespace

// The indexes are single-bit masks, which is why blue and yellow are entry 4 and not 3. Black
// needs no test of its own because the fallback gives the same colour.
pn::ColorRGBA ChannelColorForName(tolvu::name_t channel) {
    if (channel == Name(kRed)) return kThreeChannelColors[1];
    if (channel == Name(kGreen)) return kThreeChannelColors[2];
    if (channel == Name(kBlue)) return kThreeChannelColors[4];
    if (channel == Name(kCyan)) return kFourChannelColors[1];
    if (channel == Name(kMagenta)) return kFourChannelColors[2];
    if (channel == Name(kYellow)) return kFourChannelColors[4];
    return Rgb(0, 0, 0);
}

pn::ColorRGBA ChannelMaskColor(std::size_t channelCount, std::uint32_t mask) {
    if (channelCount == 3 && mask < kThreeChannelColors.size()) return kThreeChannelColors[mask];
    if (channelCount == 4 && mask < kFourChannelColors.size()) return kFourChannelColors[mask];
    return Rgb(0, 0, 0);
}

UI_Histogram::UI_Histogram() : mChannelName(Name(kBlack)) {}

UI_Histogram::~UI_Histogram() = default;

void UI_Histogram::SetHistogram(const tolvu::dictionary_t& channels) {
    mChannels.clear();
    if (HasExactly(channels, {kRed, kGreen, kBlue})) {
        // The fixed key list, not the dictionary's own order, decides the channel index, and that
        // index becomes the bit used in the colour mask.
        for (const char* k : {kRed, kGreen, kBlue})
            mChannels.push_back(ReadCounts(tolvu::get_value(channels, Name(k))));
    } else if (HasExactly(channels, {kCyan, kMagenta, kYellow, kBlack})) {
        for (const char* k : {kCyan, kMagenta, kYellow, kBlack})
            mChannels.push_back(ReadCounts(tolvu::get_value(channels, Name(k))));
    } else if (!channels.empty()) {
        // A partial set also ends here: a dictionary with just "red" and "green" shows one
        // channel, whichever iterates first. The branches above leave mChannelName untouched.
        const auto first = channels.begin();
        mChannelName = first->first;
        mChannels.push_back(ReadCounts(first->second));
    }
    UI_Invalidate();
}

void UI_Histogram::SetPreviewActive(bool active) {
    if (active == mPreviewActive) return;
    mPreviewActive = active;
    // A copy, so later SetHistogram calls change the current counts but not the snapshot.
    // Switching off keeps it stored, and switching on without channels keeps the earlier one.
    if (active && !mChannels.empty()) mPreviewCopy = mChannels.front();
    UI_Invalidate();
}

void UI_Histogram::SetSelectedRange(std::int32_t a, std::int32_t b) {
    // The arguments may come in either order: 300 and -5 give start 0 and end 255.
    mRangeStart = std::max<std::int32_t>(0, std::min(a, b));
    mRangeEnd = std::min<std::int32_t>(255, std::max(a, b));
    UI_Invalidate();
}

void UI_Histogram::SetReverseDisplay(bool reverse) {
    if (reverse == mReverseDisplay) return;
    mReverseDisplay = reverse;
    UI_Invalidate();
}

std::int32_t UI_Histogram::LevelAt(float x, float width) noexcept {
    // Written as a negated test so that a NaN width also gives 0. Otherwise, for a width of 512, x
    // 100 gives level 50, and x 512 gives 256, held to 255.
    if (!(width > 0)) return 0;
    return TruncateClamped(256.0 / width * x, 0, 255);
}

std::vector<std::int32_t> UI_Histogram::ColumnLevels(float width, bool reverse) {
    const std::int32_t n = TruncateClamped(width, 0, 1 << 20);
    std::vector<std::int32_t> levels;
    if (n <= 0) return levels;
    levels.reserve(static_cast<std::size_t>(n));
    // Wide controls repeat levels and narrow ones skip some. Four columns step by 64 and give 0,
    // 64, 128, 255; reversed they give 255, 191, 127, 0.
    double step = n == 256 ? 1.0 : 256.0 / n;
    if (reverse) step = -step;
    double position = reverse ? 255 : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        levels.push_back(RoundClamped(position, 0, 255));
        position += step;
    }
    // The steps stop short of the far end (192 in the four-column case), so the last column is set
    // to the end level by hand. A single column therefore shows 255, or 0 when reversed.
    levels.back() = reverse ? 0 : 255;
    return levels;
}

HistogramScaling UI_Histogram::ScaleChannel(const std::vector<std::int32_t>& counts, std::int32_t height,
                                            std::int64_t referenceFullScale, std::int64_t referenceTotal) {
    HistogramScaling result;
    result.heights.assign(256, 0);
    const std::array<std::int64_t, 256> levels = LevelCounts(counts);
    // A 4-count channel is summed over its 4 counts, not over the 256 expanded levels, so its
    // total is not multiplied by 64. Counts past the 256th do not affect the scale.
    const std::size_t n = counts.size() == 4 ? 4 : std::min<std::size_t>(counts.size(), 256);
    std::int64_t total = 0;
    std::int64_t nonZero = 0;
    std::int64_t largest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        total += counts[i];
        if (counts[i] != 0) ++nonZero;
        largest = std::max<std::int64_t>(largest, counts[i]);
    }
    result.total = total;
    // With no non-zero count the heights stay 0, and returning here keeps the average below from
    // dividing by zero.
    if (nonZero == 0) {
        result.fullScale = largest;
        return result;
    }
    std::int64_t full;
    if (referenceFullScale != 0 && referenceTotal != 0) {
        // A snapshot with total 2000, against a reference of total 1000 and full scale 50, gets
        // full scale 100. Its count of 80 is then as high as a count of 40 in the reference.
        full = tolvu::double_to_int64(static_cast<double>(total) / static_cast<double>(referenceTotal) *
                                      static_cast<double>(referenceFullScale));
    } else {
        // Four times the average non-zero count keeps one spike from flattening the rest. With 255
        // counts of 10 and one of 1000, the total is 3550 and the full scale 55; at a height of
        // 110 the tens are 20 pixels high and the spike is cut at 110.
        full = std::min<std::int64_t>(largest, std::llround(4.0 * static_cast<double>(total) / nonZero));
    }
    result.fullScale = full;
    for (std::size_t l = 0; l < 256; ++l) {
        const std::int64_t v = levels[l];
        if (v == 0) continue;
        if (v > full) {
            result.heights[l] = height;
        } else if (full > 0) {
            // The lower bound of 1 keeps rare levels visible: a count of 1 against a full scale of
            // 1000 would otherwise round to no bar.
            result.heights[l] =
                RoundClamped(static_cast<double>(v) / static_cast<double>(full) * height, 1, 32767);
        } else {
            // Only negative counts reach here (outside the data's contract): the smallest bar.
            result.heights[l] = 1;
        }
    }
    return result;
}

void UI_Histogram::UI_Draw(pn::Pennet* drawing) const {
    if (!drawing || mChannels.empty()) return;
    if (mChannels.size() == 1)
        DrawSingleChannel(*drawing);
    else
        DrawChannels(*drawing);
}

// Builds each column from stacked segments, lowest first, each coloured by the set of channels
// that reach it. Heights of 30 for red and 10 for green and blue give 10 pixels with mask 7, then
// 20 pixels with mask 1.
void UI_Histogram::DrawChannels(pn::Pennet& drawing) const {
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    const std::int32_t h = TruncateClamped(r.height, 0, 1 << 20);
    const float bottom = std::trunc(r.y + r.height);
    std::vector<HistogramScaling> scaled;
    for (const auto& channel : mChannels) scaled.push_back(ScaleChannel(channel, h));
    // Each channel has its own full scale, so equal heights in two channels need not mean equal
    // counts. The last channel's value, blue or black, is the one kept.
    mFullScale = scaled.back().fullScale;

    const std::vector<std::int32_t> levels = ColumnLevels(r.width, mReverseDisplay);
    const pn::SupplierInterface& supplier = drawing.GetSupplier();
    std::vector<std::int32_t> sorted(scaled.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::int32_t level = levels[i];
        const float x = r.x + static_cast<float>(i);
        for (std::size_t c = 0; c < scaled.size(); ++c) sorted[c] = scaled[c].heights[level];
        std::sort(sorted.begin(), sorted.end());
        float current = bottom - 1;
        std::int32_t previous = 0;
        for (const std::int32_t height : sorted) {
            // Equal heights form one segment, since the mask already includes every channel that
            // reaches that height.
            if (height == 0 || height == previous) continue;
            std::uint32_t mask = 0;
            for (std::size_t c = 0; c < scaled.size(); ++c)
                if (scaled[c].heights[level] >= height) mask |= 1u << c;
            const auto pen = supplier.MakePen(ChannelMaskColor(scaled.size(), mask), 1);
            const float top = current - static_cast<float>(height - previous);
            StrokeColumn(drawing, *pen, x, current, top);
            current = top;
            previous = height;
        }
        DrawBand(drawing, x, bottom, level, sorted.back());
    }
}

void UI_Histogram::DrawSingleChannel(pn::Pennet& drawing) const {
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    const std::int32_t h = TruncateClamped(r.height, 0, 1 << 20);
    const float bottom = std::trunc(r.y + r.height);

    pn::ColorRGBA base = ChannelColorForName(mChannelName);
    // Must precede the pens below, so that the snapshot and marker colours derive from the paled
    // colour too.
    if (mUnderlay) base = Toward(base, 1, 0.8f);
    const float b = UI_GetCurrentTheme()->GetBrightnessValue();
    const pn::SupplierInterface& supplier = drawing.GetSupplier();
    const auto basePen = supplier.MakePen(base, 1);
    const auto snapshotPen = supplier.MakePen(Toward(base, b, 0.7f), 1);
    const auto markerPen = supplier.MakePen(Toward(base, b, 0.5f), 1);

    const HistogramScaling current = ScaleChannel(mChannels.front(), h);
    mFullScale = current.fullScale;
    const bool showSnapshot = mPreviewActive && !mPreviewCopy.empty();
    // Scaled against the current counts, so the two shapes stay comparable when their totals
    // differ.
    const HistogramScaling snapshot =
        showSnapshot ? ScaleChannel(mPreviewCopy, h, current.fullScale, current.total) : HistogramScaling{};
    if (showSnapshot) mFullScale = snapshot.fullScale;

    const std::vector<std::int32_t> levels = ColumnLevels(r.width, mReverseDisplay);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::int32_t level = levels[i];
        const float x = r.x + static_cast<float>(i);
        const std::int32_t s = current.heights[level];
        const std::int32_t p = showSnapshot ? snapshot.heights[level] : 0;
        if (p != 0) StrokeColumn(drawing, *snapshotPen, x, bottom - 1, bottom - static_cast<float>(p));
        // Drawn over the snapshot, which therefore shows just where it rises above the current
        // bar.
        if (s != 0) StrokeColumn(drawing, *basePen, x, bottom - 1, bottom - static_cast<float>(s));
        // A one-pixel cap just above the snapshot's top, stroked last so that a taller current bar
        // does not hide it. Equal heights need no cap.
        if (p != 0 && p != s)
            StrokeColumn(drawing, *markerPen, x, bottom - static_cast<float>(p) - 1,
                         bottom - static_cast<float>(p));
        // The extra pixel accounts for the cap: a snapshot of 20 over a current bar of 12 passes
        // 21.
        DrawBand(drawing, x, bottom, level, p > s ? p + 1 : s);
    }
}

void UI_Histogram::DrawBand(pn::Pennet& drawing, float x, float bottom, std::int32_t level,
                            std::int32_t height) const {
    // Both ends at 0 is the state before any selection. Any other empty range is dropped by the
    // half-open test that follows.
    if (mRangeStart == 0 && mRangeEnd == 0) return;
    if (level < mRangeStart || level >= mRangeEnd) return;
    const pn::SupplierInterface& supplier = drawing.GetSupplier();
    const float b = UI_GetCurrentTheme()->GetBrightnessValue();
    // Shifts the theme brightness by half, staying within 0 to 1: 0.2 gives 0.7 and 0.9 gives 0.4.
    // The line stays distinct from a background of that brightness.
    const float contrast = b < 0.5f ? b + 0.5f : b - 0.5f;
    const auto bandPen = supplier.MakePen({0.5f, 0.5f, 0.5f, 0.7f}, 1);
    const auto contrastPen = supplier.MakePen({contrast, contrast, contrast, 1}, 1);
    const float h = static_cast<float>(height);
    // Translucent grey tints the bar without hiding it, while the opaque contrast line fills the
    // column above it.
    StrokeColumn(drawing, *bandPen, x, bottom - 1, bottom - h);
    StrokeColumn(drawing, *contrastPen, x, bottom - h + 1, 1);
}

bool UI_Histogram::UI_DoMouseEvent(ui::UI_Node* /*target*/, const ui::MouseEvent& event) {
    if (IsDisabled()) return false;
    SendHover(event);
    const std::int32_t level = LevelAt(event.GetLocalPoint().x, UI_GetLocalRectF(false).width);
    if (event.IsAction(ui::kMouseActionDown) && event.IsButton(ui::kMouseButtonPrimary)) {
        const boost::intrusive_ptr<UI_Histogram> self(this);
        boost::intrusive_ptr<HistogramCapture> capture(new HistogramCapture(self, event));
        // The anchor is set before the capture begins because the capture's moves measure from it.
        // The press leaves the range itself unchanged here.
        mDragAnchor = level;
        ui::UI_NodeManager::Get()->BeginInputCapture(capture);
        return true;
    }
    // A drag whose press began elsewhere: the range collapses to the level under the pointer.
    if (event.IsAction(ui::kMouseActionMove) && event.GetButton() != ui::kMouseButtonNone) {
        mDragAnchor = mRangeStart = mRangeEnd = level;
        FinishInteractiveChange();
        FinishedUserChange();
    }
    return false;
}

HistogramCapture::HistogramCapture(const boost::intrusive_ptr<UI_Histogram>& histogram,
                                   const ui::MouseEvent& event)
    : InputCapture(histogram, event) {}

HistogramCapture::~HistogramCapture() = default;

UI_Histogram& HistogramCapture::GetHistogram() const {
    return CheckedNodeCast<UI_Histogram>(GetCapturedNode().get());
}

void HistogramCapture::StartCapture() {
    GetHistogram().BeginInteractiveChange();
}

void HistogramCapture::EndCapture() {
    // A cancelled drag sends neither closing report from here.
    if (HasBeenCancelled()) return;
    UI_Histogram& histogram = GetHistogram();
    histogram.FinishInteractiveChange();
    histogram.FinishedUserChange();
}

bool HistogramCapture::DoMouseEvent(const ui::MouseEvent& event) {
    UI_Histogram& h = GetHistogram();
    const std::int32_t level =
        UI_Histogram::LevelAt(event.GetLocalPoint().x, h.UI_GetLocalRectF(false).width);
    switch (event.GetAction()) {
    case ui::kMouseActionUp:
        h.mRangeStart = h.mRangeEnd = level;
        h.FinishedUserChange();
        ui::UI_NodeManager::Get()->EndInputCapture();
        return true;
    case ui::kMouseActionDown:
        // A further press inside the capture restarts the selection at that level, moving the
        // anchor as well.
        h.mRangeStart = h.mRangeEnd = h.mDragAnchor = level;
        h.ContinueInteractiveChange(event.GetModKeys());
        return true;
    case ui::kMouseActionMove:
        // The anchor stays put during moves, so the drag may cross it: from anchor 120, level 80
        // gives 80 to 120, and level 150 gives 120 to 150.
        h.mRangeStart = std::min(h.mDragAnchor, level);
        h.mRangeEnd = std::max(h.mDragAnchor, level);
        h.ContinueInteractiveChange(event.GetModKeys());
        return true;
    default:
        return false;
    }
}

} // namespace qirmirtkiv::controls
