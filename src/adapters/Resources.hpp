#pragma once

// The resources a view reads by name (images, sub-view scripts): which names stay inside the view's
// resource folder, and the bytes of a named resource from the folder or the host.

#include <string>
#include <vector>

#include <boost/function.hpp>

#include "values/name.hpp"
#include "values/vector.hpp"

namespace qircore::filesupport {
class Dir;
}

namespace qirmirtkiv {

/// The segments of a resource path, split at "/" and "\\" (an empty name gives one empty segment).
std::vector<std::string> SplitResourcePath(const std::string& path);

/// True for a resource name that stays inside the resource folder: relative, without drive or UNC
/// forms and without ".." segments. Names that come from cell values must pass it.
bool IsConfinedResourceName(const std::string& name);

/// The bytes of a named resource: the file under the folder when the folder exists and the file
/// has content, else the provider's answer when it has one; otherwise raises the localized error
/// "No way of finding a resource.".
tolvu::vector<unsigned char>
ProvisionResource(const std::string& name,
                  const boost::function<tolvu::vector<unsigned char>(tolvu::name_t)>& provider,
                  const qircore::filesupport::Dir& folder);

} // namespace qirmirtkiv
