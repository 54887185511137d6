#pragma once

// A control that arranges parts of its own (a row or a column of child controls) with an
// embedded layout.
//
// The embedded layout is the library's layout engine (tolvu::kiv_t, src/layout): the toolkit
// lays a composite's parts out with the same solver and the same layout records as the views
// of a layout script, so this file makes the toolkit stand-in depend on the layout component.

#include "qirui/UI_ControlView.hpp"

#include "layout/kiv.hpp"
#include "values/layout_records.hpp"

#include <boost/function.hpp>

#include <cstdint>
#include <vector>

namespace qirui::ui {

/// A control node whose parts are laid out by its embedded layout: one container item (the
/// root position) with the composite's placement (1 column, 2 row, 3 overlay; the layout
/// records' numbering), parts 4 pixels apart, centred across the stacking direction. Whoever
/// fills the composite inserts a placeable per part under the root position and registers the
/// placeable's deletion with the clean-up list; the parts are children of the composite.
///
/// measure reports what the layout needs (its natural width and height; the root's guides);
/// place places the composite as any node and then solves the layout for its placed size, so
/// the parts are placed in the composite's coordinates. The destructor destroys the layout
/// first, then runs the clean-up list (last first).
class UI_Composite : public UI_ControlView {
public:
    /// The clean-up actions of the composite (deletions of its placeables).
    class CleanupList {
    public:
        void push_back(const boost::function<void()>& action) { mActions.push_back(action); }
        std::size_t size() const noexcept { return mActions.size(); }
        /// Runs every action, last first, and forgets them.
        void Run();

    private:
        std::vector<boost::function<void()>> mActions;
    };

    /// The gap between two parts.
    static constexpr std::int32_t kSpacing = 4;

    explicit UI_Composite(std::uint32_t placement = 2);
    ~UI_Composite() override;

    std::uint32_t GetPlacement() const noexcept { return mPlacement; }

    tolvu::kiv_t& GetLayout() noexcept { return *mLayout; }
    /// The container item the parts go under.
    const tolvu::kiv_t::iterator& GetRootPosition() const noexcept { return mRoot; }
    CleanupList& GetCleanupList() noexcept { return mCleanups; }

    /// Inserts `placeable` (not owned) as the last part under the root position, a leaf with
    /// `attributes`, and returns its position.
    tolvu::kiv_t::iterator InsertItem(const tolvu::layout_attributes_t& attributes,
                                      tolvu::poly_placeable_interface* placeable);
    /// Shows or hides the part at `position` in the layout (a hidden part takes no place) and
    /// its node `part` (may be null); invalidates.
    void SetItemVisible(const tolvu::kiv_t::iterator& position, UI_Node* part, bool visible);

    void measure(tolvu::extents_t& extents) override;
    void place(const tolvu::place_data_t& placed) override;

private:
    std::uint32_t mPlacement;
    CleanupList mCleanups;
    std::unique_ptr<tolvu::kiv_t> mLayout;
    tolvu::kiv_t::iterator mRoot;
};

} // namespace qirui::ui
