/*
 * One scratch folder serves the whole process: the first input written creates it, named after the
 * process id so that parallel runs stay apart, and its static owner removes it at normal exit.
 * Inputs with the same suffix overwrite one another.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace fuzz {

namespace {

struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        dir = std::filesystem::temp_directory_path() / ("mirkvault-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~Scratch() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

}  // namespace

void EnterDataDir() {
    const char* fromEnv = std::getenv("MIRKVAULT_DATA");
    // A variable that is set but empty counts as unset.
    const char* dir = fromEnv && *fromEnv ? fromEnv : MIRKVAULT_DATA_DIR;
    if (::chdir(dir) != 0) {
        std::fprintf(stderr, "fuzz: cannot enter the data folder %s\n", dir);
        std::abort();
    }
}

std::string WriteInput(const uint8_t* data, size_t size, const char* suffix) {
    const std::string path = (TheScratch().dir / (std::string("input") + suffix)).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    // An empty input still leaves an empty file to load.
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

}  // namespace fuzz
