#pragma once

// A button bar: a strip of buttons of which one is pressed, in a row or a column.

#include "qirui/UI_Buttons.hpp"

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <vector>

namespace qirui::ui {

/// A strip of push buttons, each made by the bar with an index (a number of the caller's
/// choosing): text buttons (UI_TextButton) and picture buttons (UI_PictureButton, whose
/// picture comes from the caller's supply function, asked per state: pressed while its button
/// is the bar's value, rollover while the pointer is over it). The bar's value is the index of
/// its pressed button; the button whose index equals it shows on, every other one off.
///
/// Layout, in the order the buttons were added: a row (horizontal bar) or a column (vertical
/// bar), from (0, 0) of the bar, with kSeparatorWidth pixels between two buttons when the bar
/// has separators. A button's length along the bar is its own size: a text button's
/// recommended size for its text in its font, a picture button's picture (asked in state 0;
/// kDefaultPictureSize square when none is supplied) plus 2 × kPicturePadding on each axis;
/// the width margin is added to every button's width and the height margin to its height.
/// Across the bar every button has the largest such length. GetButtonbarWidth and
/// GetButtonbarHeight give the size of the whole strip; the bar's own rectangle is the
/// caller's to set.
///
/// A click by the user on a button (a press and a release over it) makes that button's index
/// the bar's value, shows it on, and sends a UI_ControlChangedMessage from the bar to its
/// change handlers, also when that button was on already. SetValue, SetValueUnknown and the
/// other setters called from code notify nobody. The buttons follow the bar's bevel settings;
/// the inner gradient is kept and not drawn. Drawing: the buttons, then a separator line in
/// kControlFrameColorID in each gap. The bar has no keyboard handling of its own.
class UI_ButtonBar : public UI_ControlView {
public:
    static constexpr float kSeparatorWidth = 1;
    static constexpr float kPicturePadding = 4;
    static constexpr float kDefaultPictureSize = 16;

    explicit UI_ButtonBar(bool vertical);
    ~UI_ButtonBar() override;

    bool IsVertical() const noexcept { return mVertical; }

    // Settings (on by default; the margins 0) -------------------------------------------------

    void SetButtonInnerBevel(bool draw);
    bool GetButtonInnerBevel() const noexcept { return mInnerBevel; }
    void SetButtonOuterBevel(bool draw);
    bool GetButtonOuterBevel() const noexcept { return mOuterBevel; }
    void SetButtonInnerGradient(bool draw) noexcept { mInnerGradient = draw; }
    bool GetButtonInnerGradient() const noexcept { return mInnerGradient; }
    void SetHasSeparators(bool separators);
    bool GetHasSeparators() const noexcept { return mSeparators; }
    void SetWidthMargin(float margin);
    float GetWidthMargin() const noexcept { return mWidthMargin; }
    void SetHeightMargin(float margin);
    float GetHeightMargin() const noexcept { return mHeightMargin; }

    // Buttons ----------------------------------------------------------------------------------

    /// Appends a text button showing `text` with `index`; returns it (the bar holds it).
    UI_Button* AddTextButton(const UString& text, double index);
    /// Appends a picture button whose pictures `supplier` gives, with `index`; returns it.
    UI_Button* AddImageButton(const UI_PictureSupplyFunction& supplier, double index);
    /// Removes every button; the value becomes unknown (no button is on).
    void RemoveAllButtons();
    std::size_t GetButtonCount() const noexcept { return mButtons.size(); }
    /// The button at `position` in the bar (0 first), or null.
    UI_Button* GetButton(std::size_t position) const noexcept;
    /// The index the button at `position` was added with (NaN for none).
    double GetButtonIndex(std::size_t position) const noexcept;
    /// The first button added with `index`, or null.
    UI_Button* FindButton(double index) const noexcept;

    float GetButtonbarWidth() const noexcept { return mWidth; }
    float GetButtonbarHeight() const noexcept { return mHeight; }

    // Value ------------------------------------------------------------------------------------

    /// The index of the pressed button (the last value set or clicked; NaN at construction).
    double GetValue() const noexcept { return mValue; }
    /// Makes `index` the value, known; the buttons with that index show on (none when no
    /// button has it).
    void SetValue(double index);
    /// No button is on and the value is unknown; GetValue keeps the last value.
    void SetValueUnknown() override;

    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    struct Entry {
        boost::intrusive_ptr<UI_Button> button;
        double index;
        boost::shared_ptr<UI_MessageFunction> handler; // the button's click, emptied on removal
    };

    UI_Button* Append(const boost::intrusive_ptr<UI_Button>& button, double index);
    PointT<float> ButtonSize(const UI_Button& button) const;
    void Arrange();
    void ShowValue();
    void ButtonClicked(const UI_Button* button);

    bool mVertical;
    bool mInnerBevel = true;
    bool mOuterBevel = true;
    bool mInnerGradient = true;
    bool mSeparators = true;
    float mWidthMargin = 0;
    float mHeightMargin = 0;
    std::vector<Entry> mButtons;
    double mValue;
    float mWidth = 0;
    float mHeight = 0;
};

/// A horizontal bar (0) or a vertical one (1).
template <int Direction> class UI_ButtonBarT : public UI_ButtonBar {
    static_assert(Direction == 0 || Direction == 1, "a button bar is horizontal (0) or vertical (1)");

public:
    UI_ButtonBarT() : UI_ButtonBar(Direction == 1) {}
    ~UI_ButtonBarT() override = default;
};

} // namespace qirui::ui
