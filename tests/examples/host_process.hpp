/*
 * Runs a program in a child process, waits for it, and returns its exit status with what it wrote
 * to its two output streams. The child sends the streams to files, which the parent reads only
 * after waitpid reports its end. The files are truncated at each run, so runs that share a capture
 * folder must not overlap.
 */
#pragma once

// Running an example host as a user would: in a folder of its own, its output streams caught.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host_process {

namespace fs = std::filesystem;

// A status of -1 with empty texts means that fork or waitpid failed.
struct run_result_t {
    int status = -1;
    std::string out, err;
};

inline std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs `program` in `folder` with `args`, its output streams caught in files of `capture` (by
// default `folder` itself).
inline run_result_t run_program(const std::string& program_path, const fs::path& folder,
                                const std::vector<std::string>& args, const fs::path& capture = {}) {
    const fs::path caught = capture.empty() ? folder : capture;
    const fs::path out = caught / ".out", err = caught / ".err";
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        std::string program = program_path;
        argv.push_back(program.data());
        // argv points into these strings, so they must stay unchanged until execv.
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Opened before chdir, so that a relative capture path still refers to the caller's
        // directory.
        const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out_fd < 0 || err_fd < 0 || ::chdir(folder.c_str()) != 0) ::_exit(125);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        ::execv(argv[0], argv.data());
        ::_exit(126);
    }
    run_result_t result;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return result;
    // A signal becomes 128 plus its number, so signal 9 gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_all(out);
    result.err = read_all(err);
    return result;
}

inline std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace host_process
