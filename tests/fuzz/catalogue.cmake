zq_fuzz_target(catalogue DEPS framework_core)
