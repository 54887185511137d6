#pragma once

// Path helpers shared by Dir and File (internal).

#include <filesystem>
#include <string>
#include <system_error>

namespace qircore::filesupport::detail {

/// Absolute, lexically normal, without a final '/' (except the root); empty stays empty. A path
/// with a NUL gives empty: the system would cut it there and reach another file.
inline std::string normalized_path(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return {};
    std::filesystem::path p(path);
    if (p.is_relative()) {
        std::error_code ignored;
        const auto cwd = std::filesystem::current_path(ignored);
        p = cwd / p;
    }
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

/// `base` joined with `name`, whose leading '/' are dropped so the result stays below base
/// (unless `name` goes up with ".."). A name with a NUL gives empty.
inline std::string joined_path(const std::string& base, std::string name) {
    if (name.find('\0') != std::string::npos) return {};
    const std::size_t start = name.find_first_not_of('/');
    name = start == std::string::npos ? std::string() : name.substr(start);
    if (name.empty()) return base;
    return normalized_path(base + "/" + name);
}

} // namespace qircore::filesupport::detail
