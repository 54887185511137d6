#pragma once

// What the control views add to the creation procedure: the swatch follows its cell's invariants,
// the sequence list binds its four roles, and the number edit makes its unit popups with the popup
// adapter.

#include <memory>

#include "adapters/standard/UI_KivNumericEditAdapter.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivSequenceListBoxAdapter;
class UI_KivSwatchAdapter;

/// The binding of "swatch": when the parameters have "bind" (whatever its value), the swatch is
/// enabled exactly while the invariant state of the model sheet's cell of that name (the empty name
/// for a value that is no name) holds; a name the model sheet does not hold raises the sheet's
/// "Attempt to monitor nonexistent cell: " error. Then the standard binding.
void BindSwatch(UI_KivSwatchAdapter& adapter, const tolvu::dictionary_t& parameters,
                const FactoryToken& token);

/// The binding of "sequence_list": its four roles in the order "bind_view", "bind_controller",
/// "bind_list_controller", "bind_list_view" (UI_KivSequenceListBoxAdapter.hpp), each on the sheet
/// FactoryToken::FindSheet gives for its cell; a key that is absent or holds no name binds nothing.
void BindSequenceList(UI_KivSequenceListBoxAdapter& adapter, const tolvu::dictionary_t& parameters,
                      const FactoryToken& token);

/// The adapter of "qir_edit_number", making its unit popups with the popup adapter (MakePopupForUnits).
std::unique_ptr<UI_KivNumericEditAdapter<qirui::ui::UI_NumberEdit>>
MakeNumberEditWithUnitPopups(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);

} // namespace qirmirtkiv
