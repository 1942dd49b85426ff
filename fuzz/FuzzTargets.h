#pragma once
// What each fuzzer feeds its bytes to. The fuzzers and the corpus test of the ordinary suite
// call the same functions, so a file that once broke a loader stays in the suite for good.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mn::fuzz {

/// The bytes as a template file: loaded (a template or an error, never a crash).
void LoadTemplate(const uint8_t* data, size_t size);
/// The bytes as a template file; when it loads, it is instantiated into a scene that runs a frame.
void InstantiateTemplate(const uint8_t* data, size_t size);
/// The bytes as an `--input` file.
void LoadInputScript(const uint8_t* data, size_t size);
/// The bytes as the settings file: opened, read, written, saved and opened again.
void OpenSettings(const uint8_t* data, size_t size);
/// The bytes as Maps/Map0 beside the shipped templates, checked by the validator.
void ValidateMap(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    void (*run)(const uint8_t*, size_t);
};
/// Every target, named as its corpus folder under fuzz/corpus/ and fuzz/crashes/.
const std::vector<Target>& Targets();

}  // namespace mn::fuzz
