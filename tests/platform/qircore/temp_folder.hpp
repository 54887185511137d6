#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

class temp_folder_t {
public:
    temp_folder_t() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qircore-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~temp_folder_t() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    temp_folder_t(const temp_folder_t&) = delete;
    temp_folder_t& operator=(const temp_folder_t&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `content` to the file `name` below the folder, making missing folders.
    void write(const std::string& name, const std::string& content) const {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << content;
    }

private:
    std::filesystem::path path_;
};
