#pragma once

// The histogram control: how the levels 0 to 255 of an image are distributed, as one vertical
// bar per pixel column, for one channel, three colour channels (red, green, blue) or four ink
// channels (cyan, magenta, yellow, black); and the range of levels the user picks by dragging.

#include "qirui/InputCapture.hpp"
#include "qirui/UI_ControlView.hpp"

#include "pennet/Color.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace qirmirtkiv::controls {

/// The drawing colour of a channel name: "red", "green", "blue", "cyan", "magenta", "yellow"
/// and "black" have their own; any other name draws black. Alpha is 1.
qirui::pennet::ColorRGBA ChannelColorForName(tolvu::name_t channel);

/// The colour of a stretch of a column that the channels of `mask` reach (bit 0 the first
/// channel) when `channelCount` channels are shown: three (red, green, blue) or four (cyan,
/// magenta, yellow, black); black for another count or a mask outside the table.
qirui::pennet::ColorRGBA ChannelMaskColor(std::size_t channelCount, std::uint32_t mask);

/// What scaling a channel to bar heights gives (UI_Histogram::ScaleChannel).
struct HistogramScaling {
    std::vector<std::int32_t> heights; ///< 256 bar heights in pixels, one per level
    std::int64_t fullScale = 0;        ///< the count that fills the whole height
    std::int64_t total = 0;            ///< the sum of the counts
};

/// Made by the histogram adapter (which reads the range back after each reported change) and,
/// privately, by the curve plot, which draws it as a pale underlay. The user's drag runs as an
/// interactive change: Begin when the capture starts, Continue at each press and drag inside
/// it, FinishedUserChange at the release, Finish and FinishedUserChange when the capture ends
/// uncancelled. Setters notify nobody; the range band is redrawn when the new range comes
/// back through SetSelectedRange.
class UI_Histogram : public qirui::ui::UI_InteractiveControlView {
public:
    UI_Histogram();
    ~UI_Histogram() override;

    /// Replaces the channels: exactly the keys "red", "green" and "blue" give three channels in
    /// that order, exactly "cyan", "magenta", "yellow" and "black" four; any other dictionary
    /// gives one channel, the first entry in iteration order, whose key becomes the channel
    /// name. An empty dictionary leaves no channel (nothing is drawn). Each value must be an
    /// array of numbers (truncated to whole counts): 256 counts, or 4 counts of 64 levels each.
    /// Throws bad_cast for another value; the channels read before it stay and nothing is
    /// invalidated.
    void SetHistogram(const tolvu::dictionary_t& channels);
    /// Switching on takes a snapshot of the first channel (when there is one), which is drawn
    /// behind the current counts; an unchanged flag does nothing.
    void SetPreviewActive(bool active);
    bool IsPreviewActive() const noexcept { return mPreviewActive; }
    /// Start is the smaller level, raised to 0; end the larger, lowered to 255. Always
    /// invalidates.
    void SetSelectedRange(std::int32_t a, std::int32_t b);
    /// The half-open range [start, end); start == end selects nothing.
    std::int32_t GetRangeStart() const noexcept { return mRangeStart; }
    std::int32_t GetRangeEnd() const noexcept { return mRangeEnd; }
    /// Level 255 at the left edge and 0 at the right; an unchanged flag does nothing.
    void SetReverseDisplay(bool reverse);
    bool IsReverseDisplay() const noexcept { return mReverseDisplay; }
    /// The pale drawing of an underlay: the single channel's colour moves 80 % toward white.
    void SetPale(bool pale) { mUnderlay = pale; }
    bool IsPale() const noexcept { return mUnderlay; }

    /// The colour of the channel shown (ChannelColorForName of its name).
    qirui::pennet::ColorRGBA GetCurveColor() const { return ChannelColorForName(mChannelName); }
    tolvu::name_t GetChannelName() const noexcept { return mChannelName; }
    const std::vector<std::vector<std::int32_t>>& GetChannels() const noexcept { return mChannels; }
    /// The snapshot of the first channel taken when the preview was last switched on.
    const std::vector<std::int32_t>& GetPreviewCopy() const noexcept { return mPreviewCopy; }
    /// The full-scale count of the last scaling during drawing (0 before the first).
    std::int64_t GetFullScale() const noexcept { return mFullScale; }

    /// The level under local x for a control `width` pixels wide: 256 / width * x truncated,
    /// held within 0..255 (0 for a width of no pixels). It does not follow the reverse display.
    static std::int32_t LevelAt(float x, float width) noexcept;
    /// The level each of the columns of a control `width` pixels wide shows, left to right.
    static std::vector<std::int32_t> ColumnLevels(float width, bool reverse);
    /// Scales counts (256, or 4 of 64 levels each) to bar heights for a control `height`
    /// pixels high. With a reference (a full scale other than 0 and its total) the full scale
    /// is total / referenceTotal * referenceFullScale, so that both are drawn as if they held the
    /// same total; otherwise 4 x total / (non-zero counts), rounded, at most the largest count.
    /// A non-zero count is at least 1 pixel high and at most `height`.
    static HistogramScaling ScaleChannel(const std::vector<std::int32_t>& counts, std::int32_t height,
                                         std::int64_t referenceFullScale = 0,
                                         std::int64_t referenceTotal = 0);

    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;

private:
    friend class HistogramCapture;

    void DrawChannels(qirui::pennet::Pennet& drawing) const;
    void DrawSingleChannel(qirui::pennet::Pennet& drawing) const;
    void DrawBand(qirui::pennet::Pennet& drawing, float x, float bottom, std::int32_t level,
                  std::int32_t height) const;

    std::int32_t mDragAnchor = 0;
    std::vector<std::vector<std::int32_t>> mChannels;
    std::vector<std::int32_t> mPreviewCopy;
    bool mPreviewActive = false;
    bool mReverseDisplay = false;
    bool mUnderlay = false;
    mutable std::int64_t mFullScale = 0;
    std::int32_t mRangeStart = 0;
    std::int32_t mRangeEnd = 0;
    tolvu::name_t mChannelName;
};

/// The pointer capture of one drag across a histogram.
class HistogramCapture : public qirui::ui::InputCapture {
public:
    HistogramCapture(const boost::intrusive_ptr<UI_Histogram>& histogram, const qirui::ui::MouseEvent& event);
    ~HistogramCapture() override;

    void StartCapture() override;
    void EndCapture() override;
    bool DoMouseEvent(const qirui::ui::MouseEvent& event) override;

    /// The captured node as a histogram; the invalid-type-conversion error otherwise.
    UI_Histogram& GetHistogram() const;
};

} // namespace qirmirtkiv::controls
