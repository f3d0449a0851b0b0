zq_fuzz_target(worklist DEPS framework_core)
