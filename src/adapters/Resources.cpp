/*
 * Checks resource names and loads the bytes behind them. ProvisionResource tries the folder first,
 * then the host's provider, and raises a localized error when neither yields any bytes.
 */
#include "adapters/Resources.hpp"

#include <fstream>
#include <stdexcept>

#include "adapters/Localization.hpp"
#include "qircore/Dir.hpp"

namespace qirmirtkiv {

using tolvu::name_t;

// Adjacent separators give empty segments: "a//b" becomes "a", "" and "b".
std::vector<std::string> SplitResourcePath(const std::string& path) {
    std::vector<std::string> segments(1);
    for (char c : path) {
        if (c == '/' || c == '\\')
            segments.emplace_back();
        else
            segments.back() += c;
    }
    return segments;
}

bool IsConfinedResourceName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    if (name[0] == '/' || name[0] == '\\') return false; // absolute, UNC
    if (name.size() > 1 && name[1] == ':') return false; // drive
    // Whole segments are compared, so "a..b" passes while "a/../b" and "a\\..\\b" fail.
    for (const std::string& segment : SplitResourcePath(name))
        if (segment == "..") return false;
    return true;
}

tolvu::vector<unsigned char>
ProvisionResource(const std::string& name,
                  const boost::function<tolvu::vector<unsigned char>(name_t)>& provider,
                  const qircore::filesupport::Dir& folder) {
    if (name.empty()) return {};
    if (folder.Exists()) {
        const std::string path = folder.NativePath() + "/" + name;
        std::ifstream in(path, std::ios::binary);
        // Once the folder exists, a file that cannot be opened ends the call here; only an empty
        // file goes on to the provider.
        if (!in) throw std::runtime_error("file slurp: failed to open file");
        tolvu::vector<unsigned char> bytes;
        char chunk[65536];
        // The last, shorter chunk makes read fail but still counts bytes, so gcount must be tested
        // too or the file's tail would be lost.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (!bytes.empty()) return bytes;
    }
    if (provider) {
        tolvu::vector<unsigned char> bytes = provider(name_t(name.c_str()));
        if (!bytes.empty()) return bytes;
    }
    ThrowLocalizedRuntimeError(
        "$$$/qirmirtkiv/ProvisionResource/NoResourceSupply=No way of finding a resource.");
}

} // namespace qirmirtkiv
