#pragma once

// Merging the presets of another file into the user's presets: categories by name or by the
// user category's id, items by name, a preset with a taken name and other values under a
// numbered name.

#include "values/dictionary.hpp"

namespace qirmirtkiv {

/// For each category of `appended` in order: the first category of `user` with the same string
/// "name", or carrying the user category's id as the appended one does, receives its items
/// (MergeAppendedItems; its own name and id stay); a category without a match is appended as a
/// copy. Raises bad_cast for a category or item that is no dictionary.
void MergeAppendedCategories(tolvu::array_t& user, const tolvu::array_t& appended);

/// For each new item (a dictionary, else bad_cast) with name n and value v: appended when no
/// existing item is named n; skipped when the first one named n has the value v; otherwise
/// appended as "n 1", "n 2" ... at the first of those names that no item carries, unless an item
/// met on the way already has the value v. Items that are no dictionary are passed over.
void MergeAppendedItems(tolvu::array_t& items, const tolvu::array_t& new_items);

} // namespace qirmirtkiv
