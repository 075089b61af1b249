// Which of the program's code paths runs the text operations: the plain one, in portable C++,
// or one of the vector paths, each where the processor has its instructions.
//
// The path is chosen once, from the environment variable VELMORA_CPU (plain, avx2, avx512 or
// neon) when it is set, else the best this processor has; tests switch between paths.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

enum class CpuPath { Plain, Avx2, Avx512, Neon };

// "plain", "avx2", "avx512" or "neon".
std::string_view PathName(CpuPath path);

// Whether this build has the path and the processor can run it.
bool PathAvailable(CpuPath path);

// Every path that is available, plain first and the best last.
std::span<const CpuPath> AvailablePaths();

CpuPath BestPath();

// The path named by VELMORA_CPU, or the best when it is unset or empty; nothing, with the reason
// in `error`, when it names no path or one that is not available here.
std::optional<CpuPath> PathFromEnvironment(std::string* error = nullptr);

// The path in use: at first the one VELMORA_CPU names, or the best when it names none that
// is available.
CpuPath ActivePath();

// Runs the operations on `path` from now on; false, changing nothing, when it is not available.
bool UsePath(CpuPath path);

}  // namespace velmora
