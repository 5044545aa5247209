#pragma once
// Result codes and notification names shared by the classes of the sound
// engine.

#include <cstdint>

// A play request the engine refuses: disabled, not functioning, buffer not
// loaded or source group disabled.
inline constexpr std::uint32_t kVaMute = 0xFEEDBAB;
// A play request for which no source could be had.
inline constexpr std::uint32_t kVaNoSource = 0xFEEDFAC;

// Posted (object nil) once the shared audio manager exists.
inline constexpr const char* kVaN_AudioManagerInitialised = "kVaN_AudioManagerInitialised";
// Posted (object nil) when a play fails while no OpenAL context is current.
inline constexpr const char* kVaN_BadAlContext = "kVaN_BadAlContext";
// Posted (object nil) when an asynchronous buffer load has finished.
inline constexpr const char* kVaN_AsynchLoadComplete = "kVaN_AsynchLoadComplete";
