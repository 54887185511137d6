#pragma once

// A progress bar: how much of a task is done, as a part of a total.

#include "qirui/UI_ControlView.hpp"

#include <cstdint>

namespace qirui::ui {

/// Shows `progress` of `total` as a filled part of its track, from the left. A total of 0 shows
/// an empty bar; a progress beyond the total shows a full one. It only displays: it sends no
/// messages, and setters invalidate on a change.
class UI_ProgressBar : public UI_ControlView {
public:
    UI_ProgressBar();
    ~UI_ProgressBar() override;

    void SetProgress(std::uint32_t progress, std::uint32_t total);
    std::uint32_t GetProgress() const noexcept { return mProgress; }
    std::uint32_t GetTotal() const noexcept { return mTotal; }
    /// The filled part of the track, 0 to 1.
    double GetFraction() const noexcept;

    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    std::uint32_t mProgress = 0;
    std::uint32_t mTotal = 0;
};

} // namespace qirui::ui
