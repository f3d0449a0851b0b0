zq_fuzz_target(scrambled DEPS framework_core)
