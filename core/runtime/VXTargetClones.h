#pragma once

// Marks a hot loop to be built for AVX2 as well, the version chosen at run time where the
// processor has it. FMA is left out on purpose: a fused multiply-add rounds differently from the
// plain build, and results must not depend on the processor.
//
// Not under ThreadSanitizer: the clone resolver is instrumented and runs while the program is
// loaded, before the sanitizer's runtime is up, so every program would crash before main.
#if defined(__SANITIZE_THREAD__)
#define VX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VX_THREAD_SANITIZER 1
#endif
#endif

// Not with clang either: where a file calls a cloned function through its header's declaration,
// which has no clones, clang 14 builds the function as its first clone alone, so a processor
// without AVX-512 stops on an illegal instruction. GCC builds the program.
#if defined(__clang__)
#define VX_NO_TARGET_CLONES 1
#endif

#if defined(__x86_64__) && defined(__ELF__) && !defined(VX_NO_TARGET_CLONES) && !defined(VX_THREAD_SANITIZER)
#define VX_TARGET_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VX_TARGET_CLONES
#endif

// The same with eight lanes as well, for loops of one operation per element (nothing a fused
// multiply-add could round differently).
#if defined(__x86_64__) && defined(__ELF__) && !defined(VX_NO_TARGET_CLONES) && !defined(VX_THREAD_SANITIZER)
#define VX_WIDE_TARGET_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define VX_WIDE_TARGET_CLONES
#endif

// For loops that use a fused multiply-add on purpose, for an exact remainder rather than as a
// contraction of a product and a sum: built with it where the processor has it. A caller checks
// vxHasFusedMultiplyAdd() first, as the portable build would call the library's slow fma.
#if defined(__x86_64__) && defined(__ELF__) && !defined(VX_NO_TARGET_CLONES) && !defined(VX_THREAD_SANITIZER)
#define VX_FMA_TARGET_CLONES __attribute__((target_clones("avx512f", "fma", "default")))
inline bool vxHasFusedMultiplyAdd()
{
    static bool const has = __builtin_cpu_supports("fma");
    return has;
}
#else
#define VX_FMA_TARGET_CLONES
inline bool vxHasFusedMultiplyAdd()
{
    return false;
}
#endif
