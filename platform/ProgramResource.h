#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// The resources linked into the program. The build can link one file in
// (the media file, so the game ships as one program), which answers as the
// resource of type "FILE" and id 999; a program built without it has no
// resources.
std::span<const uint8_t> findProgramResource(std::string_view type, int32_t id);

inline constexpr std::string_view kMediaResourceType = "FILE";
inline constexpr int32_t kMediaResourceId = 999;

// Makes the media resource answer bytes for the life of a scope, so tests can
// play a program that carries its media. Overrides nest.
class ScopedMediaResource {
  public:
    explicit ScopedMediaResource(std::span<const uint8_t> bytes);
    ~ScopedMediaResource();
    ScopedMediaResource(const ScopedMediaResource&) = delete;
    ScopedMediaResource& operator=(const ScopedMediaResource&) = delete;

  private:
    std::span<const uint8_t> previous_;
    bool previousSet_;
};

}  // namespace platform
