#include "controls/RegexEngine.hpp"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

// A program that links the engine's objects itself (the library's objects in one static archive)
// defines the entry; the shared library does not, and opens the engine beside itself.
extern "C" [[gnu::weak]] qirmirtkiv::controls::RegexPattern* qmk_compile_regex(const std::string& pattern);

namespace qirmirtkiv::controls {

namespace {

using compile_t = RegexPattern* (*)(const std::string&);

constexpr const char* kEngineFile = "libqirmirtkiv_regex.so";

[[noreturn]] void ThrowNoEngine(const std::string& why) {
    throw std::runtime_error(std::string("the regular expression engine ") + kEngineFile +
                             " cannot be loaded: " + why);
}

// The engine's entry, found once; a failed search is tried again at the next pattern.
compile_t LoadEngine() {
    if (&qmk_compile_regex) return &qmk_compile_regex;
    // The engine lies in this library's own folder: the path is never taken from outside.
    Dl_info self{};
    if (!dladdr(reinterpret_cast<const void*>(&ThrowNoEngine), &self) || !self.dli_fname)
        ThrowNoEngine("the library's own folder is unknown");
    std::string path(self.dli_fname);
    const std::size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + kEngineFile;
    void* engine = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!engine) ThrowNoEngine(dlerror());
    auto compile = reinterpret_cast<compile_t>(dlsym(engine, "qmk_compile_regex"));
    if (!compile) ThrowNoEngine("it has no entry qmk_compile_regex");
    return compile;
}

} // namespace

std::unique_ptr<RegexPattern> CompileRegex(const std::string& pattern) {
    static const compile_t compile = LoadEngine();
    return std::unique_ptr<RegexPattern>(compile(pattern));
}

} // namespace qirmirtkiv::controls
