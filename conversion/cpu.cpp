#include "conversion/cpu.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace velmora {

namespace {

constexpr std::array<CpuPath, 4> AllPaths = {CpuPath::Plain, CpuPath::Avx2, CpuPath::Avx512, CpuPath::Neon};

bool ProcessorHas(CpuPath path) {
    switch (path) {
        case CpuPath::Plain: return true;
#if defined(VELMORA_X86_KERNELS)
        case CpuPath::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
        case CpuPath::Avx512:
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
                   __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
                   __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
#endif
#if defined(VELMORA_NEON_KERNELS)
        case CpuPath::Neon: return true;  // every AArch64 processor has it
#endif
        default: return false;
    }
}

const std::vector<CpuPath>& Available() {
    static const std::vector<CpuPath> paths = [] {
        std::vector<CpuPath> available;
        for (const CpuPath path : AllPaths) {
            if (ProcessorHas(path)) available.push_back(path);
        }
        return available;
    }();
    return paths;
}

CpuPath& Active() {
    static CpuPath active = PathFromEnvironment().value_or(BestPath());
    return active;
}

}  // namespace

std::string_view PathName(CpuPath path) {
    switch (path) {
        case CpuPath::Plain: return "plain";
        case CpuPath::Avx2: return "avx2";
        case CpuPath::Avx512: return "avx512";
        case CpuPath::Neon: return "neon";
    }
    return "?";
}

bool PathAvailable(CpuPath path) {
    for (const CpuPath available : Available()) {
        if (available == path) return true;
    }
    return false;
}

std::span<const CpuPath> AvailablePaths() { return Available(); }

CpuPath BestPath() { return Available().back(); }

std::optional<CpuPath> PathFromEnvironment(std::string* error) {
    const char* const value = std::getenv("VELMORA_CPU");
    if (!value || !*value) return BestPath();
    for (const CpuPath path : AllPaths) {
        if (PathName(path) != value) continue;
        if (PathAvailable(path)) return path;
        if (error) *error = "VELMORA_CPU=" + std::string(value) + ": this processor or build has no " + value + " path";
        return std::nullopt;
    }
    if (error) *error = "VELMORA_CPU=" + std::string(value) + ": not a path (plain, avx2, avx512 or neon)";
    return std::nullopt;
}

CpuPath ActivePath() { return Active(); }

bool UsePath(CpuPath path) {
    if (!PathAvailable(path)) return false;
    Active() = path;
    return true;
}

}  // namespace velmora
