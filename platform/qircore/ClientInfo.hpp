#pragma once

// The identity of the client application, set by the host at start-up. All empty until set.
// Thread-safe.

#include "qircore/UString.hpp"

namespace qircore::config {

void SetCompanyName(const UString& name);
UString GetCompanyName();

void SetClientName(const UString& name);
UString GetClientName();

void SetClientInternalVersion(const UString& version);
UString GetClientInternalVersion();

void SetClientBuildNumber(const UString& buildNumber);
UString GetClientBuildNumber();

} // namespace qircore::config
