#pragma once

// A text that moves slowly upwards through the control, as closing credits do.

#include "qirui/UI_ControlView.hpp"

#include <cstdint>
#include <vector>

namespace qirui::ui {

/// Shows its crawl text, broken into lines at the control's width (UI_BreakTextIntoLines), in
/// the interface font at its font size, lines `line spacing` pixels apart beyond the font's line
/// height, in the theme's text colour.
///
/// The crawl: the text's top starts at the initial offset below the control's top. After the
/// pause before the start it moves up at the crawl rate (pixels a second) until its last line
/// has left through the top; after the pause before the restart it comes in again from the
/// control's bottom edge, and so on. Lines closer than the fade distance to the top or the
/// bottom edge are drawn fainter, in proportion (transparent at the edge). The movement runs
/// on a node timer of the virtual clock, one step every 50 milliseconds, while the text is not
/// empty and the rate is above 0; each setter of the text, the rate, the offset or the pauses
/// starts the crawl again from its beginning. Every pointer event is reported to the hover
/// handlers; it takes none. Nothing here sends a change message.
class UI_TextCrawl : public UI_ControlView {
public:
    UI_TextCrawl();
    ~UI_TextCrawl() override;

    void SetCrawlText(const UString& text);
    const UString& GetCrawlText() const noexcept { return mText; }
    /// 0 or less: the default text size (UI_ControlView::DefaultTextSize).
    void SetFontSize(float size);
    /// The size the text is drawn in: the one set, else the default text size.
    float GetFontSize() const;
    void SetLineSpacing(float pixels);
    float GetLineSpacing() const noexcept { return mLineSpacing; }
    /// Pixels a second; 0 or less (or NaN) stands still.
    void SetCrawlRate(float pixelsPerSecond);
    float GetCrawlRate() const noexcept { return mRate; }
    void SetFadeInOutDistance(float pixels);
    float GetFadeInOutDistance() const noexcept { return mFade; }
    void SetInitialOffset(float pixels);
    float GetInitialOffset() const noexcept { return mInitialOffset; }
    /// Seconds.
    void SetPauseBeforeStart(float seconds);
    float GetPauseBeforeStart() const noexcept { return mPauseStart; }
    void SetPauseBeforeRestart(float seconds);
    float GetPauseBeforeRestart() const noexcept { return mPauseRestart; }

    /// Starts the crawl from its beginning (what the setters do).
    void RestartCrawl();
    /// Whether the crawl's timer runs.
    bool IsCrawling() const noexcept { return mTimerID != 0; }
    /// Where the top of the text is now, in the control's coordinates.
    float GetTextTop() const noexcept { return mTop; }
    /// How many times the text has come in from the bottom edge.
    std::int32_t GetRestartCount() const noexcept { return mRestarts; }
    /// The lines at the control's current width.
    std::vector<UString> GetLines() const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoTimerNotify(std::uint32_t id) override;

private:
    enum class Phase { PauseBeforeStart, Crawling, PauseBeforeRestart };

    float LineHeight() const;
    float TextHeight() const;
    void Advance(double seconds);
    void StopTimer();

    UString mText;
    float mFontSize = 0;
    float mLineSpacing = 0;
    float mRate = 0;
    float mFade = 0;
    float mInitialOffset = 0;
    float mPauseStart = 0;
    float mPauseRestart = 0;

    Phase mPhase = Phase::PauseBeforeStart;
    double mPhaseLeft = 0; // seconds left of a pause
    float mTop = 0;
    std::int32_t mRestarts = 0;
    std::uint32_t mTimerID = 0;
    std::uint64_t mLastTick = 0; // virtual milliseconds
};

} // namespace qirui::ui
