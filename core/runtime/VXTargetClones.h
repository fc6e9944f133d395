#pragma once

// Marks a hot loop to be built for AVX2 as well, the version chosen at run time where the
// processor has it. FMA is left out on purpose: a fused multiply-add rounds differently from the
// plain build, and results must not depend on the processor.
#if defined(__x86_64__) && defined(__ELF__) && !defined(__clang_analyzer__)
#define VX_TARGET_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VX_TARGET_CLONES
#endif
