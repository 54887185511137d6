#include "qirui/UI_Composite.hpp"

namespace qirui::ui {

void UI_Composite::CleanupList::Run() {
    std::vector<boost::function<void()>> actions;
    actions.swap(mActions);
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        if (*it) (*it)();
}

UI_Composite::UI_Composite(std::uint32_t placement)
    : mPlacement(placement), mLayout(std::make_unique<tolvu::kiv_t>()) {
    tolvu::layout_attributes_t root;
    root.placement = static_cast<tolvu::layout_attributes_placement_t::placement_t>(placement);
    root.spacing = tolvu::vector<std::int32_t>{0, kSpacing};
    // Parts are centred across the stacking direction.
    if (placement == tolvu::layout_attributes_placement_t::place_row)
        root.vertical.child_alignment = tolvu::layout_attributes_alignment_t::align_center;
    else
        root.horizontal.child_alignment = tolvu::layout_attributes_alignment_t::align_center;
    mRoot = mLayout->insert_item(tolvu::kiv_t::iterator(), root, true, nullptr, false);
}

UI_Composite::~UI_Composite() {
    mLayout.reset();
    mCleanups.Run();
}

tolvu::kiv_t::iterator UI_Composite::InsertItem(const tolvu::layout_attributes_t& attributes,
                                                tolvu::poly_placeable_interface* placeable) {
    return mLayout->insert_item(mRoot, attributes, false, placeable, false);
}

void UI_Composite::SetItemVisible(const tolvu::kiv_t::iterator& position, UI_Node* part, bool visible) {
    mLayout->set_visible(position, visible);
    if (part) part->UI_Show(visible);
    UI_Invalidate();
}

void UI_Composite::measure(tolvu::extents_t& extents) {
    const std::pair<int, int> size = mLayout->evaluate(tolvu::kiv_t::evaluate_nested, 0, 0);
    const tolvu::extents_t& measured = mLayout->attributes(mRoot).extents;
    extents = measured;
    extents.horizontal.length = size.first;
    extents.vertical.length = size.second;
}

void UI_Composite::place(const tolvu::place_data_t& placed) {
    UI_Node::place(placed);
    mLayout->evaluate(tolvu::kiv_t::evaluate_nested, placed.horizontal.length, placed.vertical.length);
}

} // namespace qirui::ui
