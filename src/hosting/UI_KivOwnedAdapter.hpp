#pragma once

// UI_KivOwnedAdapter: what a view holder knows of the adapters it owns.

#include "values/export.hpp"

namespace qirmirtkiv {

/// What a view holder knows of the adapters it owns: it deletes them through this destructor.
class QMK_EXPORT UI_KivOwnedAdapter {
public:
    virtual ~UI_KivOwnedAdapter();
};

} // namespace qirmirtkiv
